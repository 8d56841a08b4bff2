/*
 * Drives the toolbar drop-downs, the grid and pad dialogs and the bitmap menus with synthesized
 * input, then checks the settings, board and pictures that result. An open drop-down or modal
 * dialog runs its own event loop, so a test queues the user's actions first and they run inside
 * that loop. Refusals are recorded by a scripted UI service; they may arrive later than the key
 * that caused them, so follow-up actions poll for them. Idle passes are run by hand where button
 * faces or enabled states must catch up with the application.
 */
#include "app/CAppShell.h"
#include "app/CAppToolUi.h"
#include "app/CGridButton.h"
#include "app/CMainFrame.h"
#include "app/CPadButton.h"
#include "app/CPopupFrame.h"
#include "app/CTavopcbApp.h"
#include "app/CTrackButton.h"
#include "app/CUndoDropButton.h"
#include "app/CUndoListBox.h"
#include "app/CUndoListDlg.h"
#include "app/CUndoListPopup.h"
#include "dialogs/CBitmapMenu.h"
#include "dialogs/CDlgGridPopup.h"
#include "dialogs/CDlgPadPopup.h"
#include "dialogs/CDlgPagePad.h"
#include "dialogs/CDlgSnapGrid.h"
#include "dialogs/CDlgTrackPopup.h"
#include "dialogs/CGridSpacingFields.h"
#include "dialogs/CHotTrackedButton.h"
#include "dialogs/CPagePadPP.h"
#include "dialogs/CPropertySheet.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CDlgGridPopup.h"
#include "dialogs/ui_CDlgPadPopup.h"
#include "dialogs/ui_CDlgPagePad.h"
#include "dialogs/ui_CDlgSnapGrid.h"
#include "dialogs/ui_CDlgTrackPopup.h"
#include "dialogs/ui_CPagePadPP.h"
#include "document/CTavopcbDoc.h"
#include "model/DisplayUnits.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "platform/CArchive.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "platform/CProfile.h"
#include "platform/CScriptedUiServices.h"
#include "resources/ToolBitmaps.h"
#include "tests/app/AppShellFixture.h"
#include "tests/app/PopupTestSupport.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CPasteTool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSettings = QStringLiteral("Settings");

// Runs the drop-down with the user's actions done inside its tracking loop.
void WithPopup(const std::function<void()>& user, const std::function<void()>& open)
{
    bool ran = false;
    // Queued before open(), which returns once the drop-down has closed; the timer then fires
    // inside the tracking loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        user();
    });
    // A drop-down the test failed to close ends as when the application is left; long enough
    // for a loaded machine running the sanitizer build.
    QTimer guard;
    // Clearing the flag ends the tracking loop, so a stuck drop-down gives a failure instead of
    // hanging the run. The timer is a local and stops when this function returns, so it can't cut
    // short a later drop-down.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the drop-down stayed open";
        g_bTrackingPopup = false;
    });
    guard.start(20000);
    open();
    // Gives the queued actions a turn if open() returned without running a loop, while ran and
    // user still exist for the lambda's references.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(g_bTrackingPopup);
}

// One click of the left button, never taken for the second half of a double click.
void Click(QWidget* pWidget, QPoint point)
{
    const QPointF global = pWidget->mapToGlobal(QPointF(point));
    // Sent straight to the widget with its type already chosen. Double clicks are made from
    // window-system input, which this path skips, so two quick calls stay two presses.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &release);
}

std::int32_t Setting(const char* entry)
{
    // The fallback -12345 stands for an entry that was not written, which a test can thus tell
    // from a stored 0.
    return CProfile::GetInt(kSettings, QString::fromLatin1(entry), -12345);
}

