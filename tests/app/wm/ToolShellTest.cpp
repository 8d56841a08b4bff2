#include "app/CLayerComboBox.h"
#include "model/cPlane.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "platform/CQtUiServices.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "tests/app/MessageBoxWatch.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/RealInput.h"
#include "tests/common/CaseName.h"
#include "tests/common/ImageCompare.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CPasteTool.h"
#include "view/CTrackTool.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGraphicsView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr std::uint32_t kIdWindowClose = 33206;

// A tool's work in progress on the routed board, started with its keys and the mouse.
enum class Work { route, drag, paste, polygon };

const char* Name(Work work)
{
    switch (work) {
    case Work::route:
        return "route";
    case Work::drag:
        return "drag";
    case Work::paste:
        return "paste";
    case Work::polygon:
        return "polygon";
    }
    return "";
}

class ToolShell : public ToolShellFixture {
protected:
    // Starts the work; the board's bytes and history are those from before the tool started
    // (a paste counts from after the copy).
    void StartWork(Work work, QByteArray& before, std::size_t& history)
    {
        const QPoint rect = At({25000, -24000});
        switch (work) {
        case Work::route:
            before = Bytes();
            history = History().GetCount();
            Key(Qt::Key_T, Qt::ShiftModifier);
            ASSERT_EQ(Tool(), CTrackTool::kId);
            Click(PinAt(m_pU1, 2));
            Click(At({25000, -21000}));
            Move(At({35000, -21000}));
            ASSERT_NE(CTrackTool::Instance().GetTrack(), nullptr);
            break;
        case Work::drag:
            before = Bytes();
            history = History().GetCount();
            DragTo(rect, rect + QPoint(60, 40));
            ASSERT_TRUE(CTool::IsWorkingOn(*m_pView));
            break;
        case Work::paste:
            GetSettings().m_nOptions |= CAppSettings::kOptPlaceAfterPaste;
            Click(rect);
            ASSERT_EQ(m_pView->GetSelection().size(), 1u);
            Key(Qt::Key_C, Qt::ControlModifier);
            before = Bytes();
            history = History().GetCount();
            Key(Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(Tool(), CPasteTool::kId);
            Move(rect + QPoint(80, -30));
            Move(rect + QPoint(120, -60));
            break;
        case Work::polygon:
            before = Bytes();
            history = History().GetCount();
            Key(Qt::Key_L, Qt::ShiftModifier);
            ASSERT_EQ(Tool(), 4);
            Click(At({5000, -5000}));
            Click(At({15000, -5000}));
            Move(At({15000, -9000}));
            ASSERT_TRUE(CTool::IsWorkingOn(*m_pView));
            break;
        }
    }
    QMenu* Menu(const QString& title) const
    {
        for (QAction* pAction : Frame()->menuBar()->actions())
            if (pAction->menu() && pAction->text() == title)
                return pAction->menu();
        return nullptr;
    }
    void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Each tool's work in progress, one case at a time.
class ToolShellWork : public ToolShell, public testing::WithParamInterface<Work> {
protected:
    // Starts the case's work; m_before and m_history keep the board from before it.
    void StartCaseWork() { StartWork(GetParam(), m_before, m_history); }

    QByteArray m_before;
    std::size_t m_history = 0;
};

std::string WorkName(const testing::TestParamInfo<Work>& info)
{
    return Name(info.param);
}

// How the board is closed while a tool works on it, and the names of the ways in that order.
enum class Close { windowMenu, fileMenu, frame, program };
const char* const kCloseNames[] = {"windowMenu", "fileMenu", "frame", "program"};

class ToolShellClose : public ToolShell,
                       public testing::WithParamInterface<std::tuple<Close, Work>> {
protected:
    void CloseBoard(Close close)
    {
        switch (close) {
        case Close::windowMenu:
            Frame()->Commands().Action(kIdWindowClose)->trigger();
            break;
        case Close::fileMenu:
            Frame()->Commands().Action(kIdFileClose)->trigger();
            break;
        case Close::frame:
            ASSERT_NE(BoardWindow(), nullptr);
            BoardWindow()->close();
            break;
        case Close::program:
            Frame()->close();
            break;
        }
        Settle();
    }
};

std::string CloseName(const testing::TestParamInfo<std::tuple<Close, Work>>& info)
{
    const auto [close, work] = info.param;
    return std::string(kCloseNames[static_cast<int>(close)]) + "_" + Name(work);
}

// A drag of the footprint or of the shape.
struct DragCase {
    const char* name;
    bool footprint;
};

class ToolShellDrag : public ToolShell, public testing::WithParamInterface<DragCase> {};

} // namespace

// After Esc the status bar went on asking to click to add the pasted objects.
TEST_P(ToolShellWork, EscEndsTheToolWithTheBoardAsBefore)
{
    const Work work = GetParam();
    CQtUiServices ui;
    ui.SetStatusBar(Frame()->statusBar());
    const CUiServicesScope uiScope(&ui);
    ASSERT_NO_FATAL_FAILURE(StartCaseWork());
    const QString working = Frame()->statusBar()->currentMessage();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), CStringTable::Prompt(57345))
        << "while working: " << working.toStdString();
    if (work == Work::drag)
        Release(At({25000, -24000}) + QPoint(60, 40));
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_FALSE(CTool::IsWorkingOn(*m_pView));
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(History().GetCount(), m_history);
    EXPECT_TRUE(Bytes() == m_before);
    // The pads let go of an abandoned route.
    EXPECT_EQ(Pin(m_pU1, 2)->GetAttachedTracks().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellWork,
                         testing::Values(Work::route, Work::drag, Work::paste, Work::polygon),
                         WorkName);

