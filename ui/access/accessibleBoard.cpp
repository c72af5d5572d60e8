/*
 * Presents a widget laid out as a grid to screen readers as a table. expose marks the frame with a
 * property and installs a factory; when Qt later asks for an interface, the factory looks for that
 * mark on the widget and then on its parent, and creates an AccessibleBoard or an AccessibleTile.
 * Counts and cells are read from the live layout at each call, and the table reports no selection.
 */
#include "accessibleBoard.h"

#include "accessibleTile.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QWidget>

namespace {

// Marks the board frame; read only by the factory below, which Qt calls
// once a screen reader asks for the frame or one of its tiles.
constexpr char board_property[] = "quelvo_accessible_board";

bool isBoard(const QObject* object)
{
    return object && object->property(board_property).toBool();
}

QAccessibleInterface* boardFactory(const QString& /*class_name*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (isBoard(widget))
        return new AccessibleBoard(widget);
    if (isBoard(widget->parentWidget()))
        return new AccessibleTile(widget);
    // Null leaves the object to Qt's other factories, since this one is asked about unrelated
    // widgets too.
    return nullptr;
}

} // namespace

void AccessibleBoard::expose(QWidget* board_frame)
{
    // A static local, so that the factory is installed once however many boards are exposed.
    static const bool installed = (QAccessible::installFactory(boardFactory), true);
    (void)installed;
    board_frame->setProperty(board_property, true);
}

QGridLayout* AccessibleBoard::gridOf(QWidget* board_frame)
{
    // Null for a null or unmarked widget or another kind of layout; the counts below then come out
    // as 0 and cellAt as null.
    return isBoard(board_frame) ? qobject_cast<QGridLayout*>(board_frame->layout()) : nullptr;
}

AccessibleBoard::AccessibleBoard(QWidget* board_frame)
    : QAccessibleWidget(board_frame, QAccessible::Table, QStringLiteral("Tabuleiro"))
{
}

void* AccessibleBoard::interface_cast(QAccessible::InterfaceType type)
{
    // The pointer travels as void*, so it must first be cast to the very base that Qt will cast it
    // back to.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QGridLayout* AccessibleBoard::grid() const
{
    return gridOf(widget());
}

QAccessibleInterface* AccessibleBoard::caption() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleBoard::summary() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleBoard::cellAt(int row, int column) const
{
    QGridLayout* tiles = grid();
    QLayoutItem* item = tiles ? tiles->itemAtPosition(row, column) : nullptr;
    // Asks Qt instead of creating a tile here, so that a widget keeps the one interface that Qt
    // caches for it.
    return item && item->widget() ? QAccessible::queryAccessibleInterface(item->widget()) : nullptr;
}

int AccessibleBoard::rowCount() const
{
    QGridLayout* tiles = grid();
    return tiles ? tiles->rowCount() : 0;
}

int AccessibleBoard::columnCount() const
{
    QGridLayout* tiles = grid();
    return tiles ? tiles->columnCount() : 0;
}

QString AccessibleBoard::rowDescription(int row) const
{
    // Qt counts from 0 but the spoken text from 1: row 0 is "linha 1".
    return QStringLiteral("linha %1").arg(row + 1);
}

QString AccessibleBoard::columnDescription(int column) const
{
    return QStringLiteral("casa %1").arg(column + 1);
}

int AccessibleBoard::selectedCellCount() const
{
    return 0;
}

QList<QAccessibleInterface*> AccessibleBoard::selectedCells() const
{
    return {};
}

int AccessibleBoard::selectedColumnCount() const
{
    return 0;
}

int AccessibleBoard::selectedRowCount() const
{
    return 0;
}

QList<int> AccessibleBoard::selectedColumns() const
{
    return {};
}

QList<int> AccessibleBoard::selectedRows() const
{
    return {};
}

bool AccessibleBoard::isColumnSelected(int /*column*/) const
{
    return false;
}

bool AccessibleBoard::isRowSelected(int /*row*/) const
{
    return false;
}

// False tells the caller that the request was not carried out, in keeping with the empty selection
// reported above.
bool AccessibleBoard::selectRow(int /*row*/)
{
    return false;
}

bool AccessibleBoard::selectColumn(int /*column*/)
{
    return false;
}

bool AccessibleBoard::unselectRow(int /*row*/)
{
    return false;
}

bool AccessibleBoard::unselectColumn(int /*column*/)
{
    return false;
}

void AccessibleBoard::modelChange(QAccessibleTableModelChangeEvent* /*event*/)
{
}
