#pragma once
// The window's key tips: pressing and releasing Alt on its own shows one key tip per
// registered control; the next key either runs the control whose letter it is or just
// hides the tips, and so do Escape and any click. While the tips show, keys reach no
// control.

#include "Styler.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class KeyTip;
class QWidget;

class KeyTips : public QObject {
    Q_OBJECT
public:
    // Watches the keys typed into window (its controls included).
    KeyTips(const RibbonStyler &styler, QWidget *window);

    // Shows key with the middle of its top edge at the point place gives (in anchor's
    // coordinates) and runs run when it is pressed while the tips show.
    void add(QChar key, QWidget *anchor, std::function<QPoint()> place, std::function<void()> run);

    bool isShown() const { return mShown; }
    // The tips' letters, in the order they were added.
    QString keys() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Target {
        QPointer<QWidget> anchor;
        std::function<QPoint()> place;
        std::function<void()> run;
        KeyTip *tip = nullptr;
    };
    bool belongsToWindow(QObject *object) const;
    bool keyPressed(int key, const QString &text);
    void showTips();
    void hideTips();

    const RibbonStyler &mStyler;
    QWidget *mWindow;
    std::vector<Target> mTargets;
    bool mAltAlone = false;
    bool mShown = false;
};
