#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class QGridLayout;

// The fixed-size frame that fills one screen: the screens' background, the
// padding around the inner area, and inside it the one column that every
// element of the screen sits in, 10 px in from each side. A plain widget,
// not a QFrame, which a screen reader would take for a window of its own. A
// Qt child of its screen; the menu and the game screen each build one.
class ScreenFrame : public QWidget {
public:
    ScreenFrame(QWidget* screen, QSize size);

    QGridLayout* column() const;

    // Paints a widget's whole area in `colour` behind its content.
    static void fillBackground(QWidget* widget, const QColor& colour = background());
    static QColor background();
};
