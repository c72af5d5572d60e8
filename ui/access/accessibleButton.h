#pragma once

#include <QAccessibleWidget>

class QLabel;

// What an assistive technology sees of an image label that acts on a left
// mouse press, as the menu's Play button does: a push button with its name
// and a press action, which presses the label as the mouse would. It takes
// no keyboard focus, like the label. Qt's accessibility builds it on demand
// for a label given to `expose`, and owns it.
class AccessibleButton : public QAccessibleWidget {
public:
    static void expose(QLabel* label);

    explicit AccessibleButton(QWidget* label);

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;
};
