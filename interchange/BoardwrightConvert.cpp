// Converting the Boardwright classes into board objects of this system.
#include "interchange/BoardwrightObjects.h"
#include "model/Geometry.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace boardwright {

namespace {

// Stroke fonts carry this in the high four bits of the pitch-and-family byte.
constexpr std::uint8_t kFamilyMask = 0xF0;
// Compared after masking with kFamilyMask, so the low pitch bits do not matter: 0x62 counts as a
// stroke font just as 0x60 does.
constexpr std::uint8_t kStrokeFamily = 0x60;
constexpr std::int32_t kStrokeWidth = 1000; // per mille of the height
// Pads without a hole get this hole size (micrometres).
constexpr std::int32_t kNoHoleSize = 1000;
// Only a negative width is replaced; a width of 0 stays 0.
constexpr std::int32_t kDefaultSpokeWidth = 200; // micrometres, for a negative width
// 20 tenths are 2 degrees, so a full turn is cut into 180 steps.
constexpr std::int32_t kEllipseStep = 20;        // tenths of a degree
constexpr std::int32_t kFullTurn = 3600;
// The local frame of a converted footprint puts its children's left edge and largest y here.
constexpr std::int32_t kFootprintLeft = 10000;
constexpr std::int32_t kFootprintTop = -10000;

// Pulls every edge inward. Callers pass half the line width, so that the outer edge of the drawn
// line falls on the stored bounds. The rectangle must be normalised first, or the edges would move
// outward.
CRect Shrunk(const CRect& r, std::int32_t by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

bool IsStrokeFamily(const FontRecord& font)
{
    return (font.lfPitchAndFamily & kFamilyMask) == kStrokeFamily;
}

// Height and width in micrometres from the record's tenths of a millimetre.
FontRecord ScaledFont(const FontRecord& stored)
{
    // The sign of the height is dropped and that of the width kept: a stored height of -25 becomes
    // 2500. The values were read as 16-bit numbers, so the product stays far inside 32 bits.
    FontRecord font = stored;
    font.lfHeight = std::abs(stored.lfHeight * 100);
    font.lfWidth = stored.lfWidth * 100;
    return font;
}

} // namespace

CRect CDrawObject::BoardRect() const
{
    // Each edge and the origin are rounded separately and then added: a left edge of 10 with an
    // origin of 50.5 gives 1000 + 5050 = 6050. With both at kMaxLength the sum is 2,000,000,000,
    // which still fits a 32-bit coordinate.
    const CPoint o = OriginPoint();
    return {ToMicrons(m_bounds.left) + o.x, ToMicrons(m_bounds.top) + o.y,
            ToMicrons(m_bounds.right) + o.x, ToMicrons(m_bounds.bottom) + o.y};
}

void CDrawObject::ConvertTo(ConvertedObjects&) {}

void CDrawObject::Convert(ConvertedObjects& out)
{
    // MappedLayer indexes kLayerMap without a check, and the ConvertTo methods rely on it. Go
    // through Convert for an object from a file, or test m_layer first as CComponent does for its
    // labels.
    if (m_layer >= kLayerCount) {
        ++out.skippedLayers;
        return;
    }
    ConvertTo(out);
}

// A filled rectangle becomes one cRect. An outlined one becomes a closed track whose centreline
// runs half a line width inside the bounds: a width of 2 gives w = 200 and moves each side in by
// 100.
void CRectangle::ConvertTo(ConvertedObjects& out)
{
    const CRect r = BoardRect().Normalized();
    if (m_width < 0) {
        auto p = std::make_unique<cRect>();
        p->SetBox(BoardRect());
        p->SetKind(cRect::kRectangle);
        p->SetLayer(MappedLayer());
        out.objects.push_back(std::move(p));
        return;
    }
    const std::int32_t w = ToMicrons(m_width);
    const CRect c = Shrunk(r, w / 2);
    // The fifth point repeats the first to close the outline.
    const CPoint points[5] = {{c.left, c.top},
                              {c.right, c.top},
                              {c.right, c.bottom},
                              {c.left, c.bottom},
                              {c.left, c.top}};
    auto p = std::make_unique<cTrack>();
    p->SetPoints(points);
    p->SetWidth(w);
    p->SetLayer(MappedLayer());
    p->RecalcBounds(nullptr);
    out.objects.push_back(std::move(p));
}

// Gives one of three objects: an outlined arc becomes a cArc, a filled one whose ends coincide a
// whole ellipse, and any other filled one a polygon that follows the curve.
void CArc::ConvertTo(ConvertedObjects& out)
{
    const CRect r = BoardRect().Normalized();
    const CPoint o = OriginPoint();
    const CPoint s{o.x + ToMicrons(m_start.x), o.y + ToMicrons(m_start.y)};
    const CPoint e{o.x + ToMicrons(m_end.x), o.y + ToMicrons(m_end.y)};
    if (m_width >= 0) {
        const std::int32_t w = ToMicrons(m_width);
        auto p = std::make_unique<cArc>();
        p->SetBox(Shrunk(r, w / 2));
        p->SetStart(s);
        p->SetEnd(e);
        p->SetWidth(w);
        p->SetLayer(MappedLayer());
        out.objects.push_back(std::move(p));
        return;
    }
    // The comparison is made after rounding to micrometres, so ends that differ by less than the
    // rounding also count as a full ellipse.
    if (s == e) {
        auto p = std::make_unique<cRect>();
        p->SetBox(r);
        p->SetKind(cRect::kEllipse);
        p->SetLayer(MappedLayer());
        out.objects.push_back(std::move(p));
        return;
    }
    // The radii are divisors below, so a box without width or height is dropped here. It adds no
    // object and is not counted in skippedLayers.
    if (r.Width() < 1 || r.Height() < 1)
        return;
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    const double cx = r.left + rx;
    const double cy = r.top + ry;
    // Dividing by the radii turns the ellipse into a unit circle, which gives the angle that
    // pointAt needs. With rx = 2000 and ry = 1000, the point 1414 across and 707 along y gives
    // 450, not the 266 seen from the centre.
    const std::int32_t start = AngleOf((s.y - cy) / ry, (s.x - cx) / rx);
    std::int32_t end = AngleOf((e.y - cy) / ry, (e.x - cx) / rx);
    // Raises the end by whole turns until it lies past the start, so the loop below runs forward.
    // A start of 3000 and an end of 300 give 6300 / 3600 = 1 turn, so the end becomes 3900. Equal
    // angles become a full turn.
    if (end <= start)
        end += kFullTurn * ((start - end + kFullTurn) / kFullTurn);
    std::vector<CPoint> points;
    // Rounds halves upward as ToMicrons does. Angles above 3600 need no reduction, since sine and
    // cosine repeat.
    const auto pointAt = [&](std::int32_t a) {
        const double rad = a * std::numbers::pi / 1800.0;
        return CPoint{static_cast<std::int32_t>(std::floor(std::cos(rad) * rx + cx + 0.5)),
                      static_cast<std::int32_t>(std::floor(std::sin(rad) * ry + cy + 0.5))};
    };
    for (std::int32_t a = start; a <= end; a += kEllipseStep)
        points.push_back(pointAt(a));
    // The steps seldom land on the end angle, so it is added on its own: from 0 to 50 the points
    // are at 0, 20, 40 and 50. When a step does land on it, the last point appears twice.
    points.push_back(pointAt(end));
    auto p = std::make_unique<cPoly>();
    p->SetPoints(points);
    p->SetWidth(0);
    p->SetLayer(MappedLayer());
    p->RecalcBounds(nullptr);
    out.objects.push_back(std::move(p));
}

// Builds the box, hole and a first guess at kind and shape. ConvertPads then sets the final kind
// and shape and the layer, which is left unset here.
std::unique_ptr<cPad> CPad::MakePad() const
{
    auto p = std::make_unique<cPad>();
    p->SetBox(BoardRect().Normalized());
    p->SetShape(PadShape::kRound);
    const std::int32_t hole = ToMicrons(m_hole);
    if (hole <= 0) {
        p->SetHoleSize(kNoHoleSize, kNoHoleSize);
        p->SetPadKind(cPad::kSurfaceMount);
    } else {
        p->SetHoleSize(hole, hole);
        p->SetPadKind(cPad::kThroughHole);
    }
    return p;
}

// A pad with a hole becomes one pad on its mapped layer. Otherwise each set bit of m_layerMask
// gives a surface-mount pad of its own, so an empty mask gives none.
void CPad::ConvertPads(ConvertedObjects& out, PadShape shape, bool surfaceMountAlways) const
{
    if (!surfaceMountAlways && m_hole > 0) {
        auto p = MakePad();
        // Plating decides between a plated hole and a bare one; this replaces the kind chosen by
        // MakePad.
        p->SetPadKind(m_plating > 0 ? cPad::kThroughHole : cPad::kHoleOnly);
        // Any non-zero value turns on the whole plane mask; the single bits of m_plane are not
        // carried over.
        if (m_plane != 0)
            p->SetPlaneConnections(cPad::kPlaneMask);
        p->SetShape(shape);
        p->SetLayer(MappedLayer());
        out.objects.push_back(std::move(p));
        return;
    }
    // The mask bits are stored layer indexes, all below kLayerCount: a mask of 0x0005 gives pads
    // on layers 3 and 1. m_layer is not used on this path, yet Convert still skips the pad if that
    // index has no map entry.
    for (int bit = 0; bit < 16; ++bit) {
        if (!(m_layerMask & (1u << bit)))
            continue;
        auto p = MakePad();
        // Needed because MakePad marks a pad with a hole as through-hole, and a CSMTPad may carry
        // one.
        p->SetPadKind(cPad::kSurfaceMount);
        p->SetShape(shape);
        p->SetLayer(kLayerMap[bit]);
        out.objects.push_back(std::move(p));
    }
}

// CDILPad has no conversion of its own, so it also comes out round through this method.
void CPad::ConvertTo(ConvertedObjects& out)
{
    ConvertPads(out, PadShape::kRound, false);
}

void CSquarePad::ConvertTo(ConvertedObjects& out)
{
    ConvertPads(out, PadShape::kRectangular, false);
}

void COctPad::ConvertTo(ConvertedObjects& out)
{
    ConvertPads(out, PadShape::kOctagonal, false);
}

// The true argument keeps a stored hole from selecting the single through-hole pad.
void CSMTPad::ConvertTo(ConvertedObjects& out)
{
    ConvertPads(out, PadShape::kRectangular, true);
}

// Overrides the CPad conversion so that no pad appears. As the class derives from CPad, it still
// uses up a pin number in CComponent::ConvertTo.
void CTrackPin::ConvertTo(ConvertedObjects&) {}

void CRuler::ConvertTo(ConvertedObjects& out)
{
    auto p = std::make_unique<cDimLine>();
    p->SetStart(OriginPoint());
    p->SetEnd(m_end.ToPoint());
    // The mask 0xF3 drops bits 2 and 3 and everything above bit 7 of the stored style; the end
    // points are shown whatever the file says.
    std::uint32_t flags = (m_style & 0xF3u) | cDimLine::kFlagShowEndPoints;
    std::int32_t offset = ToMicrons(m_offset);
    // The offset changes sign for the vertical style only.
    if ((flags & cDimLine::kStyleMask) == cDimLine::kStyleVertical)
        offset = -offset;
    FontRecord font = ScaledFont(m_font);
    if (IsStrokeFamily(m_font)) {
        flags |= cDimLine::kFlagStroke;
        font.lfWidth = kStrokeWidth;
    }
    p->SetFlags(flags, cDimLine::kOwnFlags);
    p->SetOffset(offset);
    p->SetFont(font);
    p->SetLayer(MappedLayer());
    p->RecalcBounds(nullptr);
    out.objects.push_back(std::move(p));
}

// The text is laid out unrotated at 0,0, then turned about that point, then moved to its anchor.
// Turning it after the move would swing it away from the anchor.
void CTextBox::ConvertTo(ConvertedObjects& out)
{
    auto p = std::make_unique<cText>();
    p->SetTextBytes(m_text);
    FontRecord font = ScaledFont(m_font);
    // The angle is applied by Rotate below, so the font must not carry it as well.
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    std::uint32_t flags = m_mirror ? cText::kFlagMirrored : 0;
    if (IsStrokeFamily(m_font)) {
        flags |= cText::kFlagStroke;
        font.lfWidth = kStrokeWidth;
        // The face name may fill its whole field without a terminating zero, hence the bounded
        // length.
        const QByteArray face(m_font.lfFaceName, static_cast<qsizetype>(qstrnlen(
                                                     m_font.lfFaceName, FontRecord::kFaceSize)));
        // Cuts a stroke font's face name at its last dot, so "Roman.abc" becomes "Roman"; a name
        // without a dot is kept.
        const qsizetype dot = face.lastIndexOf('.');
        if (dot >= 0)
            font.SetFace(face.constData(), static_cast<int>(dot));
    }
    p->SetFlags(flags, cText::kFontFlags);
    p->SetFont(font);
    p->SetBox({0, 0, 100, 100});
    p->SetLayer(MappedLayer());
    p->RecalcRect();
    // The escapement is in tenths of a degree, and the limits lie 10 tenths past the quarter
    // turns: 900 anchors at left and bottom, 1800 at right and bottom, 2700 at right and top. A
    // negative angle falls into the first case.
    const std::int32_t e = m_font.lfEscapement;
    const CRect r = BoardRect().Normalized();
    CPoint anchor{r.left, r.top};
    if (e != 0 && e <= 910)
        anchor = {r.left, r.bottom};
    else if (e > 910 && e <= 1810)
        anchor = {r.right, r.bottom};
    else if (e > 1810)
        anchor = {r.right, r.top};
    // Rotate is given the angle with its sign reversed.
    if (e != 0)
        p->Rotate(-e, 0, 0, nullptr);
    p->Offset(anchor.x, anchor.y);
    out.objects.push_back(std::move(p));
}

// Moves the children into out by pointer. The pads keep their addresses, so the track nodes that
// point at them stay valid.
void CComponent::FlattenInto(std::vector<std::unique_ptr<CDrawObject>>& out,
                             std::vector<const CComponent*>& visited, int depth)
{
    // The component's own children keep their order and come first, so its pads keep the
    // running numbers its pin map gives names to; each nested component's content follows.
    std::vector<CComponent*> nested;
    for (auto& pChild : m_children) {
        if (auto* pNested = dynamic_cast<CComponent*>(pChild.get()))
            nested.push_back(pNested);
        else
            out.push_back(std::move(pChild));
    }
    for (CComponent* pNested : nested) {
        // The outermost call has depth 0, so 16 levels of nested components are opened. A
        // component refused here is deleted with its content by the clear below.
        if (depth >= kMaxNesting ||
            std::find(visited.begin(), visited.end(), pNested) != visited.end())
            continue;
        visited.push_back(pNested);
        pNested->FlattenInto(out, visited, depth + 1);
        // The labels are members of the nested component and cannot be moved out as objects, so
        // copies are added before it is deleted.
        if (pNested->m_showId)
            out.push_back(pNested->m_id.CopyAsText());
        if (pNested->m_showDescription)
            out.push_back(pNested->m_description.CopyAsText());
    }
    // Must come last: until here m_children owns the nested components still being read. It also
    // removes the null entries left by the moves.
    m_children.clear();
}

void CComponent::FlattenChildren()
{
    // Starting with this component stops a nested reference back to it.
    std::vector<const CComponent*> visited{this};
    std::vector<std::unique_ptr<CDrawObject>> flat;
    FlattenInto(flat, visited, 0);
    m_children = std::move(flat);
}

QString CComponent::PinName(int n) const
{
    // n counts from 1 and is matched against stored numbers one higher, so the first pad takes the
    // entry numbered 2. The first match wins; without one the name is n itself.
    for (const auto& [name, number] : m_pins)
        if (number == static_cast<std::uint32_t>(n) + 1)
            return QString::fromLatin1(name);
    return QString::asprintf("%d", n);
}

// Flattens the component for good, then builds a footprint from its children. The labels go to the
// output beside the footprint, which only points at them.
void CComponent::ConvertTo(ConvertedObjects& out)
{
    FlattenChildren();
    // A component without children gives nothing, not even its labels.
    if (m_children.empty())
        return;
    auto pFootprint = std::make_unique<cFootPrint>();
    pFootprint->SetId(QString::fromLatin1(m_id.m_text));
    pFootprint->SetDescription(QString::fromLatin1(m_description.m_text));
    // Calls the text conversion directly, past the layer check in Convert, so callers test the
    // layer first. That conversion adds exactly one cText, which makes front() and the cast valid.
    const auto addLabel = [&](CIDBox& label, int slot) {
        ConvertedObjects text;
        label.CTextBox::ConvertTo(text);
        auto* pText = static_cast<cText*>(text.objects.front().get());
        pFootprint->SetLabel(slot, pText);
        out.objects.push_back(std::move(text.objects.front()));
    };
    if (m_showDescription && m_description.m_layer < kLayerCount)
        addLabel(m_description, cFootPrint::kLabelDescription);
    if (m_showId && m_id.m_layer < kLayerCount)
        addLabel(m_id, cFootPrint::kLabelId);

    // Counts stored pads, not converted ones: if the second pad is skipped for its layer, the
    // third still gets number 3.
    int pinNumber = 0;
    for (const auto& pChild : m_children) {
        ConvertedObjects converted;
        pChild->Convert(converted);
        out.skippedLayers += converted.skippedLayers;
        // A pad on several layers gives several objects, and only the last of them receives the
        // pin name.
        cPad* pLastPad = nullptr;
        for (auto& pObject : converted.objects) {
            if (pObject->ClassType() == cPCBObject::kTypePad)
                pLastPad = static_cast<cPad*>(pObject.get());
            pFootprint->AddChild(std::move(pObject));
        }
        if (!dynamic_cast<CPad*>(pChild.get()))
            continue;
        ++pinNumber;
        if (pLastPad)
            pLastPad->SetPinName(PinName(pinNumber));
    }
    pFootprint->SetOrigin(OriginPoint());
    pFootprint->RecalcBounds();
    const CRect box = pFootprint->GetRect();
    // Children move by dx, dy into the local frame and the footprint moves back by the same
    // amount. With box.left = 60000, dx is -50000: the children start at 10000 and the footprint
    // is offset by +50000.
    const std::int32_t dx = kFootprintLeft - box.left;
    const std::int32_t dy = kFootprintTop - box.bottom;
    for (const auto& pChild : pFootprint->GetChildren())
        pChild->Offset(dx, dy);
    // The children have moved, so the bounds must be taken again before the footprint is offset.
    pFootprint->RecalcBounds();
    pFootprint->Offset(-dx, -dy);
    const CPoint origin = pFootprint->GetOrigin();
    pFootprint->SetOrigin({origin.x + dx, origin.y + dy});
    out.objects.push_back(std::move(pFootprint));
}

// ToPoint is virtual here, so a node on a pad gives the pad's origin, not its stored position.
std::vector<CPoint> CTrack::NodePoints() const
{
    std::vector<CPoint> points;
    points.reserve(m_nodes.size());
    for (const CTrackNode& node : m_nodes)
        points.push_back(node.ToPoint());
    return points;
}

void CTrack::ConvertTo(ConvertedObjects& out)
{
    auto p = std::make_unique<cTrack>();
    p->SetPoints(NodePoints());
    p->SetWidth(ToMicrons(m_width));
    p->SetLayer(MappedLayer());
    p->RecalcBounds(nullptr);
    out.objects.push_back(std::move(p));
}

void CPolygon::ConvertTo(ConvertedObjects& out)
{
    auto p = std::make_unique<cPoly>();
    p->SetPoints(NodePoints());
    // A negative width becomes 0, since a polygon keeps no separate filled form here.
    p->SetWidth(std::max(0, ToMicrons(m_width)));
    p->SetLayer(MappedLayer());
    p->RecalcBounds(nullptr);
    out.objects.push_back(std::move(p));
}

namespace {

// Shared by both plane classes; the stored line width becomes the spoke width.
std::unique_ptr<cPlane> MakePlane(std::vector<CPoint> points, float width, float clearance,
                                  std::int32_t layer)
{
    auto p = std::make_unique<cPlane>();
    p->SetPoints(points);
    p->SetSpokeWidth(width < 0 ? kDefaultSpokeWidth : ToMicrons(width));
    p->SetClearance(ToMicrons(clearance));
    p->SetLayer(layer);
    p->RecalcBounds(nullptr);
    return p;
}

} // namespace

// Replaces the polygon conversion, so a fill becomes a cPlane. CPolyGrid has no such override and
// comes out as a plain cPoly.
void CCopperFill::ConvertTo(ConvertedObjects& out)
{
    out.objects.push_back(MakePlane(NodePoints(), m_width, m_clearance, MappedLayer()));
}

void CGridPlane::ConvertTo(ConvertedObjects& out)
{
    auto p = MakePlane(NodePoints(), m_width, m_clearance, MappedLayer());
    p->SetNetName(QString::fromLatin1(m_netName));
    out.objects.push_back(std::move(p));
}

} // namespace boardwright
