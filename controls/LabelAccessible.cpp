/*
 * Presents a label to assistive tools as read-only text. shownText turns the label's raw text into
 * what is seen, and the default name, the character count and the text ranges all come from it, so
 * they agree and follow the label as it changes. The selection, cursor and geometry calls answer
 * with fixed empty results or do nothing.
 */
#include "LabelAccessible.h"

#include "ControlAccessible.h"

#include <QLabel>
#include <QTextDocumentFragment>

LabelAccessible::LabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QLabel *LabelAccessible::label() const
{
    return static_cast<QLabel *>(widget());
}

QString LabelAccessible::shownText() const
{
    const QLabel *shown = label();
    const bool rich = shown->textFormat() == Qt::RichText ||
                      (shown->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown->text()));
    if (rich)
        return QTextDocumentFragment::fromHtml(shown->text()).toPlainText();
    // A plain QLabel treats '&' as an access-key marker only when it has a buddy, so without one
    // the character stays.
    return shown->buddy() ? controls::withoutAccessKeyMarkers(shown->text()) : shown->text();
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && label()->accessibleName().isEmpty()) {
        const QString shown = shownText();
        if (!controls::labelNamesSayTheirCaption())
            return shown;
        // These are the labels that have this one as their buddy. A caption reading Size and a
        // shown text of 12 KB give the name "Size: 12 KB".
        const auto captions = relations(QAccessible::Label);
        if (captions.isEmpty())
            return shown;
        const QString caption = captions.first().first->text(QAccessible::Name);
        return shown.isEmpty() ? caption : caption + QStringLiteral(": ") + shown;
    }
    if (t == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(t);
}

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
LabelAccessible::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && label()->buddy()) {
        if (QAccessibleInterface *buddy = QAccessible::queryAccessibleInterface(label()->buddy()))
            related.append({buddy, QAccessible::Labelled});
    }
    return related;
}

void *LabelAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // With two base classes the Text part lies at its own address, so the cast must come before
    // the pointer turns into void.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void LabelAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

int LabelAccessible::selectionCount() const
{
    return 0;
}

void LabelAccessible::addSelection(int, int) {}
void LabelAccessible::removeSelection(int) {}
void LabelAccessible::setSelection(int, int, int) {}

int LabelAccessible::cursorPosition() const
{
    return 0;
}

void LabelAccessible::setCursorPosition(int) {}

QString LabelAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    startOffset = qBound(0, startOffset, int(shown.size()));
    // A negative end means the end of the text, and any other end is held between the start and
    // the size. For the 5 letters of Total, 2 and -1 give "tal", while 3 and 1 give nothing.
    endOffset =
        endOffset < 0 ? int(shown.size()) : qBound(startOffset, endOffset, int(shown.size()));
    return shown.mid(startOffset, endOffset - startOffset);
}

int LabelAccessible::characterCount() const
{
    return int(shownText().size());
}

QRect LabelAccessible::characterRect(int) const
{
    return {};
}

int LabelAccessible::offsetAtPoint(const QPoint &) const
{
    return -1;
}

void LabelAccessible::scrollToSubstring(int, int) {}

QString LabelAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}
