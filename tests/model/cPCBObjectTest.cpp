/*
 * Checks what the board object base class does by itself: its archive record, flag and layer bits,
 * handles and anchors, hit tests, resizing, repainting, moving and group references. Most tests
 * work on PlacedObject, a small subclass that supplies the local-to-board transform, so the base
 * code can be run under a shift or a quarter turn. The archive tests compare against bytes put
 * together by hand in ObjectArchive, which keeps writing and reading from being checked only
 * against each other. The last test leaves the base class and moves one object of several concrete
 * classes near the coordinate limit.
 */
#include "model/cPCBObject.h"

#include "model/CCoordinateCheck.h"
#include "model/CGroup.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "tests/model/PixelView.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A base object whose local coordinates are placed on the board by a Matrix, like box shapes.
class PlacedObject : public cPCBObject {
public:
    // Rect and layer are members of the base class, so they are assigned in the body; a
    // constructor's initialiser list can name only its own members and direct bases. Without a
    // matrix argument the object gets a value-initialised Matrix.
    PlacedObject(const CRect& rect, std::int32_t layer, const Matrix& m = Matrix{}) : m_matrix(m)
    {
        m_rect = rect;
        m_layer = layer;
    }
    // Only the base part is copied. m_matrix is not taken from src but default-constructed, so a
    // copy of a shifted or turned object does not keep its placement; the tests that copy use
    // objects with the default matrix.
    PlacedObject(const PlacedObject& src, IBoardDocument* doc) : cPCBObject(src, doc) {}
    void LocalToWorld(CPoint* pts, int n) const override { TransformPoints(pts, n, &m_matrix); }
    void WorldToLocal(CPoint* pts, int n) const override
    {
        InverseTransformPoints(pts, n, &m_matrix);
    }
    using cPCBObject::m_flags;
    // The using-declaration above makes the flag word public, so a test can set raw bits without
    // going through SetFlags.
    Matrix m_matrix;
};

// Low byte first whatever the host's byte order: 0x0001 becomes 01 00.
void PutU16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Shifting the unsigned value makes the byte order independent of the host. Negative coordinates
// arrive already cast, so -5 is 0xFFFFFFFB and is appended as FB FF FF FF.
void PutU32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A whole archive holding one new cPCBObject: class tag, name, then the base record.
QByteArray ObjectArchive(std::uint16_t schema, std::uint32_t flags, std::int32_t layer,
                         const CRect& r)
{
    QByteArray b;
    // 0xFFFF marks a class that is new to the archive; its schema, name length and name follow.
    // The 10 below must equal the length of "cPCBObject", or the reader would split name and
    // record at the wrong byte.
    PutU16(b, 0xFFFF);
    PutU16(b, schema);
    PutU16(b, 10);
    b.append("cPCBObject");
    // Six 32-bit values in record order, 24 bytes after the 16 of the class header, so the whole
    // archive is 40 bytes long.
    for (std::uint32_t v : {flags, std::uint32_t(layer), std::uint32_t(r.left),
                            std::uint32_t(r.top), std::uint32_t(r.right), std::uint32_t(r.bottom)})
        PutU32(b, v);
    return b;
}

} // namespace

TEST(PCBObject, RecordHoldsFlagsLayerAndRectLittleEndian)
{
    PlacedObject o({-5, 2000000, 7, -2000000}, kLayerBottom);
    // Bits 21, 24 and 28 to 31 form the mask 0xF1200000. Taking them out of 0xF1234567 leaves the
    // 0x00034567 expected below.
    o.m_flags = 0xF1234567;
    CArchive out;
    out.WriteObject(&o);
    // The object's class is named by its runtime class; the flag bits are stored as held but
    // for the transient ones (21, 24, 28 to 31), which a load would drop.
    const QByteArray expected = ObjectArchive(1, 0x00034567, 2, {-5, 2000000, 7, -2000000});
    EXPECT_EQ(out.Buffer(), expected);
}

