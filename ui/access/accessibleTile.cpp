/*
 * Presents a tile widget to assistive technology as a table cell, looking up its row and column in
 * the board's grid at each request, so no stored position can go stale.
 */
#include "accessibleTile.h"

#include "accessibleBoard.h"

#include <QGridLayout>
#include <QWidget>

AccessibleTile::AccessibleTile(QWidget* tile)
    : QAccessibleWidget(tile, QAccessible::Cell)
{
}

void* AccessibleTile::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the second base class; a bare `this` returned as void* would
    // address the wrong subobject.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

std::pair<int, int> AccessibleTile::position() const
{
    QGridLayout* grid = AccessibleBoard::gridOf(widget()->parentWidget());
    // A missing grid and a tile outside the layout both give -1, hence position {-1, -1}.
    const int index = grid ? grid->indexOf(widget()) : -1;
    if (index < 0)
        return {-1, -1};
    int row = 0;
    int column = 0;
    int row_span = 0;
    int column_span = 0;
    grid->getItemPosition(index, &row, &column, &row_span, &column_span);
    return {row, column};
}

bool AccessibleTile::isSelected() const
{
    return false;
}

QList<QAccessibleInterface*> AccessibleTile::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface*> AccessibleTile::rowHeaderCells() const
{
    return {};
}

int AccessibleTile::columnIndex() const
{
    return position().second;
}

int AccessibleTile::rowIndex() const
{
    return position().first;
}

int AccessibleTile::columnExtent() const
{
    return 1;
}

int AccessibleTile::rowExtent() const
{
    return 1;
}

QAccessibleInterface* AccessibleTile::table() const
{
    // Qt's cache owns the returned interface, so callers must not delete it.
    return QAccessible::queryAccessibleInterface(widget()->parentWidget());
}
