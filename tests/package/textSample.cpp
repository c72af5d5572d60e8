// Draws one line of text the way the game's text labels are specified to look
// (Fira Code, bold, without ligatures, on the screens' background) and saves
// it as PNG, so that a screenshot of the running program can be compared
// with it:
//   quelvo_text_sample OUT.png POINT_SIZE COLOUR TEXT
// Run it on the same X server as the program, so both see the same fonts and
// resolution.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("usage: quelvo_text_sample OUT.png POINT_SIZE COLOUR TEXT\n", stderr);
        return 2;
    }
    const QColor background(QStringLiteral("#6e5c62"));

    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setText(QString::fromUtf8(argv[4]));
    QFont font(QStringLiteral("Fira Code"), QString::fromUtf8(argv[2]).toInt(), QFont::Bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, QColor(QString::fromUtf8(argv[3])));
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.adjustSize();
    return label.grab().save(QString::fromUtf8(argv[1])) ? 0 : 1;
}