class Popups : public AppShellFixture {
protected:
    void SetUp() override
    {
        // Start() may fail with a fatal assertion of its own, which would merely return from
        // Start(); this stops SetUp before m_app is used.
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        GetIdleScheduler().RunUntilIdle();
        m_pView = dynamic_cast<CTavopcbView*>(m_app->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }
    CTavopcbDoc* Board() const { return m_pView->GetDocument(); }
    // Saves through the document's own save code, so two board states can be compared byte for
    // byte. Calls write to the same file; keep the returned bytes, not the path.
    QByteArray BoardBytes()
    {
        const QString path = m_dir.filePath(QStringLiteral("board.pcb"));
        EXPECT_TRUE(Board()->OnSaveDocument(path));
        return ReadTestFile(path);
    }
    void Grab(QWidget* pWidget, const char* name)
    {
        // The result of save() is ignored: the pictures are for looking at, and a failed write
        // doesn't fail the test.
        pWidget->grab().save(TestOutputPath(QStringLiteral("%1.png").arg(name)));
    }
    // then() in the popup's loop once a refusal has been shown, however late it comes.
    void OnceRefused(QWidget* pPopup, const std::function<void()>& then)
    {
        // The popup owns the timer, so polling ends with the popup if no refusal comes. The lambda
        // holds a copy of then, because the caller's function object may be gone when the timer
        // fires.
        auto* pPoll = new QTimer(pPopup);
        pPoll->setInterval(10);
        QObject::connect(pPoll, &QTimer::timeout, pPopup, [this, pPoll, then] {
            // Messages collect over the whole test, so this waits for the first refusal; a call
            // made after an earlier one would run then() at the first tick.
            if (m_ui.Messages().empty())
                return;
            // Stopped before then(), which may process events itself; a running timer could then
            // call it a second time.
            pPoll->stop();
            then();
        });
        pPoll->start();
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Refers to m_ui and so must be declared after it: members are destroyed in reverse order, and
    // the scope has to end while m_ui still exists.
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbView* m_pView = nullptr;
};

TEST_F(Popups, PadPopupChangesOnlyThePadSettingsItWasToldAndEscChangesNothing)
{
    CPadButton* pButton = Frame()->GetPadButton();
    ASSERT_NE(pButton, nullptr);
    // Default settings in mm: 1.5 mm pad, 0.8 mm hole.
    EXPECT_EQ(pButton->PadSizeText(), QStringLiteral("1.5mm"));
    EXPECT_EQ(pButton->HoleSizeText(), QStringLiteral("0.8mm"));

    WithPopup(
        [] {
            CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
            ASSERT_NE(p, nullptr);
            TypeInto(p->Form().padXEdit, QStringLiteral("2"));
            QTest::keyClick(p->Form().padXEdit, Qt::Key_Escape);
        },
        [&] { pButton->OnDropDown(); });
    // Esc must leave the entries unwritten, not store the old values again, hence the comparison
    // with the fallback.
    for (const char* entry :
         {"PadX", "PadY", "PadHoleX", "PadHoleY", "PadType", "PadShape", "PadHoleShape"})
        EXPECT_EQ(Setting(entry), -12345) << entry;

    WithPopup(
        [this] {
            CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
            ASSERT_NE(p, nullptr);
            Grab(p->window(), "popup-pad");
            TypeInto(p->Form().padXEdit, QStringLiteral("2"));
            QTest::keyClick(p->Form().padXEdit, Qt::Key_Return);
        },
        [&] { pButton->OnDropDown(); });
    // Sizes are stored in thousandths of a millimetre, so the typed 2 becomes 2000. Enter writes
    // the whole group of entries, including the hole's untouched 0.8 mm as 800.
    EXPECT_EQ(Setting("PadX"), 2000);
    EXPECT_EQ(Setting("PadY"), 2000); // a round pad keeps its sides equal
    EXPECT_EQ(Setting("PadHoleX"), 800);
    EXPECT_EQ(Setting("PadHoleY"), 800);
    EXPECT_EQ(Setting("PadType"), 2);
    EXPECT_EQ(Setting("PadShape"), 0);
    EXPECT_EQ(Setting("PadHoleShape"), 0);
    EXPECT_EQ(pButton->PadSizeText(), QStringLiteral("2mm"));
}

TEST_F(Popups, PadPopupRefusalKeepsItOpenUntilTheValuesAreSound)
{
    CPadButton* pButton = Frame()->GetPadButton();
    int refusals = 0;
    WithPopup(
        [&] {
            CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
            ASSERT_NE(p, nullptr);
            // A hole as wide as the pad is refused, the popup stays.
            TypeInto(p->Form().holeXEdit, QStringLiteral("1.5"));
            QTest::mouseClick(p->Form().okButton, Qt::LeftButton);
            // In the loop tracking again.
            OnceRefused(p, [&, p] {
                // Counted before the corrected value is entered, so it tells how many messages the
                // first attempt alone gave. The second value goes into the same field, which needs
                // the popup still open.
                refusals = static_cast<int>(m_ui.Messages().size());
                EXPECT_TRUE(p->isVisible());
                TypeInto(p->Form().holeXEdit, QStringLiteral("1"));
                QTest::keyClick(p->Form().holeXEdit, Qt::Key_Return);
            });
        },
        [&] { pButton->OnDropDown(); });
    // Also fails with 0 if the follow-up did not run, and guards the front() below against an
    // empty list.
    ASSERT_EQ(refusals, 1);
    EXPECT_EQ(m_ui.Messages().front().text,
              QStringLiteral("Hole width must be less than pad width."));
    EXPECT_EQ(Setting("PadHoleX"), 1000);
}

// A refused Enter turned the popup's obround into a round pad and its slot into a round hole,
// so the next Enter stored equal sides; the pad is an obround 1.5 x 2.5 mm with a slot hole.
TEST_F(Popups, PadPopupRefusalKeepsAnObroundPadAndASlotHole)
{
    CPadButton* pButton = Frame()->GetPadButton();
    // The unequal sides make the difference here: with kRound, 1500 x 2500 is shown as an obround,
    // and with hole shape 0, 800 x 1200 is shown as a slot.
    pButton->SetPadSettings(2, PadShape::kRound, 0, 1500, 2500, 800, 1200);
    WithPopup(
        [&] {
            CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(p->Form().obroundButton->IsCheckedStyle());
            ASSERT_TRUE(p->Form().slotButton->IsCheckedStyle());
            // A 2 mm hole doesn't fit the 1.5 mm pad width, so Enter is refused; the 0.6 typed
            // next does fit. The heights aren't touched, so 2500 and 1200 below show that the
            // refusal left them alone.
            TypeInto(p->Form().holeXEdit, QStringLiteral("2"));
            QTest::keyClick(p->Form().holeXEdit, Qt::Key_Return);
            OnceRefused(p, [p] {
                TypeInto(p->Form().holeXEdit, QStringLiteral("0.6"));
                QTest::keyClick(p->Form().holeXEdit, Qt::Key_Return);
            });
        },
        [&] { pButton->OnDropDown(); });
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(Setting("PadShape"), 0);
    EXPECT_EQ(Setting("PadX"), 1500);
    EXPECT_EQ(Setting("PadY"), 2500);
    EXPECT_EQ(Setting("PadHoleX"), 600);
    EXPECT_EQ(Setting("PadHoleY"), 1200);
}

TEST_F(Popups, TrackPopupSetsTheTrackWidthAndModeAndAClickOutsideAccepts)
{
    CTrackButton* pButton = Frame()->GetTrackButton();
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->TrackText(), QStringLiteral("0.5mm"));
    WithPopup(
        [&] {
            CDlgTrackPopup* p = ShownPopup<CDlgTrackPopup>();
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->Form().guidedButton->isVisible());
            Grab(p->window(), "popup-track");
            TypeInto(p->Form().widthEdit, QStringLiteral("0.3"));
            QTest::mouseClick(p->Form().ninetyButton, Qt::LeftButton);
            // A press on the board view takes the values and goes no further.
            QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, {},
                              m_pView->viewport()->rect().bottomRight() - QPoint(20, 20));
        },
        [&] { pButton->OnDropDown(); });
    // The width and mode reach both the application's members and the settings: 0.3 mm is 300 in
    // each. PadX stays unwritten, so accepting this popup doesn't store the pad's values as well.
    EXPECT_EQ(m_app->m_nTrackWidth, 300);
    EXPECT_EQ(m_app->m_nTrackType, 2);
    EXPECT_EQ(Setting("TrackWidth"), 300);
    EXPECT_EQ(Setting("TrackType"), 2);
    EXPECT_EQ(Setting("PadX"), -12345);

    // Up arrow on 29.95 mm gives 30.05 mm, which is refused; Esc then leaves everything.
    WithPopup(
        [&] {
            CDlgTrackPopup* p = ShownPopup<CDlgTrackPopup>();
            ASSERT_NE(p, nullptr);
            TypeInto(p->Form().widthEdit, QStringLiteral("29.95"));
            QTest::mouseClick(p->Form().widthSpin->UpButton(), Qt::LeftButton);
            EXPECT_EQ(p->Form().widthEdit->text(), QStringLiteral("30.05"));
            QTest::keyClick(p->Form().widthEdit, Qt::Key_Return);
            OnceRefused(p, [p] { QTest::keyClick(p->Form().widthEdit, Qt::Key_Escape); });
        },
        [&] { pButton->OnDropDown(); });
    ASSERT_FALSE(m_ui.Messages().empty());
    EXPECT_EQ(m_ui.Messages().back().text,
              QStringLiteral("Please enter a width between 0 and 30 mm."));
    EXPECT_EQ(m_app->m_nTrackWidth, 300);
}