TEST_F(ToolShell, EscDuringAShapeKeepsItAsSizedAndEscWithoutOneChangesNothing)
{
    const QByteArray before = Bytes();
    Key(Qt::Key_R, Qt::ShiftModifier);
    ASSERT_EQ(Tool(), 1);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_TRUE(Bytes() == before);

    Key(Qt::Key_R, Qt::ShiftModifier);
    DragTo(At({5000, -5000}), At({12000, -9000}));
    ASSERT_EQ(History().GetCount(), 1u);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(History().GetCount(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Bytes() == before);
}

TEST_P(ToolShellClose, ClosingTheBoardDuringAToolEndsTheToolFirstAndStillAsksToSave)
{
    const auto [close, work] = GetParam();
    m_pDoc->SetModifiedFlag(true);
    QByteArray before;
    std::size_t history = 0;
    ASSERT_NO_FATAL_FAILURE(StartWork(work, before, history));
    m_ui.ClearRecord();
    m_ui.AnswerNextMessage(MsgResult::No);
    ASSERT_NO_FATAL_FAILURE(CloseBoard(close));
    ASSERT_FALSE(m_ui.Messages().empty());
    EXPECT_TRUE(m_ui.Messages().front().text.startsWith(QStringLiteral("Save changes")));
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_TRUE(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().empty());
}

// Cancel to "Save changes?" while a tool worked on the board ended the work first (a half-drawn
// polygon was committed). Fixture: the routed board, modified, with each tool's work under way.
TEST_P(ToolShellClose, CancelToTheSaveQuestionLeavesTheToolAtWorkAndTheBoardAsItWas)
{
    const auto [close, work] = GetParam();
    m_pDoc->SetModifiedFlag(true);
    QByteArray before;
    std::size_t history = 0;
    ASSERT_NO_FATAL_FAILURE(StartWork(work, before, history));
    const QByteArray during = Bytes();
    const std::size_t historyDuring = History().GetCount();
    const std::int32_t tool = Tool();
    const bool captured = m_pView->HasCapture();
    m_ui.ClearRecord();
    m_ui.AnswerNextMessage(MsgResult::Cancel);
    ASSERT_NO_FATAL_FAILURE(CloseBoard(close));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.Messages().front().text.startsWith(QStringLiteral("Save changes")));
    ASSERT_EQ(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().size(), 1u);
    EXPECT_EQ(Tool(), tool);
    EXPECT_TRUE(CTool::IsWorkingOn(*m_pView));
    EXPECT_EQ(m_pView->HasCapture(), captured);
    EXPECT_EQ(History().GetCount(), historyDuring);
    EXPECT_TRUE(Bytes() == during);
    // The work goes on: Esc ends it with the board as it was before the tool started.
    Key(Qt::Key_Escape);
    if (work == Work::drag)
        Release(At({25000, -24000}) + QPoint(60, 40));
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_EQ(History().GetCount(), history);
    EXPECT_TRUE(Bytes() == before);
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellClose,
                         testing::Combine(testing::Values(Close::windowMenu, Close::fileMenu,
                                                          Close::frame, Close::program),
                                          testing::Values(Work::route, Work::drag, Work::paste,
                                                          Work::polygon)),
                         CloseName);

