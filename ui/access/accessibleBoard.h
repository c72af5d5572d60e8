#pragma once

#include <QAccessibleWidget>

class QGridLayout;

// What an assistive technology sees of the board: a table of six rows and
// five columns whose cells are the tiles, each named by its letter and
// state, so that a player can read back earlier guesses. Qt's
// accessibility builds it on demand for the frame given to `expose`, whose
// layout is the grid of tiles, and owns it.
class AccessibleBoard : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    static void expose(QWidget* board_frame);
    // The grid of tiles of an exposed board frame, or null.
    static QGridLayout* gridOf(QWidget* board_frame);

    explicit AccessibleBoard(QWidget* board_frame);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString rowDescription(int row) const override;
    QString columnDescription(int column) const override;

    // The board has no selection.
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QGridLayout* grid() const;
};
