/*
 * A plain text widget that serves as the sink for program output, adding text at the end and
 * trimming old lines from the start.
 */
#include "app/COutputEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

COutputEdit::COutputEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(QFont(QStringLiteral("monospace")));
    setObjectName(QStringLiteral("OutputEdit"));
}

void COutputEdit::ClearText()
{
    clear();
}

void COutputEdit::AppendText(const QString& text)
{
    // Inserting through a cursor continues the last line, where appendPlainText would begin a new
    // paragraph for each batch.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void COutputEdit::LimitLines(int maxLines)
{
    const int count = document()->blockCount();
    if (count <= maxLines)
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    // Selects up to the start of the first line to keep: with 803 lines and a limit of 800 that is
    // block 3, so blocks 0 to 2 go.
    cursor.setPosition(document()->findBlockByNumber(count - maxLines).position(),
                       QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
}
