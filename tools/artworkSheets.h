#pragma once

class ArtworkCatalogue;
class ArtworkPainter;
class QImage;

// Composes the review pictures from a finished catalogue: a contact sheet of
// every image, and mock-ups of the two screens laid out with the budget's
// positions, to judge sizes and spacing without running the game. These are
// drawings of the layout, not screenshots of the program. Borrows the
// catalogue and the painter, which must outlive it.
class ArtworkSheets {
public:
    ArtworkSheets(const ArtworkCatalogue& catalogue, const ArtworkPainter& painter);

    QImage contactSheet() const;
    QImage menuMock(bool names_refused) const;
    QImage gameMock(bool match_ended) const;

private:
    const ArtworkCatalogue& catalogue;
    const ArtworkPainter& painter;
};
