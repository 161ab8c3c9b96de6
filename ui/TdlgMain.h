#pragma once
// The main window (unit srcMain).

#include <QWidget>

class ProcessRows;
class QListView;

class TdlgMain : public QWidget {
    Q_OBJECT
public:
    explicit TdlgMain(QWidget *parent = nullptr);
    ~TdlgMain() override;

    // Rebuilds the list from a new snapshot.
    void RefreshProcessList();
    // Frees the object of every row; only ever the first step of a refresh.
    void FreeProcessObjects();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    ProcessRows *mRows = nullptr;
    QListView *ListBox1 = nullptr;
    bool mShown = false;
};