// A line edit clears its selection when its window's activation reaches it only after the
// window has lost the activation again: a window manager that hands the activation to the main
// window and back after the refusal's box left the refused field unselected, and the value
// typed next went after the refused one. The bounce is made here in the window manager's order.
TEST_F(Popups, TheRefusedFieldStaysSelectedWhenTheActivationGoesToTheOwnerAndBack)
{
    CTrackButton* pButton = Frame()->GetTrackButton();
    QString selectedAfterBounce;
    WithPopup(
        [&] {
            CDlgTrackPopup* p = ShownPopup<CDlgTrackPopup>();
            ASSERT_NE(p, nullptr);
            // Above the 30 mm limit, so Enter is refused and the field should stay selected for
            // retyping.
            TypeInto(p->Form().widthEdit, QStringLiteral("31"));
            QTest::keyClick(p->Form().widthEdit, Qt::Key_Return);
            OnceRefused(p, [&, p] {
                QWidget* pPopup = p->window();
                QLineEdit* pEdit = p->Form().widthEdit;
                // The popup must hold the activation first, or the switches below would not start
                // from the state a user sees after the refusal.
                ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == pPopup; }));
                // Only the edit's own posted work runs in between, no timer of the popup.
                QApplication::setActiveWindow(Frame());
                QApplication::setActiveWindow(pPopup);
                QApplication::setActiveWindow(Frame());
                // Delivers the calls queued for the edit while its window is inactive again. This
                // is the moment at which the selection could be lost; a normal event loop would
                // also run the popup's timers and blur the order.
                QCoreApplication::sendPostedEvents(pEdit, QEvent::MetaCall);
                QApplication::setActiveWindow(pPopup);
                QCoreApplication::sendPostedEvents(pEdit, QEvent::MetaCall);
                selectedAfterBounce = pEdit->selectedText();
                // With no selection the next digits would go after the old ones, 31 and 0.3 making
                // 310.3, which is refused too and leaves the popup open. Esc ends it at once, and
                // the check after the loop reports the lost selection.
                if (selectedAfterBounce.isEmpty()) {
                    QTest::keyClick(pEdit, Qt::Key_Escape);
                    return;
                }
                QTest::keyClicks(pEdit, QStringLiteral("0.3"));
                QTest::keyClick(pEdit, Qt::Key_Return);
            });
        },
        [&] { pButton->OnDropDown(); });
    EXPECT_EQ(selectedAfterBounce, QStringLiteral("31"));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(Setting("TrackWidth"), 300);
}

// The tool snaps its clicks through the view, as the drawing tools do.
class CSnappingTool : public CTool {
public:
    // The id is the link between tool and view: a test makes 98 current, and a click in the view
    // then arrives in OnLButtonDown.
    CSnappingTool() : CTool(98) {}
    void OnLButtonDown(CTavopcbView& view, std::uint32_t, QPoint point) override
    {
        CPoint board = view.DeviceToBoard({point.x(), point.y()});
        // Called for its effect on board, which it moves to the snapped point in place; the object
        // it may find doesn't matter here.
        view.FindObjectAt(board, CTavopcbView::kSnapToGrid, 0);
        m_snapped = board;
    }
    CPoint m_snapped;
};

TEST_F(Popups, GridPopupAndSnapGridDialogSetTheGridTheViewSnapsTo)
{
    CGridButton* pButton = Frame()->GetGridButton();
    ASSERT_NE(pButton, nullptr);
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(pButton->GridText(), QStringLiteral("50mil"));
    WithPopup(
        [&] {
            CDlgGridPopup* p = ShownPopup<CDlgGridPopup>();
            ASSERT_NE(p, nullptr);
            Grab(p->window(), "popup-grid");
            // Index 0 is millimetres. Changing the unit converts the shown value: 50 mil x 0.0254
            // = 1.27 mm.
            p->Form().unitsCombo->setCurrentIndex(0);
            EXPECT_EQ(p->Form().xEdit->text(), QStringLiteral("1.27"));
            TypeInto(p->Form().xEdit, QStringLiteral("2.5"));
            QTest::keyClick(p->Form().xEdit, Qt::Key_Return);
        },
        [&] { pButton->OnDropDown(); });
    // Just the horizontal field was typed, and the vertical spacing follows it because the two
    // aren't set to be independent.
    EXPECT_EQ(m_pView->GetGridRecord(), (GridRecord{2.5, 2.5, 0}));
    EXPECT_EQ(pButton->GetGrid(), (GridRecord{2.5, 2.5, 0}));
    EXPECT_EQ(CProfile::GetString(kSettings, QStringLiteral("GridX")), QStringLiteral("2.500000"));
    EXPECT_EQ(Setting("GridUnits"), 0);

    CSnappingTool tool;
    CTool::SetCurrentToolId(98);
    Click(m_pView->viewport(), QPoint(123, 77));
    // Grid points are counted from the grid's origin.
    const CPoint origin = m_pView->GetSnapGrid().GetOrigin();
    // A spacing of 2.5 mm is 2500 board units. The remainder of an exact multiple is 0 for
    // negative differences as well, so it doesn't matter on which side of the origin the click
    // fell.
    EXPECT_EQ((tool.m_snapped.x - origin.x) % 2500, 0);
    EXPECT_EQ((tool.m_snapped.y - origin.y) % 2500, 0);

    // Esc leaves the grid.
    WithPopup(
        [&] {
            CDlgGridPopup* p = ShownPopup<CDlgGridPopup>();
            ASSERT_NE(p, nullptr);
            TypeInto(p->Form().xEdit, QStringLiteral("4"));
            QTest::keyClick(p->Form().xEdit, Qt::Key_Escape);
        },
        [&] { pButton->OnDropDown(); });
    EXPECT_EQ(m_pView->GetGridRecord(), (GridRecord{2.5, 2.5, 0}));

    // The Snap Grid dialog: independent vertical spacing in mil.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<CDlgSnapGrid*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        Grab(p, "dialog-snap-grid");
        EXPECT_EQ(p->Form().spacingLabel->text(), QStringLiteral("Spacing"));
        EXPECT_FALSE(p->Form().yEdit->isEnabled());
        p->Form().unitsCombo->setCurrentIndex(1);
        // Until this box is ticked, the vertical field is disabled and the single label speaks for
        // both directions.
        QTest::mouseClick(p->Form().independentCheck, Qt::LeftButton);
        EXPECT_EQ(p->Form().spacingLabel->text(), QStringLiteral("Horizontal Spacing"));
        TypeInto(p->Form().xEdit, QStringLiteral("25"));
        TypeInto(p->Form().yEdit, QStringLiteral("40"));
        p->accept();
    });
    GetCommandRouter().SendCommand(32889);
    EXPECT_EQ(m_pView->GetGridRecord(), (GridRecord{25, 40, 1}));
    CTool::SetCurrentToolId(98); // a click without a drag ends a tool
    Click(m_pView->viewport(), QPoint(201, 99));
    // The current tool id is static and outlives this test, while the tool registered under 98 is
    // a local about to be destroyed.
    CTool::SetCurrentToolId(CTool::kSelectTool);
    // One mil is 25.4 board units: 25 x 25.4 = 635 across and 40 x 25.4 = 1016 down. Different
    // spacings would reveal a mix-up of the two directions.
    EXPECT_EQ((tool.m_snapped.x - origin.x) % 635, 0);  // 25 mil
    EXPECT_EQ((tool.m_snapped.y - origin.y) % 1016, 0); // 40 mil
}

