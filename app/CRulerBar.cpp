/*
 * Draws a tick scale beside a board view and lets the user place, drag and remove guides on it
 * with the mouse. SetView copies the view's pixel mapping, and painting, hit testing and snapping
 * work through that copy, so it has to be called again when the view scrolls or zooms. A press
 * picks or creates the current guide, moves shift it or mark it for removal, and the release
 * carries out the removal and lets go of it. Guides are stored without the origin, and one that
 * changes its pixel also invalidates its strip of the view.
 */
#include "app/CRulerBar.h"

#include "app/CGuidePosDlg.h"
#include "app/CRulerUnitsButton.h"
#include "dialogs/CHotTrackedButton.h"
#include "model/DisplayUnits.h"
#include "model/Matrix.h"
#include "platform/CCommandRouter.h"
#include "resources/CStringTable.h"
#include "view/CTavopcbView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMajorSpan = 300;  // logical units a major step aims at
constexpr double kMinorSlot = 20;   // logical units a minor step needs at least
constexpr double kLabelHeight = 30; // logical units (3 mm)

// Picks a divisor that keeps minor steps at round values: a major step of 1 splits into tenths,
// fifths or halves, one of 2 into steps of 0.2, 0.5 or 1, one of 5 into steps of 0.5 or 1. n is
// the number of minor slots that fit into the major step.
int SubdivisionsFor(int m, std::int64_t n)
{
    if (m == 1)
        return n >= 10 ? 10 : n >= 5 ? 5 : n >= 2 ? 2 : static_cast<int>(n);
    if (m == 2)
        return n > 10 ? 10 : n >= 4 ? 4 : n >= 2 ? 2 : static_cast<int>(n);
    return n > 10 ? 10 : n >= 5 ? 5 : 1;
}

} // namespace

// Only the horizontal ruler gets the two buttons. Their pointers stay null on the vertical one,
// which is why the later code tests them before use.
CRulerBar::CRulerBar(bool vertical, QWidget* pPopupHost, QWidget* pParent)
    : QWidget(pParent), m_vertical(vertical)
{
    // With this attribute Qt does not clear the background, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events are wanted without a pressed button too, so that UpdatePointer can change the
    // cursor over guides.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    if (vertical)
        setFixedWidth(kThickness);
    else
        setFixedHeight(kThickness);
    if (!vertical) {
        m_pCloseButton = new CHotTrackedButton(this);
        m_pCloseButton->setText(QStringLiteral("x"));
        m_pCloseButton->setFixedSize(12, 12);
        m_pCloseButton->setFocusPolicy(Qt::NoFocus);
        m_pCloseButton->setToolTip(CStringTable::Prompt(kIdHideRulers));
        connect(m_pCloseButton, &QAbstractButton::clicked, this,
                [] { GetCommandRouter().SendCommand(kIdHideRulers); });
        m_pUnitsButton = new CRulerUnitsButton(this);
        m_pUnitsButton->setFixedSize(55, 20);
        UpdateUnitsCaption();
    }
    m_pPopup = new CGuidePosDlg(*this, pPopupHost ? pPopupHost : this);
}

CRulerBar::~CRulerBar()
{
    // The popup lies over the board window, not over the ruler.
    delete m_pPopup;
}

