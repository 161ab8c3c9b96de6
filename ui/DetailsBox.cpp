#include "DetailsBox.h"

#include "Fonts.h"
#include "StyledPanel.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMargin = 5;
constexpr int kCaptionRight = 116;
// The frame is drawn at kMargin; a caption starts a pixel clear of it.
constexpr int kCaptionLeftmost = kMargin + 2;
constexpr int kCaptionHeight = 14;
constexpr QRect kValuePlace(134, 0, 73, 13);

struct Row {
    const char *captionName;
    const char *caption;
    int captionTop;
    const char *valueName;
    int valueTop;
};
constexpr std::array<Row, DetailsBox::kValueCount> kRows{{
    {"Flagslbl", "Flags", 40, "TheFlags", 41},
    {"ucountlbl", "Usage Count", 66, "Thecount", 67},
    {"procidlbl", "Process ID", 93, "TheProcID", 94},
    {"heaplbl", "Default Heap ID", 120, "TheHeapId", 121},
    {"modlbl", "Module ID", 146, "TheModID", 147},
    {"threadlbl", "Thread Count", 173, "TheThreads", 174},
    {"parentlbl", "Parent Process ID", 200, "Theparent", 201},
    {"priolbl", "Base Priority", 227, "ThePrio", 228},
}};

} // namespace

DetailsBox::DetailsBox(const RibbonStyler &styler, QWidget *parent)
    : QWidget(parent), mStyler(styler)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setAccessibleName(QStringLiteral("Selected Process Information"));
    createLabels();
    applyColours();
    connect(&mStyler, &Styler::changed, this, &DetailsBox::applyColours);
}

void DetailsBox::createLabels()
{
    auto *heading =
        windowColourLabel(mStyler, QStringLiteral("Selected Process Information"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->move(24, 5);
    heading->adjustSize();
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row &row = kRows[i];
        auto *caption = windowColourLabel(mStyler, QLatin1String(row.caption), this);
        caption->setObjectName(QLatin1String(row.captionName));
        const int width = caption->fontMetrics().horizontalAdvance(caption->text());
        caption->setGeometry(kCaptionRight - width, row.captionTop, width, kCaptionHeight);
        grownToText(caption, Qt::AlignRight);
        // A caption whose font draws it wider than the room left of the values (a face
        // hinted wider, say) keeps inside the frame, and reaches into the gap before its
        // value instead.
        if (caption->x() < kCaptionLeftmost)
            caption->move(kCaptionLeftmost, caption->y());

        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(row.valueName));
        value->setFont(fonts::tahoma(12, true));
        value->setAlignment(Qt::AlignCenter);
        value->setTextFormat(Qt::PlainText);
        value->setAutoFillBackground(true);
        value->setBackgroundRole(QPalette::Button);
        value->setGeometry(kValuePlace.translated(0, row.valueTop));
        value->setFixedSize(kValuePlace.size());
        caption->setBuddy(value);
        mValues[i] = value;
    }
}

void DetailsBox::applyColours()
{
    for (QLabel *value : mValues)
        setTextColour(value, mStyler.palette().detailsValueText);
    update();
}

void DetailsBox::showValues(const std::array<QString, kValueCount> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString shown = mValues[i]->text();
        if (shown == values[i])
            continue;
        // A value label's name is its value, so both its name and its text change.
        mValues[i]->setText(values[i]);
        QAccessibleEvent renamed(mValues[i], QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleTextUpdateEvent update(mValues[i], 0, shown, values[i]);
        QAccessible::updateAccessibility(&update);
    }
}

std::array<QString, DetailsBox::kValueCount> DetailsBox::values() const
{
    std::array<QString, kValueCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = mValues[i]->text();
    return texts;
}

void DetailsBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(mStyler.palette().detailsBorder);
    painter.drawRect(rect().adjusted(kMargin, kMargin, -kMargin - 1, -kMargin - 1));
}

// Labels pass the clicks they do not use on to their parent; only a click that both
// starts and ends on the box's own background counts.
void DetailsBox::mousePressEvent(QMouseEvent *event)
{
    mPressedOnBackground =
        event->button() == Qt::LeftButton && !childAt(event->position().toPoint());
    event->accept();
}

void DetailsBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onBackground =
        rect().contains(event->position().toPoint()) && !childAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && mPressedOnBackground && onBackground)
        emit backgroundClicked();
    mPressedOnBackground = false;
    event->accept();
}
