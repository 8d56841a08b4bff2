/*
 * Draws, measures and edits a dimension line: two measured points, a line set off from them,
 * arrows and a length label. Only the points, the signed offset, the font and the flags are kept;
 * CalcGeometry derives the rest anew for each use. ForEachPart and LabelCorners turn that geometry
 * into lines and a label area, which painting, hit testing and the bounds build on. Edits change
 * the points first and then pass the wanted middle of the line to MoveHandle as handle 3, which
 * recovers the offset and refreshes the bounds.
 */
#include "model/cDimLine.h"

#include "model/CCoordinateCheck.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CObjectExporter.h"
#include "model/DisplayUnits.h"
#include "model/Geometry.h"
#include "model/IObjectUi.h"
#include "model/LayerTable.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <functional>

TAVO_IMPLEMENT_SERIAL(cDimLine, cPCBObject, 1)

namespace {

constexpr std::int32_t kArrowInsideLength = 3996; // longer: arrows inside the line

std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Rounds down and saturates; callers add 0.5 first to round to the nearest. NaN becomes 0, since
// converting it to an integer is undefined.
std::int32_t Floor32(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<std::int32_t>(
        std::clamp(std::floor(v), double(INT32_MIN), double(INT32_MAX)));
}

int Sign(std::int64_t v)
{
    return (v > 0) - (v < 0);
}

// Returns a + k * b, computed in 64 bits and saturated, so points near the int32 limits do not
// wrap round.
CPoint Add(CPoint a, CPoint b, std::int64_t k = 1)
{
    return {Clamp32(std::int64_t(a.x) + k * b.x), Clamp32(std::int64_t(a.y) + k * b.y)};
}

CPoint Neg(CPoint a)
{
    return {Clamp32(-std::int64_t(a.x)), Clamp32(-std::int64_t(a.y))};
}

// The overshoot points like the extension it belongs to: negated when the sign of either
// coordinate differs.
CPoint Along(CPoint v, CPoint extension)
{
    if (Sign(v.x) != Sign(extension.x) || Sign(v.y) != Sign(extension.y))
        return Neg(v);
    return v;
}

using PartFn = std::function<void(const CPoint*, int)>;

} // namespace

cDimLine::cDimLine() : m_font(FontRecord::Default())
{
    m_flags = kFlagStroke | kStyleVertical;
}

cDimLine::cDimLine(const cDimLine& source, IBoardDocument* pDocument)
    : cPCBObject(source, pDocument), m_start(source.m_start), m_end(source.m_end),
      m_offset(source.m_offset), m_font(source.m_font)
{
}

// The order is the record layout: base record, the five numbers, then the font. The style is not
// among them, as it is held in m_flags.
void cDimLine::Serialize(CArchive& ar)
{
    cPCBObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_start.x << m_start.y << m_end.x << m_end.y << m_offset;
    else
        ar >> m_start.x >> m_start.y >> m_end.x >> m_end.y >> m_offset;
    m_font.Serialize(ar);
}

std::unique_ptr<cPCBObject> cDimLine::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cDimLine>(*this, pDocument);
}

int cDimLine::Export(CObjectExporter& exporter) const
{
    const CRect r = GetBoundingRect();
    return exporter.ExportDimLine(r.left, r.top, r.right, r.bottom, m_start.x, m_start.y, m_end.x,
                                  m_end.y, m_offset, m_font, m_flags, m_layer);
}

// The source must be a cDimLine, as the cast is unchecked. Only the kOwnFlags bits come from it;
// the other flags of this object stay.
void cDimLine::CopyGeometry(const cPCBObject& source)
{
    cPCBObject::CopyGeometry(source);
    const auto& s = static_cast<const cDimLine&>(source);
    m_start = s.m_start;
    m_end = s.m_end;
    m_offset = s.m_offset;
    m_font = s.m_font;
    m_flags = (m_flags & ~kOwnFlags) | (s.m_flags & kOwnFlags);
}

std::uint32_t cDimLine::GetStyle() const
{
    const std::uint32_t style = m_flags & kStyleMask;
    return style == kStyleHorizontal || style == kStyleVertical ? style : kStyleFree;
}

