#pragma once

#include <QLineEdit>

class QPaintEvent;

// One of the menu's name fields: a flat single-line entry that draws its own
// dark edge around a plain margin, so that no border widget stands between
// the field and its caption. A reader links a caption to its field only
// when the two are siblings. A Qt child of the menu's main frame.
// A name is cut at longest_name UTF-16 code units, typed or pasted; a tooltip
// under the field then says so.
class NameField : public QLineEdit {
public:
    static constexpr int longest_name = 100'000;

    explicit NameField(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showCut();
};
