/*
 * Tests for editing track and polygon width and layer, both in the stand-alone width dialog and in
 * the property sheet. The dialog tests type into the form, call accept and read the result back
 * through Width. The sheet tests put a callback in m_drive before calling EditProperties; the
 * callback receives the open sheet, fills in its first page and closes it. Afterwards they check
 * the document's objects and its undo history. Widths are stored in micrometres, while the edits
 * show millimetres or mil.
 */
#include "dialogs/CDlgTrackWidth.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/CPageTrack.h"
#include "dialogs/CUpDown.h"
#include "dialogs/ui_CDlgTrackWidth.h"
#include "dialogs/ui_CPageTrack.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/SheetTestFixture.h"
#include "view/CTavopcbView.h"

#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

class TrackSheetTest : public SheetTestFixture {
protected:
    // Ownership goes to the document, so the returned pointer is only borrowed.
    cTrack* AddTrack(std::vector<CPoint> points, std::int32_t layer, std::int32_t width)
    {
        auto t = std::make_unique<cTrack>();
        t->SetLayer(layer);
        t->SetWidth(width);
        t->SetPoints(points);
        t->RecalcBounds(nullptr);
        return static_cast<cTrack*>(m_doc.AddObject(std::move(t), CTavopcbDoc::kSetDocument));
    }
    static Ui::CPageTrack& Page(CPropertySheet& sheet)
    {
        // The cast is unchecked: it relies on tab 0 being a CPageTrack, which holds for the track
        // and the polygon sheet alike.
        return static_cast<CPageTrack*>(sheet.Tabs()->widget(0))->Form();
    }
};

TEST_F(TrackSheetTest, TrackWidthDialogKeepsTheWidthWithinThirtyMillimetres)
{
    struct Case {
        const char* typed;
        int units;
        bool accepted;
        std::int32_t width;
    };
    // Both ends of the range are accepted, and 30.001 mm is one micrometre too many, so the dialog
    // keeps its initial 250. 10 mil is 10 * 25.4 = 254; converting the typed number on the unit
    // change would have left 10 mm, or 10000.
    const Case cases[] = {
        {"30", kUnitsMM, true, 30000},
        {"30.001", kUnitsMM, false, 250},
        {"0", kUnitsMM, true, 0},
        {"10", kUnitsMil, true, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDlgTrackWidth dialog(250);
        dialog.show();
        Type(dialog.Form().widthEdit, QString::fromLatin1(c.typed));
        // A typed number stays when the units change and is read in the new units.
        dialog.Form().unitsCombo->setCurrentIndex(c.units);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.Width(), c.width);
    }
    // One message for four cases: only the refused width may raise it.
    EXPECT_EQ(MessageTexts(m_ui),
              QStringList{QStringLiteral("Please enter a width between 0 and 30 mm.")});
}

TEST_F(TrackSheetTest, SpinStepsAreATenthOfAMillimetreOrTenMil)
{
    CDlgTrackWidth dialog(50);
    dialog.show();
    QLineEdit* pEdit = dialog.Form().widthEdit;
    EXPECT_EQ(pEdit->text(), QStringLiteral("0.05"));
    dialog.WidthSpin()->UpButton()->click();
    EXPECT_EQ(pEdit->text(), QStringLiteral("0.15"));
    dialog.WidthSpin()->DownButton()->click();
    // The first click down goes from 0.15 back to 0.05; the second would reach -0.05 and stops at
    // 0 instead.
    dialog.WidthSpin()->DownButton()->click();
    EXPECT_EQ(pEdit->text(), QStringLiteral("0"));
    dialog.Form().unitsCombo->setCurrentIndex(kUnitsMil);
    Type(pEdit, QStringLiteral("20"));
    dialog.WidthSpin()->UpButton()->click();
    EXPECT_EQ(pEdit->text(), QStringLiteral("30"));
    dialog.accept();
    // 30 mil * 25.4 = 762 micrometres.
    EXPECT_EQ(dialog.Width(), 762);
}

