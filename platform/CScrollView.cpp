/*
 * Keeps the scroll bars in step with the content and window sizes. SetScrollSizes and resizeEvent
 * both go through UpdateBars, and the bars' values are the only store of the scroll position. The
 * painter reaches OnDraw untranslated, so a derived view applies GetScrollPosition itself.
 */
#include "platform/CScrollView.h"

#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CScrollView::CScrollView(QWidget* pParent) : QAbstractScrollArea(pParent) {}

CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(QSize total, QSize page, QSize line)
{
    m_total = total;
    m_page = page;
    m_line = line;
    UpdateBars();
    viewport()->update();
}

QPoint CScrollView::GetScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CScrollView::ScrollToPosition(QPoint position)
{
    // The bars clamp to their ranges, so sizes must be set before a position that depends on them.
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CScrollView::DestroyParentFrame()
{
    if (m_pFrame)
        m_pFrame->DestroyFrame();
}

void CScrollView::OnDocumentTitleChanged()
{
    if (m_pFrame && GetDocument())
        m_pFrame->OnUpdateFrameTitle(*GetDocument());
}

void CScrollView::OnActivateView(bool) {}

void CScrollView::UpdateBars()
{
    const QSize window = viewport()->size();
    const QSize page = m_page.isEmpty() ? window : m_page;
    // The minimum of 1 keeps a window under 10 pixels from getting a step of 0.
    const QSize line = m_line.isEmpty() ? QSize(std::max(1, window.width() / 10),
                                                std::max(1, window.height() / 10))
                                        : m_line;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Content 1000 wide in a window of 300 scrolls from 0 to 700; content that fits gives 0 to 0.
    h->setRange(0, std::max(0, m_total.width() - window.width()));
    v->setRange(0, std::max(0, m_total.height() - window.height()));
    h->setPageStep(std::max(1, page.width()));
    v->setPageStep(std::max(1, page.height()));
    h->setSingleStep(line.width());
    v->setSingleStep(line.height());
}

void CScrollView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    OnDraw(painter);
}

void CScrollView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateBars();
}

void CScrollView::scrollContentsBy(int, int)
{
    // The deltas are not needed: the whole window is redrawn at the new position.
    viewport()->update();
}
