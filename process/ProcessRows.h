#pragma once
// The process list's rows: each a display name and the procObject that holds its
// record. Rows stand in ascending order of their text by the user's locale collation,
// letter case ignored; rows with equal text all stay, in the order the snapshot gave
// them. The window shows this model in its list control.

#include "ToolHelpCalls.h"
#include "procObject.h"

#include <QAbstractListModel>
#include <QCollator>
#include <exception>
#include <memory>
#include <vector>

class ProcessRows : public QAbstractListModel {
    Q_OBJECT
    struct Row {
        QString text;
        std::unique_ptr<procObject> object;
    };

public:
    // The rows of one snapshot made away from any model, already in order: the first
    // list can be made on another thread while the window is being built.
    class Batch {
        friend class ProcessRows;
        std::vector<Row> rows;
        std::exception_ptr failure; // raised while the rows were made, after these
    };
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

    // Makes the rows fill() would add to an empty model whose collation is locale's,
    // on any thread that may make the calls; a failure raised part-way is kept in the
    // batch with the rows made before it.
    static Batch make(const ToolHelpCalls &calls, const QLocale &locale);
    // Replaces every row by the batch's, which must have been made with this model's
    // locale; then passes on the failure the batch kept, as fill() does.
    void replaceWith(Batch batch);

    // Adds one row in its place by the collation (for tests and crafted rows).
    void addRow(const QString &text, std::unique_ptr<procObject> object);

    // The collation rows are ordered by; the user's (LC_COLLATE) unless set.
    void setLocale(const QLocale &locale);

private:
    void addSorted(std::vector<Row> &rows);
    // The rows a walk of calls makes, in snapshot order, in made's storage; a failure
    // raised part-way is put in failure, the rows made before it kept.
    static std::vector<Row> walk(const ToolHelpCalls &calls, std::exception_ptr &failure,
                                 std::vector<Row> made = {});
    // Puts rows in the order of collator, folding case first where foldCase.
    static void sort(std::vector<Row> &rows, const QCollator &collator, bool foldCase);
    static bool foldsCase(const QLocale &locale);

    std::vector<Row> mRows;
    QCollator mCollator;
    bool mFoldCase = false;
};
