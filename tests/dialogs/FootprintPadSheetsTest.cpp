/*
 * Opens the footprint and pad property sheets on a real document and view, lets a script act on
 * the open sheet, then checks the objects, the undo history and often the stored bytes. The
 * fixture creates the objects and runs the Properties command as a menu would. A test selects
 * objects, sets m_drive, which is called with the sheet while it is open, and starts the command.
 * After an accepted change, objects are fetched again from the selection or the document, since
 * undo is expected to bring the earlier object back.
 */
#include "dialogs/CDlgFootprint.h"
#include "dialogs/CDlgPad.h"
#include "dialogs/CDlgPageFootprint.h"
#include "dialogs/CDlgPagePad.h"
#include "dialogs/CPagePadPP.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/PadShapeList.h"
#include "dialogs/ui_CDlgPageFootprint.h"
#include "dialogs/ui_CDlgPagePad.h"
#include "dialogs/ui_CPagePadPP.h"
#include "dialogs/ui_CPagePosition.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CCmdUI.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/SheetTestFixture.h"

#include <QComboBox>
#include <QImage>
#include <QTabWidget>

#include <functional>

namespace {

constexpr std::uint32_t kIdProperties = 32785;

// A list choice as the user makes it, so that the page enables its fields.
void Choose(QComboBox* pCombo, int index)
{
    // setCurrentIndex doesn't emit activated, which Qt reserves for a user's choice, so the signal
    // is sent separately. Tests that need dependent fields enabled use this helper in place of the
    // plain setter.
    pCombo->setCurrentIndex(index);
    pCombo->activated(index);
}

class FootprintPadSheets : public SheetTestFixture {
protected:
    // An empty board; the view lets go of the old objects first.
    void NewBoard()
    {
        m_view.SetSelection({});
        m_doc.OnNewDocument();
    }
    void PrepareDocument() override
    {
        // With millimetres and a zero origin, the positions shown equal document coordinates
        // divided by 1000: x = 3000 reads "3".
        m_app.m_nUnits = kUnitsMM;
        m_doc.SetOrigin(0, 0, false);
    }

