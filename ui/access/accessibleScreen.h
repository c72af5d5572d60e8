#pragma once

#include <QAccessibleWidget>

#include <functional>

// What an assistive technology sees of a screen. Qt shows every QFrame as a
// top-level window's frame, which a reader announces as such; a screen is a
// panel instead, named, whose description tells its state. Qt's
// accessibility builds the panel on demand for a screen given to `expose`,
// and owns it.
class AccessibleScreen : public QAccessibleWidget {
public:
    // Called before the widget is named or described: Qt builds a plain
    // interface for the first change of either and keeps it. `describe` is
    // asked for the description each time a reader wants it.
    static void expose(QWidget* screen, std::function<QString()> describe = {});

    AccessibleScreen(QWidget* widget, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
};
