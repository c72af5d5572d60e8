#pragma once

#include <QAccessibleWidget>

#include <functional>

// What an assistive technology sees of a screen and of the frames that only
// lay it out. Qt shows every QFrame as a top-level window's frame, which a
// reader announces as such and takes for the window itself in flat review;
// a screen is a panel instead, named, whose description tells its state,
// and a layout frame is a filler, which readers pass over. Qt's
// accessibility builds these on demand for the widgets given to `expose`
// and `exposeLayout`, and owns them.
class AccessibleScreen : public QAccessibleWidget {
public:
    // Called before the widget is named or described: Qt builds a plain
    // interface for the first change of either and keeps it. `describe` is
    // asked for the description each time a reader wants it.
    static void expose(QWidget* screen, std::function<QString()> describe = {});
    static void exposeLayout(QWidget* frame);

    AccessibleScreen(QWidget* widget, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
};