// In millimetres at scale 1, c is 10 and d is 30, so e is 10, h is 3 and m is 2: a major step of
// 20. n is then 10, which gives 4 subdivisions of 5 mm. A range of 0 to 95 gets the major indexes
// 0 to 5. The steps depend on scale and units alone; start and end only choose the indexes.
RulerTicks CRulerBar::ComputeTicks(double start, double end, double scale, std::int32_t units)
{
    RulerTicks t;
    const double c = FromDisplayUnits(1.0, units) * scale; // logical units per display unit
    const double d = kMajorSpan / c;
    // A zero or infinite factor yields no usable step. Steps of 1 keep callers from dividing by
    // zero, and both indexes stay 0.
    if (!std::isfinite(d) || d == 0) {
        t.majorStep = t.minorStep = 1;
        return t;
    }
    const double ad = std::fabs(d);
    double e = std::pow(10.0, std::floor(std::log10(ad)));
    // log10 may land a decade off at exact powers of ten; h stays 1..9.
    while (ad / e >= 10)
        e *= 10;
    while (ad / e < 1)
        e /= 10;
    const int h = std::clamp(static_cast<int>(std::floor(ad / e)), 1, 9);
    // Rounding down to 1, 2 or 5 keeps a major step between about 120 and 300 logical units, so it
    // does not exceed kMajorSpan.
    const int m = h >= 5 ? 5 : h >= 2 ? 2 : 1;
    t.majorStep = (d < 0 ? -1.0 : 1.0) * m * e;
    t.firstMajor = static_cast<std::int64_t>(std::floor(start / t.majorStep));
    t.lastMajor = static_cast<std::int64_t>(std::ceil(end / t.majorStep));
    // The major step and c have the same sign, so n comes out positive for a negative scale as
    // well.
    const auto n = static_cast<std::int64_t>(std::floor(t.majorStep / (kMinorSlot / c)));
    t.subdivisions = std::max(1, SubdivisionsFor(m, n));
    t.minorStep = t.majorStep / t.subdivisions;
    return t;
}

QSize CRulerBar::sizeHint() const
{
    return m_vertical ? QSize(kThickness, 200) : QSize(200, kThickness);
}

// A null view leaves the last mapping in force; guide changes then repaint the ruler alone.
void CRulerBar::SetView(const CTavopcbView* pView, double scale, double origin)
{
    m_pView = pView;
    m_scale = scale;
    m_origin = origin;
    if (pView) {
        const QWidget* pViewport = pView->viewport();
        // Going through global coordinates gives the viewport's corner in ruler pixels. Less the
        // scroll position, this becomes the pixel of the scaled origin, which may lie outside the
        // ruler.
        const QPoint topLeft = mapFromGlobal(pViewport->mapToGlobal(QPoint(0, 0)));
        if (m_vertical) {
            m_pixelsPerLogical = -pView->PixelsPerLogicalY();
            m_scaledOrigin = pView->GetScaledOrigin().y;
            m_pixelBase = topLeft.y() - pView->verticalScrollBar()->value();
        } else {
            m_pixelsPerLogical = pView->PixelsPerLogicalX();
            m_scaledOrigin = pView->GetScaledOrigin().x;
            m_pixelBase = topLeft.x() - pView->horizontalScrollBar()->value();
        }
    }
    UpdateUnitsCaption();
    update();
}

int CRulerBar::PixelOfLogical(double logical) const
{
    return m_pixelBase + RoundToInt((logical - m_scaledOrigin) * m_pixelsPerLogical);
}

// With a base of 22, 0.5 pixels per logical unit, a scaled origin of 0, scale 2 and origin 40,
// pixel 122 is logical 200. That is 100 tenths of a millimetre absolute and 60 from the design
// origin, so 6 mm. GuidePixel takes that guide back to 122.
double CRulerBar::ValueAtPixel(double pixel) const
{
    const double logical = (pixel - m_pixelBase) / m_pixelsPerLogical + m_scaledOrigin;
    return ToDisplayUnits(logical / m_scale - m_origin, CurrentDisplayUnits());
}

// Takes its step from ComputeTicks as DrawTicks does, so values land on drawn ticks: with a minor
// step of 5, 37.6 becomes 40. When the result is false the value is left as it was.
bool CRulerBar::SnapToTicks(double& value) const
{
    const int length = m_vertical ? height() : width();
    // The range spans the ruler's full length, corner and buttons included, so callers have to
    // rule those out with InTickArea.
    double low = ValueAtPixel(m_vertical ? length : 0);
    double high = ValueAtPixel(m_vertical ? 0 : length);
    if (low > high)
        std::swap(low, high);
    // Written as a negation so that a NaN is turned down too.
    if (!(value >= low && value <= high))
        return false;
    const RulerTicks t = ComputeTicks(low, high, m_scale, CurrentDisplayUnits());
    value = std::floor(value / t.minorStep + 0.5) * t.minorStep;
    return true;
}

double CRulerBar::GetGuide(int index) const
{
    return m_guides.at(static_cast<std::size_t>(index)) + m_origin;
}

// Rounds to a whole logical unit before going to pixels, just as DrawTicks does, so that a guide
// and a tick at the same value share a pixel.
int CRulerBar::GuidePixel(int index) const
{
    const double g = GetGuide(index);
    return PixelOfLogical(std::floor(g * m_scale + 0.5));
}

