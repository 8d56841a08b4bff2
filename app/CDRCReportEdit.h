#pragma once

#include <QPlainTextEdit>

// The DRC page's report: read-only text, one error per line, no wrapping. A left double click
// and a right-button release become signals to the page (with the point in the report's
// viewport) and do nothing else: no word selection, no standard context menu.
class CDRCReportEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CDRCReportEdit(QWidget* pParent = nullptr);

    // The index of the error whose line holds the character position: the number of line
    // ends before it.
    int LineFromChar(int position) const;
    // The character position under a viewport point.
    int CharFromPos(QPoint point) const;
    // Selects the whole line holding the character position, up to the start of the next
    // line (the last line to the end), and scrolls it into view.
    void SelectLineAt(int position);
    // Appends text at the end (caret moved there and scrolled into view); CR LF and LF end a
    // line.
    void AppendText(const QString& text);

Q_SIGNALS:
    void DoubleClicked(QPoint point);
    void RightClicked(QPoint point);

protected:
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
};
