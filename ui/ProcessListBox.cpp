#include "ProcessListBox.h"

#include "ProcessRows.h"
#include "Styler.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const RibbonStyler &styler, QObject *parent)
        : QStyledItemDelegate(parent), mStyler(styler)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ProcessListBox::kRowHeight};
    }
    // Some styles draw a selected or hot row in colours of their own (Windows' themed
    // light blue), which high-contrast colours do not reach; the row is drawn plain
    // here, its selection in the styler's colours.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const RibbonPalette &palette = mStyler.palette();
        QStyleOptionViewItem row = option;
        row.state &= ~QStyle::State_MouseOver;
        row.palette.setColor(QPalette::Text, palette.windowText);
        if (row.state & QStyle::State_Selected) {
            painter->fillRect(row.rect, palette.listSelection);
            row.state &= ~QStyle::State_Selected;
            row.palette.setColor(QPalette::Text, palette.listSelectionText);
        }
        QStyledItemDelegate::paint(painter, row, index);
    }

private:
    const RibbonStyler &mStyler;
};
} // namespace

ProcessListBox::ProcessListBox(ProcessRows *rows, const RibbonStyler &styler, QWidget *parent)
    : QListView(parent)
{
    setModel(rows);
    setItemDelegate(new RowDelegate(styler, this));
    connect(&styler, &Styler::changed, viewport(), qOverload<>(&QWidget::update));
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
    // A control-click on the selected row asks for Deselect without Select and is turned into no
    // change. ClearAndSelect contains Select, so it passes.
    if (!(flags & QItemSelectionModel::Select) &&
        (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Clear)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ProcessListBox::mousePressEvent(QMouseEvent *event)
{
    // Cleared before the base class handles the press, because the selection changes inside that
    // call.
    mSelectionChangedByPress = false;
    QListView::mousePressEvent(event);
}

void ProcessListBox::reportSelection()
{
    mSelectionChangedByPress = true;
    const int row = selectedRow();
    // A change that leaves no row selected gives -1 and is not reported.
    if (row >= 0)
        emit rowSelected(row);
}

void ProcessListBox::reportClick(const QModelIndex &index)
{
    if (!mSelectionChangedByPress && index.isValid() && index.row() == selectedRow())
        emit rowSelected(index.row());
}