// Fills g with the unit direction (e, f), the measured length, the ends of the offset line and the
// vectors leading there from the measured points. A positive offset lies to the left when looking
// from start to end, with y up.
bool cDimLine::CalcGeometry(Geometry& g) const
{
    g = Geometry();
    const CPoint s = m_start, e = m_end;
    const double off = m_offset;
    switch (GetStyle()) {
    // Measures the x distance only. Start (0, 0), end (4000, 1000) and offset 500 give a line from
    // (0, 500) to (4000, 500) with length 4000. The second extension is then (0, -500), opposite
    // to the first, which is why each end has its own overshoot.
    case kStyleHorizontal: {
        const int sign = e.x >= s.x ? 1 : -1;
        g.e = sign;
        g.f = 0.0;
        g.length = std::fabs(double(e.x) - s.x);
        const std::int32_t oy = Floor32(off * sign + 0.5);
        g.lineStart = {s.x, Clamp32(std::int64_t(s.y) + oy)};
        g.lineEnd = {e.x, g.lineStart.y};
        g.firstExtension = {0, oy};
        g.secondExtension = Add(g.lineEnd, e, -1);
        break;
    }
    // Measures the y distance only. Start (0, 0), end (300, 2000) and offset 500 put the line at x
    // = -500, to the left of the upward direction.
    case kStyleVertical: {
        const int sign = e.y >= s.y ? 1 : -1;
        g.e = 0.0;
        g.f = sign;
        g.length = std::fabs(double(e.y) - s.y);
        const std::int32_t ox = Floor32(0.5 - off * sign);
        g.lineStart = {Clamp32(std::int64_t(s.x) + ox), s.y};
        g.lineEnd = {g.lineStart.x, e.y};
        g.firstExtension = {ox, 0};
        g.secondExtension = Add(g.lineEnd, e, -1);
        break;
    }
    default: {
        const double dx = double(e.x) - s.x, dy = double(e.y) - s.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Coinciding points have no direction; an upward one is assumed, which avoids dividing by
        // zero.
        if (len < 1e-5) {
            g.e = 0.0;
            g.f = 1.0;
        } else {
            g.e = dx / len;
            g.f = dy / len;
        }
        g.length = len;
        // Along the left-hand normal of the direction.
        const CPoint o{Floor32(0.5 - off * g.f), Floor32(off * g.e + 0.5)};
        g.firstExtension = o;
        g.secondExtension = o;
        g.lineStart = Add(s, o);
        g.lineEnd = Add(e, o);
        break;
    }
    }
    // One step along the line; turned a quarter to the left it becomes the normal from which both
    // overshoots are made.
    g.step = {Floor32(g.e * kStep + 0.5), Floor32(g.f * kStep + 0.5)};
    const CPoint normal{Clamp32(-std::int64_t(g.step.y)), g.step.x};
    g.firstOvershoot = Along(normal, g.firstExtension);
    g.secondOvershoot = Along(normal, g.secondExtension);
    // Summed in 64 bits, because two large coordinates of the same sign would overflow int32
    // before the halving.
    g.middle = {static_cast<std::int32_t>((std::int64_t(g.lineStart.x) + g.lineEnd.x) / 2),
                static_cast<std::int32_t>((std::int64_t(g.lineStart.y) + g.lineEnd.y) / 2)};
    return true;
}