// While a tool held the mouse, the program's message boxes got none of it: clicks on the
// buttons of the save question went to the board view (Esc alone answered it), and a click on
// the window's close box became a track corner. Fixture: the routed board, modified, with each
// tool at work, the program's own message boxes, and clicks and keys through the X server.
class ToolShellRealInput : public ToolShellWork {
protected:
    // Window > Close by its keys, and a click on the button of the save question; false when
    // the click did not answer it (the box is then closed as Esc closes it).
    bool CloseAndClick(QMessageBox::StandardButton button)
    {
        bool answered = false;
        const MessageBoxWatch watch(
            [&](const QPointer<QMessageBox>& pBox) {
                EXPECT_TRUE(pBox->text().startsWith(QStringLiteral("Save changes")));
                QAbstractButton* pButton = pBox->button(button);
                RealClickAt(pButton->mapToGlobal(pButton->rect().center()));
                answered = WaitUntil([&] { return !pBox || !pBox->isVisible(); });
                if (!answered)
                    pBox->reject();
            },
            true);
        RealInput({QStringLiteral("key"), QStringLiteral("alt+w")});
        EXPECT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        RealInput({QStringLiteral("key"), QStringLiteral("c")});
        EXPECT_TRUE(WaitUntil([&] { return watch.Seen() && !QApplication::activeModalWidget(); }));
        Settle();
        return answered;
    }
    // The board's state that a click of the tool would change: its bytes, its history and the
    // vertices of the route in progress.
    QByteArray State() const
    {
        const cTrack* pRoute = CTrackTool::Instance().GetTrack();
        return Bytes() + QByteArray::number(qulonglong(History().GetCount())) + ' ' +
               QByteArray::number(pRoute ? pRoute->GetCount() : -1);
    }

    CQtUiServices m_services;
    CUiServicesScope m_servicesScope{&m_services};
};

TEST_P(ToolShellRealInput, TheSaveQuestionTakesTheMouseFromAToolAtWork)
{
    m_pDoc->SetModifiedFlag(true);
    ASSERT_NO_FATAL_FAILURE(StartCaseWork());
    const std::int32_t tool = Tool();
    // The floating paste holds no mouse.
    const bool held = m_pView->HasCapture();
    EXPECT_EQ(held, GetParam() != Work::paste);
    const QByteArray during = State();
    // Cancel: the box goes and the tool takes the mouse again.
    EXPECT_TRUE(CloseAndClick(QMessageBox::Cancel));
    ASSERT_EQ(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().size(), 1u);
    EXPECT_EQ(Tool(), tool);
    EXPECT_EQ(m_pView->HasCapture(), held);
    EXPECT_EQ(QWidget::mouseGrabber(), held ? Viewport() : nullptr);
    EXPECT_TRUE(State() == during);
    // No: the board closes, the tool's work with it.
    EXPECT_TRUE(CloseAndClick(QMessageBox::No));
    EXPECT_TRUE(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().empty());
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellRealInput,
                         testing::Values(Work::route, Work::drag, Work::paste, Work::polygon),
                         WorkName);

class ToolShellClicksOutside : public ToolShellRealInput {};