TEST(PCBObject, LoadingClearsTheTransientFlagBitsAndKeepsTheRest)
{
    // With every bit set, the loaded value shows the mask directly: 0x0EDFFFFF is the complement
    // of 0xF1200000.
    const std::uint32_t stored = 0xFFFFFFFF;
    CArchive in(ObjectArchive(1, stored, 26, {1, -2, 3, -4}));
    std::unique_ptr<cPCBObject> o = in.ReadOwnedObjectT<cPCBObject>();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetFlags(), 0x0EDFFFFFu);
    EXPECT_EQ(o->GetLayer(), 26);
    EXPECT_EQ(o->GetRect(), (CRect{1, -2, 3, -4}));
    EXPECT_EQ(o->GetDocument(), nullptr);
    // Reading must use up the record exactly; a field too few would leave bytes behind even if the
    // values above happened to match.
    EXPECT_TRUE(in.AtEnd());
}

TEST(PCBObject, LoadingRejectsAnotherSchemaAndAShortRecord)
{
    CArchive otherSchema(ObjectArchive(2, 0, 1, {}));
    EXPECT_THROW(otherSchema.ReadOwnedObjectT<cPCBObject>(), CArchiveException);
    // One byte less leaves three of the four bytes of the rect's bottom, so the read fails in the
    // very last field.
    CArchive truncated(ObjectArchive(1, 0, 1, {}).chopped(1));
    EXPECT_THROW(truncated.ReadOwnedObjectT<cPCBObject>(), CArchiveException);
}

TEST(PCBObject, CopyKeepsEditBitsAndDropsPassAndErrorBits)
{
    PlacedObject o({0, 0, 10, 10}, kLayerTop);
    o.m_flags = 0xFFFFFFFF;
    PlacedObject copy(o, nullptr);
    // A copy drops fewer bits than a load: the complement of 0xEEDFFFFF is 0x11200000, bits 21, 24
    // and 28. Bits 29 to 31 survive copying but not storing.
    EXPECT_EQ(copy.GetFlags(), 0xEEDFFFFFu);
    EXPECT_TRUE(copy.IsInEdit());
    EXPECT_EQ(copy.GetFlags() & cPCBObject::kFlagDRCError, 0u);
    EXPECT_EQ(copy.GetRect(), o.GetRect());
    EXPECT_EQ(copy.GetLayer(), kLayerTop);
}

TEST(PCBObject, SetFlagsAndSetMarkChangeOnlyTheirBits)
{
    PlacedObject o({}, 0);
    o.m_flags = 0x0000F0F0;
    // The first argument holds the new values, the second the mask of bits to change. From
    // 0x0000F0F0 the bits outside the mask leave 0x0000F000, the masked values add 0x00FF0000, and
    // the sum is 0x00FFF000. The result handed back equals the mask.
    EXPECT_EQ(o.SetFlags(0xFFFF0000, 0x00FF00FF), 0x00FF00FFu);
    EXPECT_EQ(o.GetFlags(), 0x00FFF000u);
    o.SetMark(true);
    EXPECT_EQ(o.GetFlags() & cPCBObject::kFlagMark, cPCBObject::kFlagMark);
    o.SetMark(false);
    EXPECT_EQ(o.GetFlags() & cPCBObject::kFlagMark, 0u);
}

TEST(PCBObject, AMirroredRectIsNormalisedForBoundsAndHitsButHandleOneStaysAtTheHeldCorner)
{
    // Left is greater than right here, as after dragging one side across the other. Handles read
    // the corner as held, while bounds and hits need ordered sides.
    PlacedObject o({100, 0, -100, 50}, kLayerTop);
    EXPECT_EQ(o.GetBoundingRect(), (CRect{-100, 0, 100, 50}));
    EXPECT_EQ(o.GetHandlePoint(1), (CPoint{100, 0}));
    EXPECT_EQ(o.GetHandlePoint(99), (CPoint{100, 0}));
    EXPECT_EQ(o.HitTest(0, 25, nullptr, false), 1);
    // Left and top edges hit, right and bottom do not.
    EXPECT_EQ(o.HitTest(-100, 0, nullptr, false), 1);
    EXPECT_EQ(o.HitTest(100, 25, nullptr, false), 0);
    EXPECT_EQ(o.HitTest(0, 50, nullptr, false), 0);
}

