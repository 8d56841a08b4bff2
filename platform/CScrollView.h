#pragma once

#include "platform/CViewBase.h"

#include <QAbstractScrollArea>

class CFrameBase;
class QPainter;

// The base of scrolling document views: a scroll area whose scrollable size, page and line
// steps are set in device pixels by the derived view, which draws the visible part in
// OnDraw. Also the link from the view to the frame that holds it.
class CScrollView : public QAbstractScrollArea, public CViewBase {
    Q_OBJECT

public:
    explicit CScrollView(QWidget* pParent = nullptr);
    ~CScrollView() override;

    // An empty page or line size takes the window size, or a tenth of it.
    void SetScrollSizes(QSize total, QSize page = QSize(), QSize line = QSize());
    QSize GetTotalSize() const { return m_total; }
    // Top-left corner of the window in scroll coordinates (device pixels).
    QPoint GetScrollPosition() const;
    void ScrollToPosition(QPoint position);

    // The frame that holds the view (set by the frame).
    void SetParentFrame(CFrameBase* pFrame) { m_pFrame = pFrame; }
    CFrameBase* GetParentFrame() const { return m_pFrame; }
    void DestroyParentFrame() override;
    void OnDocumentTitleChanged() override;

    // The frame made the view its active one or gave that up.
    virtual void OnActivateView(bool activate);

protected:
    // Paints the window; the painter is on the viewport, in client pixels.
    virtual void OnDraw(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize m_total;
    QSize m_page;
    QSize m_line;
    CFrameBase* m_pFrame = nullptr; // not owned

    void UpdateBars();
};
