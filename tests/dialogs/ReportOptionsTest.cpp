/*
 * Works the report options dialog and the two route pages through their own controls and checks
 * what they show and what they store. Dialog data travels in a fixed order: a test sets the public
 * members, OnInitDialog carries them into the controls, and an accepted OK writes the controls
 * back into the members. File pickers and messages go to the scripted services installed by the
 * fixture, so a test queues an answer before the click that needs it and reads back what was
 * asked.
 */
#include "dialogs/CDlgReportOptions.h"
#include "dialogs/CDlgRouteLayers.h"
#include "dialogs/CDlgRouteNets.h"
#include "dialogs/ui_CDlgReportOptions.h"
#include "dialogs/ui_CDlgRouteLayers.h"
#include "dialogs/ui_CDlgRouteNets.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ReportOptionsTest : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }
    CScriptedUiServices m_ui;
    // Declared after m_ui because it points at it: members are destroyed in reverse order, so the
    // scope ends while the services still exist.
    CUiServicesScope m_scope{&m_ui};
};

TEST_F(ReportOptionsTest, EachModeShowsItsCaptionAndChoice)
{
    // The same dialog serves both reports: 0 gives pick and place, 1 gives solder paste.
    for (const int paste : {0, 1}) {
        SCOPED_TRACE(paste);
        CDlgReportOptions dlg;
        dlg.m_solderPaste = paste;
        dlg.m_fileName =
            paste ? QStringLiteral("/boards/amp.spt") : QStringLiteral("/boards/amp.pck");
        // Side 2 must come out as the bottom radio and unit 1 as the "mil" entry, both checked
        // below.
        dlg.m_side = 2;
        dlg.m_units = 1;
        dlg.m_comma = 1;
        dlg.m_smdOnly = !paste;
        dlg.m_mirror = paste;
        dlg.OnInitDialog();
        Ui::CDlgReportOptions& ui = dlg.Form();
        EXPECT_EQ(dlg.windowTitle(), paste ? QStringLiteral("Solder Paste Locations Report")
                                           : QStringLiteral("Pick and Place Report"));
        EXPECT_EQ(ui.sidesGroup->title(), paste ? QStringLiteral("Report Pads On...")
                                                : QStringLiteral("Report Components On..."));
        // The dialog has not been shown yet, so isVisible would be false for both boxes;
        // isVisibleTo tells whether the box would appear along with the dialog. Mirror belongs to
        // solder paste only, SMD only to pick and place only.
        EXPECT_EQ(ui.mirrorCheck->isVisibleTo(&dlg), bool(paste));
        EXPECT_EQ(ui.smdOnlyCheck->isVisibleTo(&dlg), !paste);
        EXPECT_TRUE(ui.bottomSideRadio->isChecked());
        EXPECT_EQ(ui.unitsCombo->currentText(), QStringLiteral("mil"));
        EXPECT_TRUE(ui.commaCheck->isChecked());
        EXPECT_EQ(ui.fileNameEdit->text(), dlg.m_fileName);
        GrabToPng(dlg, paste ? QStringLiteral("report-options-solder-paste")
                             : QStringLiteral("report-options-pick-and-place"));
    }
}