TEST(PCBObject, HandlesGoAroundTheRectWithMidpointsRoundedDown)
{
    // An odd negative size tells rounding down from truncation: the middle of -3 and 0 is -1.5,
    // which must give -2, where integer division would give -1.
    PlacedObject o({-3, -3, 0, 0}, kLayerTop);
    const CPoint expected[] = {{-3, -3}, {-2, -3}, {0, -3}, {0, -2},
                               {0, 0},   {-2, 0},  {-3, 0}, {-3, -2}};
    // The count is asserted first because the loop reads one table entry per handle; handle
    // numbers start at 1, the table at 0.
    ASSERT_EQ(o.GetHandleCount(), 8);
    for (int h = 1; h <= 8; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(o.GetHandlePoint(h), expected[h - 1]);
    }
    // Anchors through the local transform.
    PlacedObject placed({0, 0, 10, 20}, kLayerTop, Matrix{1, 0, 1000, 0, 1, -1000});
    const CPoint anchors[] = {{1000, -1000}, {1000, -980}, {1010, -1000},
                              {1010, -980},  {1000, -990}, {1010, -990},
                              {1005, -1000}, {1005, -980}, {1005, -990}};
    // Anchors are numbered differently from handles: four corners, then the middles of left,
    // right, top and bottom, then the centre. The matrix adds (1000, -1000), so the local centre
    // (5, 10) lands on (1005, -990).
    ASSERT_EQ(placed.GetAnchorCount(), 9);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed.GetAnchorPoint(i), anchors[i - 1]);
    }
}

TEST(PCBObject, ASelectedObjectIsHitOnlyOnItsHandleBoxes)
{
    CPixelView view;
    PlacedObject o({0, 0, 1000, 1000}, kLayerTop);
    // Handle 1 at board (0, 0) -> device (0, 0): box device (-3, -3)..(3, 3) is board
    // x -30..30, y -30..30.
    EXPECT_EQ(o.GetHandleRect(1, view), (CRect{-30, -30, 30, 30}));
    EXPECT_EQ(o.HitTest(-30, -30, &view, true), 1);
    EXPECT_EQ(o.HitTest(29, 29, &view, true), 1);
    EXPECT_EQ(o.HitTest(30, 0, &view, true), 0); // right edge of the box
    EXPECT_EQ(o.HitTest(500, 500, &view, true), 0);
    EXPECT_EQ(o.HitTest(500, 500, &view, false), 1);
    // The answer is the number of the handle hit. Handle 4 sits at (1000, 500) and its box spans x
    // 970 to 1030.
    EXPECT_EQ(o.HitTest(990, 500, &view, true), 4);
    // With no view there is no scale to size the boxes by, and a selected object does not fall
    // back to its rect.
    EXPECT_EQ(o.HitTest(500, 500, nullptr, true), 0);
}

TEST(PCBObject, RectsSharingOnlyAnEdgeDoNotIntersect)
{
    // The answer is a layer mask, not a yes or no: kLayerBottom is 2, so a hit gives 4.
    PlacedObject o({0, 0, 100, 100}, kLayerBottom);
    EXPECT_EQ(o.IntersectsRect({100, 0, 200, 100}), 0u);
    EXPECT_EQ(o.IntersectsRect({0, 100, 100, 200}), 0u);
    EXPECT_EQ(o.IntersectsRect({99, 99, 200, 200}), 1u << kLayerBottom);
    EXPECT_EQ(o.IntersectsRect({200, 200, 99, 99}), 1u << kLayerBottom); // given un-normalised
    const CPoint tri[] = {{50, 50}, {300, 50}, {300, 300}};
    EXPECT_EQ(o.IntersectsPolygon(tri, 3), 1u << kLayerBottom);
    const CPoint away[] = {{150, 150}, {300, 150}, {300, 300}};
    EXPECT_EQ(o.IntersectsPolygon(away, 3), 0u);
}