TEST_P(ToolShellClicksOutside, AreNoBoardPointsAndTheWorkGoesOn)
{
    // The work follows the pointer, and the view scrolls while the pointer is outside it: the
    // work is compared with the pointer on the same board point, reached from beside it, each
    // move waited for, so that the pointer moves even when it is there already and what came
    // before the moves has reached the tool. A move the server gives no event for (one to where
    // the pointer is by then) is made again from a pixel beside it.
    const auto pointTo = [this](CPoint board) {
        const QPoint at = At(board);
        for (const QPoint to : {at + QPoint(4, 4), at}) {
            bool reached = false;
            for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
                for (const QPoint step : {to + QPoint(attempt, 0), to}) {
                    const QPoint global = Viewport()->mapToGlobal(step);
                    RealInput({QStringLiteral("mousemove"), QString::number(global.x()),
                               QString::number(global.y())});
                }
                reached = WaitUntil([&] { return CTool::SharedState().lastDevice == to; });
            }
            ASSERT_TRUE(reached) << "the view never saw the pointer at " << to.x() << ", "
                                 << to.y();
        }
    };
    const auto clickOn = [&](CPoint board) {
        ASSERT_NO_FATAL_FAILURE(pointTo(board));
        RealInput({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(WaitUntil([&] {
            return CTool::SharedState().downPoint == At(board) &&
                   QGuiApplication::mouseButtons() == Qt::NoButton;
        }));
    };
    // The work is begun by keys and clicks through the X server too.
    const bool route = GetParam() == Work::route;
    RealInput(
        {QStringLiteral("key"), route ? QStringLiteral("shift+t") : QStringLiteral("shift+l")});
    ASSERT_TRUE(WaitUntil([&] { return Tool() == (route ? CTrackTool::kId : 4); }));
    ASSERT_NO_FATAL_FAILURE(clickOn(route ? CPoint{kU1X, kRowY - kPinPitch} : CPoint{5000, -5000}));
    ASSERT_NO_FATAL_FAILURE(clickOn({25000, -5000}));
    ASSERT_TRUE(CTool::IsWorkingOn(*m_pView));
    ASSERT_TRUE(m_pView->HasCapture());
    const CPoint spot{35000, -21000};
    ASSERT_NO_FATAL_FAILURE(pointTo(spot));
    const QByteArray during = State();
    const QRect outer = Frame()->frameGeometry();
    const int title = Frame()->geometry().top() - outer.top();
    ASSERT_GT(title, 0) << "the window has no title bar";
    const QPoint closeBox(outer.right() - title / 2 - 2, outer.top() + title / 2);
    QStatusBar* pStatus = Frame()->statusBar();
    for (const QPoint at : {closeBox, pStatus->mapToGlobal(pStatus->rect().center())}) {
        ASSERT_NO_FATAL_FAILURE(RealClickAt(at));
        ASSERT_NO_FATAL_FAILURE(pointTo(spot));
        EXPECT_TRUE(State() == during) << "a click at " << at.x() << ", " << at.y();
        EXPECT_EQ(Tool(), GetParam() == Work::route ? CTrackTool::kId : 4);
        EXPECT_TRUE(Frame()->isVisible());
    }
    // A click in the view is the tool's again.
    ASSERT_NO_FATAL_FAILURE(clickOn(spot));
    EXPECT_FALSE(State() == during);
    Key(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellClicksOutside,
                         testing::Values(Work::route, Work::polygon), WorkName);

TEST_F(ToolShell, EveryToolKeyAndGDoWhatTheirMenuItemsDo)
{
    struct ToolKey {
        int key;
        std::int32_t tool;
    };
    const ToolKey keys[] = {{Qt::Key_R, 1}, {Qt::Key_O, 2}, {Qt::Key_E, 3},
                            {Qt::Key_L, 4}, {Qt::Key_X, 5}, {Qt::Key_T, 6},
                            {Qt::Key_A, 8}, {Qt::Key_D, 9}, {Qt::Key_N, 12}};
    for (const ToolKey& k : keys) {
        SCOPED_TRACE(k.tool);
        Key(k.key, Qt::ShiftModifier);
        EXPECT_EQ(Tool(), k.tool);
        Key(Qt::Key_Escape);
        EXPECT_EQ(Tool(), CTool::kSelectTool);
    }
    const bool snap = m_pView->GetSnapGrid().IsSnapOn();
    Key(Qt::Key_G);
    EXPECT_NE(m_pView->GetSnapGrid().IsSnapOn(), snap);
    QMenu* pEdit = Menu(QStringLiteral("&Edit"));
    ASSERT_NE(pEdit, nullptr);
    Q_EMIT pEdit->aboutToShow();
    for (QAction* pAction : pEdit->actions())
        if (pAction->text() == QStringLiteral("Snap to &Grid\tG")) {
            EXPECT_TRUE(pAction->isEnabled());
            EXPECT_EQ(pAction->isChecked(), !snap);
            pAction->trigger();
        }
    EXPECT_EQ(m_pView->GetSnapGrid().IsSnapOn(), snap);
}

class ToolShellMove : public ToolShellWork {};

TEST_P(ToolShellMove, SelectAllDuringADragOrAPasteMovesOnlyTheirObjects)
{
    const Work work = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartCaseWork());
    const CRect u1 = m_pU1->GetBoundingRect();
    const CRect track = m_pTopTrack->GetBoundingRect();
    Key(Qt::Key_A, Qt::ControlModifier);
    const QPoint end = At({30000, -20000});
    if (work == Work::drag) {
        Move(end, Qt::LeftButton);
        Release(end);
    } else {
        Move(end);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, end);
    }
    EXPECT_EQ(m_pU1->GetBoundingRect(), u1);
    EXPECT_EQ(m_pTopTrack->GetBoundingRect(), track);
    EXPECT_EQ(History().GetCount(), m_history + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Bytes() == m_before);
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellMove, testing::Values(Work::drag, Work::paste),
                         WorkName);

// Set Origin and the layer list, each a document command during the route, the floating
// paste and the polygon.
class ToolShellDocumentCommand : public ToolShellWork {};

