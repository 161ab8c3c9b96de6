#pragma once
// The office-style hint window: a small rounded window with a light gradient that
// shows a control's hint as a bold title (when the control has one) above its notes,
// then a separator and the help line "Press F1 for more help." beside a 16 by 16 help
// picture. It never takes the focus.

#include "Styler.h"
#include "SvgPicture.h"

#include <QWidget>

class HintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpPicture = 16;
    // Notes longer than this wrap onto further lines.
    static constexpr int kMaxTextWidth = 210;

    HintWindow(const RibbonStyler &styler, QWidget *parent);
    ~HintWindow() override;

    // Shows the hint just below the pointer at the global point, or above it where the
    // screen ends; never under the pointer, which would take it off its control.
    void showHint(const QString &title, const QString &notes, QPoint pointer);
    // Shows the hint just below the control (its global rectangle), left edges aligned,
    // or above it where the screen ends.
    void showHintBy(const QString &title, const QString &notes, const QRect &control);

    QString title() const { return mTitle; }
    QString notes() const { return mNotes; }
    static QString helpLine();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout {
        QRect title, notes, separator, picture, help;
        QSize size;
    };
    Layout layOut() const;
    // Shows the hint at anchor's x, its top at below, or its bottom at above where the
    // screen ends below.
    void showBetween(const QString &title, const QString &notes, QPoint anchor, int below,
                     int above);

    const RibbonStyler &mStyler;
    SvgPicture mHelpPicture;
    QString mTitle;
    QString mNotes;
};