    template <class T> T* Add(std::unique_ptr<T> p)
    {
        // The plain pointer is taken before the move, which leaves p empty. The document owns the
        // object from then on.
        T* raw = p.get();
        m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }
    // The pad lies on Top and still belongs to the caller, so it can go into the document through
    // Add or become a footprint's child.
    static std::unique_ptr<cPad> MakePad(CRect box, const QString& name = {},
                                         std::int32_t kind = cPad::kThroughHole)
    {
        auto p = std::make_unique<cPad>();
        p->SetPadKind(kind);
        p->SetBox(box);
        p->SetLayer(kLayerTop);
        p->SetPinName(name);
        return p;
    }
    cPad* AddPad(CRect box, const QString& name = {}) { return Add(MakePad(box, name)); }
    // A footprint of two surface-mount pads "1" and "2" on Top, its origin (local 0, 0) placed at
    // (x, y), with an identifier label.
    cFootPrint* AddFootprint(const QString& id, std::int32_t x, std::int32_t y)
    {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(id);
        fp->SetName(QStringLiteral("DIP2"));
        fp->AddChild(MakePad({-1500, -500, -500, 500}, QStringLiteral("1"), cPad::kSurfaceMount));
        fp->AddChild(MakePad({500, -500, 1500, 500}, QStringLiteral("2"), cPad::kSurfaceMount));
        // Comes after both pads are added, so the bounds take in both of them.
        fp->RecalcBounds();
        // Two rows of three, with the shift last in each row. With x = 20000, pad 2's local 500 to
        // 1500 lands at 20500 to 21500.
        fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
        // The label is a document object of its own, which the footprint merely refers to. Both
        // are added separately and then linked by SetLabel.
        cFootPrint* pFootprint = Add(std::move(fp));
        auto label = std::make_unique<cText>();
        label->LoadDefaultFont();
        label->SetText(id.toLatin1());
        label->SetLayer(kLayerTopOverlay);
        label->RecalcRect();
        label->Offset(x, y + 2000);
        pFootprint->SetLabel(cFootPrint::kLabelId, Add(std::move(label)));
        return pFootprint;
    }
    // The Properties command as the menu runs it; false when it is disabled.
    bool RunProperties(QString* pMenuText = nullptr)
    {
        // The update handler runs first, as it does before a menu opens, and supplies the text and
        // the enabled state. A handler that leaves the state unset counts as disabled, and the
        // command is then not run.
        CCmdUI ui(kIdProperties);
        m_view.FindUpdate(kIdProperties)->handler(ui);
        if (pMenuText)
            *pMenuText = ui.m_text.value_or(QString());
        if (!ui.m_enabled.value_or(false))
            return false;
        m_view.FindCommand(kIdProperties)->handler(kIdProperties);
        return true;
    }
    template <class Page> static Page& PageOf(CPropertySheet& sheet, int index)
    {
        // Activating the page first lets the sheet prepare it before its form is used. The cast is
        // unchecked, so Page must match the index: 0 is the footprint or pad page, 1 the position,
        // 2 the pad's planes.
        sheet.SetActivePage(index);
        return *static_cast<Page*>(sheet.Tabs()->widget(index));
    }
    static Ui::CDlgPageFootprint& General(CPropertySheet& s)
    {
        return PageOf<CDlgPageFootprint>(s, 0).Form();
    }
    static Ui::CDlgPagePad& PadPage(CPropertySheet& s) { return PageOf<CDlgPagePad>(s, 0).Form(); }
    static Ui::CPagePosition& Position(CPropertySheet& s)
    {
        return PageOf<CPagePosition>(s, 1).Form();
    }
    static Ui::CPagePadPP& Planes(CPropertySheet& s) { return PageOf<CPagePadPP>(s, 2).Form(); }
    cFootPrint* FootprintIn(const std::vector<cPCBObject*>& objects) const
    {
        // Returns the first footprint in the list, or null when it holds none.
        for (cPCBObject* p : objects)
            if (p->GetType() == cPCBObject::kTypeFootPrint)
                return static_cast<cFootPrint*>(p);
        return nullptr;
    }
    cFootPrint* OnlyFootprint() const
    {
        // Stops at the first footprint in document order, so it suits boards that hold a single
        // one. It looks the object up anew and thus finds the current one after an edit, undo or
        // redo.
        auto pos = m_doc.GetFirstObjectPosition();
        while (cPCBObject* p = m_doc.GetNextObject(pos))
            if (p->GetType() == cPCBObject::kTypeFootPrint)
                return static_cast<cFootPrint*>(p);
        return nullptr;
    }
};

TEST(PadShapeList, EachEntryOfTheShapeBoxSetsAShapeThatShowsAsTheSameEntry)
{
    // The Shape box numbers its entries apart from the pad's stored shape; Round and Obround
    // are one shape told apart by the sides, and a shape without an entry shows none.
    CDlgPagePad page;
    const QComboBox& box = *page.Form().shapeCombo;
    // An ASSERT, because the loop below reads item texts by entry number and relies on the list
    // having this length.
    ASSERT_EQ(box.count(), PadShapeList::kCount);
    const struct {
        std::int32_t entry;
        const char* text;
        PadShape shape;
        bool equalSides;
    } entries[] = {
        {PadShapeList::kRound, "Round", PadShape::kRound, true},
        {PadShapeList::kObround, "Obround", PadShape::kRound, false},
        {PadShapeList::kRectangle, "Rectangle", PadShape::kRectangular, false},
        {PadShapeList::kOctagon, "Octagon", PadShape::kOctagonal, true},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(box.itemText(e.entry), QLatin1String(e.text));
        EXPECT_EQ(PadShapeList::ShapeOf(e.entry), e.shape);
        EXPECT_EQ(PadShapeList::EntryOf(e.shape, e.equalSides), e.entry);
    }
    // Equal sides matter for the round shape alone; a square pad is still a Rectangle.
    EXPECT_EQ(PadShapeList::EntryOf(PadShape::kRectangular, true), PadShapeList::kRectangle);
    EXPECT_EQ(PadShapeList::EntryOf(PadShape::kNoOutline, true), PadShapeList::kNone);
    // 7 is a shape value without an entry, so the box shows no choice rather than a wrong one.
    EXPECT_EQ(PadShapeList::EntryOf(static_cast<PadShape>(7), true), PadShapeList::kNone);
    EXPECT_EQ(PadShapeList::ShapeOf(PadShapeList::kNone), std::nullopt);
    // kCount is one past the last entry and has to be refused like kNone.
    EXPECT_EQ(PadShapeList::ShapeOf(PadShapeList::kCount), std::nullopt);
}

TEST_F(FootprintPadSheets, PropertiesOpensTheDominantKindsSheetOverThatKindOnly)
{
    cPad* pPad = AddPad({-500, -500, 500, 500}, QStringLiteral("A"));
    cPad* pPad2 = AddPad({4500, -500, 5500, 500}, QStringLiteral("B"));
    cFootPrint* pFootprint = AddFootprint(QStringLiteral("R1"), 20000, 0);
    cFootPrint* pFootprint2 = AddFootprint(QStringLiteral("R2"), 40000, 0);
    auto box = std::make_unique<cRect>();
    box->SetBox({0, 10000, 1000, 11000});
    box->SetLayer(1);
    cRect* pBox = Add(std::move(box));
    auto track = std::make_unique<cTrack>();
    track->SetLayer(1);
    const std::vector<CPoint> points{{0, 20000}, {5000, 20000}};
    track->SetPoints(points);
    track->RecalcBounds(nullptr);
    cTrack* pTrack = Add(std::move(track));
    // In each mixed row the sheet is of the kind selected last: the fourth row ends with a
    // footprint, the fifth with a pad, the sixth with a track. Objects of other kinds drop out, so
    // five selected objects leave two footprints.
    struct Case {
        std::vector<cPCBObject*> selection;
        const char* menu;
        const char* caption;
        std::size_t kept; // selected objects once the sheet is open
    } cases[] = {
        {{pBox}, "Object Properties", "Object Properties", 1},
        {{pPad}, "Pad Properties", "Pad Properties", 1},
        {{pFootprint}, "Footprint Properties", "Footprint Properties", 1},
        {{pPad, pBox, pTrack, pFootprint2, pFootprint},
         "Footprint Properties",
         "Footprint Properties (Multiple Selection)",
         2},
        {{pFootprint, pPad2, pTrack, pPad},
         "Pad Properties",
         "Pad Properties (Multiple Selection)",
         2},
        {{pPad, pTrack}, "Track Properties", "Track Properties", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        m_view.SetSelection(c.selection);
        std::size_t kept = 0;
        m_drive = [&](CPropertySheet& sheet) {
            // Read while the sheet is open, because the selection must already be narrowed to one
            // kind by then. Rejecting afterwards keeps the board unchanged for the next row.
            kept = m_view.GetSelection().size();
            sheet.reject();
        };
        QString menu;
        m_captions.clear();
        EXPECT_TRUE(RunProperties(&menu));
        EXPECT_EQ(menu, QString::fromLatin1(c.menu) + QStringLiteral("\tAlt+Enter"));
        EXPECT_EQ(m_captions, QStringList{QString::fromLatin1(c.caption)});
        EXPECT_EQ(kept, c.kept);
    }
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    // With nothing selected the command must be disabled.
    m_view.SetSelection({});
    EXPECT_FALSE(RunProperties());
}

TEST_F(FootprintPadSheets, OkWithoutChangesRecordsNothing)
{
    cFootPrint* pTop = AddFootprint(QStringLiteral("R1"), 20000, 3000);
    // Angles are in tenths of a degree, so this is a quarter turn about the footprint's own
    // origin, which stays where it is.
    pTop->Rotate(900, 20000, 3000, nullptr);
    cFootPrint* pBottom = AddFootprint(QStringLiteral("R2"), -7000, 1000);
    // The -1 mirrors x, as for a footprint on the bottom side. It is set together with the bottom
    // flag so that the sheet meets a consistent object.
    pBottom->SetMatrix({-1, 0, -7000, 0, 1, 1000});
    pBottom->SetBottom(true);
    pBottom->SetDepth(1200);
    pBottom->SetFlags(cFootPrint::kFlagDepth, cFootPrint::kFlagDepth);
    cPad* pA = AddPad({-500, -500, 500, 500});
    cPad* pB = AddPad({2000, 0, 4000, 1000});
    // pA has no plane connection, so selecting both gives a mixed Top check, which OK must leave
    // alone.
    pB->SetPlaneConnections(cPad::kPlaneTop);
    // Odd sizes, also left of and below the origin and turned, lost a micrometre and recorded
    // a step.
    cPad* pOdd = AddPad({-3001, -2001, -1500, -500});
    // 1501 by 2001 um: the middle falls on half a micrometre (5750.5, 6000.5), so rebuilding the
    // box from a rounded centre could shift an edge.
    cPad* pTurned = AddPad({5000, 5000, 6501, 7001});
    pTurned->Rotate(300, 5000, 5000, nullptr);
    const QByteArray before = m_doc.StoreToBytes();
    m_drive = [](CPropertySheet& sheet) {
        for (int i = 0; i < sheet.Tabs()->count(); ++i)
            sheet.SetActivePage(i); // every page set up and read back
        EXPECT_TRUE(PressOk(sheet));
    };
    for (const std::vector<cPCBObject*>& selection : {std::vector<cPCBObject*>{pTop},
                                                      {pBottom},
                                                      {pTop, pBottom},
                                                      {pA},
                                                      {pA, pB},
                                                      {pOdd},
                                                      {pTurned},
                                                      {pOdd, pTurned}}) {
        m_view.SetSelection(selection);
        // The sheet is accepted, yet the call returns false because no value differs from the
        // stored one.
        EXPECT_FALSE(m_view.OnObjectProperties());
    }
    // Eight selections, eight sheets: proof that the script ran for each of them and the unchanged
    // bytes aren't due to sheets that didn't open.
    EXPECT_EQ(m_captions.size(), 8u);
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

// The identifier edit cut a longer name to 20 characters when the sheet opened and OK stored
// the cut name without a word; it now keeps the text and refuses it as the footprint page does.
TEST_F(FootprintPadSheets, PadIdentifierLongerThanTwentyCharactersIsRefusedNotCut)
{
    const QString longName = QStringLiteral("CONNECTOR_PIN_A_0123456");
    ASSERT_GT(longName.size(), 20);
    cPad* pPad = AddPad({-500, -500, 500, 500}, longName);
    m_view.SetSelection({pPad});
    m_drive = [&](CPropertySheet& sheet) {
        auto& form = PadPage(sheet);
        EXPECT_EQ(form.identifierEdit->text(), longName);
        // The refused sheet stays open, so the same script can shorten the text and press OK
        // again.
        EXPECT_FALSE(PressOk(sheet));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter no more than 20 characters."));
        Type(form.identifierEdit, longName.left(20));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    // The changed pad is read from the selection, not through pPad, which was obtained before the
    // edit.
    ASSERT_EQ(m_view.GetSelection().size(), 1u);
    EXPECT_EQ(static_cast<const cPad*>(m_view.GetSelection().front())->GetPinName(),
              longName.left(20));
}

TEST_F(FootprintPadSheets, AChangeOnSeveralPadsChangesOnlyThemInOneStep)
{
    cPad* pA = AddPad({-500, -500, 500, 500});
    cPad* pB = AddPad({2000, -1000, 4000, 1000});
    cPad* pOther = AddPad({9000, -500, 10000, 500});
    // Just pA connects to the top plane, which makes the Top check mixed for the two selected
    // pads.
    pA->SetPlaneConnections(cPad::kPlaneTop);
    const QByteArray before = m_doc.StoreToBytes();
    m_view.SetSelection({pA, pB});
    m_drive = [](CPropertySheet& sheet) {
        auto& pad = PadPage(sheet);
        // The widths are 1000 and 2000 um, so no common value can be shown. Left blank, the field
        // must not alter either pad.
        EXPECT_TRUE(pad.padWidthEdit->text().isEmpty());
        EXPECT_EQ(pad.typeCombo->currentIndex(), cPad::kThroughHole);
        pad.typeCombo->setCurrentIndex(cPad::kSurfaceMount);
        EXPECT_EQ(Planes(sheet).topCheck->checkState(), Qt::PartiallyChecked);
        // Set on purpose for both pads, unlike the mixed Top check beside it, which is not
        // touched.
        Planes(sheet).bottomCheck->setCheckState(Qt::Checked);
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    ASSERT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("pad properties"));
    ASSERT_EQ(m_view.GetSelection().size(), 2u);
    std::vector<std::uint32_t> planes;
    for (const cPCBObject* p : m_view.GetSelection()) {
        const auto* pPad = static_cast<const cPad*>(p);
        EXPECT_EQ(pPad->GetPadKind(), cPad::kSurfaceMount);
        planes.push_back(pPad->GetPlaneConnections());
    }
    // The mixed Top check left each pad's own.
    EXPECT_EQ(planes, (std::vector<std::uint32_t>{cPad::kPlaneTop | cPad::kPlaneBottom,
                                                  cPad::kPlaneBottom}));
    // This pad wasn't selected and has to keep its kind and planes.
    EXPECT_EQ(pOther->GetPadKind(), cPad::kThroughHole);
    EXPECT_EQ(pOther->GetPlaneConnections(), 0u);
    m_doc.GetHistory().Undo();
    // One undo restores the whole document byte for byte, so both pads were changed within a
    // single step.
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(FootprintPadSheets, PadSizesAreRebuiltAboutTheCentreAndTheHoleIsCutToThePad)
{
    struct Case {
        const char* name;
        std::function<void(Ui::CDlgPagePad&)> edit;
        CRect pad; // local box afterwards
        std::int32_t holeX, holeY;
    } cases[] = {
        {"1001 round unchanged", [](Ui::CDlgPagePad&) {}, {-500, -500, 501, 501}, 800, 800},
        {"1001 round made 1.501 mm octagon",
         [](Ui::CDlgPagePad& f) {
             // Entry 3 is the octagon. 1.501 mm is 1501 um, split about the centre as 750 and 751:
             // the odd micrometre goes to the right and to the larger y. The hole keeps its 800.
             Choose(f.shapeCombo, 3);
             Type(f.padWidthEdit, QStringLiteral("1.501"));
             Type(f.padHeightEdit, QStringLiteral("1.501"));
         },
         {-750, -750, 751, 751},
         800,
         800},
        {"hole only, 900 round hole",
         [](Ui::CDlgPagePad& f) {
             // A hole-only pad takes its box from the hole: 0.9 mm gives 900 um, 450 to each side.
             // The round hole needs just a width, which serves for both directions.
             Choose(f.typeCombo, cPad::kHoleOnly);
             Type(f.holeWidthEdit, QStringLiteral("0.9"));
         },
         {-450, -450, 450, 450},
         900,
         900},
        {"hole wider than the pad",
         [](Ui::CDlgPagePad& f) {
             Choose(f.shapeCombo, 2); // rectangle
             Type(f.padHeightEdit, QStringLiteral("2"));
             Choose(f.holeShapeCombo, 1); // slot
             // The pad is still 1001 um wide, so a hole of 1200 is cut to 1001. Its height of 1500
             // fits within the 2000 typed for the pad and is kept.
             Type(f.holeWidthEdit, QStringLiteral("1.2"));
             Type(f.holeHeightEdit, QStringLiteral("1.5"));
         },
         {-500, -1000, 501, 1000},
         1001,
         1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new board, so the pad edited by the previous one can't take part.
        NewBoard();
        // 1001 x 1001 at (10000, 5000), shown as Round.
        cPad* pPad = AddPad({9500, 4500, 10501, 5501});
        m_view.SetSelection({pPad});
        m_drive = [&](CPropertySheet& sheet) {
            auto& form = PadPage(sheet);
            // Equal sides make the stored round shape show as entry 0, Round, and not as Obround.
            EXPECT_EQ(form.shapeCombo->currentIndex(), 0);
            c.edit(form);
            EXPECT_TRUE(PressOk(sheet));
        };
        EXPECT_TRUE(RunProperties());
        ASSERT_EQ(m_view.GetSelection().size(), 1u);
        const auto& pad = static_cast<const cPad&>(*m_view.GetSelection().front());
        const CDlgPad::Placement place = CDlgPad::PlacementOf(pad);
        // The box runs from 9500 to 10501, whose exact middle is 10000.5; the centre takes the
        // lower whole number. The same holds for y.
        EXPECT_EQ(place.centre, (CPoint{10000, 5000}));
        const CRect r = pad.GetRect().Normalized();
        // Subtracting the centre gives the local box the case table is written in.
        EXPECT_EQ((CRect{r.left - 10000, r.top - 5000, r.right - 10000, r.bottom - 5000}), c.pad);
        EXPECT_EQ(pad.GetHoleWidth(), c.holeX);
        EXPECT_EQ(pad.GetHoleHeight(), c.holeY);
    }
}

TEST_F(FootprintPadSheets, ARotatedPadKeepsItsCentreAndTakesANewRotation)
{
    cPad* pPad = AddPad({-1000, -500, 1000, 500});
    // Turned about (0, 0), where its centre lies, so the centre stays there; the shift that
    // follows then puts it at exactly (3000, 4000).
    pPad->Rotate(900, 0, 0, nullptr);
    pPad->Offset(3000, 4000);
    m_view.SetSelection({pPad});
    m_drive = [](CPropertySheet& sheet) {
        auto& pos = Position(sheet);
        EXPECT_EQ(pos.rotationEdit->text(), QStringLiteral("90"));
        EXPECT_EQ(pos.xEdit->text(), QStringLiteral("3"));
        EXPECT_EQ(pos.yEdit->text(), QStringLiteral("4"));
        EXPECT_EQ(pos.layerCombo->currentData().toInt(), kLayerTop);
        Type(pos.rotationEdit, QStringLiteral("45"));
        // The entry is looked up by the layer number stored as its data, because a layer's place
        // in the list need not equal its number.
        pos.layerCombo->setCurrentIndex(pos.layerCombo->findData(kLayerBottom));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    const auto& pad = static_cast<const cPad&>(*m_view.GetSelection().front());
    const CDlgPad::Placement place = CDlgPad::PlacementOf(pad);
    EXPECT_EQ(place.centre, (CPoint{3000, 4000}));
    // 45 degrees typed are stored as 450 tenths.
    EXPECT_EQ(place.rotation, 450);
    EXPECT_EQ(pad.GetLayer(), kLayerBottom);
    // The rectangle is the pad's box before rotation, so a turn by 45 degrees leaves its width at
    // 2000.
    EXPECT_EQ(pad.GetRect().Normalized().Width(), 2000);
}

TEST_F(FootprintPadSheets, ANewIdentifierRelabelsAndRelinksInOneStep)
{
    auto oldNet = std::make_unique<cNet>(QStringLiteral("OLD"));
    // Connections name a footprint identifier and a pin. Renaming R1 to R7 must therefore move pin
    // 1 from OLD to NEW.
    oldNet->AddConnection(QStringLiteral("R1"), QStringLiteral("1"));
    // Taken before ownership passes to the document, as for the second net below.
    cNet* pOld = oldNet.get();
    m_doc.AddNet(std::move(oldNet));
    auto newNet = std::make_unique<cNet>(QStringLiteral("NEW"));
    newNet->AddConnection(QStringLiteral("R7"), QStringLiteral("1"));
    cNet* pNew = newNet.get();
    m_doc.AddNet(std::move(newNet));
    cFootPrint* pFootprint = AddFootprint(QStringLiteral("R1"), 10000, 0);
    auto* pPin1 = static_cast<cPad*>(pFootprint->GetChildren().front().get());
    // Needed once the footprint is on the board: it ties the pads to the nets whose connections
    // name them. The ASSERT after it makes sure the test starts from a linked pin.
    m_doc.RelinkNets();
    ASSERT_EQ(pPin1->GetNet(), pOld);
    const QByteArray before = m_doc.StoreToBytes();

    m_view.SetSelection({pFootprint});
    m_drive = [](CPropertySheet& sheet) {
        auto& form = General(sheet);
        EXPECT_EQ(form.identifierEdit->text(), QStringLiteral("R1"));
        EXPECT_EQ(form.showIdentifierCheck->checkState(), Qt::Checked);
        // With a single footprint there is no mixed state to show, so the check has two states.
        EXPECT_FALSE(form.showIdentifierCheck->isTristate());
        Type(form.identifierEdit, QStringLiteral("R7"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    ASSERT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("footprint properties"));
    cFootPrint* pNow = OnlyFootprint();
    ASSERT_NE(pNow, nullptr);
    EXPECT_EQ(pNow->GetId(), QStringLiteral("R7"));
    ASSERT_NE(pNow->GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_EQ(pNow->GetLabel(cFootPrint::kLabelId)->GetText(), QByteArray("R7"));
    EXPECT_EQ(pNow->GetLabel(cFootPrint::kLabelId)->GetOwner(), pNow);
    auto* pNowPin1 = static_cast<cPad*>(pNow->GetChildren().front().get());
    // The test doesn't relink the nets itself after the edit, so the command has to do it within
    // the same step.
    EXPECT_EQ(pNowPin1->GetNet(), pNew);
    EXPECT_TRUE(pNew->HasPad(pNowPin1));
    EXPECT_TRUE(pOld->GetPads().empty());

    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
    pNow = OnlyFootprint();
    // Undo brings back the very same object, which makes pFootprint and pPin1 usable again in the
    // checks below.
    EXPECT_EQ(pNow, pFootprint);
    EXPECT_EQ(pNow->GetLabel(cFootPrint::kLabelId)->GetText(), QByteArray("R1"));
    EXPECT_EQ(pNow->GetLabel(cFootPrint::kLabelId)->GetOwner(), pNow);
    EXPECT_EQ(pPin1->GetNet(), pOld);
    // Compared as a whole list, so a pad that was linked twice on undo would be noticed.
    EXPECT_EQ(pOld->GetPads(), std::vector<cPad*>{pPin1});
    EXPECT_TRUE(pNew->GetPads().empty());
    m_doc.GetHistory().Redo();
    EXPECT_EQ(OnlyFootprint()->GetId(), QStringLiteral("R7"));
}

TEST_F(FootprintPadSheets, ASideFlipKeepsTheOriginAndMirrorsTheLayers)
{
    cFootPrint* pFootprint = AddFootprint(QStringLiteral("U1"), 12000, 7000);
    // A layer mask has one bit for each layer number. Top must be set at first, or its absence
    // after the flip would prove nothing.
    ASSERT_TRUE(pFootprint->GetLayerMask() & (1u << kLayerTop));
    pFootprint->Rotate(300, 12000, 7000, nullptr);
    m_view.SetSelection({pFootprint});
    m_drive = [](CPropertySheet& sheet) {
        auto& pos = Position(sheet);
        EXPECT_EQ(pos.rotationEdit->text(), QStringLiteral("30"));
        EXPECT_EQ(pos.layerCombo->currentData().toInt(), kLayerTop);
        pos.layerCombo->setCurrentIndex(pos.layerCombo->findData(kLayerBottom));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    cFootPrint* pNow = OnlyFootprint();
    ASSERT_TRUE(pNow->IsBottom());
    const CDlgFootprint::Placement place = CDlgFootprint::PlacementOf(*pNow);
    EXPECT_EQ(place.origin, (CPoint{12000, 7000}));
    // The position page shows 30 degrees on either side, so the mirroring must not turn the stored
    // angle into its negative.
    EXPECT_EQ(place.rotation, 300);
    EXPECT_TRUE(pNow->GetLayerMask() & (1u << kLayerBottom));
    EXPECT_FALSE(pNow->GetLayerMask() & (1u << kLayerTop));
    // Reflected about the vertical line through the origin: pad 2 (local x > 0) now lies to
    // the origin's left, turned by the same 30 degrees.
    CPoint pin2{1000, 0};
    // Pad 2's centre is at local (1000, 0). The result goes back into the same point.
    pNow->LocalToWorld(&pin2, 1);
    EXPECT_LT(pin2.x, 12000);

    // Opened again it shows the same rotation, and the side can go back.
    m_drive = [](CPropertySheet& sheet) {
        auto& pos = Position(sheet);
        EXPECT_EQ(pos.rotationEdit->text(), QStringLiteral("30"));
        EXPECT_EQ(pos.layerCombo->currentData().toInt(), kLayerBottom);
        pos.layerCombo->setCurrentIndex(pos.layerCombo->findData(kLayerTop));
        EXPECT_TRUE(PressOk(sheet));
    };
    // The footprint found after the first edit is selected afresh before the command runs again.
    m_view.SetSelection({pNow});
    EXPECT_TRUE(RunProperties());
    pNow = OnlyFootprint();
    EXPECT_FALSE(pNow->IsBottom());
    EXPECT_EQ(CDlgFootprint::PlacementOf(*pNow).origin, (CPoint{12000, 7000}));
    EXPECT_EQ(CDlgFootprint::PlacementOf(*pNow).rotation, 300);
    // One step for the flip and one for the way back.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 2u);
}

TEST_F(FootprintPadSheets, SeveralFootprintsKeepTextsTheyDoNotShare)
{
    cFootPrint* pA = AddFootprint(QStringLiteral("R1"), 0, 0);
    cFootPrint* pB = AddFootprint(QStringLiteral("R2"), 10000, 0);
    // The other footprint has no depth set, so the two differ and the depth field opens blank.
    pB->SetDepth(2000);
    m_view.SetSelection({pA, pB});
    m_drive = [](CPropertySheet& sheet) {
        auto& form = General(sheet);
        EXPECT_TRUE(form.identifierEdit->text().isEmpty());
        EXPECT_EQ(form.nameEdit->text(), QStringLiteral("DIP2"));
        EXPECT_TRUE(form.depthEdit->text().isEmpty());
        // Several footprints may differ in whether a label is shown, so the check gets a third
        // state for that.
        EXPECT_TRUE(form.showNameCheck->isTristate());
        // The name is the one value changed; the blank identifier and depth mean "differs" here
        // and must not be stored.
        Type(form.nameEdit, QStringLiteral("DIP2W"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    QStringList ids, names;
    std::vector<std::int32_t> depths;
    for (const cPCBObject* p : m_view.GetSelection()) {
        const auto& fp = static_cast<const cFootPrint&>(*p);
        ids << fp.GetId();
        names << fp.GetName();
        depths.push_back(fp.GetDepth());
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("DIP2W"), QStringLiteral("DIP2W")}));
    // -1 is what a footprint without a set depth returns, so the blank field has not written a
    // zero into it.
    EXPECT_EQ(depths, (std::vector<std::int32_t>{-1, 2000}));

    // One footprint: clearing the identifier clears it; a typed depth is stored and marked.
    cFootPrint* pOne = FootprintIn({m_view.GetSelection().front()});
    m_view.SetSelection({pOne});
    m_drive = [](CPropertySheet& sheet) {
        auto& form = General(sheet);
        // With one object selected, an empty text is a value of its own, and clearing the edit
        // really clears the identifier.
        Type(form.identifierEdit, QString());
        Type(form.depthEdit, QStringLiteral("1.5"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    const auto& one = static_cast<const cFootPrint&>(*m_view.GetSelection().front());
    EXPECT_TRUE(one.GetId().isEmpty());
    EXPECT_EQ(one.GetDepth(), 1500);
    // 1.5 mm is stored as 1500 um, and the flag records that a depth is present, so both must
    // change together.
    EXPECT_TRUE(one.GetFlags() & cFootPrint::kFlagDepth);
    ASSERT_NE(one.GetLabel(cFootPrint::kLabelId), nullptr);
    // The label stays attached with an empty text; clearing the identifier doesn't remove it.
    EXPECT_TRUE(one.GetLabel(cFootPrint::kLabelId)->GetText().isEmpty());
}

TEST_F(FootprintPadSheets, ShowChecksAddAndRemoveLabelsUndoably)
{
    cFootPrint* pFootprint = AddFootprint(QStringLiteral("R1"), 0, 0);
    const QByteArray before = m_doc.StoreToBytes();
    const std::size_t objects = m_doc.GetObjectCount();
    m_view.SetSelection({pFootprint});
    m_drive = [](CPropertySheet& sheet) {
        auto& form = General(sheet);
        // The fixture gives a footprint an identifier label but none for the name, so this box
        // starts unchecked.
        EXPECT_EQ(form.showNameCheck->checkState(), Qt::Unchecked);
        form.showNameCheck->setCheckState(Qt::Checked);
        form.showIdentifierCheck->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(RunProperties());
    cFootPrint* pNow = OnlyFootprint();
    EXPECT_EQ(pNow->GetLabel(cFootPrint::kLabelId), nullptr);
    cText* pName = pNow->GetLabel(cFootPrint::kLabelName);
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->GetText(), QByteArray("DIP2"));
    EXPECT_EQ(pName->GetLayer(), kLayerTopOverlay);
    EXPECT_EQ(pName->GetOwner(), pNow);
    // Labels are document objects of their own, so a new one must be in the document as well as
    // linked to its footprint.
    EXPECT_TRUE(m_doc.Contains(pName));
    // One label was removed and one added, which leaves the count as it was.
    EXPECT_EQ(m_doc.GetObjectCount(), objects);

    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
    // After undo the old pointer is used directly: the original footprint is back and must be
    // linked with its label in both directions.
    ASSERT_NE(pFootprint->GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_EQ(pFootprint->GetLabel(cFootPrint::kLabelId)->GetOwner(), pFootprint);
    EXPECT_EQ(pFootprint->GetLabel(cFootPrint::kLabelName), nullptr);
    m_doc.GetHistory().Redo();
    EXPECT_EQ(OnlyFootprint()->GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_NE(OnlyFootprint()->GetLabel(cFootPrint::kLabelName), nullptr);
}

TEST_F(FootprintPadSheets, Screenshots)
{
    cFootPrint* pA = AddFootprint(QStringLiteral("U12"), 0, 0);
    cFootPrint* pB = AddFootprint(QStringLiteral("U13"), 9000, 0);
    // Descriptions and depths are made equal so that the picture shows filled fields beside the
    // identifiers, which differ.
    pA->SetDescription(QStringLiteral("Dual op amp"));
    pB->SetDescription(QStringLiteral("Dual op amp"));
    pA->SetDepth(1600);
    pB->SetDepth(1600);
    cPad* pPad = AddPad({-800, -600, 800, 600}, QStringLiteral("7"));
    // Both pads share the top plane and just this one has the inner plane, so the planes page is
    // pictured with a checked and a mixed box.
    pPad->SetPlaneConnections(cPad::kPlaneTop | cPad::kPlaneInner1);
    cPad* pPad2 = AddPad({4000, -600, 5600, 600}, QStringLiteral("8"));
    pPad2->SetPlaneConnections(cPad::kPlaneTop);
    const struct {
        std::vector<cPCBObject*> selection;
        const char* name;
    } shots[] = {{{pA, pB}, "footprint-sheet"}, {{pPad, pPad2}, "pad-sheet"}};
    for (const auto& shot : shots) {
        m_view.SetSelection(shot.selection);
        m_drive = [&](CPropertySheet& sheet) {
            for (int i = 0; i < sheet.Tabs()->count(); ++i) {
                sheet.SetActivePage(i);
                // The pictures are numbered from 1, so the first page of the pad sheet is saved as
                // pad-sheet-1.
                const QString path = GrabToPng(
                    sheet, QStringLiteral("%1-%2").arg(QLatin1String(shot.name)).arg(i + 1));
                EXPECT_FALSE(QImage(path).isNull());
            }
            sheet.reject();
        };
        // The script rejects the sheet, so the call reports no change.
        EXPECT_FALSE(m_view.OnObjectProperties());
    }
}

} // namespace