TEST_P(ToolShellDocumentCommand, SetOriginDuringAToolEndsItFirstAndUndoTakesBackOnlyIt)
{
    // Set Origin: the tool's work ends (a route is dropped when nothing came of it, as
    // a tool switch finishes it), and the origin click is one step.
    ASSERT_NO_FATAL_FAILURE(StartCaseWork());
    Frame()->Commands().Action(33090)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Tool(), 13);
    EXPECT_EQ(CTrackTool::Instance().GetTrack(), nullptr);
    const QByteArray ended = Bytes();
    const std::size_t count = History().GetCount();
    Move(At({20000, -10000}));
    Click(At({20000, -10000}));
    EXPECT_EQ(History().GetCount(), count + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Bytes() == ended);
    // Delete on an abandoned route's pad, then undo, meets no freed track.
    Click(PinAt(m_pU1, 2));
    Key(Qt::Key_Delete);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Bytes() == ended);
}

TEST_P(ToolShellDocumentCommand, TheLayerListDuringAToolEndsItFirstAndUndoTakesBackOnlyIt)
{
    const Work work = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartCaseWork());
    CLayerComboBox* pCombo = Frame()->GetLayerCombo();
    ASSERT_NE(pCombo, nullptr);
    GetIdleScheduler().RunUntilIdle();
    pCombo->setFocus();
    QCoreApplication::processEvents();
    // During a route the pad lists the track in progress: the board is compared with
    // its state before the route.
    const std::size_t count2 = History().GetCount();
    const QString last = History().GetUndoDescription();
    QTest::keyClick(pCombo, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_FALSE(CTool::IsWorkingOn(*m_pView));
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    if (work == Work::route) {
        EXPECT_EQ(History().GetCount(), m_history);
        EXPECT_TRUE(Bytes() == m_before);
    } else {
        // The floating copy or the polygon stays as it was; the layer change is one step.
        ASSERT_EQ(History().GetCount(), count2 + 1);
        EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("change layer"));
        m_pView->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(History().GetUndoDescription(), last);
    }
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellDocumentCommand,
                         testing::Values(Work::route, Work::paste, Work::polygon), WorkName);

TEST_F(ToolShell, RedoRightAfterUndoIsNeverRefused)
{
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Click(At({25000, -24000}));
        Key(Qt::Key_Delete);
        const QByteArray deleted = Bytes();
        ASSERT_TRUE(History().CanUndo());
        // The Edit menu was looked at: it offered no Redo then.
        QMenu* pEdit = Menu(QStringLiteral("&Edit"));
        ASSERT_NE(pEdit, nullptr);
        Q_EMIT pEdit->aboutToShow();
        // Keys one after the other, with no idle time between them.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Focused(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(Bytes() == deleted);
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}

TEST_F(ToolShell, NoToUnlockingEndsTheDragAndYesLetsItGoOn)
{
    const QPoint rect = At({25000, -24000});
    Click(rect);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    Frame()->Commands().Action(32796)->trigger(); // lock
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_pRect->GetFlags() & cPCBObject::kFlagLocked);
    const QByteArray locked = Bytes();
    const std::size_t history = History().GetCount();
    m_ui.ClearRecord();
    m_ui.AnswerNextMessage(MsgResult::No);
    DragTo(rect, rect + QPoint(80, 40), 6);
    Release(rect + QPoint(80, 40));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_FALSE(CTool::IsWorkingOn(*m_pView));
    EXPECT_EQ(History().GetCount(), history);
    EXPECT_TRUE(Bytes() == locked);

    m_ui.ClearRecord();
    m_ui.AnswerNextMessage(MsgResult::Yes);
    DragTo(rect, rect + QPoint(80, 40), 6);
    EXPECT_TRUE(m_pView->HasCapture());
    Release(rect + QPoint(80, 40));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("move object(s)"));
    EXPECT_FALSE(m_pRect->GetFlags() & cPCBObject::kFlagLocked);
}

TEST_F(ToolShell, DraggingASelectedFootprintByItsPadMovesIt)
{
    const QPoint pad = PinAt(m_pU1, 1);
    Click(pad);
    ASSERT_EQ(m_pView->GetDominantObject(), m_pU1);
    const CRect before = m_pU1->GetBoundingRect().Normalized();
    DragTo(pad, pad + QPoint(60, 30), 6);
    Release(pad + QPoint(60, 30));
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("move object(s)"));
    const cPCBObject* pMoved = m_pView->GetDominantObject();
    ASSERT_NE(pMoved, nullptr);
    const CRect after = pMoved->GetBoundingRect().Normalized();
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_NE(after.left, before.left);
}