TEST(GridSpacing, RefusesTypedSpacingsBelowATenthOfAMillimetre)
{
    ClearTestSettings();
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    CDlgSnapGrid dialog;
    // The dialog isn't shown in this test, so the step that fills its fields is called by hand,
    // and accept() below stands for the OK button.
    dialog.OnInitDialog();
    Ui::CDlgSnapGrid& form = dialog.Form();
    // The fields are in mil here. The lower limit of 0.1 mm is 0.1 / 0.0254 = 3.93701 mil, so 3 is
    // refused and the 4 typed later passes.
    TypeInto(form.xEdit, QStringLiteral("3"));
    dialog.accept();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages().front().text,
              QStringLiteral("Please specify a value greater than 3.93701."));
    // 1e30 was taken and the grid vanished; above the arrows' 100 mm is refused.
    TypeInto(form.xEdit, QStringLiteral("1e30"));
    dialog.accept();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages().back().text,
              QStringLiteral("Please specify a value less than 3937.01."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Just under the upper limit, 100 / 0.0254 = 3937.01 mil; the message count must stay at 2.
    TypeInto(form.xEdit, QStringLiteral("3937"));
    dialog.accept();
    EXPECT_EQ(ui.Messages().size(), 2u);
    // The 3937 was accepted and left its result behind. Without clearing it, the check after
    // typing 4 would pass even if 4 were refused.
    dialog.setResult(0);
    TypeInto(form.xEdit, QStringLiteral("4"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_x, 4.0);
    EXPECT_EQ(dialog.m_y, 4.0);

    // Preset row 3 in inch sets 0.025 and marks the edit.
    CDlgSnapGrid inch;
    // The unit is set before OnInitDialog, which fills the fields from the members. The preset
    // index counts from 0, so 2 is the third row. QLineEdit::setText clears the modified mark, so
    // a preset has to set it after writing the text.
    inch.m_units = 2;
    inch.OnInitDialog();
    inch.Fields().ChoosePreset(false, 2);
    EXPECT_EQ(inch.Form().xEdit->text(), QStringLiteral("0.025"));
    EXPECT_TRUE(inch.Form().xEdit->isModified());
}

TEST(StepSpin, StepsToTheUnitsStepAndStaysWithinZeroAndAHundredMillimetres)
{
    struct Case {
        double value;
        std::int32_t units;
        int change;
        double expected;
    };
    // As with spin controls, a change of -1 raises the value and 1 lowers it. An uneven value goes
    // to the next multiple of the step, 0.25 to 0.3 or 0.2, while an even one moves a full step,
    // 0.3 to 0.4. The ends clamp: 0.05 down gives 0, and 99.95 up gives 100.
    for (const Case& c : {Case{0.25, 0, -1, 0.3}, Case{0.3, 0, -1, 0.4}, Case{0.25, 0, 1, 0.2},
                          Case{0.05, 0, 1, 0.0}, Case{0.0, 0, 1, 0.0}, Case{12, 1, -1, 15},
                          Case{99.95, 0, -1, 100.0}}) {
        SCOPED_TRACE(c.value);
        double v = c.value;
        StepSpinValue(v, c.units, c.change);
        EXPECT_NEAR(v, c.expected, 1e-9);
    }
    // The float variant adds the step without rounding to a multiple: 29.95 + 0.1 = 30.05. It
    // returns false when nothing changed, as for a step down from 0, and still clamps 99.95 to
    // 100.
    float f = 29.95f;
    EXPECT_TRUE(StepSpinFloat(f, 0, -1));
    EXPECT_NEAR(f, 30.05f, 1e-4);
    f = 0.0f;
    EXPECT_FALSE(StepSpinFloat(f, 0, 1));
    f = 99.95f;
    EXPECT_TRUE(StepSpinFloat(f, 0, -1));
    EXPECT_FLOAT_EQ(f, 100.0f);
}

TEST_F(Popups, UndoListUndoesTheChosenNumberOfCommandsAsUndoingByHandWould)
{
    // Five separate commands, so the undo list gets five rows. The boxes are 5000 wide and start
    // 10000 apart, so they don't touch and their saved bytes differ.
    for (int i = 0; i < 5; ++i) {
        CTavopcbDoc::OwnedObjects objects;
        auto pBox = std::make_unique<cRect>();
        pBox->SetBox({i * 10000, 0, i * 10000 + 5000, 5000});
        pBox->SetLayer(1);
        objects.push_back(std::move(pBox));
        ASSERT_TRUE(Board()->AddWithUndo(objects));
    }
    ASSERT_EQ(Board()->GetHistory().FillUndoList().size(), 5);
    // The bytes after undoing three by hand.
    const QByteArray full = BoardBytes();
    for (int i = 0; i < 3; ++i)
        Board()->GetHistory().Undo();
    const QByteArray byHand = BoardBytes();
    // Puts the three commands back, so the drop-down starts from the same board as the undoing by
    // hand; the bytes must match the first save exactly.
    for (int i = 0; i < 3; ++i)
        Board()->GetHistory().Redo();
    ASSERT_EQ(BoardBytes(), full);

    CUndoDropButton* pButton = Frame()->GetUndoButton();
    ASSERT_NE(pButton, nullptr);
    // The buttons take their enabled state from an idle pass, so one has to run before it is
    // checked.
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(pButton->isEnabled());
    EXPECT_FALSE(Frame()->GetRedoButton()->isEnabled());
    QString label;
    WithPopup(
        [&] {
            CUndoListDlg* p = pButton->GetPopup()->GetDialog();
            ASSERT_TRUE(pButton->GetPopup()->isVisible());
            CUndoListBox* pList = p->GetList();
            ASSERT_EQ(pList->count(), 5);
            EXPECT_EQ(pList->item(0)->text(), QStringLiteral("1 - Add object"));
            Grab(pButton->GetPopup(), "popup-undo-list");
            const QPoint third = pList->visualItemRect(pList->item(2)).center();
            // Pressing on a row marks it and the rows above it, so the third row means three
            // commands. The label is read between press and release, because the release carries
            // out the undo and closes the list.
            QTest::mousePress(pList->viewport(), Qt::LeftButton, {}, third);
            label = p->GetLabelText();
            QTest::mouseRelease(pList->viewport(), Qt::LeftButton, {}, third);
        },
        [&] { pButton->OnDropDown(); });
    // Lets work still queued by the closing list finish before the board is saved and compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(label, QStringLiteral("Undo 3 items"));
    EXPECT_FALSE(pButton->GetPopup()->isVisible());
    EXPECT_EQ(BoardBytes(), byHand);
    EXPECT_EQ(Board()->GetHistory().FillRedoList().size(), 3);

    // Esc closes the redo list without redoing.
    WithPopup(
        [&] {
            CUndoListDlg* p = Frame()->GetRedoButton()->GetPopup()->GetDialog();
            EXPECT_EQ(p->GetLabelText(), QStringLiteral("Select commands to redo"));
            QTest::keyClick(p->GetList(), Qt::Key_Escape);
        },
        [&] { Frame()->GetRedoButton()->OnDropDown(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(BoardBytes(), byHand);
}

// The faces had fixed widths that cut their values ("0.25...", the hole size hidden) and the
// pad button fell into the drawing bar's overflow at the default window size. A face drawn
// at its own width must show what it shows when drawn far wider; every button stays on its bar.
TEST_F(Popups, ToolbarFacesShowTheirWholeValuesOnTheBarsAtTheDefaultSize)
{
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(Frame()->GetPadButton()->isEnabled());
    EXPECT_TRUE(Frame()->GetGridButton()->IsChecked()); // snapping is on by default
    // Sizes whose text is long in at least one of the units: 1500 is 1.5 mm but about 59.055 mil,
    // and the track width 254 below is 0.254 mm but 10 mil.
    Frame()->GetPadButton()->SetPadSettings(2, PadShape::kRectangular, 1, 1500, 2540, 800, 1270);
    m_app->m_nTrackWidth = 254;
    Frame()->resize(1024, 768);
    Frame()->show();
    for (const std::int32_t units : {kUnitsMM, kUnitsMil}) {
        SCOPED_TRACE(units);
        m_app->m_nUnits = units;
        // m_nUnits is a plain member, and writing it tells no button. A fresh idle pass lets the
        // faces take up the new unit before they are grabbed.
        GetIdleScheduler().Kick();
        GetIdleScheduler().RunUntilIdle();
        QCoreApplication::processEvents();
        const char* unitName = units == kUnitsMM ? "mm" : "mil";
        Grab(Frame()->GetMainToolBar(),
             QStringLiteral("toolbar-main-%1").arg(unitName).toLatin1().constData());
        Grab(Frame()->GetDrawingToolBar(),
             QStringLiteral("toolbar-drawing-%1").arg(unitName).toLatin1().constData());
        for (CDropButton* pButton : std::initializer_list<CDropButton*>{
                 Frame()->GetPadButton(), Frame()->GetTrackButton(), Frame()->GetGridButton()}) {
            SCOPED_TRACE(pButton->GetId());
            QWidget* pBar = pButton->parentWidget();
            // QToolBar hides the widgets that don't fit and offers them in its extension, so
            // visibility shows whether the button kept its place.
            EXPECT_TRUE(pButton->isVisible()) << "in the overflow";
            EXPECT_TRUE(pBar->rect().contains(pButton->geometry()));
            const QSize size = pButton->size();
            // The arrow sits at the right edge and moves when the button is widened, so the
            // compared area ends 3 pixels before it.
            const QRect face(0, 0, size.width() - CDropButton::kArrowWidth - 3, size.height());
            const QImage own = pButton->grab().toImage().copy(face);
            pButton->setFixedSize(size.width() + 300, size.height());
            const QImage wide = pButton->grab().toImage().copy(face);
            // Restored before the next button is measured: one left 300 pixels wider would push
            // its neighbours towards the overflow.
            pButton->setFixedSize(size);
            EXPECT_EQ(own, wide) << "the value is cut";
        }
    }
}

TEST_F(Popups, CurrentPadSheetEditsTheCurrentPadAndASlotStaysASlot)
{
    // A round pad 1.5 x 2.5 mm opens as obround with its height; the hole is round.
    CProfile::WriteInt(kSettings, QStringLiteral("PadY"), 2500);
    Frame()->GetPadButton()->SetPadSettings(2, PadShape::kRound, 0, 1500, 2500, 800, 800);
    QTimer::singleShot(0, [this] {
        auto* pSheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(pSheet, nullptr);
        EXPECT_EQ(pSheet->windowTitle(), QStringLiteral("Current Pad"));
        auto* pPage = qobject_cast<CDlgPagePad*>(pSheet->Tabs()->currentWidget());
        ASSERT_NE(pPage, nullptr);
        Ui::CDlgPagePad& ui = pPage->Form();
        EXPECT_EQ(ui.shapeCombo->currentText(), QStringLiteral("Obround"));
        EXPECT_EQ(ui.padWidthLabel->text(), QStringLiteral("Width"));
        EXPECT_TRUE(ui.padHeightEdit->isEnabled());
        EXPECT_FALSE(ui.holeHeightEdit->isEnabled());
        Grab(pSheet, "sheet-current-pad");
        ui.holeShapeCombo->setCurrentIndex(1);
        // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to make the page react. The type changes below need the same.
        Q_EMIT ui.holeShapeCombo->activated(1);
        EXPECT_TRUE(ui.holeHeightEdit->isEnabled());
        TypeInto(ui.holeHeightEdit, QStringLiteral("1.2"));
        // Surface mount disables every hole control.
        ui.typeCombo->setCurrentIndex(3);
        Q_EMIT ui.typeCombo->activated(3);
        EXPECT_FALSE(ui.holeWidthEdit->isEnabled());
        EXPECT_FALSE(ui.holeShapeCombo->isEnabled());
        // Back to a type that has a hole. The slot and the 1.2 mm typed before the hole controls
        // were disabled must survive the detour, as the stored 1 and 1200 show.
        ui.typeCombo->setCurrentIndex(1);
        Q_EMIT ui.typeCombo->activated(1);
        pSheet->accept();
    });
    GetCommandRouter().SendCommand(32897);
    EXPECT_EQ(Setting("PadType"), 1);
    EXPECT_EQ(Setting("PadShape"), 0);
    EXPECT_EQ(Setting("PadY"), 2500);
    EXPECT_EQ(Setting("PadHoleShape"), 1);
    EXPECT_EQ(Setting("PadHoleX"), 800);
    EXPECT_EQ(Setting("PadHoleY"), 1200);
}

// The Current Pad sheet took zero and negative sizes and stored PadX=-5000; it now refuses
// what the pad popup refuses, with the same message, and stays open.
TEST_F(Popups, CurrentPadSheetRefusesSizesThePadPopupRefuses)
{
    bool refusedStayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto* pSheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(pSheet, nullptr);
        auto* pPage = qobject_cast<CDlgPagePad*>(pSheet->Tabs()->currentWidget());
        ASSERT_NE(pPage, nullptr);
        Ui::CDlgPagePad& ui = pPage->Form();
        TypeInto(ui.padWidthEdit, QStringLiteral("-5"));
        pSheet->accept();
        // Read right after the first accept(), since the last one below closes the sheet. Both
        // signs are needed: the sheet still visible and the result not yet Accepted.
        refusedStayedOpen = pSheet->isVisible() && pSheet->result() != QDialog::Accepted;
        TypeInto(ui.padWidthEdit, QStringLiteral("2"));
        // Equal sizes are refused too, because the hole must be less than the pad. Of the three
        // accepts, -5 and the 2 mm hole give a message each, and 0.9 passes.
        TypeInto(ui.holeWidthEdit, QStringLiteral("2"));
        pSheet->accept();
        TypeInto(ui.holeWidthEdit, QStringLiteral("0.9"));
        pSheet->accept();
    });
    GetCommandRouter().SendCommand(32897);
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.Messages()[0].text,
              QStringLiteral("Please enter a pad width between 0.100000 and 30.000000 mm."));
    EXPECT_EQ(m_ui.Messages()[1].text, QStringLiteral("Hole width must be less than pad width."));
    EXPECT_EQ(Setting("PadX"), 2000);
    EXPECT_EQ(Setting("PadHoleX"), 900);
}

TEST(PadPages, PowerPlaneChecksLeaveDifferingPadsAlone)
{
    CPagePadPP page;
    // The first pad has Top and Inner 1, the second just Inner 1. Top therefore differs and shows
    // the third state, while Inner 1 is common and shows checked.
    page.AddPad(CPagePadPP::PlaneBit(CPagePadPP::kTop) | CPagePadPP::PlaneBit(CPagePadPP::kInner1),
                true);
    page.AddPad(CPagePadPP::PlaneBit(CPagePadPP::kInner1), false);
    page.m_severalPads = true;
    page.EnsureInitialised();
    EXPECT_EQ(page.Form().topCheck->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(page.Form().inner1Check->checkState(), Qt::Checked);
    page.Form().bottomCheck->setCheckState(Qt::Checked);
    page.Form().inner1Check->setCheckState(Qt::Unchecked);
    // Takes the boxes over into the page, which the Apply calls below then use for one pad's flags
    // at a time.
    ASSERT_TRUE(page.OnKillActive());
    // Top stays as each pad has it; Bottom is set and Inner 1 cleared on both.
    EXPECT_EQ(page.Apply(0x8 | 0x20), 0x8u | 0x10u);
    EXPECT_EQ(page.Apply(0x20), 0x10u);

    // A blank size stays blank when stepped.
    CDlgPagePad pad;
    // Without a known width the field is blank. A step that wrote a number or set the modified
    // mark would turn "no value" into one the user didn't enter.
    pad.m_hasPadX = false;
    pad.EnsureInitialised();
    QTest::mouseClick(pad.Form().padWidthSpin->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(pad.Form().padWidthEdit->text().isEmpty());
    EXPECT_FALSE(pad.Form().padWidthEdit->isModified());
}

TEST(BitmapMenus, CommandsGetTheirPicturesWithAnEmbossedDisabledLook)
{
    QMenu menu;
    CCommandManager commands(GetCommandRouter());
    QAction* pUndo = commands.Action(57643);
    QAction* pCopy = commands.Action(57634);
    QMenu* pSub = menu.addMenu(QStringLiteral("Edit"));
    pSub->addAction(pUndo);
    menu.addAction(pCopy);
    CBitmapMenu bitmaps(&menu);
    ASSERT_TRUE(bitmaps.AttachBitmaps(MainMenuBitmaps()));
    EXPECT_EQ(bitmaps.FindCommand(57643), pUndo); // found inside the submenu
    const QImage normal = pUndo->icon().pixmap(16, 15).toImage();
    const QImage disabled = pUndo->icon().pixmap(QSize(16, 15), QIcon::Disabled).toImage();
    EXPECT_FALSE(normal.isNull());
    EXPECT_NE(normal, disabled);
    EXPECT_TRUE(bitmaps.SetItemText(57634, QStringLiteral("&Copy\tCtrl+C")));
    EXPECT_EQ(pCopy->text(), QStringLiteral("&Copy\tCtrl+C"));
    // An id that no item has must be reported as false and change nothing; the menu holds the two
    // commands added above.
    EXPECT_FALSE(bitmaps.SetItemText(33333, QStringLiteral("none")));
    bitmaps.Reset();
    EXPECT_TRUE(menu.actions().isEmpty());
}

// The flags of AttachBitmaps were stored and never read, and checked items looked like the
// style's check boxes, radio items (units) among them. Now flags 2 widens the items by two
// check-mark widths, and a checked item without a picture shows the check mark (bitmap 133)
// or, for a radio item, a dot, in a sunken box; an unchecked one shows no box at all.
TEST(BitmapMenus, CheckedItemsShowTheirMarkInASunkenBoxAndFlagsTwoWidenTheItems)
{
    QMenu plain;
    QMenu wide;
    for (QMenu* pMenu : {&plain, &wide})
        pMenu->addAction(QStringLiteral("Snap to &Grid\tG"));
    // The CBitmapMenu is a temporary that ends with this statement, so the effect on the menu must
    // outlast it. Both menus have the same text, which leaves the flags as the one cause of a
    // difference in width.
    CBitmapMenu(&plain).AttachBitmaps({}, 0);
    CBitmapMenu(&wide).AttachBitmaps({}, 2);
    EXPECT_EQ(wide.sizeHint().width() - plain.sizeHint().width(),
              2 * wide.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &wide));

    // The picture column of one item: unchecked, checked, and checked as a radio item.
    QMenu menu;
    QAction* pItem = menu.addAction(QStringLiteral("&mm"));
    pItem->setCheckable(true);
    CBitmapMenu(&menu).AttachBitmaps({}, 0);
    // The menu isn't shown, so it is given its size by hand; the item's geometry and the grab
    // depend on it.
    menu.resize(menu.sizeHint());
    const auto column = [&] {
        const QRect item = menu.actionGeometry(pItem);
        // A square as wide as the item is high, taken at its left end, covers the picture column
        // and leaves out the text.
        return menu.grab(QRect(item.left(), item.top(), item.height(), item.height())).toImage();
    };
    const auto dark = [](const QImage& image) {
        int n = 0;
        // Adds 1 for a pixel whose grey value is below 96, so the result is the number of dark
        // pixels.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 96;
        return n;
    };
    pItem->setChecked(false);
    const QImage unchecked = column();
    pItem->setChecked(true);
    const QImage checked = column();
    // Putting the same item into an exclusive group makes it a radio item, so the third picture
    // must show a dot and not the check mark.
    QActionGroup radio(&menu);
    radio.setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    radio.addAction(pItem);
    pItem->setChecked(true);
    const QImage dot = column();
    QImage sheet(unchecked.width() * 3, unchecked.height(), QImage::Format_RGB32);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, unchecked);
    painter.drawImage(unchecked.width(), 0, checked);
    painter.drawImage(2 * unchecked.width(), 0, dot);
    painter.end();
    // Enlarged four times for looking at; the checks below use the separate images.
    sheet.scaled(sheet.size() * 4)
        .save(QStringLiteral("%1/menu-checked-items.png").arg(TAVO_BUILD_DIR));
    EXPECT_EQ(dark(unchecked), 0);
    // The check mark's two-pixel strokes and the dot, each over the box's shadow edges.
    EXPECT_GT(dark(checked), 10);
    EXPECT_GT(dark(dot), 10);
    EXPECT_NE(checked, dot);
}

// 42 of the 68 entries of the main menu's table had no picture. Each now loads as a 16 x 15
// picture with something drawn on the transparent grey, and every popup of the menu bar shows
// them (grabbed for a look).
TEST_F(Popups, EveryMainMenuCommandHasItsPicture)
{
    // All pictures four times their size side by side, for a look at them enabled.
    const auto table = MainMenuBitmaps();
    constexpr int kPerRow = 17;
    // A cell is 68 x 64 and holds a 16 x 15 picture enlarged to 64 x 60. The row count is rounded
    // up: 68 entries give (68 + 16) / 17 = 4 rows, or 256 pixels of height.
    QImage sheet(kPerRow * 68, int(table.size() + kPerRow - 1) / kPerRow * 64,
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int column = 0;
    for (const MenuBitmapEntry& entry : table) {
        SCOPED_TRACE(entry.bitmapId);
        const QImage picture = ToolBitmap(entry.bitmapId);
        painter.drawImage(QRect(column % kPerRow * 68, column / kPerRow * 64 + 2, 64, 60), picture);
        ++column;
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(16, 15));
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += (picture.pixel(x, y) & 0xFFFFFF) != kBitmapTransparent;
        EXPECT_GE(drawn, 12);
    }
    painter.end();
    sheet.save(TestOutputPath(QStringLiteral("menu-pictures.png")));
    Frame()->resize(1024, 768);
    Frame()->show();
    GetIdleScheduler().RunUntilIdle();
    int popups = 0;
    for (QAction* pTop : Frame()->menuBar()->actions()) {
        QMenu* pMenu = pTop->menu();
        if (!pMenu)
            continue;
        Q_EMIT pMenu->aboutToShow();
        // popup() returns at once, unlike exec(), so the menu can be grabbed and hidden from here
        // after its events have been processed.
        pMenu->popup(Frame()->mapToGlobal(QPoint(10, 30)));
        QCoreApplication::processEvents();
        QString name = pTop->text();
        // The ampersand marks the access key and isn't part of the name wanted for the picture
        // file.
        name.remove(QLatin1Char('&'));
        Grab(pMenu, QStringLiteral("menu-%1").arg(name).toLatin1().constData());
        pMenu->hide();
        ++popups;
        // Goes one level down. Submenus are grabbed but not counted, so the minimum below is about
        // the menu bar's own menus.
        for (QAction* pItem : pMenu->actions())
            if (QMenu* pSub = pItem->menu()) {
                pSub->popup(Frame()->mapToGlobal(QPoint(200, 30)));
                QCoreApplication::processEvents();
                QString sub = pItem->text();
                sub.remove(QLatin1Char('&'));
                Grab(pSub, QStringLiteral("menu-%1-%2").arg(name, sub).toLatin1().constData());
                pSub->hide();
            }
    }
    EXPECT_GE(popups, 6);
}

TEST_F(Popups, MovingOntoAnotherDropButtonOfTheBarClosesTheFirstAndOpensIt)
{
    GetIdleScheduler().RunUntilIdle();
    CPadButton* pPad = Frame()->GetPadButton();
    CTrackButton* pTrack = Frame()->GetTrackButton();
    // Moving from one drop-down to the next applies to buttons on one bar, so the test is
    // meaningless if these two are ever put on different bars.
    ASSERT_EQ(pPad->parentWidget(), pTrack->parentWidget());
    bool padShown = false;
    bool trackShown = false;
    bool answered = false;
    // Once the track's drop-down shows (or the time is up), Esc closes it.
    QTimer trackWatch;
    QDeadlineTimer trackDeadline;
    QObject::connect(&trackWatch, &QTimer::timeout, [&] {
        CDlgTrackPopup* p = ShownPopup<CDlgTrackPopup>();
        if (!p && !trackDeadline.hasExpired())
            return;
        trackWatch.stop();
        // The pad's popup must be gone by the time the track's is there; both showing at once
        // counts as a failure.
        trackShown = p && !ShownPopup<CDlgPadPopup>();
        if (p)
            QTest::keyClick(p->Form().widthEdit, Qt::Key_Escape);
        else
            g_bTrackingPopup = false;
        answered = true;
    });
    QTimer::singleShot(0, [&] {
        padShown = ShownPopup<CDlgPadPopup>() != nullptr;
        // The enter event is sent directly, so the result doesn't depend on where the real pointer
        // is. The 5 seconds start here, after the pad's drop-down has opened, and not at the start
        // of the test.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), pTrack->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(pTrack, &enter);
        trackDeadline.setRemainingTime(5000);
        trackWatch.start(20);
    });
    // Opens the pad's drop-down through the event the buttons use among themselves rather than by
    // calling OnDropDown.
    QEvent open(CDropButton::OpenDropButtonEvent());
    QCoreApplication::sendEvent(pPad, &open);
    // The second drop-down may still be open, or not yet opened, when sendEvent returns. The wait
    // also keeps the locals alive that the timers' lambdas refer to.
    EXPECT_TRUE(WaitUntil([&] { return answered && !g_bTrackingPopup; }))
        << "the drop-downs did not end";
    EXPECT_TRUE(padShown);
    EXPECT_TRUE(trackShown);
    EXPECT_FALSE(g_bTrackingPopup);
    // The first button must be back in its resting state, and leaving it for another must not
    // store the pad's values as Enter would.
    EXPECT_EQ(pPad->GetState(), 0u);
    EXPECT_EQ(Setting("PadX"), -12345);
}

TEST(HotTrackedButton, StoresItsStyleWithoutTheHotBitAndLoadsItCleared)
{
    CHotTrackedButton source;
    // Three bits go in: the hot one, which must not be stored, and kCaption and 0x40, which must.
    // What remains is 0x44.
    source.SetStyle(CHotTrackedButton::kHot | CHotTrackedButton::kCaption | 0x40);
    source.setText(QStringLiteral("R1"));
    CArchive out;
    source.Serialize(out);
    QByteArray bytes = out.TakeBuffer();
    // Style word little-endian first, with the hot bit cleared.
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("44000000"));
    // A stored hot bit is dropped on loading too.
    bytes[0] = char(0x45);
    CArchive in(bytes);
    CHotTrackedButton loaded;
    // The same Serialize stores or loads according to the archive, which loads when it is built
    // from bytes. AtEnd() below shows that loading read as much as storing wrote.
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetStyle(), 0x44u);
    EXPECT_EQ(loaded.text(), QStringLiteral("R1"));
    EXPECT_TRUE(in.AtEnd());
}

} // namespace