namespace {

// Every line of the drawing but the label: extension lines, the dimension line, arrows and
// tails, and the end-point crosses when asked for.
void ForEachPart(const cDimLine::Geometry& g, CPoint s, CPoint e, std::int32_t offset, bool crosses,
                 const PartFn& fn)
{
    const CPoint a1 = g.firstOvershoot, a2 = g.secondOvershoot, p = g.step;
    const CPoint d1 = g.lineStart, d2 = g.lineEnd;
    // An extension starts two overshoots away from the measured point and ends one beyond the
    // dimension line. At an offset of exactly one step the first extension would shrink to
    // nothing, and below that it would run backwards.
    if (std::abs(std::int64_t(offset)) > cDimLine::kStep) {
        const CPoint first[2] = {Add(s, a1, 2), Add(d1, a1)};
        const CPoint second[2] = {Add(e, a2, 2), Add(d2, a2)};
        fn(first, 2);
        fn(second, 2);
    }
    // The barbs sit three steps along the line and one to each side of the tip. On a long line
    // they lie between the ends.
    if (g.length > kArrowInsideLength) {
        const CPoint line[2] = {d1, d2};
        const CPoint arrow1[3] = {Add(Add(d1, p, 3), a1, -1), d1, Add(Add(d1, p, 3), a1)};
        const CPoint arrow2[3] = {Add(Add(d2, p, -3), a2, -1), d2, Add(Add(d2, p, -3), a2)};
        fn(line, 2);
        fn(arrow1, 3);
        fn(arrow2, 3);
    } else {
        // Too short for arrows between the ends: they sit outside pointing inwards, each with a
        // tail of three steps, and the stretch between the ends is not drawn.
        const CPoint arrow1[3] = {Add(Add(d1, p, -3), a1, -1), d1, Add(Add(d1, p, -3), a1)};
        const CPoint arrow2[3] = {Add(Add(d2, p, 3), a2, -1), d2, Add(Add(d2, p, 3), a2)};
        const CPoint tail1[2] = {d1, Add(d1, p, -3)};
        const CPoint tail2[2] = {d2, Add(d2, p, 3)};
        fn(arrow1, 3);
        fn(arrow2, 3);
        fn(tail1, 2);
        fn(tail2, 2);
    }
    if (crosses) {
        for (const auto& [c, a] : {std::pair{s, a1}, std::pair{e, a2}}) {
            const CPoint bar1[2] = {Add(c, a, -1), Add(c, a)};
            // The second bar is the overshoot turned a quarter both ways, so the cross follows the
            // direction of the line.
            const CPoint bar2[2] = {Add(c, CPoint{a.y, Clamp32(-std::int64_t(a.x))}),
                                    Add(c, CPoint{Clamp32(-std::int64_t(a.y)), a.x})};
            fn(bar1, 2);
            fn(bar2, 2);
        }
    }
}

} // namespace

QByteArray cDimLine::LabelText(const Geometry& g) const
{
    static constexpr const char* kSuffix[3] = {"mm", "mil", "\""};
    const std::uint32_t unit = GetUnit();
    // An unknown unit has no suffix and must not index past the table; the label is then empty.
    if (unit > 2)
        return {};
    // Rounds to three decimals. The %g below drops trailing zeros and keeps six significant
    // digits, so 1234.5678 is shown as 1234.57.
    const double value =
        std::floor(ToDisplayUnits(g.length * 0.01, static_cast<std::int32_t>(unit)) * 1000 + 0.5) *
        0.001;
    return QString::asprintf("%g ", value).toLatin1() + kSuffix[unit];
}

TextExtent cDimLine::MeasureText(const QByteArray& text) const
{
    return MeasureTextExtent(m_font, (m_flags & kFlagStroke) != 0, text);
}

// Stroke text is drawn with a pen of the font's weight, so that width is added to both measures.
// Drawing, bounds and hit testing all take the size from here and so agree.
void cDimLine::LabelSize(const Geometry& g, std::int64_t& width, std::int64_t& height) const
{
    const TextExtent ext = MeasureText(LabelText(g));
    const std::int64_t pen = (m_flags & kFlagStroke) ? m_font.lfWeight : 0;
    width = std::int64_t(ext.cx) * 10 + pen;
    height = std::int64_t(ext.cy) * 10 + pen;
}