TEST_F(ToolShell, HighlightNetMarksTheNetsCopperAndEscClearsIt)
{
    Frame()->Commands().Action(33146)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(Tool(), 14);
    const QPoint on = At({17000, kRowY});
    Move(on);
    Click(on);
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    const auto marked = [](const cPCBObject* p) {
        return (p->GetFlags() & cPCBObject::kFlagDRCError) != 0;
    };
    EXPECT_TRUE(marked(m_pTopTrack));
    EXPECT_TRUE(marked(m_pVia));
    EXPECT_TRUE(marked(m_pBottomTrack));
    EXPECT_FALSE(marked(m_pRect));
    EXPECT_FALSE(marked(Pin(m_pU1, 2)));
    EXPECT_FALSE(marked(Pin(m_pU2, 2)));
    m_pView->repaint();
    m_pView->grab().save(TestOutputPath(QStringLiteral("highlight-net.png")));

    // A click on no copper changes nothing.
    Frame()->Commands().Action(33146)->trigger();
    Click(At({5000, -28000}));
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_TRUE(marked(m_pVia));

    Key(Qt::Key_Escape);
    for (const auto& p : m_pDoc->GetObjects())
        EXPECT_FALSE(marked(p.get()));
}

TEST_P(ToolShellDrag, ADragIsDrawnAsItMovesAndLeavesNothingBehind)
{
    const bool footprint = GetParam().footprint;
    const auto picture = [this] {
        m_pView->viewport()->repaint();
        return m_pView->viewport()->grab().toImage();
    };
    // What the repaints of the changed areas left on the screen is what a repaint of the
    // whole window draws.
    const auto expectNothingLeftBehind = [this, &picture](const QString& when) {
        SCOPED_TRACE(when.toStdString());
        const QImage incremental = picture();
        m_pView->Invalidate();
        const QImage full = picture();
        EXPECT_EQ(DifferingPixels(incremental, full), 0)
            << "left behind: " << KeepPictures(incremental, full, when.toUtf8().constData());
    };
    const QPoint from = footprint ? PinAt(m_pU1, 1) : At({25000, -24000});
    Click(from);
    ASSERT_EQ(m_pView->GetDominantObject(), footprint ? static_cast<cPCBObject*>(m_pU1) : m_pRect);
    QImage last = picture();
    Move(from);
    Press(from);
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        Move(from + QPoint(20 * step, 12 * step), Qt::LeftButton);
        const QImage now = picture();
        if (step > 1) { // the first step stays within the drag threshold
            EXPECT_GT(DifferingPixels(now, last), 0);
        }
        last = now;
        if (step == 3 && footprint)
            now.save(TestOutputPath(QStringLiteral("drag-in-progress.png")));
    }
    Release(from + QPoint(100, 60));
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("move object(s)"));
    const QString kind = footprint ? QStringLiteral("footprint") : QStringLiteral("shape");
    expectNothingLeftBehind(kind + QStringLiteral("-drop"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    expectNothingLeftBehind(kind + QStringLiteral("-undo"));
    // The board fits the window's height: the wheel scrolls sideways, towards the left.
    const QImage unscrolled = picture();
    const QPoint centre = Viewport()->rect().center();
    QWheelEvent wheel(centre, Viewport()->mapToGlobal(centre), {}, {120, 0}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_GT(DifferingPixels(picture(), unscrolled), 0) << "the wheel scrolled nothing";
    expectNothingLeftBehind(kind + QStringLiteral("-scroll"));
}

INSTANTIATE_TEST_SUITE_P(ToolShell, ToolShellDrag,
                         testing::Values(DragCase{"footprint", true}, DragCase{"shape", false}),
                         CaseName());

TEST_F(ToolShell, RouteAndFloatingPastePictures)
{
    Key(Qt::Key_T, Qt::ShiftModifier);
    Click(PinAt(m_pU1, 2));
    Click(At({25000, -21000}));
    Move(At({35000, -21000}));
    m_pView->viewport()->repaint();
    m_pView->viewport()->grab().save(TestOutputPath(QStringLiteral("route-in-progress.png")));
    Key(Qt::Key_Escape);
    GetSettings().m_nOptions |= CAppSettings::kOptPlaceAfterPaste;
    Click(PinAt(m_pU2, 2));
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Move(At({30000, -8000}));
    Move(At({32000, -9000}));
    m_pView->viewport()->repaint();
    Frame()->grab().save(TestOutputPath(QStringLiteral("floating-paste.png")));
    EXPECT_EQ(Tool(), CPasteTool::kId);
    Key(Qt::Key_Escape);
}

TEST_F(ToolShell, WithNoBoardOpenThePrintButtonsAreDisabled)
{
    Settle();
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(Frame()->Commands().Action(kIdFilePrint)->isEnabled());
    Frame()->Commands().Action(kIdWindowClose)->trigger();
    Settle();
    GetIdleScheduler().RunUntilIdle();
    Frame()->grab().save(TestOutputPath(QStringLiteral("no-board.png")));
    // About stays: it needs no board.
    EXPECT_TRUE(Frame()->Commands().Action(kIdAppAbout)->isEnabled());
    for (const std::uint32_t id : {kIdFilePrint, kIdFilePrintPreview}) {
        SCOPED_TRACE(id);
        QAction* pAction = Frame()->Commands().Action(id);
        EXPECT_FALSE(pAction->isEnabled());
        for (QToolBar* pBar : Frame()->findChildren<QToolBar*>()) {
            if (QWidget* pButton = pBar->widgetForAction(pAction)) {
                EXPECT_FALSE(pButton->isEnabled());
            }
        }
    }
}

TEST_F(ToolShell, PrintPreviewAtFitDropsNoThinLine)
{
    int shown = 0;
    // Once the preview is shown, however long that takes, its pages are looked at and it is
    // closed; without one the watch gives up.
    QTimer watch;
    QDeadlineTimer deadline(20000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pPreview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        QGraphicsView* pPages = pPreview ? pPreview->findChild<QGraphicsView*>() : nullptr;
        if (!pPages || !pPages->isVisible()) {
            if (deadline.hasExpired()) {
                watch.stop();
                ADD_FAILURE() << "the print preview never showed its pages";
                if (QWidget* pModal = QApplication::activeModalWidget())
                    pModal->close();
            }
            return;
        }
        watch.stop();
        pPreview->resize(900, 700);
        QCoreApplication::processEvents();
        const auto inked = [pPages] {
            pPages->viewport()->repaint();
            const QImage page = pPages->viewport()->grab().toImage();
            int n = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    n += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
            return n;
        };
        pPreview->grab().save(TestOutputPath(QStringLiteral("print-preview-fit.png")));
        const int smooth = inked();
        pPages->setRenderHint(QPainter::Antialiasing, false);
        const int plain = inked();
        // Drawn faint where they are thinner than a pixel, the lines keep at least the ink
        // that whole pixels give them.
        EXPECT_GT(smooth, 0);
        EXPECT_GE(smooth, plain);
        shown = smooth;
        pPreview->reject();
    });
    watch.start(20);
    Frame()->Commands().Action(kIdFilePrintPreview)->trigger();
    EXPECT_GT(shown, 0);
}

TEST_F(ToolShell, AlignPadsDuringAPasteInTheFootprintEditorEndsThePasteFirst)
{
    GetSettings().m_nOptions |= CAppSettings::kOptPlaceAfterPaste;
    Click(PinAt(m_pU1, 1));
    ASSERT_EQ(m_pView->GetDominantObject(), m_pU1);
    Frame()->Commands().Action(33086)->trigger(); // Edit Footprint
    QCoreApplication::processEvents();
    GetIdleScheduler().RunUntilIdle();
    auto* pEditView = dynamic_cast<CFootPrintView*>(Frame()->GetActiveView());
    ASSERT_NE(pEditView, nullptr);
    m_pView = pEditView;
    m_pView->OnViewBoard();
    m_pView->setFocus();
    QCoreApplication::processEvents();
    CTavopcbDoc* pEditor = m_pView->GetDocument();
    ASSERT_NE(pEditor, nullptr);
    const cPad* pPad = nullptr;
    for (const auto& p : pEditor->GetObjects())
        if (p->GetType() == cPCBObject::kTypePad)
            pPad = static_cast<const cPad*>(p.get());
    ASSERT_NE(pPad, nullptr);
    const QPoint pad = At(pPad->GetCenter());
    Click(pad);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Tool(), CPasteTool::kId);
    Move(pad + QPoint(37, 23));
    CCommandHistory& history = pEditor->GetHistory();
    const QString pasted = history.GetUndoDescription();
    const std::size_t count = history.GetCount();
    Frame()->Commands().Action(CFootPrintView::kIdAlignPadsToGrid)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Tool(), CTool::kSelectTool);
    EXPECT_FALSE(CTool::IsWorkingOn(*m_pView));
    ASSERT_EQ(history.GetCount(), count + 1);
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("align pads to grid"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(history.GetUndoDescription(), pasted);
    EXPECT_EQ(pEditor->GetObjectCount(), 3u); // the pasted pad stays where it was placed
}