// Where several guides lie within reach, the lowest index wins, which is the one placed first.
int CRulerBar::GuideAt(int along) const
{
    for (int i = 0; i < GetGuideCount(); ++i)
        if (std::abs(GuidePixel(i) - along) <= kGuideHitPixels)
            return i;
    return -1;
}

void CRulerBar::SetGuide(int index, double value, std::int32_t units)
{
    if (index < 0 || index >= GetGuideCount())
        return;
    const double g = FromDisplayUnits(value, units);
    // A result of -1 counts as a failure only when the unit is unknown. In millimetres, -0.1 is a
    // real position that also converts to -1.
    if (g == -1.0 && units != kUnitsMM && units != kUnitsMil && units != kUnitsInch)
        return;
    // The old pixel has to be read before the value is overwritten, because the view must repaint
    // both places.
    const int before = GuidePixel(index);
    m_guides[static_cast<std::size_t>(index)] = g;
    const int after = GuidePixel(index);
    if (after != before) {
        InvalidateGuideLine(before);
        InvalidateGuideLine(after);
    }
    update();
}

// At a width of 400 and a reserve of 73, pixels 22 to 326 count, the same span that TickRect
// covers.
bool CRulerBar::InTickArea(int along, int rightReserve) const
{
    if (m_vertical)
        return true;
    return along >= kCornerWidth && along < width() - rightReserve;
}

QRect CRulerBar::TickRect(int rightReserve) const
{
    if (m_vertical)
        return rect();
    return QRect(kCornerWidth, 0, std::max(0, width() - kCornerWidth - rightReserve), height());
}

// A marker reaches 2 pixels to either side of its guide, so 3 cover it with one to spare.
void CRulerBar::InvalidateBand(int pixel)
{
    constexpr int kBand = 3;
    if (m_vertical)
        update(QRect(0, pixel - kBand, width(), 2 * kBand + 1));
    else
        update(QRect(pixel - kBand, 0, 2 * kBand + 1, height())
                   .intersected(TickRect(kButtonsHitWidth)));
}

void CRulerBar::InvalidateGuideLine(int pixel)
{
    if (!m_pView)
        return;
    auto* pView = const_cast<CTavopcbView*>(m_pView);
    const QWidget* pViewport = pView->viewport();
    const QPoint inView =
        pViewport->mapFromGlobal(mapToGlobal(m_vertical ? QPoint(0, pixel) : QPoint(pixel, 0)));
    const int p = m_vertical ? inView.y() : inView.x();
    if (m_vertical)
        pView->InvalidateDeviceRect({0, p - 2, pViewport->width(), p + 3});
    else
        pView->InvalidateDeviceRect({p - 2, 0, p + 3, pViewport->height()});
}

// The popup is given the guide as stored, without m_origin, and is placed at the ruler's edge next
// to the view.
void CRulerBar::ShowPopupAt(int along)
{
    if (m_currentGuide < 0)
        return;
    QWidget* pHost = m_pPopup->parentWidget();
    const QPoint onRuler = m_vertical ? QPoint(kThickness, along) : QPoint(along, kThickness);
    m_pPopup->MoveTo(pHost->mapFromGlobal(mapToGlobal(onRuler)));
    m_pPopup->ShowValue(m_currentGuide, m_guides[static_cast<std::size_t>(m_currentGuide)],
                        CurrentDisplayUnits());
}

void CRulerBar::mousePressEvent(QMouseEvent* pEvent)
{
    // A guide already held must be released first; a second press would otherwise replace the
    // current index in the middle of a drag.
    if (pEvent->button() != Qt::LeftButton || m_currentGuide >= 0)
        return;
    const QPoint p = pEvent->position().toPoint();
    const int along = Along(p);
    if (!InTickArea(along, kButtonsHitWidth))
        return;
    setFocus(Qt::MouseFocusReason);
    m_pressAlong = along;
    m_dragging = false;
    m_remove = false;
    m_currentGuide = GuideAt(along);
    if (m_currentGuide < 0) {
        double value = ValueAtPixel(along);
        SnapToTicks(value);
        // Appending leaves the indexes of the existing guides unchanged.
        m_guides.push_back(FromDisplayUnits(value, CurrentDisplayUnits()));
        m_currentGuide = GetGuideCount() - 1;
        const int pixel = GuidePixel(m_currentGuide);
        InvalidateBand(pixel);
        InvalidateGuideLine(pixel);
        ShowPopupAt(pixel);
    } else {
        ShowPopupAt(along);
    }
}

