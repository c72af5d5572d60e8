#pragma once

#include <QString>

class QLabel;

// How the players' names show on the game screen's score row: on one line,
// composed, cut to what fits, and whole in a tooltip. Free functions; the
// labels belong to the game screen.

// A pasted name may hold line breaks and other control characters; on the
// one-line score row each shows as a space, so that the row keeps its height.
QString oneLine(QString name);

// First-strong isolation: whatever direction the text takes from its own
// letters, or from controls pasted into it, stays inside it and never
// reaches the marks or the row around it.
QString isolated(const QString& text);

// Puts the two names into their labels, which share one row `row_width`
// wide: two long names are shortened so that they never overlap, and a
// short name leaves its room to the other. Each label takes at least
// `least_width` (its score below it), and the whole names go into the
// tooltips.
void showNames(QLabel& label1, QLabel& label2, const QString& typed1, const QString& typed2, int least_width,
               int row_width);