// A click on a track lying on a hatched power plane picked the plane, and Delete removed the
// plane. Fixture: the routed board under a Top plane that comes first in the board's list.
TEST_F(ToolShell, ACopperObjectOnAPowerPlaneIsPickedBeforeThePlane)
{
    auto pNewPlane = std::make_unique<cPlane>();
    pNewPlane->SetLayer(kLayerTop);
    const CPoint ring[4] = {{2000, -28000}, {48000, -28000}, {48000, -2000}, {2000, -2000}};
    pNewPlane->SetPoints(ring);
    pNewPlane->RecalcBounds(nullptr);
    cPCBObject* pPlane = m_pDoc->AddObject(std::move(pNewPlane), CTavopcbDoc::kSetDocument);
    const std::vector<std::size_t> head{0};
    m_pDoc->AddObjects(m_pDoc->RemoveObjects({pPlane}, 0), CTavopcbDoc::kSetDocument, &head);
    ASSERT_EQ(m_pDoc->GetObjects().front().get(), pPlane);
    m_pView->SetViewFlags((m_pView->GetViewFlags() & ~CTavopcbView::kViewPlanesMask) |
                          CTavopcbView::kViewPlanesHatched);
    const struct {
        const char* name;
        QPoint at;
        const cPCBObject* pPicked;
    } cases[] = {
        {"top track", At({17000, kRowY}), m_pTopTrack},
        {"bottom track", At({33000, kRowY}), m_pBottomTrack},
        {"footprint pad", PinAt(m_pU1, 2), m_pU1},
        {"bare plane", At({6000, -25000}), pPlane},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.at);
        EXPECT_EQ(m_pView->GetSelection(),
                  std::vector<cPCBObject*>{const_cast<cPCBObject*>(c.pPicked)});
    }
    Click(At({17000, kRowY}));
    Key(Qt::Key_Delete);
    EXPECT_TRUE(m_pDoc->Contains(pPlane));
    EXPECT_FALSE(m_pDoc->Contains(m_pTopTrack));
}

