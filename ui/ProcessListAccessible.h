#pragma once
// The process list as assistive technology reads it: a list named "Processes" with one
// list item per row, named by the row's text, selectable, selected and focused as the
// row is; the Table interface selects rows by number (where the toolkit has it, the
// Selection interface too). Its help says how a row is chosen from the keyboard; it has
// no access key of its own. (The toolkit's own list interface gives its name for every
// text it is asked, the help and the access key among them.)
//
// Row items are made as they are asked for and kept until the rows change (a refresh,
// rows added or removed); each is then dropped, and asked for again by number.

#include <QAccessibleWidget>
#include <QMap>

class ProcessListBox;
class QModelIndex;

class ProcessListAccessible : public QAccessibleWidget,
                              public QAccessibleTableInterface
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                              public QAccessibleSelectionInterface
#endif
{
public:
    explicit ProcessListAccessible(ProcessListBox *list);
    ~ProcessListAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // The current row: the one the keyboard is on.
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // The Table interface: one column, a row per process.
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    // Selects the row, as a click on it would; the list keeps one row selected, so a
    // row is never unselected but by selecting another.
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    int selectedItemCount() const override;
    QList<QAccessibleInterface *> selectedItems() const override;
    bool isSelected(QAccessibleInterface *childItem) const override;
    bool select(QAccessibleInterface *childItem) override;
    bool unselect(QAccessibleInterface *childItem) override;
    bool selectAll() override;
    bool clear() override;
#endif

private:
    ProcessListBox *list() const;
    void dropItems();

    mutable QMap<int, QAccessible::Id> mItems; // row -> the item's identifier
};
