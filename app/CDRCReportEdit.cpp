/*
 * Holds the report as one text block per line, so a block number can serve as an error index, and
 * turns two mouse gestures into signals for its owner. Handled gestures are accepted and kept from
 * the base class; other buttons keep their usual behaviour.
 */
#include "app/CDRCReportEdit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTextBlock>

CDRCReportEdit::CDRCReportEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
}

int CDRCReportEdit::LineFromChar(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return block.isValid() ? block.blockNumber() : 0;
}

int CDRCReportEdit::CharFromPos(QPoint point) const
{
    return cursorForPosition(point).position();
}

void CDRCReportEdit::SelectLineAt(int position)
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    const QTextBlock next = block.next();
    // Reaching the next block's start takes the line end into the selection; the last block has no
    // successor, so it stops at the end of the text.
    if (next.isValid())
        cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CDRCReportEdit::AppendText(const QString& text)
{
    QString lines = text;
    // insertText starts a new block at each line feed, so CR LF is reduced to LF first.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    cursor.insertText(lines);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CDRCReportEdit::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(pEvent);
        return;
    }
    pEvent->accept();
    Q_EMIT DoubleClicked(pEvent->position().toPoint());
}

void CDRCReportEdit::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::RightButton) {
        QPlainTextEdit::mouseReleaseEvent(pEvent);
        return;
    }
    pEvent->accept();
    Q_EMIT RightClicked(pEvent->position().toPoint());
}

void CDRCReportEdit::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The page shows its own menu on the right-button release.
    pEvent->accept();
}
