/*
 * Answers assistive technology about the process list by asking the live widget and its model, so
 * the row items are the one thing kept here. child() makes an item, registers it with Qt's
 * accessibility cache and files the identifier in mItems under the row number; childAt(),
 * focusChild(), cellAt() and selectedCells() go through it. An item holds a guarded list pointer
 * and a row number and works out its text, rectangle and state when asked. Because a number may
 * mean another process once rows change, modelChange() drops the items. The list's selection
 * queries lead back to selectedRow(), and selecting goes through selectRow().
 */
#include "ProcessListAccessible.h"

#include "ProcessListBox.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// What the list's name does not say: how a row is chosen without a mouse, and what
// choosing it does.
const char kHelp[] = "Type the start of a name, or use the arrow keys, to select a process; "
                     "its fields show in Selected Process Information";

// One row of the list: a list item named by the row's text.
class ProcessRowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ProcessRowAccessible(ProcessListBox *list, int row) : mList(list), mRow(row) {}

    int row() const { return mRow; }

    // The guarded pointer turns null when the list is destroyed and the row count is read anew, so
    // an item kept too long becomes invalid: with 5 rows, row 4 is valid and row 5 is not. text(),
    // rect(), state() and isSelected() must ask this before they call index().
    bool isValid() const override
    {
        return mList && mRow >= 0 && mRow < mList->model()->rowCount();
    }
    // A row is not a QObject, so Qt can find its item only by the identifier that child()
    // registers.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return mList ? mList->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(mList.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Other kinds of text stay empty, so that the row's name is not read out again as its help
        // or description.
        if (t != QAccessible::Name || !isValid())
            return {};
        return index().data().toString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() answers in viewport coordinates, so the corner is mapped from the viewport;
        // mapping from the list would be off by its frame.
        const QRect shown = mList->visualRect(index());
        return {mList->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // An invalid item reports that flag alone, before the lines below reach the list or its
        // model.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // The list keeps its current index when the keyboard is elsewhere, so the list's own focus
        // is tested as well.
        state.focused = mList->hasFocus() && mList->currentIndex() == index();
        // A row scrolled out of the list is still there to be read.
        state.offscreen = !mList->viewport()->rect().intersects(mList->visualRect(index()));
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast to the named base matters: that base lies at another address within the object,
        // and a void pointer cannot be adjusted later.
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && mList->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return mRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Needs a living list; callers check isValid() first.
    QModelIndex index() const { return mList->model()->index(mRow, 0); }

    QPointer<ProcessListBox> mList;
    int mRow;
};

// Gives -1 for a null pointer and for an interface of another kind, as dynamic_cast yields null
// for both.
int rowOf(const QAccessibleInterface *item)
{
    const auto *row = dynamic_cast<const ProcessRowAccessible *>(item);
    return row ? row->row() : -1;
}

} // namespace

ProcessListAccessible::ProcessListAccessible(ProcessListBox *list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

// The items are held by Qt's cache, not by this object, and would stay registered after it if they
// were not removed here.
ProcessListAccessible::~ProcessListAccessible()
{
    dropItems();
}

ProcessListBox *ProcessListAccessible::list() const
{
    return static_cast<ProcessListBox *>(widget());
}

// Destroys the items along with their identifiers, so a pointer got earlier from child() must not
// be used after this. Clearing the map makes child() build new ones.
void ProcessListAccessible::dropItems()
{
    for (QAccessible::Id id : std::as_const(mItems))
        QAccessible::deleteAccessibleInterface(id);
    mItems.clear();
}

QString ProcessListAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Help)
        return QString::fromLatin1(kHelp);
    return QAccessibleWidget::text(t);
}

int ProcessListAccessible::childCount() const
{
    return rowCount();
}

// Keeps at most one item per row, so repeated questions about a row get the same object. With 3
// rows, -1 and 3 both give null.
QAccessibleInterface *ProcessListAccessible::child(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    if (const auto known = mItems.constFind(index); known != mItems.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto *item = new ProcessRowAccessible(list(), index);
    // Registering hands the item to Qt's cache; from here on it is freed through its identifier,
    // in dropItems().
    mItems.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int ProcessListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int row = rowOf(child);
    // The row test comes first, so a null child, whose row is -1, is never followed. Comparing
    // parents turns away a row item that belongs to another list.
    return row >= 0 && row < rowCount() && child->parent() == this ? row : -1;
}

QAccessibleInterface *ProcessListAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, while indexAt() expects viewport ones. A point below
    // the last row has no valid index and gives null.
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ProcessListAccessible::focusChild() const
{
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

void *ProcessListAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (t == QAccessible::SelectionInterface)
        return static_cast<QAccessibleSelectionInterface *>(this);
#endif
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface *ProcessListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *ProcessListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *ProcessListAccessible::cellAt(int row, int column) const
{
    // Only column 0 exists; child() checks the row.
    return column == 0 ? child(row) : nullptr;
}

int ProcessListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface *> ProcessListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int row : selectedRows())
        cells << child(row);
    return cells;
}

QString ProcessListAccessible::columnDescription(int) const
{
    return {};
}

QString ProcessListAccessible::rowDescription(int) const
{
    return {};
}

int ProcessListAccessible::selectedColumnCount() const
{
    // Selection is told by rows, so no column counts as selected whatever row is.
    return 0;
}

int ProcessListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int ProcessListAccessible::columnCount() const
{
    return 1;
}

int ProcessListAccessible::rowCount() const
{
    return list()->model()->rowCount();
}

QList<int> ProcessListAccessible::selectedColumns() const
{
    return {};
}

QList<int> ProcessListAccessible::selectedRows() const
{
    const int row = list()->selectedRow();
    // The -1 of an empty selection becomes an empty list; row 4 selected gives a list holding 4.
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

bool ProcessListAccessible::isColumnSelected(int) const
{
    return false;
}

bool ProcessListAccessible::isRowSelected(int row) const
{
    // Without the first test, -1 would match the -1 that selectedRow() gives when nothing is
    // selected. isSelected() depends on it, since indexOfChild() gives -1 for an item not of this
    // list.
    return row >= 0 && row == list()->selectedRow();
}

bool ProcessListAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // Moves the current row and the selection together, so focusChild() and selectedRows() agree.
    // The list hears of the change through its selection model and emits rowSelected(), as it does
    // for the mouse.
    list()->selectionModel()->setCurrentIndex(list()->model()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect);
    return true;
}

bool ProcessListAccessible::selectColumn(int)
{
    return false;
}

bool ProcessListAccessible::unselectRow(int)
{
    return false;
}

bool ProcessListAccessible::unselectColumn(int)
{
    return false;
}

void ProcessListAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // The event's range is not looked at, because one change renumbers the rows after it: once row
    // 2 is removed, the process of row 5 is at row 4.
    dropItems();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
int ProcessListAccessible::selectedItemCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface *> ProcessListAccessible::selectedItems() const
{
    return selectedCells();
}

bool ProcessListAccessible::isSelected(QAccessibleInterface *childItem) const
{
    return isRowSelected(indexOfChild(childItem));
}

bool ProcessListAccessible::select(QAccessibleInterface *childItem)
{
    // An item that is not in this list becomes row -1, which selectRow() refuses with false.
    return selectRow(indexOfChild(childItem));
}

bool ProcessListAccessible::unselect(QAccessibleInterface *)
{
    return false;
}

bool ProcessListAccessible::selectAll()
{
    // Refused, since the list holds at most one selected row.
    return false;
}

bool ProcessListAccessible::clear()
{
    return false;
}
#endif