TEST(PCBObject, IsOnLayerUnderstandsTheLayerCodes)
{
    struct Case {
        int layer, code;
        bool on;
    };
    // Codes 34, 35 and 36 each accept several layers, the small codes just their own. The table
    // pins the borders: 35 takes 1, 2, 5 and 20 but neither 0 nor 3, and 36 takes 5 but not 1.
    const Case cases[] = {
        {1, 35, true},  {2, 35, true}, {5, 35, true},  {20, 35, true}, {3, 35, false},
        {0, 35, false}, {5, 36, true}, {1, 36, false}, {3, 3, true},   {4, 3, false},
        {26, 34, true}, {0, 34, true}, {1, 1, true},   {1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.code);
        EXPECT_EQ(PlacedObject({}, c.layer).IsOnLayer(c.code), c.on);
    }
}

TEST(PCBObject, LayerMaskTakesTheLayerModulo32)
{
    EXPECT_EQ(PlacedObject({}, 0).GetLayerMask(), 1u);
    EXPECT_EQ(PlacedObject({}, 31).GetLayerMask(), 0x80000000u);
    // 34 modulo 32 is 2, so layers 34 and 2 share a mask bit and cannot be told apart by the mask.
    EXPECT_EQ(PlacedObject({}, 34).GetLayerMask(), 4u);
}