// The first two corners lie on the edge nearest the line, the other two one text height further
// out, on the side of the first extension. With direction (1, 0), width 800, height 200 and an
// upward extension they are (-400, 0), (400, 0), (400, 200) and (-400, 200) from the anchor.
void cDimLine::LabelCorners(const Geometry& g, CPoint corners[4]) const
{
    std::int64_t w = 0, hgt = 0;
    LabelSize(g, w, hgt);
    const CPoint h = Along({Floor32(0.5 - double(hgt) * g.f), Floor32(double(hgt) * g.e + 0.5)},
                           g.firstExtension);
    const CPoint r{Floor32((double(w) * g.e + 1) / 2), Floor32((double(w) * g.f + 1) / 2)};
    const CPoint anchor = Add(g.middle, g.firstOvershoot);
    corners[0] = Add(anchor, r, -1);
    corners[1] = Add(anchor, r);
    corners[2] = Add(Add(anchor, r), h);
    corners[3] = Add(Add(anchor, r, -1), h);
}

void cDimLine::DrawParts(CDrawContext& dc, bool endPoints) const
{
    Geometry g;
    CalcGeometry(g);
    const Matrix& m = dc.GetMatrix();
    ForEachPart(g, m_start, m_end, m_offset, endPoints || (m_flags & kFlagShowEndPoints),
                [&](const CPoint* points, int n) { dc.Polyline(points, n, &m); });

    const QByteArray label = LabelText(g);
    const bool stroke = (m_flags & kFlagStroke) != 0;
    std::int64_t w = 0, h = 0;
    LabelSize(g, w, h);
    // In tenths of a degree, so 900 is a quarter turn.
    std::int32_t angle = AngleOf(g.f, g.e);
    std::int64_t shift = m_offset > 0 ? 0 : h;
    // The label always reads from left to right or from bottom to top.
    if (angle > 900 || angle < -900) {
        angle += angle > 900 ? -1800 : 1800;
        // Half a turn swaps above and below in the text's own frame, so the shift is swapped too.
        // A line running left with a positive offset has its label below: the angle goes from 1800
        // to 0 and the box hangs a full height under the anchor.
        shift = m_offset > 0 ? h : 0;
    }
    const Matrix rotation = Matrix::Rotation(angle);
    CPoint anchor = Add(g.middle, g.firstOvershoot);
    // The text box has to be upright, so the anchor is taken back into the unrotated frame;
    // labelMatrix turns the box into place again.
    InverseTransformPoints(&anchor, 1, &rotation);
    const std::int64_t left = std::int64_t(anchor.x) - (w >> 1);
    const std::int64_t top = std::int64_t(anchor.y) - shift;
    const CRect box{Clamp32(left), Clamp32(top), Clamp32(left + w), Clamp32(top + h)};
    const FontRecord font = m_font;
    const Matrix labelMatrix = Matrix::Multiply(m, rotation);
    dc.Text(label.constData(), box, stroke ? CDrawContext::kTextStroke : 0, font, &labelMatrix);
}

// Must run after every change to the points, offset, style or font, as m_rect is not derived on
// demand.
void cDimLine::RecalcBounds(IBoardView* pView)
{
    Geometry g;
    CalcGeometry(g);
    CPoint p[8] = {m_start, m_end, Add(g.lineStart, g.firstOvershoot),
                   Add(g.lineEnd, g.secondOvershoot)};
    LabelCorners(g, p + 4);
    // One step covers barbs and crosses; a short line needs two more, because its outside arrows
    // and tails reach three steps past the ends.
    CRect r = BoundsOf(p, 4).Inflated(kStep + (g.length <= kArrowInsideLength ? 2 * kStep : 0));
    const CRect label = BoundsOf(p + 4, 4);
    r = {std::min(r.left, label.left), std::min(r.top, label.top), std::max(r.right, label.right),
         std::max(r.bottom, label.bottom)};
    // A label in a font of the largest size a file may hold reaches past the coordinates a
    // file may hold; the bounds stop there, so that the saved board opens again.
    const auto inside = [](std::int32_t v) {
        return std::clamp(v, -CCoordinateCheck::kLimit, CCoordinateCheck::kLimit);
    };
    r = {inside(r.left), inside(r.top), inside(r.right), inside(r.bottom)};
    if (r == m_rect)
        return;
    // Called before and after m_rect changes, so that both the old and the new area are repainted.
    Invalidate(pView);
    m_rect = r;
    Invalidate(pView);
}

void cDimLine::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer)
        return;
    dc.SelectPen(0, 0, dc.GetColour());
    DrawParts(dc, false);
    dc.RestorePen();
}

