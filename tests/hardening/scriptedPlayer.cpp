// The program with a scripted player at the keyboard, for runs where the word
// list is read: it builds the real window, types two names and presses
// Return, and closes any message box the way a player does. Its exit status
// is the event loop's, as the program's is. Used by the broken-resource table.
#include "fatalReport.h"
#include "viewInterface.h"
#include "viewMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void typeNamesAndPlay(InterfaceJogador& window)
{
    auto* first = window.main_menu->findChild<QLineEdit*>("player1_name");
    auto* second = window.main_menu->findChild<QLineEdit*>("player2_name");
    if (!first || !second) {
        std::fputs("scripted player: the menu has no name fields\n", stderr);
        QCoreApplication::exit(2);
        return;
    }
    // The window-wide Return binding needs the window to be the active one.
    if (!QTest::qWaitForWindowActive(&window, 30000)) {
        std::fputs("scripted player: the window never became active\n", stderr);
        QCoreApplication::exit(2);
        return;
    }
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClicks(first, QStringLiteral("ana"));
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::keyClicks(second, QStringLiteral("bruno"));
    QTest::keyClick(second, Qt::Key_Return);

    // A failure shows its box at once; without one the game has opened.
    auto* box = window.findChild<QMessageBox*>();
    if (!box) {
        QCoreApplication::exit(0);
        return;
    }
    std::fprintf(stderr, "scripted player: message box \"%s\"\n", box->text().toLocal8Bit().constData());
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (!ok) {
        std::fputs("scripted player: the message box has no OK button\n", stderr);
        QCoreApplication::exit(2);
        return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace

int main(int argc, char* argv[])
{
    keepRunningWithoutStandardError(); // as the program's main does first
    QApplication application(argc, argv);
    InterfaceJogador window;
    window.show();
    QTimer::singleShot(0, &window, [&window] { typeNamesAndPlay(window); });
    return application.exec();
}
