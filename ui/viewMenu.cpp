#include "viewMenu.h"

#include "accessibleButton.h"
#include "accessibleScreen.h"
#include "announcer.h"
#include "artContract.h"
#include "gameNumbers.h"
#include "imageCatalogue.h"
#include "imageList.h"
#include "keyTiming.h"
#include "nameField.h"
#include "overlayShow.h"
#include "playerWords.h"
#include "qtText.h"
#include "readerKeyGate.h"
#include "screenFrame.h"
#include "viewInterface.h"
#include "viewJogo.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr QSize screen_size{art::screen_width, art::menu_height};
constexpr int second_caption_gap = art::second_caption_gap;
// Centre of the names notice: middle of the inner area's width, 95 px
// below its top edge.
constexpr QPoint names_warning_centre{art::overlay_centre_x, art::names_notice_centre_y};

} // namespace

MainMenu::MainMenu(QWidget* parent_container, InterfaceJogador& window, ImageCatalogue& images)
    : QFrame(parent_container)
    , parent(window)
    , announcer(std::make_unique<Announcer>(*this))
{
    setObjectName(QStringLiteral("main_menu"));
    AccessibleScreen::expose(this);
    setAccessibleName(qtText(words::menu_screen));
    setAccessibleDescription(qtText(words::menu_help));
    const auto menuImage = [&images](std::string_view path) {
        return images.image(ImageList::Screen::menu, qtText(path));
    };
    title_image = menuImage(art::title_image);
    player1_image = menuImage(art::player1_caption_image);
    player2_image = menuImage(art::player2_caption_image);
    names_warning_image = menuImage(art::names_warning_image);
    play_button_image = menuImage(art::play_button_image);
    play_button_image_mouseover = menuImage(art::play_button_mouseover_image);
    buildLayout();
    key_timing = new KeyTiming(this);
    reader_key_gate = new ReaderKeyGate(this);
    for (QObject* watched :
         {static_cast<QObject*>(player1_name), static_cast<QObject*>(player2_name), static_cast<QObject*>(&parent)}) {
        watched->installEventFilter(key_timing);
        watched->installEventFilter(reader_key_gate);
    }
    parent.bindReturn([this] { popupGame(nullptr); });
}

MainMenu::~MainMenu() = default;

void MainMenu::buildLayout()
{
    mainframe = new ScreenFrame(this, screen_size);
    // The title at the top, Play at the bottom, and between them the block
    // of captions and fields with the spare height split equally above and
    // below it by two empty rows of equal weight (the title and Play differ
    // in height, so stretching their own rows would not centre the block).
    QGridLayout* grid = mainframe->column();
    enum Row { title_row, gap_above, caption1_row, field1_row, caption2_row, field2_row, gap_below, play_row };
    grid->setRowStretch(gap_above, 1);
    grid->setRowStretch(gap_below, 1);

    QLabel* title = imageLabel(title_image, qtText(words::game_name));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, title_row, 0, Qt::AlignTop);

    // Each caption is its field's buddy, and a sibling of it, which is how a
    // reader learns the field's name: the field has none of its own, so the
    // name is said once.
    QLabel* caption1 = imageLabel(player1_image, qtText(words::player1_caption));
    caption1->setObjectName(QStringLiteral("player1_caption"));
    grid->addWidget(caption1, caption1_row, 0, Qt::AlignLeft);
    player1_name = new NameField(mainframe);
    player1_name->setObjectName(QStringLiteral("player1_name"));
    caption1->setBuddy(player1_name);
    grid->addWidget(player1_name, field1_row, 0);

    QLabel* caption2 = imageLabel(player2_image, qtText(words::player2_caption));
    caption2->setObjectName(QStringLiteral("player2_caption"));
    caption2->setContentsMargins(0, second_caption_gap, 0, 0);
    grid->addWidget(caption2, caption2_row, 0, Qt::AlignLeft);
    player2_name = new NameField(mainframe);
    player2_name->setObjectName(QStringLiteral("player2_name"));
    caption2->setBuddy(player2_name);
    grid->addWidget(player2_name, field2_row, 0);

    // A label rather than a push button: no keyboard focus, no pressed look.
    play_button = imageLabel(play_button_image, qtText(words::play_button));
    play_button->setObjectName(QStringLiteral("play_button"));
    play_button->setCursor(Qt::PointingHandCursor);
    AccessibleButton::expose(play_button);
    play_button->installEventFilter(this);
    grid->addWidget(play_button, play_row, 0, Qt::AlignBottom | Qt::AlignHCenter);

    // Created last among the frame's children, so it lies in front of them.
    names_warning = imageLabel(names_warning_image, qtText(words::names_notice));
    names_warning->setObjectName(QStringLiteral("names_warning"));
    names_warning->adjustSize();
    names_warning->hide();
}

QLabel* MainMenu::imageLabel(const QPixmap& image, const QString& accessible_name)
{
    auto* label = new QLabel(mainframe);
    label->setPixmap(image);
    label->setAccessibleName(accessible_name);
    ScreenFrame::fillBackground(label);
    return label;
}

void MainMenu::open()
{
    parent.setWindowTitle(qtText(words::menu_title));
    // The title is English; a reader says the window by its name, which
    // its screen then completes in Portuguese.
    parent.setAccessibleName(qtText(words::game_name));
    parent.setFixedSize(screen_size);
    names_warning->hide();
    // Holding the focus on the screen keeps Qt from focusing the first field
    // when the window is activated; Tab then reaches the first field, and a
    // screen reader's Where Am I reads the menu's name and what to do.
    setFocus();
}

void MainMenu::popupGame(QEvent* /*event*/)
{
    const QString name1 = player1_name->text();
    const QString name2 = player2_name->text();
    if (name1.isEmpty() || name2.isEmpty()) {
        showNamesWarning();
        return;
    }
    parent.unbindReturn();
    parent.removeEventFilter(key_timing);
    parent.removeEventFilter(reader_key_gate);
    parent.game->show();
    parent.game->raise();
    // Hidden beneath the game screen, the menu takes no focus, keys or
    // clicks, and its fields, which hold the names whole, cost no repaint.
    hide();
    parent.game->open(name1, name2);
}

void MainMenu::showNamesWarning()
{
    names_warning->move(names_warning_centre.x() - names_warning->width() / 2,
                        names_warning_centre.y() - names_warning->height() / 2);
    OverlayShow::show(*names_warning);
    announcer->say(names_warning->accessibleName() + QLatin1Char('.'));
    // Every refusal starts its own timer; none is ever stopped, so a burst
    // of refusals hides the notice 1500 ms after the first of them.
    QTimer::singleShot(game::notice_duration_ms, names_warning, &QWidget::hide);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != play_button)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        play_button->setPixmap(play_button_image_mouseover);
        break;
    case QEvent::Leave:
        play_button->setPixmap(play_button_image);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            popupGame(event);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
