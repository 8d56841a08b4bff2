#include "app/CAppShell.h"
#include "app/CDRCPane.h"
#include "app/CDRCReportEdit.h"
#include "app/CMainFrame.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "app/CTavopcbApp.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CDlgDRCProgress.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgDRCProgress.h"
#include "document/CDRCProgress.h"
#include "document/CTavopcbDoc.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CDRCErrorList.h"
#include "model/cCompData.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocTemplate.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PadTestSupport.h"
#include "view/CTavopcbView.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr std::uint32_t kIdZoomToError = 33142;

// The program with real boards, board views and view dialogs, and a board holding three
// clearance errors: pairs of pads 1.2 mm apart (0.2 mm of gap under a 0.4 mm clearance), one
// pair far from the others.
class DRCPage : public AppShellFixture {
protected:
    void SetUp() override
    {
        CDocumentKinds kinds = BoardKinds();
        kinds.pViewUi = &m_viewDialogs;
        kinds.projectSettings = [this](CTavopcbDoc&, ProjectSettingsSheet& sheet) {
            m_settingsPages = sheet.m_pages;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
        m_pBoard = FirstBoard();
        ASSERT_NE(m_pBoard, nullptr);
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pPage = Frame()->GetWorkspaceBar()->GetDRCPage();
        ASSERT_NE(m_pPage, nullptr);

        m_pBoard->SetOutlineRect({0, 0, 100000, 80000});
        DesignRuleValues rules = m_pBoard->GetDesignRules();
        rules.Value(DesignRule::kPadToPad) = 300;
        rules.Value(DesignRule::kClearance) = 400;
        m_pBoard->SetDesignRules(rules);
        for (const CPoint at : {CPoint{20000, 20000}, CPoint{26000, 20000}, CPoint{80000, 60000}}) {
            for (const std::int32_t dx : {0, 1200}) {
                auto pad =
                    MakePad(cPad::kThroughHole, PadShape::kRound, at.x + dx, at.y, 1000, 1000, 500);
                m_pads.push_back(pad.get());
                m_pBoard->AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
            }
        }
    }
    CDRCReportEdit& Report() const { return *m_pPage->GetReport(); }
    QStringList ReportLines() const
    {
        QStringList lines = Report().toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }
    QString Output() const { return Frame()->GetOutputBar()->GetEdit()->toPlainText(); }
    // A viewport point inside the report's line.
    QPoint PointOnLine(int line, int column = 3) const
    {
        QTextCursor cursor(Report().document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return Report().cursorRect(cursor).center();
    }
    // The board point at the middle of the view's window.
    CPoint ViewCentre() const
    {
        const QSize size = m_pView->viewport()->size();
        return m_pView->DeviceToBoard({size.width() / 2, size.height() / 2});
    }
    bool Marked(const cPCBObject* pObject) const
    {
        return (pObject->GetFlags() & cPCBObject::kFlagDRCError) != 0;
    }

    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CViewDialogs m_viewDialogs;
    CTavopcbDoc* m_pBoard = nullptr;
    CTavopcbView* m_pView = nullptr;
    CDRCPane* m_pPage = nullptr;
    std::vector<cPad*> m_pads;
    std::optional<std::uint32_t> m_settingsPages;
};

TEST_F(DRCPage, CheckNowFillsTheReportWithOneLinePerErrorAndShowsThePage)
{
    auto* pTabs = Frame()->GetWorkspaceBar()->GetTabControl();
    EXPECT_EQ(pTabs->tabText(pTabs->indexOf(m_pPage)), QStringLiteral("DRC"));
    QTest::mouseClick(m_pPage->findChild<QPushButton*>(QStringLiteral("checkNowButton")),
                      Qt::LeftButton);

    CDRCErrorList& errors = m_pBoard->GetErrorList();
    ASSERT_EQ(errors.GetCount(), 3u) << ReportLines().join(QLatin1Char('|')).toStdString();
    QStringList expected;
    for (auto pos = errors.GetHeadPosition(); pos != CDRCErrorList::kEnd;)
        expected << errors.GetNextText(pos);
    EXPECT_EQ(ReportLines(), expected);
    EXPECT_EQ(pTabs->currentWidget(), m_pPage);
    EXPECT_EQ(m_pPage->GetShownDocument(), m_pBoard);
    EXPECT_TRUE(Output().contains(QStringLiteral("Beginning design rule check...")));
    EXPECT_TRUE(Output().contains(QStringLiteral("Design rule check complete.\n3 error(s) found.")))
        << Output().toStdString();
    for (const cPad* pPad : m_pads)
        EXPECT_TRUE(Marked(pPad));

    Frame()->resize(1000, 700);
    QCoreApplication::processEvents();
    Frame()->GetWorkspaceBar()->grab().save(TestOutputPath(QStringLiteral("drc-page.png")));
    // Copy takes the whole report, whichever line is selected.
    m_pPage->OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text().split(QLatin1Char('\n')).mid(0, 3), expected);
}

// A double click anywhere on a line zooms to that line's error: its objects alone are marked
// and come to the middle of the view; the line is selected.
TEST_F(DRCPage, DoubleClickOnALineZoomsTheViewToThatError)
{
    GetCommandRouter().SendCommand(33098);
    ASSERT_EQ(m_pBoard->GetErrorList().GetCount(), 3u);
    const CDRCError& third = m_pBoard->GetErrorList().GetAt(2);
    const double zoomBefore = m_pView->GetZoom();

    QTest::mouseDClick(Report().viewport(), Qt::LeftButton, Qt::NoModifier, PointOnLine(2, 10));
    const CPoint centre = ViewCentre();
    EXPECT_NEAR(centre.x, 80600, 1500);
    EXPECT_NEAR(centre.y, 60000, 1500);
    EXPECT_NE(m_pView->GetZoom(), zoomBefore);
    EXPECT_TRUE(Marked(third.GetObjectA()));
    EXPECT_TRUE(Marked(third.GetObjectB()));
    EXPECT_FALSE(Marked(m_pads[0]));
    // The whole line, up to the start of the next.
    EXPECT_EQ(Report().textCursor().selectedText(),
              Report().document()->findBlockByNumber(2).text() + QChar(QChar::ParagraphSeparator));

    // The first character of a line belongs to that line.
    QTest::mouseDClick(Report().viewport(), Qt::LeftButton, Qt::NoModifier, PointOnLine(0, 0));
    EXPECT_NEAR(ViewCentre().x, 20600, 1500);
    EXPECT_FALSE(Marked(third.GetObjectA()));
    // Below the last line there is no error: the marks go and the view stays.
    const double zoom = m_pView->GetZoom();
    QTest::mouseDClick(Report().viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(5, Report().viewport()->height() - 3));
    EXPECT_EQ(m_pView->GetZoom(), zoom);
    for (const cPad* pPad : m_pads)
        EXPECT_FALSE(Marked(pPad));
}

// The menu's Zoom to Error uses the line last right-clicked, not the last double-clicked,
// and is disabled once that error's objects are gone.
TEST_F(DRCPage, ZoomToErrorFollowsTheRightClickedLineWhileItsErrorExists)
{
    m_pPage->OnCheckNow();
    ASSERT_EQ(m_pBoard->GetErrorList().GetCount(), 3u);
    EXPECT_FALSE(GetCommandRouter().UpdateCommand(kIdZoomToError).m_enabled.value_or(true));

    QStringList items;
    std::vector<bool> enabled;
    m_pPage->SetMenuRunner([&](QMenu& menu, QPoint) -> std::uint32_t {
        items.clear();
        enabled.clear();
        for (const QAction* pAction : menu.actions()) {
            items << pAction->text();
            enabled.push_back(pAction->isEnabled());
        }
        return 0;
    });
    QTest::mouseClick(Report().viewport(), Qt::RightButton, Qt::NoModifier, PointOnLine(2));
    EXPECT_EQ(items, QStringList({"&Copy", "&Zoom to Error", "&Check Now", "DRC &Options..."}));
    EXPECT_EQ(enabled, std::vector<bool>({true, true, true, true}));
    EXPECT_EQ(m_pPage->GetLastClickedError(), 2);
    QTest::mouseDClick(Report().viewport(), Qt::LeftButton, Qt::NoModifier, PointOnLine(0));
    EXPECT_EQ(m_pPage->GetLastClickedError(), 2);

    m_pPage->SetMenuRunner([](QMenu&, QPoint) -> std::uint32_t { return kIdZoomToError; });
    QTest::mouseClick(Report().viewport(), Qt::RightButton, Qt::NoModifier, PointOnLine(2));
    EXPECT_NEAR(ViewCentre().x, 80600, 1500);
    EXPECT_TRUE(Marked(m_pads[4]));

    // The right-clicked error's pads leave the board: nothing left to zoom to.
    std::vector<cPCBObject*> gone{m_pads[4], m_pads[5]};
    auto removed = m_pBoard->RemoveObjects(gone, 0);
    EXPECT_FALSE(GetCommandRouter().UpdateCommand(kIdZoomToError).m_enabled.value_or(true));
}

TEST_F(DRCPage, OptionsOpensTheDesignRulesAloneAndNothingWithoutABoardView)
{
    QTest::mouseClick(m_pPage->findChild<QPushButton*>(QStringLiteral("optionsButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(m_settingsPages.has_value());
    EXPECT_EQ(*m_settingsPages, ProjectSettingsSheet::kDesignRulesPage);

    m_settingsPages.reset();
    m_app->GetDocManager().CloseAllDocuments();
    QCoreApplication::processEvents();
    m_pPage->OnOptions();
    EXPECT_FALSE(m_settingsPages.has_value());
    // The idle call finds no active board: the report empties.
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(m_pPage->GetShownDocument(), nullptr);
    EXPECT_TRUE(Report().toPlainText().isEmpty());
}

// Stop in the middle of a run: the errors found so far are listed and marked, and the run
// ends without the completion line or the comparison with the component list.
TEST_F(DRCPage, StopEndsARunWithTheErrorsFoundSoFar)
{
    m_viewDialogs.SetDRCProgressRunner([](CDlgDRCProgress& dlg) {
        // The first pair's pads are checked (one error), then Stop is pressed.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(dlg.GetProgress()->Step());
        dlg.show();
        QTest::mouseClick(dlg.Form().stopButton, Qt::LeftButton);
        dlg.RunModalLoop();
    });
    m_pBoard->AddComponent(std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
    m_pView->OnDesignRuleCheck();
    ASSERT_EQ(m_pBoard->GetErrorList().GetCount(), 1u);
    EXPECT_EQ(ReportLines().size(), 1);
    EXPECT_TRUE(Marked(m_pads[0]));
    EXPECT_TRUE(Marked(m_pads[1]));
    EXPECT_FALSE(Output().contains(QStringLiteral("Design rule check complete.")));
    EXPECT_TRUE(Output().endsWith(QStringLiteral("1 error(s) found.\n"))) << Output().toStdString();
}

// The report follows the active board at the next idle call: another board shows its own
// (empty) list, and coming back shows the first board's errors again.
TEST_F(DRCPage, SwitchingBoardsRefillsTheReportAtTheNextIdleCall)
{
    m_pPage->OnCheckNow();
    ASSERT_EQ(ReportLines().size(), 3);
    m_app->OnFileNew();
    QCoreApplication::processEvents();
    auto* pOther = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
    ASSERT_NE(pOther, nullptr);
    ASSERT_NE(pOther, m_pView);
    EXPECT_EQ(ReportLines().size(), 3); // until the pages get their idle turn
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(m_pPage->GetShownDocument(), pOther->GetDocument());
    EXPECT_TRUE(ReportLines().isEmpty());

    for (QMdiSubWindow* pChild : Frame()->MdiArea()->subWindowList())
        if (pChild->isAncestorOf(m_pView))
            Frame()->MdiArea()->setActiveSubWindow(pChild);
    QCoreApplication::processEvents();
    ASSERT_EQ(Frame()->GetActiveView(), m_pView);
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(ReportLines().size(), 3);
}

} // namespace
