#pragma once
// The details box: a heading, and eight caption labels each beside a value label that
// shows one recorded field of the selected process. Bordered in sky-blue lines with
// 5-pixel margins, filled with the window colour. A click on its background (not on
// one of its labels) is reported; clicks on the labels do nothing.

#include "Styler.h"

#include <QWidget>
#include <array>

class QLabel;

class DetailsBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kValueCount = 8;

    DetailsBox(const RibbonStyler &styler, QWidget *parent);

    // Writes the eight value labels, in order: flags, usage count, process ID, default
    // heap ID, module ID, thread count, parent process ID, base priority.
    void showValues(const std::array<QString, kValueCount> &values);
    // The texts the value labels show, in the same order.
    std::array<QString, kValueCount> values() const;

signals:
    void backgroundClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void createLabels();
    void applyColours();

    const RibbonStyler &mStyler;
    std::array<QLabel *, kValueCount> mValues{};
    bool mPressedOnBackground = false;
};