TEST_F(ReportOptionsTest, OkReadsTheControlsAndBrowsePutsTheChosenFileIn)
{
    CDlgReportOptions dlg;
    dlg.m_solderPaste = 1;
    dlg.m_fileName = QStringLiteral("/boards/amp.spt");
    dlg.m_side = 0;
    dlg.m_units = 0;
    dlg.OnInitDialog();
    dlg.show();
    Ui::CDlgReportOptions& ui = dlg.Form();
    // The answer is queued first because the click on Browse asks for the file at once.
    m_ui.AnswerNextFileDialog(QStringLiteral("/other/amp-bottom.spb"));
    QTest::mouseClick(ui.browseButton, Qt::LeftButton);
    // Fatal on failure, since front() on an empty list is undefined.
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    const FileDialogRequest& asked = m_ui.FileDialogs().front();
    EXPECT_EQ(asked.defaultExt, QStringLiteral("spt"));
    EXPECT_EQ(asked.filter, QStringLiteral("Solder Paste Top (*.spt)|*.spt|Solder Paste Bottom "
                                           "(*.spb)|*.spb|All Files (*.*)|*.*||"));
    // The picker starts in the folder of the current name: /boards/amp.spt gives /boards.
    EXPECT_EQ(asked.initialDir, QStringLiteral("/boards"));
    EXPECT_FALSE(asked.overwritePrompt);
    EXPECT_EQ(ui.fileNameEdit->text(), QStringLiteral("/other/amp-bottom.spb"));

    // Side starts at 0 and this click must turn it into 1. Mirror and comma were left at their
    // defaults, and one click on each must store 1.
    QTest::mouseClick(ui.topSideRadio, Qt::LeftButton);
    QTest::mouseClick(ui.mirrorCheck, Qt::LeftButton);
    QTest::mouseClick(ui.commaCheck, Qt::LeftButton);
    ui.unitsCombo->setCurrentIndex(2);
    QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_fileName, QStringLiteral("/other/amp-bottom.spb"));
    EXPECT_EQ(dlg.m_side, 1);
    EXPECT_EQ(dlg.m_mirror, 1);
    EXPECT_EQ(dlg.m_comma, 1);
    EXPECT_EQ(dlg.m_units, 2);
}

TEST_F(ReportOptionsTest, TooLongAFileNameKeepsTheDialogOpen)
{
    CDlgReportOptions dlg;
    // One slash and 300 letters make a name of 301 characters.
    dlg.m_fileName = QStringLiteral("/") + QString(300, QLatin1Char('a'));
    dlg.m_side = 0;
    dlg.m_units = 0;
    dlg.OnInitDialog();
    dlg.show();
    // A longer name given by the program is shown whole (not cut to another file's name) and
    // refused on OK.
    EXPECT_EQ(dlg.Form().fileNameEdit->text(), dlg.m_fileName);
    // A refused accept returns with the dialog still open and exactly one message raised.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(ReportOptionsTest, RoutePagesOfferNetsLayersAndAPlanesNetOnlyForPlanes)
{
    CDlgRouteNets nets;
    EXPECT_EQ(nets.Caption(), QStringLiteral("Nets"));
    EXPECT_EQ(nets.Form().allButton->text(), QStringLiteral("All"));
    CDlgRouteLayers layers;
    EXPECT_EQ(layers.Caption(), QStringLiteral("Layers"));
    // The page fills its controls here, so the combo is read only afterwards.
    layers.EnsureInitialised();
    QComboBox* type = layers.Form().routingTypeCombo;
    // Fatal on failure, because item 4 is read next.
    ASSERT_EQ(type->count(), 5);
    EXPECT_EQ(type->itemText(4), QStringLiteral("Power Plane"));
    EXPECT_EQ(type->currentIndex(), CDlgRouteLayers::kSignal);
    EXPECT_FALSE(layers.Form().netNameCombo->isEnabled());
    // A change of index made in code also emits the combo's signal, so the net list follows it
    // just as it follows a user's choice: enabled for a power plane, disabled again for no
    // routing.
    type->setCurrentIndex(CDlgRouteLayers::kPowerPlane);
    EXPECT_TRUE(layers.Form().netNameCombo->isEnabled());
    type->setCurrentIndex(CDlgRouteLayers::kNoRoute);
    EXPECT_FALSE(layers.Form().netNameCombo->isEnabled());
    // Leaving the page stores its controls in the members; true means the page lets go. No net was
    // picked, so m_netName is -1.
    EXPECT_TRUE(layers.OnKillActive());
    EXPECT_EQ(layers.m_routingType, CDlgRouteLayers::kNoRoute);
    EXPECT_EQ(layers.m_netName, -1);
    GrabToPng(nets, QStringLiteral("route-nets"));
    GrabToPng(layers, QStringLiteral("route-layers"));
}

} // namespace
