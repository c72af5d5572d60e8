#pragma once

#include <QAccessibleWidget>

#include <utility>

// What an assistive technology sees of one tile of the board: a table cell
// named by the tile's letter and state (the tile label's accessible name),
// at its row and column. Built by the board's accessibility factory and
// owned by Qt's accessibility cache.
class AccessibleTile : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit AccessibleTile(QWidget* tile);

    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

private:
    // Row and column of the tile in the board's grid, or -1 and -1.
    std::pair<int, int> position() const;
};
