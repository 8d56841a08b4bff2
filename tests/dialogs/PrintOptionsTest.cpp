/*
 * Runs the Print Options sheet the way a user would and checks what comes back into
 * CPrintSettings. The usual path is Fill with settings and a layer mask, Prepare, changes through
 * the real controls, OK, then Apply to a copy of the settings, so a test can compare the copy with
 * what went in. Message and colour prompts are answered by scripted services instead of a person.
 * The last test goes through the view's print setup command instead and checks that the result
 * reaches both the application settings and the stored profile.
 */
#include "dialogs/CNotifyListCtrl.h"
#include "dialogs/CPrintOptionsSheet.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgPrint.h"
#include "dialogs/ui_CDlgPrintLayers.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CPrintSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "view/CTavopcbView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Owns one sheet together with the settings it is filled from. A test changes m_settings or m_app
// first and then calls Open, because the controls take their values at that point.
class PrintOptionsTest : public testing::Test {
protected:
    // GoogleTest calls this after the members are constructed, so m_app already exists when the
    // stored settings are cleared, and the sheet has not been filled yet.
    void SetUp() override { ClearTestSettings(); }
    void Open()
    {
        // The mask names the enabled layers. 0x4FE0007F has bits 0 to 6, 21 to 27 and 30 set, 15
        // in all, which is the number of rows the layer grid test expects.
        m_sheet.Fill(m_settings, 0x4FE0007F);
        m_sheet.Sheet().Prepare();
        m_sheet.Sheet().show();
    }
    Ui::CDlgPrint& General() { return m_sheet.GeneralPage().Form(); }
    // Clicks the cell of the layer's row and the column of the layer grid.
    void ClickCell(std::int32_t layer, int column)
    {
        // The layer page has to be the visible one, since the click is sent to a real position in
        // the list's viewport.
        m_sheet.Sheet().SetActivePage(1);
        CNotifyListCtrl* pList = m_sheet.LayersPage().Form().layerList;
        for (int row = 0; row < pList->topLevelItemCount(); ++row) {
            QTreeWidgetItem* pItem = pList->topLevelItem(row);
            if (pItem->data(0, Qt::UserRole).toInt() != layer)
                continue;
            // Scroll before asking for the rectangle: it is given in viewport coordinates, and a
            // row scrolled out of view would put the click outside the viewport.
            pList->scrollToItem(pItem);
            const QRect r = pList->visualItemRect(pItem);
            const int x = pList->header()->sectionViewportPosition(column) +
                          pList->header()->sectionSize(column) / 2;
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
            return;
        }
        ADD_FAILURE() << "no row for layer " << layer;
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    // Declared after m_ui because it takes its address. Members are destroyed in reverse order, so
    // the scope ends while the services still exist.
    CUiServicesScope m_scope{&m_ui};
    CPrintSettings m_settings;
    CPrintOptionsSheet m_sheet;
};

TEST_F(PrintOptionsTest, ScaleChoicesOpenFromTheStoredScale)
{
    struct Case {
        double scale;
        std::uint32_t flags;
        QRadioButton* Ui::CDlgPrint::*button;
        const char* percent;
    } cases[] = {
        {1.0, 0, &Ui::CDlgPrint::scale100Button, "100"},
        {2.0, 0, &Ui::CDlgPrint::scale200Button, "200"},
        {1.5, 0, &Ui::CDlgPrint::scaleByButton, "150"},
        {1.5, CPrintSettings::kFitToPage, &Ui::CDlgPrint::fitToPrinterPageButton, "150"},
    };
    // Each case gets its own sheet, so no button state carries over. The fit to page case also
    // shows that the flag decides the button while the stored 1.5 still fills the disabled edit as
    // 150 and comes back unchanged.
    for (const Case& c : cases) {
        CPrintSettings settings;
        settings.m_scale = c.scale;
        settings.m_flags = c.flags;
        CPrintOptionsSheet sheet;
        sheet.Fill(settings, 0x4FE0007F);
        sheet.Sheet().Prepare();
        auto& form = sheet.GeneralPage().Form();
        EXPECT_TRUE((form.*c.button)->isChecked()) << c.scale;
        EXPECT_EQ(form.scaleEdit->text(), QString::fromLatin1(c.percent));
        EXPECT_EQ(form.scaleEdit->isEnabled(), c.button == &Ui::CDlgPrint::scaleByButton);
        EXPECT_TRUE(PressOk(sheet.Sheet()));
        CPrintSettings out = settings;
        sheet.Apply(out);
        EXPECT_EQ(out.m_scale, c.scale);
        EXPECT_EQ(out.m_flags & CPrintSettings::kFitToPage, c.flags);
    }
}

TEST_F(PrintOptionsTest, OkWithoutChangesKeepsTheSettings)
{
    m_settings.m_xOffset = 1234;
    m_settings.m_yOffset = -777;
    // Turns on a run of flags so that a lost one shows up after OK. Centre is left out so that the
    // offsets are the active choice.
    m_settings.m_flags = 0x1FE & ~CPrintSettings::kCentre;
    m_app.m_nUnits = kUnitsMil;
    Open();
    // 1234 micrometres are 48.58 mil, shown with one decimal as 48.6.
    EXPECT_EQ(General().offsetXEdit->text(), QStringLiteral("48.6"));
    // Changing the units rewrites the shown numbers without any typing, and that alone must not
    // alter the stored micrometres.
    General().unitsCombo->setCurrentIndex(kUnitsInch);
    m_sheet.Sheet().SetActivePage(1);
    EXPECT_TRUE(PressOk(m_sheet.Sheet()));
    CPrintSettings out = m_settings;
    m_sheet.Apply(out);
    EXPECT_EQ(out.m_flags, m_settings.m_flags);
    EXPECT_EQ(out.m_xOffset, 1234);
    EXPECT_EQ(out.m_yOffset, -777);
    EXPECT_EQ(out.m_visible, m_settings.m_visible);
    EXPECT_EQ(out.m_mirrored, m_settings.m_mirrored);
}

TEST_F(PrintOptionsTest, CentreKeepsTheOffsetsAndChoicesEnableTheirControls)
{
    m_settings.m_xOffset = 5000;
    m_settings.m_flags = CPrintSettings::kComposite; // offset, full colour
    Open();
    EXPECT_TRUE(General().offsetXEdit->isEnabled());
    EXPECT_TRUE(General().mirrorCheck->isEnabled());
    EXPECT_FALSE(General().seperatePagesCheck->isEnabled());
    EXPECT_FALSE(General().pilotHolesCheck->isEnabled());
    General().drawHolesCheck->click();
    EXPECT_TRUE(General().pilotHolesCheck->isEnabled());
    General().seperateLayersButton->click();
    EXPECT_TRUE(General().seperatePagesCheck->isEnabled());
    EXPECT_FALSE(General().mirrorCheck->isEnabled());
    General().scaleByButton->click();
    EXPECT_TRUE(General().scaleEdit->isEnabled());
    General().scale200Button->click();
    EXPECT_FALSE(General().scaleEdit->isEnabled());
    // A typed offset of 9 would be 9000 micrometres, but choosing centre afterwards disables the
    // edit, so OK must leave the stored 5000 alone.
    Type(General().offsetXEdit, QStringLiteral("9"));
    General().centreButton->click();
    EXPECT_FALSE(General().offsetXEdit->isEnabled());
    EXPECT_TRUE(PressOk(m_sheet.Sheet()));
    CPrintSettings out = m_settings;
    m_sheet.Apply(out);
    EXPECT_EQ(out.m_xOffset, 5000);
    EXPECT_NE(out.m_flags & CPrintSettings::kCentre, 0u);
    EXPECT_EQ(out.m_scale, 2.0);
    EXPECT_EQ(out.m_flags & CPrintSettings::kComposite, 0u);
}

TEST_F(PrintOptionsTest, RangeChecks)
{
    // With neither centre nor fit to page set, and a scale that is not 1 or 2, all three edits are
    // enabled and therefore checked.
    m_settings.m_flags = 0; // offset, scale by
    m_settings.m_scale = 1.5;
    Open();
    struct Case {
        QLineEdit* Ui::CDlgPrint::*edit;
        const char* text;
        const char* message;
    } cases[] = {
        {&Ui::CDlgPrint::scaleEdit, "39", "Please enter a number between 40 and 2000."},
        {&Ui::CDlgPrint::offsetXEdit, "1000.5", "Please enter a number between -1000 and 1000."},
        {&Ui::CDlgPrint::offsetYEdit, "-1000.5", "Please enter a number between -1000 and 1000."},
        {&Ui::CDlgPrint::scaleEdit, "1,5", "Please enter a number."},
    };
    for (const Case& c : cases) {
        m_ui.ClearRecord();
        // Puts valid numbers in all three edits before the case overwrites one, so the message and
        // the focus can only come from that one. A refused OK leaves the sheet open for the next
        // case.
        Type(General().scaleEdit, QStringLiteral("150"));
        Type(General().offsetXEdit, QStringLiteral("1"));
        Type(General().offsetYEdit, QStringLiteral("1"));
        Type(General().*c.edit, QString::fromLatin1(c.text));
        EXPECT_FALSE(PressOk(m_sheet.Sheet())) << c.text;
        EXPECT_EQ(m_ui.LastMessage(), QString::fromLatin1(c.message));
        EXPECT_EQ(m_sheet.Sheet().focusWidget(), General().*c.edit);
    }
    Type(General().scaleEdit, QStringLiteral("40"));
    Type(General().offsetXEdit, QStringLiteral("1000"));
    Type(General().offsetYEdit, QStringLiteral("-2.5"));
    EXPECT_TRUE(PressOk(m_sheet.Sheet()));
    CPrintSettings out = m_settings;
    m_sheet.Apply(out);
    // The limits themselves are accepted: 40 percent becomes 0.4, 1000 mm becomes 1000000
    // micrometres and -2.5 mm becomes -2500.
    EXPECT_DOUBLE_EQ(out.m_scale, 0.4);
    EXPECT_EQ(out.m_xOffset, 1000000);
    EXPECT_EQ(out.m_yOffset, -2500);
}

TEST_F(PrintOptionsTest, LayerGridCellsToggleThroughClicks)
{
    // Top Overlay starts as not printed and nothing is mirrored, so the clicks below have to set
    // both bits.
    m_settings.m_visible = 0xFBFFFFFE & ~(1u << kLayerTopOverlay);
    m_settings.m_mirrored = 0;
    Open();
    CNotifyListCtrl* pList = m_sheet.LayersPage().Form().layerList;
    QSignalSpy clicks(pList, &CNotifyListCtrl::ListClick);
    m_sheet.Sheet().SetActivePage(1);
    // Rows: the enabled layers other than Holes and Board, then Board and Holes.
    EXPECT_EQ(pList->topLevelItemCount(), 13 + 2);
    EXPECT_EQ(pList->topLevelItem(pList->topLevelItemCount() - 1)->data(0, Qt::UserRole).toInt(),
              kLayerHoles);
    // No layer name is cut ("Bottom Solder Mask" was), and the list shows its four columns
    // whole beside its scroll bar.
    for (int row = 0; row < pList->topLevelItemCount(); ++row) {
        const QString name = pList->topLevelItem(row)->text(0);
        SCOPED_TRACE(name.toStdString());
        // The 8 pixels leave room for the cell's margins beside the text.
        EXPECT_LT(pList->fontMetrics().horizontalAdvance(name) + 8,
                  pList->header()->sectionSize(0));
    }
    EXPECT_GE(pList->viewport()->width(), pList->header()->length());
    m_sheet.Sheet().grab().save(QStringLiteral(TAVO_BUILD_DIR "/print-options-layers.png"));

    ClickCell(kLayerTopOverlay, 2); // mirror of a layer not printed: nothing
    ASSERT_FALSE(clicks.isEmpty());
    EXPECT_EQ(clicks.last().at(1).toInt(), 2);
    // The list had already selected the row when it reported the click.
    EXPECT_EQ(pList->currentItem()->data(0, Qt::UserRole).toInt(), kLayerTopOverlay);
    ClickCell(kLayerTopOverlay, 1); // now printed
    ClickCell(kLayerTopOverlay, 2); // and mirrored
    ClickCell(kLayerBoard, 1);      // fixed
    ClickCell(kLayerHoles, 2);      // fixed
    // The answer is queued before the click, because the colour is asked for while the click is
    // being handled.
    m_ui.AnswerNextColour(QColor(1, 2, 3));
    ClickCell(kLayerHoles, 3);
    m_sheet.LayersPage().Form().greyscaleButton->click();
    EXPECT_TRUE(PressOk(m_sheet.Sheet()));
    CPrintSettings out = m_settings;
    m_sheet.Apply(out);
    // The starting mask with only the Top Overlay bit added back, so the click on the fixed Board
    // row changed nothing.
    EXPECT_EQ(out.m_visible, 0xFBFFFFFEu);
    EXPECT_EQ(out.m_mirrored, 1u << kLayerTopOverlay);
    // Colours are stored with red in the lowest byte: 1, 2, 3 becomes 1 + (2 << 8) + (3 << 16) =
    // 0x030201.
    EXPECT_EQ(out.m_colours[kLayerHoles], 0x030201u);
    EXPECT_EQ((out.m_flags & CPrintSettings::kColourModeMask) >> CPrintSettings::kColourModeShift,
              3u);

    // Scrolling reports the vertical bit.
    QSignalSpy scrolls(pList, &CNotifyListCtrl::ListScroll);
    pList->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_FALSE(scrolls.isEmpty());
    EXPECT_GE(scrolls.first().at(0).toInt(), CNotifyListCtrl::kVertical);
}

TEST_F(PrintOptionsTest, ViewCommandStoresTheSettingsOnOk)
{
    CTavopcbDoc doc;
    doc.OnNewDocument();
    CTavopcbView view;
    doc.AddView(&view);
    CViewDialogs dialogs;
    IViewUi* pPrevious = SetViewUi(&dialogs);
    QStringList captions;
    // The runner takes the place of the modal loop: it gets the sheet the command built, changes
    // it and returns its result, so the handler below comes back without waiting for a user.
    dialogs.SetRunner([&](CPropertySheet& sheet) {
        sheet.Prepare();
        captions << sheet.windowTitle();
        // The cast relies on the general page being the first tab.
        auto* pPage = static_cast<CDlgPrint*>(sheet.Tabs()->widget(0));
        pPage->Form().scale200Button->click();
        sheet.accept();
        return sheet.result();
    });
    const auto* pEntry = view.FindCommand(kIdFilePrintSetup);
    ASSERT_NE(pEntry, nullptr);
    pEntry->handler(kIdFilePrintSetup);
    EXPECT_EQ(captions, QStringList{QStringLiteral("Print Options")});
    EXPECT_EQ(m_app.m_printSettings.m_scale, 2.0);
    // Loading into a fresh object shows that the scale was written to the stored settings and not
    // just kept in m_app.
    CPrintSettings reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.m_scale, 2.0);
    // Puts the earlier interface back before the local dialogs object goes out of scope.
    SetViewUi(pPrevious);
    doc.RemoveView(&view);
}

} // namespace