void CRulerBar::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint p = pEvent->position().toPoint();
    if (!(pEvent->buttons() & Qt::LeftButton) || m_currentGuide < 0) {
        UpdatePointer(p);
        return;
    }
    const int along = Along(p);
    // Up to 9 pixels of movement still counts as a click, so pressing a guide to open its popup
    // does not shift it. Once m_dragging is set, coming back near the press point keeps moving the
    // guide.
    if (!m_dragging && std::abs(along - m_pressAlong) <= kDragStartPixels) {
        setCursor(Qt::BlankCursor);
        return;
    }
    m_dragging = true;
    double value = ValueAtPixel(along);
    // Past the ruler's ends, or over the corner or the buttons, the guide is only marked. It keeps
    // its last position until the release, and returning to the ticks clears the mark. Movement
    // across the ruler plays no part, since only the coordinate along it is looked at.
    if (!SnapToTicks(value) || !InTickArea(along, kButtonsHitWidth)) {
        m_remove = true;
        setCursor(Qt::ForbiddenCursor);
        return;
    }
    m_remove = false;
    const double g = FromDisplayUnits(value, CurrentDisplayUnits());
    if (g == m_guides[static_cast<std::size_t>(m_currentGuide)])
        return;
    setCursor(Qt::BlankCursor);
    const int before = GuidePixel(m_currentGuide);
    m_guides[static_cast<std::size_t>(m_currentGuide)] = g;
    const int after = GuidePixel(m_currentGuide);
    InvalidateGuideLine(before);
    InvalidateGuideLine(after);
    InvalidateBand(before);
    InvalidateBand(after);
    ShowPopupAt(after);
}

void CRulerBar::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || m_currentGuide < 0)
        return;
    if (m_remove) {
        // Read while the guide still exists; after the erase this index belongs to the next guide
        // or to none.
        const int pixel = GuidePixel(m_currentGuide);
        InvalidateGuideLine(pixel);
        InvalidateBand(pixel);
        m_guides.erase(m_guides.begin() + m_currentGuide);
        m_pPopup->Dismiss();
    }
    // A release without removal does not dismiss the popup, so an exact value can still be typed
    // for the guide.
    m_currentGuide = -1;
    m_dragging = false;
    m_remove = false;
    UpdatePointer(pEvent->position().toPoint());
}

void CRulerBar::UpdatePointer(const QPoint& p)
{
    const int along = Along(p);
    if (m_pPopup->isVisible() || !InTickArea(along, kButtonsHitWidth))
        setCursor(Qt::ArrowCursor);
    else if (GuideAt(along) >= 0)
        setCursor(m_vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    else
        setCursor(Qt::CrossCursor);
}

void CRulerBar::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    // The view's place beside the ruler moves with the layout.
    if (m_pView)
        SetView(m_pView, m_scale, m_origin);
    if (m_pCloseButton)
        m_pCloseButton->move(width() - 16, 4);
    // The units button is 55 pixels wide and starts 73 from the right, exactly where InTickArea
    // stops for kButtonsHitWidth.
    if (m_pUnitsButton)
        m_pUnitsButton->move(width() - 73, 2);
}

void CRulerBar::UpdateUnitsCaption()
{
    if (!m_pUnitsButton)
        return;
    // The order follows the unit codes 0 to 2. For another code the button keeps its previous
    // caption.
    static const char* const kCaptions[] = {"mm", "mil", "inches"};
    const std::int32_t units = CurrentDisplayUnits();
    if (units >= 0 && units <= 2)
        m_pUnitsButton->setText(QString::fromLatin1(kCaptions[units]));
}

void CRulerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    // A one-pixel etched edge.
    painter.setPen(pal.color(QPalette::Dark));
    // A rectangle outline drawn with a one-pixel pen extends one pixel beyond the given size,
    // hence the -1 at the right and bottom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(pal.color(QPalette::Light));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    // Guides are drawn after the ticks so that labels, which fill their background, do not cover
    // the markers.
    DrawTicks(painter);
    DrawGuides(painter);
}