TEST(PCBObject, HandleCursorsCoverEightSectorsWithYUp)
{
    PlacedObject o({0, 0, 100, 100}, kLayerTop);
    struct Case {
        int handle;
        Qt::CursorShape cursor;
    };
    // Handle 1 is (left, top) = (0, 0), which lies south-west of the centre with y up.
    const Case cases[] = {
        {1, Qt::SizeBDiagCursor}, {2, Qt::SizeVerCursor},   {3, Qt::SizeFDiagCursor},
        {4, Qt::SizeHorCursor},   {5, Qt::SizeBDiagCursor}, {6, Qt::SizeVerCursor},
        {7, Qt::SizeFDiagCursor}, {8, Qt::SizeHorCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(o.GetHandleCursor(c.handle), c.cursor);
    }
    // A rotation by 90 degrees turns the sectors with it.
    PlacedObject turned({0, 0, 100, 100}, kLayerTop, Matrix::Rotation(900));
    // Angles are in tenths of a degree. Handle 2 lies straight below the centre; the
    // counter-clockwise quarter turn carries it to the right, hence the horizontal cursor.
    EXPECT_EQ(turned.GetHandleCursor(2), Qt::SizeHorCursor);
    EXPECT_EQ(turned.GetHandleCursor(1), Qt::SizeFDiagCursor);
    // A flat rect whose handle sits on the centre still gives a sizing cursor.
    EXPECT_EQ(PlacedObject({0, 0, 0, 0}, 1).GetHandleCursor(1), Qt::SizeHorCursor);
}

TEST(PCBObject, MoveHandleResizesThroughTheLocalTransformAndRefusesAZeroSize)
{
    CPixelView view;
    PlacedObject o({0, 0, 100, 100}, kLayerTop, Matrix{1, 0, 1000, 0, 1, 0});
    // The target is a board point. The matrix shifts x by 1000, so (1200, 300) is local (200, 300)
    // and becomes the new right and bottom.
    o.MoveHandle(5, 1200, 300, 0, &view);
    EXPECT_EQ(o.GetRect(), (CRect{0, 0, 200, 300}));
    EXPECT_EQ(view.m_invalidated.size(), 2u);
    // Local x is again 200, equal to right, so the whole move is refused and the rect stays as it
    // was.
    o.MoveHandle(8, 1200, 7, 0, &view); // left onto right: zero width
    EXPECT_EQ(o.GetRect(), (CRect{0, 0, 200, 300}));
    o.MoveHandle(42, 900, -50, 0, &view); // unknown handles act as handle 1
    EXPECT_EQ(o.GetRect(), (CRect{-100, -50, 200, 300}));
}

TEST(PCBObject, SetRectRepaintsOldAndNewPlaceGrownByFivePixelsAndSkipsNoChange)
{
    CPixelView view;
    PlacedObject o({0, 0, 100, 100}, kLayerTop);
    o.SetRect({0, 0, 100, 100}, &view);
    EXPECT_TRUE(view.m_invalidated.empty());
    o.SetRect({-200, -200, 300, 100}, &view);
    ASSERT_EQ(view.m_invalidated.size(), 2u);
    // The view has ten board units to a pixel and y flipped, so the old rect covers device (0,
    // -10) to (10, 0) before growing by five on each side. The new one covers (-20, -10) to (30,
    // 20).
    EXPECT_EQ(view.m_invalidated[0], (CRect{-5, -15, 15, 5}));
    EXPECT_EQ(view.m_invalidated[1], (CRect{-25, -15, 35, 25}));
}

TEST(PCBObject, OffsetMovesByTheBoardDisplacementSeenLocally)
{
    PlacedObject o({0, 0, 10, 10}, kLayerTop, Matrix::Rotation(900));
    // The displacement is turned back by the matrix before it is added: board (0, 100) is local
    // (100, 0). Adding it unturned would shift the rect along the wrong axis.
    o.Offset(0, 100); // board up is local +x under a quarter turn
    EXPECT_EQ(o.GetRect(), (CRect{100, 0, 110, 10}));
    PlacedObject plain({0, 0, 10, 10}, kLayerTop);
    plain.Offset(-2000000, 2000000);
    EXPECT_EQ(plain.GetRect(), (CRect{-2000000, 2000000, -1999990, 2000010}));
}

TEST(PCBObject, BaseOperationsAnswerNothing)
{
    PlacedObject o({0, 0, 10, 10}, kLayerTop);
    CPoint p{5, 5};
    // The largest int stands for "no outline", so a search for the smallest distance passes over
    // it. The point is overwritten too, even though nothing was found.
    EXPECT_EQ(o.NearestOutlinePoint(p, 1, nullptr), 0x7FFFFFFF);
    EXPECT_EQ(p, (CPoint{0x7FFFFFFF, 0x7FFFFFFF}));
    // A distance cannot be negative, so -1.0 is distinct from a touching object's 0.
    EXPECT_EQ(o.DistanceToSegment(0, 0, 1, 1, kLayerTop, nullptr), -1.0);
    EXPECT_EQ(o.DistanceToPolyline(&p, 1, kLayerTop, nullptr), -1.0);
    EXPECT_EQ(o.GetType(), cPCBObject::kTypeBase);
    EXPECT_EQ(o.Clone(nullptr), nullptr);
    EXPECT_FALSE(o.Edit(nullptr));
    EXPECT_TRUE(o.GetToolTip().isEmpty());
    EXPECT_EQ(cPCBObject::TypeMask(cPCBObject::kTypeBitmap), 0x800u);
    EXPECT_TRUE(o.IsKindOf(TAVO_RUNTIME_CLASS(cPCBObject)));
    EXPECT_EQ(CRuntimeClass::FromName("cPCBObject"), TAVO_RUNTIME_CLASS(cPCBObject));
}

TEST(PCBObject, GroupReferencesAreCountedAndTheLastOneDeletesTheGroup)
{
    // Held by a bare pointer because the references own the group. After the last one is released
    // below, g dangles and must not be read.
    auto* g = new CGroup;
    PlacedObject a({}, kLayerTop);
    EXPECT_EQ(a.SetGroup(g), g);
    EXPECT_EQ(g->GetRefCount(), 1);
    a.SetGroup(g); // the same group again
    EXPECT_EQ(g->GetRefCount(), 1);
    {
        PlacedObject b({}, kLayerTop);
        b.SetGroup(g);
        EXPECT_EQ(g->GetRefCount(), 2);
        PlacedObject copy(b, nullptr); // copies never share the group
        EXPECT_EQ(copy.GetGroup(), nullptr);
    }
    // Leaving the scope ends both b and its copy, yet the count falls by just one: b gives back
    // its reference, and the copy had none to give.
    EXPECT_EQ(g->GetRefCount(), 1);
    // The last reference goes: the group is deleted (the leak checker sees it otherwise).
    EXPECT_EQ(a.SetGroup(nullptr), nullptr);
    EXPECT_EQ(a.GetGroup(), nullptr);
}

TEST(PCBObject, AMoveKeepsAnObjectOfEveryClassWithinTheCoordinateLimit)
{
    // Moves saturated at the 32-bit range only: an object read 1 mm inside the coordinate limit
    // and pasted 2 mm down and to the right went past it, and the board saved but did not open
    // again. Each case holds a coordinate 1 mm inside the limit at the board's lower right.
    constexpr std::int32_t kNear = CCoordinateCheck::kLimit - 1000;
    // Y grows upwards, so the board's lower right has large positive x and large negative y.
    const CRect corner{kNear - 1000, -kNear, kNear, -kNear + 1000};
    const CPoint ends[2] = {{kNear - 1000, -kNear}, {kNear, -kNear}};
    const CPoint ring[4] = {
        {kNear - 1000, -kNear}, {kNear, -kNear}, {kNear, -kNear + 1000}, {kNear - 1000, -kNear}};
    // Each maker captures the shapes above by reference, which works because they outlive the
    // table. Each returns its own class, converted to an owning base pointer.
    const struct {
        const char* name;
        std::function<std::unique_ptr<cPCBObject>()> make;
    } kCases[] = {
        {"box",
         [&] {
             auto p = std::make_unique<cRect>();
             p->SetBox(corner);
             return p;
         }},
        {"text",
         [&] {
             auto p = std::make_unique<cText>();
             p->SetText("A");
             p->SetBox(corner);
             return p;
         }},
        {"arc",
         [&] {
             auto p = std::make_unique<cArc>();
             p->SetBox(corner);
             p->SetStart(ends[1]);
             p->SetEnd(ends[0]);
             return p;
         }},
        {"dimension line",
         [&] {
             auto p = std::make_unique<cDimLine>();
             p->SetStart(ends[0]);
             p->SetEnd(ends[1]);
             p->RecalcBounds(nullptr);
             return p;
         }},
        {"track",
         [&] {
             auto p = std::make_unique<cTrack>();
             p->SetPoints(ends);
             p->RecalcBounds(nullptr);
             return p;
         }},
        {"plane",
         [&] {
             auto p = std::make_unique<cPlane>();
             p->SetPoints(ring);
             p->RecalcBounds(nullptr);
             return p;
         }},
        {"footprint",
         [&] {
             auto p = std::make_unique<cFootPrint>();
             auto pad = std::make_unique<cPad>();
             pad->SetBox({-500, -500, 500, 500});
             p->AddChild(std::move(pad));
             p->RecalcBounds();
             // The pad's coordinates are small and local; the matrix puts the footprint near the
             // limit. The pad reaches 500 past kNear, still 500 short of the limit.
             p->SetMatrix({1, 0, double(kNear), 0, 1, double(-kNear)});
             return p;
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<cPCBObject> p = c.make();
        // Checked before the move as well, so a failure afterwards can only come from Offset.
        ASSERT_TRUE(CCoordinateCheck::InRange(*p));
        // Applied in full, this would carry kNear to 1000 beyond the limit on both axes.
        p->Offset(2000, -2000);
        EXPECT_TRUE(CCoordinateCheck::InRange(*p));
    }
}