TEST_F(TrackSheetTest, TrackSheetWritesWidthAndLayerThroughTheEditTransaction)
{
    cTrack* a = AddTrack({{0, 0}, {10000, 0}}, 1, 250);
    cTrack* b = AddTrack({{0, 5000}, {10000, 5000}}, 2, 250);
    // Taken after both tracks are added, so that undoing the edit must restore exactly this state.
    const QByteArray before = m_doc.StoreToBytes();
    m_view.SetSelection({a, b});
    // Equal widths, different layers: no layer shown; OK without a change records nothing.
    m_drive = [](CPropertySheet& sheet) {
        EXPECT_EQ(Page(sheet).layerCombo->currentIndex(), -1);
        EXPECT_EQ(Page(sheet).widthEdit->text(), QStringLiteral("0.25"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_FALSE(a->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Track Properties (Multiple Selection)"));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    // Only the width is typed; the layer combo stays without a selection, which must leave both
    // layers alone.
    m_drive = [](CPropertySheet& sheet) {
        Type(Page(sheet).widthEdit, QStringLiteral("0.5"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(a->EditProperties(&m_view));
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("track properties"));
    // The result is read from the document's own list, in the order the tracks were added, not
    // through a and b.
    std::vector<const cTrack*> tracks;
    for (const auto& p : m_doc.GetObjects())
        tracks.push_back(static_cast<const cTrack*>(p.get()));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->GetWidth(), 500);
    EXPECT_EQ(tracks[1]->GetWidth(), 500);
    // Each keeps its own layer.
    EXPECT_EQ(tracks[0]->GetLayer(), 1);
    EXPECT_EQ(tracks[1]->GetLayer(), 2);
    // A single Undo has to revert both tracks, since the edit is one history entry.
    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(TrackSheetTest, PolygonSheetAndAWidthBeyondTheRuleKeepsTheSheetOpen)
{
    auto poly = std::make_unique<cPoly>();
    poly->SetLayer(1);
    poly->SetPoints(std::vector<CPoint>{{0, 0}, {5000, 0}, {0, 5000}});
    poly->RecalcBounds(nullptr);
    cPCBObject* p = m_doc.AddObject(std::move(poly), CTavopcbDoc::kSetDocument);
    m_drive = [this](CPropertySheet& sheet) {
        Type(Page(sheet).widthEdit, QStringLiteral("31"));
        // A refused OK leaves the sheet open, so the same callback can correct the width and press
        // OK again.
        EXPECT_FALSE(PressOk(sheet));
        EXPECT_EQ(MessageTexts(m_ui).back(),
                  QStringLiteral("Please enter a width between 0 and 30 mm."));
        Type(Page(sheet).widthEdit, QStringLiteral("0.2"));
        // The layer is looked up by its item data, so the test doesn't depend on the order of the
        // combo's entries.
        Page(sheet).layerCombo->setCurrentIndex(Page(sheet).layerCombo->findData(2));
        GrabToPng(sheet, QStringLiteral("polygon-properties"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(p->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Polygon Properties"));
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("polygon properties"));
    const auto* edited = static_cast<const cPoly*>(m_doc.GetObjects().front().get());
    EXPECT_EQ(edited->GetWidth(), 200);
    EXPECT_EQ(edited->GetLayer(), 2);
}

TEST_F(TrackSheetTest, Pictures)
{
    CDlgTrackWidth dialog(250);
    const QImage width(GrabToPng(dialog, QStringLiteral("track-width")));
    EXPECT_FALSE(width.isNull());
    cTrack* t = AddTrack({{0, 0}, {10000, 0}}, 1, 250);
    m_drive = [](CPropertySheet& sheet) {
        EXPECT_FALSE(QImage(GrabToPng(sheet, QStringLiteral("track-properties"))).isNull());
        // Rejecting closes the sheet without an edit, hence the false from EditProperties below.
        sheet.reject();
    };
    EXPECT_FALSE(t->EditProperties(&m_view));
}

} // namespace