void CRulerBar::DrawTicks(QPainter& painter)
{
    QRect area = TickRect(kButtonsWidth).adjusted(1, 1, -1, -1);
    if (m_vertical)
        area.setBottom(area.bottom() - 2);
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    const std::int32_t units = CurrentDisplayUnits();
    // The vertical ruler is read from the bottom up; the swap below puts the range in rising order
    // whichever way the mapping runs.
    const int first = m_vertical ? area.bottom() : area.left();
    const int last = m_vertical ? area.top() : area.right();
    double start = ValueAtPixel(first);
    double end = ValueAtPixel(last);
    if (start > end)
        std::swap(start, end);
    const RulerTicks t = ComputeTicks(start, end, m_scale, units);
    // A range of millions of ticks comes only from a broken zoom; draw none then.
    if (t.lastMajor - t.firstMajor > 100000) {
        painter.restore();
        return;
    }
    const int across = m_vertical ? width() : height();
    const int mid = across / 2;
    const int labelLine = (3 * across) / 4;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(6, RoundToInt(kLabelHeight * std::fabs(m_pixelsPerLogical))));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.setPen(QColor(128, 128, 128));
    const auto pixelOf = [&](double v) {
        return PixelOfLogical(std::floor((FromDisplayUnits(v, units) + m_origin) * m_scale + 0.5));
    };
    const auto line = [&](int pixel, int from, int to) {
        if (m_vertical)
            painter.drawLine(from, pixel, to, pixel);
        else
            painter.drawLine(pixel, from, pixel, to);
    };
    for (std::int64_t i = t.firstMajor; i <= t.lastMajor; ++i) {
        // Multiplying the index, instead of adding up steps, keeps rounding errors from growing
        // along the ruler.
        const double v = static_cast<double>(i) * t.majorStep;
        // The last major tick lies at or past the end of the range, so no minor ticks are needed
        // after it. They take the half next to the view, while a major tick crosses the full
        // thickness.
        if (t.subdivisions > 1 && i < t.lastMajor)
            for (int j = 1; j < t.subdivisions; ++j)
                line(pixelOf(v + j * t.minorStep), mid, across);
        const int pixel = pixelOf(v);
        line(pixel, 0, across);
        // Six significant digits hide binary noise, so a value such as 0.30000000000000004 is
        // shown as 0.3.
        const QString label = QString::number(v, 'g', 6);
        const int w = metrics.horizontalAdvance(label) + 2;
        const int h = metrics.height();
        painter.save();
        if (m_vertical) {
            // Text runs downwards, its foot towards the view.
            painter.translate(labelLine - h, pixel);
            // After the turn x runs down and y runs left, so the cell covers labelLine - h to
            // labelLine across the ruler and is centred on the tick along it.
            painter.rotate(90);
            const QRect cell(-w / 2, -h, w, h);
            painter.fillRect(cell, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell, Qt::AlignCenter, label);
        } else {
            // The filled cell interrupts the major tick behind the label, which keeps the number
            // readable.
            const QRect cell(pixel - w / 2, labelLine - h, w, h);
            painter.fillRect(cell, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell, Qt::AlignCenter, label);
        }
        painter.restore();
    }
    painter.restore();
}

void CRulerBar::DrawGuides(QPainter& painter)
{
    painter.save();
    // Clipping keeps markers of guides scrolled under the corner or the buttons from showing
    // there.
    painter.setClipRect(TickRect(kButtonsWidth));
    const QColor edge(0, 0, 128);
    for (int i = 0; i < GetGuideCount(); ++i) {
        const int p = GuidePixel(i);
        // A marker 5 pixels wide, its middle on the guide, pointing at the view.
        const QRect r = m_vertical ? QRect(0, p - 2, 20, 5) : QRect(p - 2, 0, 5, 20);
        painter.fillRect(r, QColor(255, 255, 255));
        painter.setPen(edge);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (m_vertical)
            painter.drawLine(r.left(), p, r.right(), p);
        else
            painter.drawLine(p, r.top(), p, r.bottom());
    }
    painter.restore();
}
