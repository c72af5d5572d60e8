#pragma once

#include <QAccessibleWidget>

#include <QtGlobal>

#include <functional>

class ScreenDescription;

// What an assistive technology sees of a screen. Qt shows every QFrame as a
// top-level window's frame, which a reader announces as such; a screen is a
// panel instead, named, whose description tells its state (with Qt 6.8 and
// later, a line of text inside it, for Orca 48). Qt's
// accessibility builds the panel on demand for a screen given to `expose`,
// and owns it.
class AccessibleScreen : public QAccessibleWidget {
public:
    // Called before the widget is named or described: Qt builds a plain
    // interface for the first change of either and keeps it. `describe` is
    // asked for the description each time a reader wants it.
    static void expose(QWidget* screen, std::function<QString()> describe = {});
    // To be called whenever what `describe` says may have changed.
    static void stateChanged(QWidget* screen);

    AccessibleScreen(QWidget* widget, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The widget's children, then the line that tells the state.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
#endif

private:
    const ScreenDescription* description() const;
};