void cDimLine::DrawSelected(CDrawContext& dc, int mode)
{
    if (mode == 0 || (m_flags & kFlagHidden))
        return;
    // A selected line shows the crosses at its measured points even when its own flag for them is
    // off.
    DrawParts(dc, true);
    cPCBObject::DrawSelected(dc, mode);
}

int cDimLine::GetHandleCount() const
{
    return 3;
}

CPoint cDimLine::GetHandlePoint(int handle) const
{
    switch (handle) {
    case 1:
        return m_start;
    case 2:
        return m_end;
    // The middle of the dimension line is not stored, so it follows from the current points and
    // offset.
    case 3: {
        Geometry g;
        CalcGeometry(g);
        return g.middle;
    }
    default:
        return {0, 0};
    }
}

Qt::CursorShape cDimLine::GetHandleCursor(int) const
{
    return Qt::SizeAllCursor;
}

int cDimLine::GetAnchorCount() const
{
    return 2;
}

CPoint cDimLine::GetAnchorPoint(int index) const
{
    return index == 1 ? m_start : m_end;
}

// Handles 1 and 2 move the measured points and handle 3 moves the dimension line. Rotate,
// Transform and Mirror also use handle 3 to work the offset out again.
int cDimLine::MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                         IBoardView* pView)
{
    const std::uint32_t style = GetStyle();
    if (handle == 3) {
        Geometry g;
        CalcGeometry(g);
        // Projects the pointer, seen from the start point, onto the left-hand normal (-f, e). For
        // an upward line a pointer 700 to the left of the start gives 700.
        m_offset = Floor32((double(y) - m_start.y) * g.e - (double(x) - m_start.x) * g.f + 0.5);
    } else if (handle == 2) {
        // When the end crosses the start's level the offset changes sign, so a line lying outside
        // the two points stays outside. With start y 0, end y 1000 and the line at -500, moving
        // the end to y -1000 puts the line at 500.
        if (style == kStyleHorizontal &&
            Sign(std::int64_t(m_end.y) - m_start.y) != Sign(std::int64_t(y) - m_start.y))
            m_offset = Clamp32(-std::int64_t(m_offset));
        else if (style == kStyleVertical &&
                 Sign(std::int64_t(m_end.x) - m_start.x) != Sign(std::int64_t(x) - m_start.x))
            m_offset = Clamp32(-std::int64_t(m_offset));
        m_end = {x, y};
    } else if (handle == 1) {
        // Read before the start moves: the offset counts from the start, so the line would
        // otherwise travel with it. The free style does not restore this point and keeps its
        // offset instead.
        const CPoint middle = GetHandlePoint(3);
        if (style == kStyleHorizontal &&
            Sign(std::int64_t(m_end.y) - m_start.y) != Sign(std::int64_t(m_end.y) - y))
            m_offset = Clamp32(-std::int64_t(m_offset));
        else if (style == kStyleVertical &&
                 Sign(std::int64_t(m_end.x) - m_start.x) != Sign(std::int64_t(m_end.x) - x))
            m_offset = Clamp32(-std::int64_t(m_offset));
        m_start = {x, y};
        // The dimension line stays where it was.
        if (style == kStyleHorizontal || style == kStyleVertical)
            MoveHandle(3, middle.x, middle.y, keyFlags, pView);
    }
    RecalcBounds(pView);
    // RecalcBounds returns early when the box is unchanged, yet the drawing inside it may differ,
    // so a repaint is asked for here as well.
    Invalidate(pView);
    return 1;
}

// Moves the stored box along instead of deriving it again. m_offset stays, as it is relative to
// the points.
void cDimLine::Offset(std::int32_t dx, std::int32_t dy)
{
    Invalidate(nullptr);
    const auto move = [](std::int32_t v, std::int32_t d) {
        return CCoordinateCheck::Saturate(std::int64_t{v} + d);
    };
    m_start = {move(m_start.x, dx), move(m_start.y, dy)};
    m_end = {move(m_end.x, dx), move(m_end.y, dy)};
    m_rect = {move(m_rect.left, dx), move(m_rect.top, dy), move(m_rect.right, dx),
              move(m_rect.bottom, dy)};
    Invalidate(nullptr);
}