TEST_F(Popups, PlacePadFloatsAPadOfTheCurrentSettingsInTheActiveView)
{
    // A slotted surface-mount pad, rectangular, 2 x 1 mm.
    Frame()->GetPadButton()->SetPadSettings(cPad::kSurfaceMount, PadShape::kRectangular, 1, 2000,
                                            1000, 600, 900);
    CAppToolUi toolUi;
    CurrentPadValues current;
    // The tool side gets its values from the pad button, so this checks that what was set there
    // arrives before the command relies on it.
    ASSERT_TRUE(toolUi.GetCurrentPad(current));
    EXPECT_EQ(current.kind, cPad::kSurfaceMount);
    EXPECT_EQ(current.padX, 2000);
    EXPECT_EQ(current.holeY, 900);

    ASSERT_TRUE(GetCommandRouter().SendCommand(32810));
    EXPECT_EQ(CTool::GetCurrentToolId(), CPasteTool::kId);
    EXPECT_EQ(CPasteTool::Instance().GetTargetView(), m_pView);
    // The floating pad is already an object of the document, though it hasn't been placed yet.
    ASSERT_EQ(Board()->GetObjectCount(), 1u);
    const auto* pPad = dynamic_cast<const cPad*>(Board()->GetObjects().front().get());
    ASSERT_NE(pPad, nullptr);
    EXPECT_EQ(pPad->GetPadKind(), cPad::kSurfaceMount);
    EXPECT_EQ(pPad->GetFlags() & cPad::kPlaneTop, cPad::kPlaneTop);
    EXPECT_EQ(pPad->GetShape(), PadShape::kRectangular);
    // The rectangle is 22000 - 20000 = 2000 wide and -19000 + 20000 = 1000 high, the sides set on
    // the button.
    EXPECT_EQ(pPad->GetRect(), (CRect{20000, -20000, 22000, -19000}));
    EXPECT_EQ(pPad->GetLayer(), 1);
    EXPECT_EQ(m_pView->GetSelection(),
              std::vector<cPCBObject*>{Board()->GetObjects().front().get()});
    // Esc takes the floating pad back.
    CPasteTool::Instance().OnCancel(*m_pView);
    EXPECT_EQ(Board()->GetObjectCount(), 0u);
}
