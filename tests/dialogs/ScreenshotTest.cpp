/*
 * Fills dialogs and property sheets with sample values, saves a picture of each and fails when a
 * visible control sticks out of its window. Each test prepares its own data and hands a sheet to
 * GrabPages, which turns to one tab after another and passes the sheet to Grab; a plain dialog
 * goes to Grab directly.
 */
#include "dialogs/CDlgArc.h"
#include "dialogs/CDlgRect.h"
#include "dialogs/CDlgSaveRuleSet.h"
#include "dialogs/CPrintOptionsSheet.h"
#include "dialogs/CProjectSettingsDlg.h"
#include "document/CTavopcbDoc.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CAppSettings.h"
#include "model/CPrintSettings.h"
#include "model/cArc.h"
#include "model/cNet.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QTabWidget>

namespace {

// Pictures of every dialog, grabbed offscreen, for a look at their layout. Each picture must
// hold the whole dialog: no control reaches past its window.
class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }

    void Grab(QWidget& window, const QString& name)
    {
        const QString path = GrabToPng(window, name);
        const QImage image(path);
        // The picture is read back from disk, so a failed save shows up here. The assertion leaves
        // only this helper; the calling test goes on.
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        for (QWidget* pChild : window.findChildren<QWidget*>()) {
            // Controls on tabs that are not in front count as hidden and are checked when their
            // own tab's turn comes.
            if (!pChild->isVisibleTo(&window))
                continue;
            // A child's position is relative to its parent, so it is mapped to the window first: a
            // box at (5, 5) in a group at (10, 20) is tested at (15, 25).
            const QRect r(pChild->mapTo(&window, QPoint(0, 0)), pChild->size());
            EXPECT_TRUE(window.rect().contains(r))
                << name.toStdString() << ": " << pChild->objectName().toStdString();
        }
    }
    void GrabPages(CPropertySheet& sheet, const QString& name)
    {
        sheet.Prepare();
        for (int i = 0; i < sheet.Tabs()->count(); ++i) {
            sheet.SetActivePage(i);
            // Pages are numbered from 1, so the first tab of "arc" is saved as "arc-1".
            Grab(sheet, QStringLiteral("%1-%2").arg(name).arg(i + 1));
        }
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
};

TEST_F(ScreenshotTest, ProjectSettings)
{
    CTavopcbDoc doc;
    doc.OnNewDocument();
    doc.AddNet(std::make_unique<cNet>(QStringLiteral("GND")));
    ProjectSettingsSheet sheet;
    sheet.m_pages = 7;
    sheet.m_layers.m_mask = doc.GetEnabledLayers();
    sheet.m_boardSize.m_width = 100000;
    sheet.m_boardSize.m_height = 70000;
    sheet.m_designRules.m_enableMask = 0xFFFFFFFF;
    CProjectSettingsDlg dialog;
    dialog.Fill(doc, sheet);
    GrabPages(dialog.Sheet(), QStringLiteral("project-settings"));
    CDlgSaveRuleSet save;
    Grab(save, QStringLiteral("save-rule-set"));
}

TEST_F(ScreenshotTest, ObjectSheets)
{
    cRect box;
    box.SetBox({0, 0, 10000, 5000});
    CDlgRect rect(QStringLiteral("Object Properties"));
    rect.InitFromSelection({&box}, 0, 0, 0, 0x4FE0007F);
    GrabPages(rect.Sheet(), QStringLiteral("rectangle"));
    cArc arc;
    arc.SetBox({0, 0, 10000, 5000});
    // The box has its centre at (5000, 2500), so start and end both lie on its inscribed ellipse,
    // a quarter turn apart.
    arc.SetStart({10000, 2500});
    arc.SetEnd({5000, 5000});
    CDlgArc arcSheet(QStringLiteral("Arc Properties"));
    arcSheet.InitFromSelection({&arc}, 0, 0, 0x4FE0007F);
    GrabPages(arcSheet.Sheet(), QStringLiteral("arc"));
}

TEST_F(ScreenshotTest, PrintOptions)
{
    CPrintOptionsSheet sheet;
    sheet.Fill(CPrintSettings(), 0x4FE0007F);
    GrabPages(sheet.Sheet(), QStringLiteral("print-options"));
}

} // namespace
