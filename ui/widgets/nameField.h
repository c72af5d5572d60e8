#pragma once

#include <QLineEdit>

class QPaintEvent;

// One of the menu's name fields: a flat single-line entry that draws its own
// dark edge around a plain margin, so that no border widget stands between
// the field and its caption. A reader links a caption to its field only
// when the two are siblings. A Qt child of the menu's main frame.
class NameField : public QLineEdit {
public:
    explicit NameField(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
