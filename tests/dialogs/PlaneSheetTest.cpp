/*
 * Drives the power plane property sheet and the view's plane commands against a small in-memory
 * board. A test adds planes, selects them and, in most cases, stores a callback in m_drive that
 * plays the user while EditProperties has the sheet up; the limits test builds the dialog itself.
 * Results are then read back from the board, its undo history, its modified flag and the recorded
 * user interface calls. An edit swaps planes for copies, so plane pointers have to be fetched
 * again after one.
 */
#include "dialogs/CDlgPlane.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/ui_CDlgPowerPlane.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "platform/CCmdUI.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/SheetTestFixture.h"
#include "view/CTavopcbView.h"

#include <QTabWidget>

#include <functional>
#include <malloc.h>
#include <optional>
#include <vector>

namespace {

class PlaneSheetTest : public SheetTestFixture {
protected:
    // VCC goes in before GND, so finding GND at the top of the net combo later can't be a result
    // of insertion order. The combo's expected count of 2 also rests on these two nets.
    void PrepareDocument() override
    {
        m_doc.AddNet(std::make_unique<cNet>(QStringLiteral("VCC")));
        m_doc.AddNet(std::make_unique<cNet>(QStringLiteral("GND")));
    }

    // The board owns the plane; the returned pointer is only borrowed and goes stale once an edit
    // replaces the object. Clearance is in thousandths of a millimetre: 500 shows as 0.5 mm. The
    // outline is a square of side 10000, so planes at x = 0 and x = 20000 stay 10000 apart.
    cPlane* AddPlane(std::int32_t x, std::int32_t clearance)
    {
        auto p = std::make_unique<cPlane>();
        p->SetLayer(kLayerInner1);
        p->SetClearance(clearance);
        const CPoint ring[4] = {{x, 0}, {x + 10000, 0}, {x + 10000, 10000}, {x, 10000}};
        p->SetPoints(ring);
        p->RecalcBounds(nullptr);
        return static_cast<cPlane*>(m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // The cast is unchecked: it relies on the power plane page being the first tab.
    static Ui::CDlgPowerPlane& Page(CPropertySheet& sheet)
    {
        return static_cast<CDlgPowerPlane*>(sheet.Tabs()->widget(0))->Form();
    }
    // The planes in the board's list (edits replace them with their copies).
    std::vector<cPlane*> Planes() const
    {
        std::vector<cPlane*> planes;
        for (const auto& p : m_doc.GetObjects())
            if (p->GetType() == cPCBObject::kTypePlane)
                planes.push_back(static_cast<cPlane*>(p.get()));
        return planes;
    }
};

TEST_F(PlaneSheetTest, ClearanceAndWidthStayWithinTheirLimits)
{
    // A row has at most one bad field, so the expected message can come from that field alone.
    struct Case {
        const char* clearance;
        const char* width;
        int units;
        const char* message; // none: accepted
    };
    // Both limits are inclusive: 0.1 and 10 pass for clearance, 0.1 and 1 for width. The mil row
    // shows that the check runs on the converted value: 3.9 mil is 0.09906 mm, just under 0.1,
    // while its width of 10 mil is 0.254 mm and fits. The message names millimetres even then.
    const Case cases[] = {
        {"0.1", "1", kUnitsMM, nullptr},
        {"10", "0.1", kUnitsMM, nullptr},
        {"0.099", "0.25", kUnitsMM, "Minimum clearance is 0.1 mm"},
        {"10.001", "0.25", kUnitsMM, "Maximum clearance is 10 mm"},
        {"0.5", "0.099", kUnitsMM, "Minimum width is 0.1 mm"},
        {"0.5", "1.001", kUnitsMM, "Maximum width is 1 mm"},
        {"3.9", "10", kUnitsMil, "Minimum clearance is 0.1 mm"},
        {"x", "0.25", kUnitsMM, "Please enter a number."},
    };
    cPlane* plane = AddPlane(0, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearance);
        // Messages pile up in the record, so one row's refusal would otherwise show up in the next
        // row's comparison.
        m_ui.ClearRecord();
        CDlgPlane dialog(QStringLiteral("Power Plane Properties"));
        dialog.InitFromSelection({plane}, {}, kUnitsMM);
        dialog.Sheet().Prepare();
        dialog.Sheet().show();
        Ui::CDlgPowerPlane& page = Page(dialog.Sheet());
        // The units are chosen before typing, so the numbers are entered in the row's units and
        // not in the millimetres the dialog started with.
        page.unitsCombo->setCurrentIndex(c.units);
        Type(page.clearanceEdit, QString::fromLatin1(c.clearance));
        Type(page.widthEdit, QString::fromLatin1(c.width));
        EXPECT_EQ(PressOk(dialog.Sheet()), c.message == nullptr);
        EXPECT_EQ(MessageTexts(m_ui),
                  c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        dialog.Sheet().hide();
    }
}

TEST_F(PlaneSheetTest, SeveralPlanesKeepWhatTheUserLeavesBlank)
{
    AddPlane(0, 500);
    AddPlane(20000, 800);
    std::vector<cPlane*> planes = Planes();
    // The second argument holds the flags to clear. Only this plane loses the flag, which gives
    // the check box its mixed state.
    planes[1]->SetFlags(0, cPlane::kRemoveIslands);
    m_view.SetSelection({planes[0], planes[1]});
    m_drive = [](CPropertySheet& sheet) {
        Ui::CDlgPowerPlane& page = Page(sheet);
        // The clearances 500 and 800 differ, so the field is blank; the widths agree and are
        // shown.
        EXPECT_EQ(page.clearanceEdit->text(), QString());
        EXPECT_EQ(page.widthEdit->text(), QStringLiteral("0.25"));
        EXPECT_EQ(page.islandsCheck->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(page.byNetRadio->isChecked());
        EXPECT_EQ(page.netCombo->currentText(), QStringLiteral("GND"));
        ASSERT_EQ(page.netCombo->count(), 2);
        EXPECT_EQ(page.netCombo->itemText(0), QStringLiteral("GND"));
        EXPECT_TRUE(PressOk(sheet));
    };
    // A plane's properties command always reports that it ran.
    EXPECT_TRUE(planes[0]->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Power Plane Properties (Multiple Selection)"));
    // OK with nothing changed adds no undo step.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);

    // Individually: the net name is disabled but still goes into the planes.
    m_drive = [](CPropertySheet& sheet) {
        Ui::CDlgPowerPlane& page = Page(sheet);
        page.individuallyRadio->click();
        EXPECT_FALSE(page.netCombo->isEnabled());
        page.netCombo->setEditText(QStringLiteral("VCC"));
        Type(page.widthEdit, QStringLiteral("0.4"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(planes[0]->EditProperties(&m_view));
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("power plane properties"));
    // The edit has put copies on the board, so the old pointers can't be used for the checks.
    planes = Planes();
    ASSERT_EQ(planes.size(), 2u);
    // The blank clearance left each plane its own value, and the mixed check box did the same for
    // the island flag below, while the typed 0.4 mm reached both planes as 400.
    EXPECT_EQ(planes[0]->GetClearance(), 500);
    EXPECT_EQ(planes[1]->GetClearance(), 800);
    for (const cPlane* p : planes) {
        EXPECT_EQ(p->GetSpokeWidth(), 400);
        EXPECT_EQ(p->GetNetName(), QStringLiteral("VCC"));
        EXPECT_FALSE(p->GetFlags() & cPlane::kConnectByNet);
    }
    EXPECT_TRUE(planes[0]->GetFlags() & cPlane::kRemoveIslands);
    EXPECT_FALSE(planes[1]->GetFlags() & cPlane::kRemoveIslands);
}

TEST_F(PlaneSheetTest, UpdateNowClosesTheSheetAndFillsThePlanes)
{
    AddPlane(0, 500);
    AddPlane(20000, 500);
    std::vector<cPlane*> planes = Planes();
    // Without pads every island would go: keep them.
    for (cPlane* p : planes)
        p->SetFlags(0, cPlane::kRemoveIslands);
    m_view.SetSelection({planes[0], planes[1]});
    // Adding planes may already have marked the board modified; clearing the flag ties the last
    // check to the update.
    m_doc.SetModifiedFlag(false);
    QString picture;
    m_drive = [&picture](CPropertySheet& sheet) {
        Ui::CDlgPowerPlane& page = Page(sheet);
        picture = GrabToPng(sheet, QStringLiteral("PowerPlaneProperties"));
        sheet.show();
        // Out of range: nothing happens.
        Type(page.clearanceEdit, QStringLiteral("20"));
        page.updateNowButton->click();
        EXPECT_TRUE(sheet.isVisible());
        Type(page.clearanceEdit, QStringLiteral("0.6"));
        page.updateNowButton->click();
        // The button ends the sheet with the same result as OK, without OK being pressed.
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    };
    EXPECT_TRUE(planes[0]->EditProperties(&m_view));
    EXPECT_FALSE(picture.isEmpty());
    // One undo step covers the edit of both planes; filling them adds none of its own.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    planes = Planes();
    for (const cPlane* p : planes) {
        EXPECT_EQ(p->GetClearance(), 600);
        EXPECT_FALSE(p->NeedsUpdate());
    }
    EXPECT_TRUE(m_doc.IsModified());
}

// "Update Now" recorded the sheet's edit and then filled the planes: short of memory for a fill,
// the edit stayed on the board and in the history while the command failed. The fill is
// worked out before the edit joins the history, and taken back with it: a plane over 1,600
// pads, its clearance changed, and the memory gone once the sheet is up.
TEST_F(PlaneSheetTest, UpdateNowShortOfMemoryLeavesTheBoardAndItsHistory)
{
    LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT();
    // Keeps glibc's malloc to a single arena, so that further arenas don't reserve address space
    // of their own and blur the limit.
    mallopt(M_ARENA_MAX, 1);
    cPlane* plane = AddPlane(0, 500);
    plane->SetPoints(std::vector<CPoint>{{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    plane->RecalcBounds(nullptr);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            auto pad = std::make_unique<cPad>();
            pad->SetPadKind(cPad::kThroughHole);
            // Pads of side 1200 at a pitch of 2400 leave gaps of 1200. The last one starts at 2000
            // + 39 * 2400 = 95600 and ends at 96800, inside the plane's 100000.
            const std::int32_t x = 2000 + i * 2400, y = 2000 + j * 2400;
            pad->SetBox({x, y, x + 1200, y + 1200});
            m_doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        }
    m_view.SetSelection({plane});
    const QByteArray before = m_doc.StoreToBytes();
    // Declared outside the callback so that the memory stays taken until the command has failed,
    // not just until the callback returns.
    std::optional<limited::MemoryBallast> ballast;
    m_drive = [&](CPropertySheet& sheet) {
        Type(Page(sheet).clearanceEdit, QStringLiteral("0.6"));
        limited::LimitAddressSpace(0);
        ballast.emplace(64 * 1024);
        Page(sheet).updateNowButton->click();
    };
    EXPECT_THROW(plane->EditProperties(&m_view), std::bad_alloc);
    // The ballast and the limit go first, because storing the board for the comparison needs
    // memory itself.
    ballast.reset();
    limited::LiftAddressSpaceLimit();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    ASSERT_EQ(Planes().size(), 1u);
    EXPECT_EQ(Planes()[0]->GetClearance(), 500);
}

// The board view's Update (33084) fills the dominant plane under the wait cursor and marks
// the board modified; Triangulate (33200) adds one polygon per triangle in one step.
TEST_F(PlaneSheetTest, ViewCommandsUpdateAndTriangulateThePlane)
{
    // A failed ASSERT leaves only this lambda, not the test, and needs it to return void.
    const auto run = [this](std::uint32_t id) {
        const auto* pEntry = m_view.FindCommand(id);
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(id);
    };
    const auto enabled = [this](std::uint32_t id) {
        CCmdUI ui(id);
        m_view.FindUpdate(id)->handler(ui);
        // A handler that sets no state counts as enabled.
        return ui.m_enabled.value_or(true);
    };
    cPlane* plane = AddPlane(0, 500);
    plane->SetFlags(0, cPlane::kRemoveIslands);
    EXPECT_FALSE(enabled(33084));
    // Run despite being disabled: with nothing selected the handler must leave the plane unfilled.
    run(33084);
    EXPECT_TRUE(plane->NeedsUpdate());
    m_view.SetSelection({plane});
    EXPECT_TRUE(enabled(33084));
    run(33200); // no fill yet: nothing
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    m_doc.SetModifiedFlag(false);
    run(33084);
    EXPECT_FALSE(plane->NeedsUpdate());
    EXPECT_TRUE(m_doc.IsModified());
    // Counted over the whole test, so the earlier run without a selection must not have begun a
    // wait cursor either. Depth 0 means that the one begun was also ended.
    EXPECT_EQ(m_ui.WaitCursorBegins(), 1);
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
    // Filling from the view changes the plane in place and can't be undone, so the plane pointer
    // stays usable here.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);

    // Taken after the fill, so the growth is due to the triangles alone; a square needs at least
    // two.
    const std::size_t before = m_doc.GetObjectCount();
    run(33200);
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    // A square plane without cut-outs: triangles on the plane's layer.
    ASSERT_GE(m_doc.GetObjectCount(), before + 2);
    // New objects go to the end of the list, so the last one is a triangle.
    const cPCBObject& last = *m_doc.GetObjects().back();
    EXPECT_EQ(last.GetType(), cPCBObject::kTypePoly);
    EXPECT_EQ(last.GetLayer(), kLayerInner1);
    EXPECT_EQ(static_cast<const cPoly&>(last).GetWidth(), plane->GetSpokeWidth());
}

} // namespace
