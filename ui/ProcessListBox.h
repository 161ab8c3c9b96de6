#pragma once
// The process list control: shows the rows of a ProcessRows model, one line of 13
// pixels each, with at most one row selected. Every change of the selected row, by
// mouse, arrow keys, typing the start of a name, or assistive technology, is reported,
// and so is a click on the row that is already selected. As in a single-selection list
// box, the user cannot take the selection away (a control-click leaves it); only a
// refresh of the rows does. The rows are drawn in the styler's colours: the text on the
// window colour, and the selected row in the system's highlight, as a list box of the
// system draws it, whatever the style.

#include <QListView>

class ProcessRows;
class RibbonStyler;

class ProcessListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 13;

    ProcessListBox(ProcessRows *rows, const RibbonStyler &styler, QWidget *parent);

    // The selected row, or -1 when none is.
    int selectedRow() const;

    // Lays the rows out and fits the scroll bar to them now instead of after the next
    // paint, so that a list rebuilt with its updates suspended is redrawn once. The
    // keyboard's place (the current row) is then the first row, in view, and no row is
    // selected.
    void layOutRows();

signals:
    // A row became the selected one.
    void rowSelected(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void reportSelection();
    void reportClick(const QModelIndex &index);

    bool mSelectionChangedByPress = false;
};