// The view scrolled by itself whenever the extents changed (a hole deleted at their edge, a
// rotation or a paste reaching past them), so the next click hit another object. Fixture: the
// routed board with a hole left of the outline and a strip under its top edge, zoomed out so
// that the window shows more than the extents.
TEST_F(ToolShell, TheViewStaysStillWhileTheExtentsChange)
{
    cPCBObject* pHole = m_pDoc->AddObject(
        MakePad(cPad::kHoleOnly, PadShape::kRound, -8000, -15000, 1500, 1500, 1500),
        CTavopcbDoc::kSetDocument);
    auto pStrip = std::make_unique<cRect>();
    pStrip->SetLayer(kLayerTopOverlay);
    pStrip->SetBox({38000, -1500, 48000, -500});
    cPCBObject* pStripObject = m_pDoc->AddObject(std::move(pStrip), CTavopcbDoc::kSetDocument);
    m_pDoc->RecalcExtents();
    GetSettings().m_nOptions |= CAppSettings::kOptPlaceAfterPaste;
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    const QPoint probe(Viewport()->width() / 2, Viewport()->height() / 2);
    const CPoint under = m_pView->DeviceToBoard(CPoint{probe.x(), probe.y()});
    // Still to within the pixel that a grown scroll area may round the picture by.
    const std::int32_t pixel =
        (m_pView->DeviceToBoard(CPoint{probe.x() + 10, probe.y()}).x - under.x + 9) / 10;
    auto expectStill = [&](const char* step) {
        SCOPED_TRACE(step);
        const CPoint now = m_pView->DeviceToBoard(CPoint{probe.x(), probe.y()});
        EXPECT_LE(std::abs(now.x - under.x), pixel);
        EXPECT_LE(std::abs(now.y - under.y), pixel);
    };

    Click(At({43000, -1000}));
    ASSERT_EQ(m_pView->GetSelection(), std::vector<cPCBObject*>{pStripObject});
    Key(Qt::Key_Space);
    ASSERT_GE(m_pDoc->GetExtents().Normalized().bottom, 4000);
    expectStill("rotated past the top edge");

    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Tool(), CPasteTool::kId);
    Move(QPoint(probe.x(), 3));
    Click(QPoint(probe.x(), 3));
    ASSERT_GE(m_pDoc->GetExtents().Normalized().bottom, 8000);
    expectStill("placed past the top edge");
    Key(Qt::Key_Escape);
    expectStill("paste ended");

    Click(At({-8000, -15000}));
    ASSERT_EQ(m_pView->GetSelection(), std::vector<cPCBObject*>{pHole});
    Key(Qt::Key_Delete);
    ASSERT_GT(m_pDoc->GetExtents().Normalized().left, -5000);
    expectStill("hole deleted");
}