// The middle is turned together with the measured points, and the new offset is then read back
// from it.
void cDimLine::Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView)
{
    CPoint p[3] = {m_start, m_end, GetHandlePoint(3)};
    RotatePointsAbout(p, 3, angle, cx, cy);
    m_start = p[0];
    m_end = p[1];
    // Cleared before MoveHandle, which takes the direction of the line from the current style.
    m_flags &= ~kStyleMask;
    MoveHandle(3, p[2].x, p[2].y, 0, pView);
}

// Carrying the middle through the matrix also scales the offset: a level line with offset 500
// enlarged twofold ends up with 1000.
void cDimLine::Transform(const Matrix& matrix)
{
    CPoint p[3] = {m_start, m_end, GetHandlePoint(3)};
    TransformPoints(p, 3, &matrix);
    m_start = p[0];
    m_end = p[1];
    m_flags &= ~kStyleMask;
    MoveHandle(3, p[2].x, p[2].y, 0, nullptr);
}

// Reading the offset back from the reflected middle corrects its sign. A line from (0, 0) to
// (4000, 0) with offset 500, mirrored about the x axis, gets -500.
void cDimLine::Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    CPoint p[3] = {m_start, m_end, GetHandlePoint(3)};
    MirrorPoints(p, 3, x1, y1, x2, y2);
    m_start = p[0];
    m_end = p[1];
    MoveHandle(3, p[2].x, p[2].y, 0, nullptr);
}

std::uint32_t cDimLine::IntersectsRect(const CRect& rect) const
{
    const CPoint corners[4] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.right, rect.bottom},
                               {rect.left, rect.bottom}};
    return IntersectsPolygon(corners, 4);
}

// Returns the layer mask on a hit and 0 otherwise. The crosses count only when the flag shows
// them, not merely because the object is selected.
std::uint32_t cDimLine::IntersectsPolygon(const CPoint* points, int n) const
{
    Geometry g;
    CalcGeometry(g);
    bool hit = false;
    ForEachPart(g, m_start, m_end, m_offset, (m_flags & kFlagShowEndPoints) != 0,
                [&](const CPoint* part, int count) {
                    // The parts cannot be cut short, so the test on hit spares the distance work
                    // after the first match. A squared distance below 1 counts as touching.
                    if (!hit && PolygonPolylineDistSq(points, n, part, count, true) < 1.0)
                        hit = true;
                });
    // The label is tested as a filled area, so a point between its letters also hits.
    if (!hit) {
        CPoint label[4];
        LabelCorners(g, label);
        hit = PolygonsOverlap(label, 4, points, n) != 0;
    }
    return hit ? GetLayerMask() : 0;
}

std::int32_t cDimLine::GetType() const
{
    return kTypeDimLine;
}

bool cDimLine::EditProperties(IBoardView* pView)
{
    IObjectUi* pUi = GetObjectUi();
    // Without a registered user interface nothing can be edited and the result is false.
    return pUi && pUi->EditProperties(*this, pView);
}

// Looks at the layer only; the rule values and the placement play no part.
int cDimLine::CheckDRC(const DesignRuleValues&, CDRCErrorList& errors, const Matrix*,
                       bool bottomSide)
{
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    // The range test must come before the shift, which is undefined for a negative or too large
    // layer number.
    if (layer < 0 || layer >= kBoardLayerCount || !((1u << layer) & kPhysicalLayerMask))
        return 0;
    errors.AddUnique(DRCError::kDimLineOnPhysicalLayer, this, nullptr, false);
    return 1;
}

void cDimLine::LoadDefaults()
{
    std::int32_t flags = 0;
    m_font = FontRecord::FromSettings(kDefaultFontSection, flags);
    // Only the stroke bit follows the settings, from the lowest bit of the value read; all other
    // flags keep their state.
    m_flags = (flags & 1) ? (m_flags | kFlagStroke) : (m_flags & ~kFlagStroke);
}
