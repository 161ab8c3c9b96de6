#include "ProcessListBox.h"

#include "ProcessRows.h"

#include <QStyledItemDelegate>

namespace {
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ProcessListBox::kRowHeight};
    }
};
} // namespace

ProcessListBox::ProcessListBox(ProcessRows *rows, QWidget *parent) : QListView(parent)
{
    setModel(rows);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Processes"));
    setAutoFillBackground(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProcessListBox::reportSelection);
    connect(this, &QAbstractItemView::clicked, this, &ProcessListBox::reportClick);
}

int ProcessListBox::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ProcessListBox::layOutRows()
{
    doItemsLayout();
    // The rebuilt rows lost the keyboard's place; it starts again on the first row,
    // selecting nothing, and is scrolled into view, where the focus frame shows it.
    const QModelIndex first = model()->index(0, 0);
    if (!first.isValid())
        return;
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    scrollTo(first);
}

QItemSelectionModel::SelectionFlags ProcessListBox::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    const auto flags = QListView::selectionCommand(index, event);
    if (!(flags & QItemSelectionModel::Select) &&
        (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Clear)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ProcessListBox::mousePressEvent(QMouseEvent *event)
{
    mSelectionChangedByPress = false;
    QListView::mousePressEvent(event);
}

void ProcessListBox::reportSelection()
{
    mSelectionChangedByPress = true;
    const int row = selectedRow();
    if (row >= 0)
        emit rowSelected(row);
}

void ProcessListBox::reportClick(const QModelIndex &index)
{
    if (!mSelectionChangedByPress && index.isValid() && index.row() == selectedRow())
        emit rowSelected(index.row());
}
