#pragma once
// The process list's rows: each a display name and the procObject that holds its
// record. Rows stand in ascending order of their text by the user's locale collation,
// letter case ignored (on Windows the system's own, as CompareStringEx orders; elsewhere
// Qt's collator, LC_COLLATE); rows with equal text all stay, in the order the snapshot
// gave them. The window shows this model in its list control.

#include "NameOrder.h"
#include "ToolHelpCalls.h"
#include "procObject.h"

#include <QAbstractListModel>
#include <memory>
#include <vector>

class ProcessRows : public QAbstractListModel {
    Q_OBJECT
    struct Row {
        QString text;
        std::unique_ptr<procObject> object;
    };

public:
    explicit ProcessRows(QObject *parent = nullptr);
    ~ProcessRows() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row's text, or an empty string for a row that does not exist.
    QString text(int row) const;
    // The row's object; nullptr for a row that does not exist or whose object was freed.
    const procObject *object(int row) const;

    // Frees every row's object, first row to last. The rows stay, without objects,
    // until clear(); nothing reads a row's object after this.
    void freeObjects();
    // Removes every row.
    void clear();

    // Takes a snapshot and adds one row per process. A snapshot that cannot be taken,
    // or whose first entry cannot be read, adds nothing. A failure raised while rows
    // are made (exhausted memory, a raising fake) is passed on to the caller after the
    // rows made before it have been added. The snapshot handle is always closed.
    void fill(const ToolHelpCalls &calls = ToolHelpCalls::system());

    // Adds one row in its place by the collation (for tests and crafted rows).
    void addRow(const QString &text, std::unique_ptr<procObject> object);

    // The collation rows are ordered by; the user's unless set.
    void setLocale(const QLocale &locale);

private:
    void addSorted(std::vector<Row> &rows);
    // Puts rows in the order of their texts, rows of equal texts as they stood.
    void sortRows(std::vector<Row> &rows) const;

    std::vector<Row> mRows;
    NameOrder mOrder;
};
