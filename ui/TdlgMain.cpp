#include "TdlgMain.h"

#include "ProcessRows.h"

#include <QListView>
#include <QVBoxLayout>

TdlgMain::TdlgMain(QWidget *parent) : QWidget(parent)
{
    setObjectName("dlgMain");
    mRows = new ProcessRows(this);
    ListBox1 = new QListView(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(mRows);
    ListBox1->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    resize(552, 630);
}

TdlgMain::~TdlgMain() = default;

void TdlgMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!mShown) {
        mShown = true;
        FormShow();
    }
}

void TdlgMain::FormShow()
{
    RefreshProcessList();
}

void TdlgMain::FreeProcessObjects()
{
    mRows->freeObjects();
}

void TdlgMain::RefreshProcessList()
{
    FreeProcessObjects();
    ListBox1->setUpdatesEnabled(false);
    mRows->clear();
    try {
        mRows->fill();
    } catch (...) {
    }
    ListBox1->setUpdatesEnabled(true);
}
