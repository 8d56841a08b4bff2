#include "app/CGridButton.h"
#include "app/CMainFrame.h"
#include "app/CPadButton.h"
#include "app/CPopupFrame.h"
#include "app/CTrackButton.h"
#include "dialogs/CDlgGridPopup.h"
#include "dialogs/CDlgPadPopup.h"
#include "dialogs/CDlgTrackPopup.h"
#include "dialogs/ui_CDlgGridPopup.h"
#include "dialogs/ui_CDlgPadPopup.h"
#include "dialogs/ui_CDlgTrackPopup.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "platform/CProfile.h"
#include "platform/CQtUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/app/PopupTestSupport.h"
#include "tests/app/wm/RealInput.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CTextTool.h"
#include "view/CTool.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString kSettings = QStringLiteral("Settings");

// Clicks sent through the X server, and their presses and releases that have reached the
// program.
int g_realClicks = 0;
int g_realPresses = 0;
int g_realReleases = 0;

// Counts the button presses and releases as the X server delivers them, before Qt sees them:
// the popup eats the release of a press that ended it.
class ReleaseCounter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* pMessage, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        // The X protocol's event codes: a core ButtonRelease, or an input extension event
        // (GenericEvent) whose type, at byte 8, is its ButtonRelease.
        constexpr unsigned char kButtonPress = 4;
        constexpr unsigned char kButtonRelease = 5;
        constexpr unsigned char kGenericEvent = 35;
        constexpr std::uint16_t kInputButtonPress = 4;
        constexpr std::uint16_t kInputButtonRelease = 5;
        const auto* pBytes = static_cast<const unsigned char*>(pMessage);
        const unsigned char code = pBytes[0] & 0x7F;
        std::uint16_t inputType = 0;
        if (code == kGenericEvent)
            std::memcpy(&inputType, pBytes + 8, sizeof inputType);
        if (code == kButtonPress || (code == kGenericEvent && inputType == kInputButtonPress))
            ++g_realPresses;
        if (code == kButtonRelease || (code == kGenericEvent && inputType == kInputButtonRelease))
            ++g_realReleases;
        return false;
    }
};

// A press and release of the left button through the X server, so the window manager sees it
// and activates the window under the pointer as it does for the user. A click of which no
// press reached the program at all (the server or the window manager kept it, on a busy
// machine) is made once more.
void CountedRealClick(QWidget* pWidget, QPoint point)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int presses = g_realPresses;
        ++g_realClicks;
        RealClick(pWidget, point);
        if (WaitUntil([presses] { return g_realPresses > presses; }, 3000))
            return;
        --g_realClicks;
    }
}

// One drop-down editor: how to open it, a typed value it refuses beside one it keeps, and the
// value that then passes.
struct PopupCase {
    const char* name;
    std::function<void(CMainFrame&)> open;
    // The editor's refused edit after typing into it and into another control; Enter follows.
    std::function<QLineEdit*()> typeRefused;
    // What the other control still shows after the refusal.
    std::function<bool()> otherKept;
    QString refusedText;
    QString message;
    QString accepted;
    std::function<void()> checkStored;
};

void PrintTo(const PopupCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

std::vector<PopupCase> PopupCases()
{
    return {
        {"pad", [](CMainFrame& frame) { frame.GetPadButton()->OnDropDown(); },
         [] {
             CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
             QTest::mouseClick(p->Form().rectButton, Qt::LeftButton);
             TypeInto(p->Form().padYEdit, QStringLiteral("2.5"));
             TypeInto(p->Form().padXEdit, QStringLiteral("0.05"));
             return p->Form().padXEdit;
         },
         [] {
             CDlgPadPopup* p = ShownPopup<CDlgPadPopup>();
             return p->Form().padYEdit->text() == QStringLiteral("2.5") &&
                    p->Form().rectButton->IsCheckedStyle();
         },
         QStringLiteral("0.05"),
         QStringLiteral("Please enter a pad width between 0.100000 and 30.000000 mm."),
         QStringLiteral("2"),
         [] {
             EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("PadX"), 0), 2000);
             EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("PadY"), 0), 2500);
             EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("PadShape"), 0), 1);
         }},
        {"track", [](CMainFrame& frame) { frame.GetTrackButton()->OnDropDown(); },
         [] {
             CDlgTrackPopup* p = ShownPopup<CDlgTrackPopup>();
             QTest::mouseClick(p->Form().ninetyButton, Qt::LeftButton);
             TypeInto(p->Form().widthEdit, QStringLiteral("31"));
             return p->Form().widthEdit;
         },
         [] { return ShownPopup<CDlgTrackPopup>()->Form().ninetyButton->IsCheckedStyle(); },
         QStringLiteral("31"), QStringLiteral("Please enter a width between 0 and 30 mm."),
         QStringLiteral("0.3"),
         [] {
             EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("TrackWidth"), 0), 300);
             EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("TrackType"), 0), 2);
         }},
        {"grid", [](CMainFrame& frame) { frame.GetGridButton()->OnDropDown(); },
         [] {
             CDlgGridPopup* p = ShownPopup<CDlgGridPopup>();
             p->Form().unitsCombo->setCurrentIndex(0);
             QTest::mouseClick(p->Form().independentCheck, Qt::LeftButton);
             TypeInto(p->Form().yEdit, QStringLiteral("2"));
             TypeInto(p->Form().xEdit, QStringLiteral("0.05"));
             return p->Form().xEdit;
         },
         [] {
             CDlgGridPopup* p = ShownPopup<CDlgGridPopup>();
             return p->Form().yEdit->text() == QStringLiteral("2") &&
                    p->Form().independentCheck->isChecked();
         },
         QStringLiteral("0.05"), QStringLiteral("Please specify a value greater than 0.1."),
         QStringLiteral("1.5"),
         [] {
             EXPECT_EQ(CProfile::GetString(kSettings, QStringLiteral("GridX")),
                       QStringLiteral("1.500000"));
             EXPECT_EQ(CProfile::GetString(kSettings, QStringLiteral("GridY")),
                       QStringLiteral("2.000000"));
         }},
    };
}

class PopupsUnderWindowManager : public AppShellFixture,
                                 public testing::WithParamInterface<PopupCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        // Real message boxes over the program's windows, as the program has them.
        m_ui.SetDialogParent(Frame());
        Frame()->resize(1024, 768);
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        GetIdleScheduler().RunUntilIdle();
        m_pView = dynamic_cast<CTavopcbView*>(m_app->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }

    QWidget* RunWithTextTool(const std::function<void()>& user);

    CQtUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbView* m_pView = nullptr;
};

// Runs the popup of the case with the Text tool in the board view, whose click opens a Text
// Properties sheet; the user's actions start once the popup is active. Returns the sheet a
// click that reached the tool opened, closed again.
QWidget* PopupsUnderWindowManager::RunWithTextTool(const std::function<void()>& user)
{
    EXPECT_TRUE(GetCommandRouter().SendCommand(32778));
    EXPECT_EQ(CTool::GetCurrentToolId(), CTextTool::kId);
    QTimer::singleShot(0, [&] {
        if (!WaitUntil([] { return qobject_cast<CPopupFrame*>(QApplication::activeWindow()); },
                       10000)) {
            ADD_FAILURE() << "the popup never became active";
            return;
        }
        user();
    });
    QWidget* pStraySheet = nullptr;
    QTimer sheetWatch;
    QObject::connect(&sheetWatch, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal && !qobject_cast<QMessageBox*>(pModal)) {
            pStraySheet = pModal;
            pModal->close();
        }
    });
    sheetWatch.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { g_bTrackingPopup = false; });
    guard.start(30000);
    g_realClicks = 0;
    g_realPresses = 0;
    g_realReleases = 0;
    ReleaseCounter releases;
    qApp->installNativeEventFilter(&releases);
    GetParam().open(*Frame());
    guard.stop();
    // A press that went on to the view shows itself once the click's release has come too.
    EXPECT_TRUE(WaitUntil([] { return g_realReleases >= g_realClicks; }, 10000))
        << "a click's release never reached the program";
    qApp->removeNativeEventFilter(&releases);
    QCoreApplication::processEvents();
    sheetWatch.stop();
    CTool::SetCurrentToolId(CTool::kSelectTool);
    EXPECT_FALSE(g_bTrackingPopup);
    EXPECT_EQ(m_pView->GetDocument()->GetObjectCount(), 0u);
    return pStraySheet;
}

// Under a window manager a press on the board activated the main window before the press
// arrived; the activation cancelled the popup and the press went on to the tool.
TEST_P(PopupsUnderWindowManager, BoardClickAcceptsAndGoesNoFurther)
{
    const PopupCase& c = GetParam();
    QWidget* pStraySheet = RunWithTextTool([&] {
        QLineEdit* pEdit = c.typeRefused();
        TypeInto(pEdit, c.accepted);
        CountedRealClick(m_pView->viewport(), m_pView->viewport()->rect().center());
    });
    EXPECT_EQ(pStraySheet, nullptr) << "the click on the board reached the tool";
    c.checkStored();
}

// The box of a refusal, parented to the main window, took the activation there when it closed,
// which ended tracking as cancelled and lost the typed values.
TEST_P(PopupsUnderWindowManager, RefusalKeepsThePopupOpenWithTheTypedValues)
{
    const PopupCase& c = GetParam();
    QString shownMessage;
    bool keptAfterRefusal = false;
    bool selectedAfterRefusal = false;
    bool trackingAfterRefusal = false;
    std::string stateAfterRefusal;
    // The refusal's box: read, then closed with Enter. Any box after it is a second refusal,
    // which fails the test and is closed.
    QTimer boxWatch;
    int boxWaits = 0;
    int boxes = 0;
    QMessageBox* pRefusal = nullptr;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            pRefusal = nullptr;
        if (!pBox || pBox == pRefusal)
            return;
        if (++boxes > 1) {
            ADD_FAILURE() << "a second box: " << pBox->text().toStdString();
            pBox->done(QMessageBox::Ok);
            return;
        }
        // A box the window manager never activates fails the test rather than hanging it.
        if (!pBox->isActiveWindow() && ++boxWaits < 250) {
            --boxes;
            return;
        }
        if (!pBox->isActiveWindow()) {
            ADD_FAILURE() << "the refusal's box never became active";
            pBox->done(QMessageBox::Ok);
            return;
        }
        pRefusal = pBox;
        shownMessage = pBox->text();
        pBox->grab().save(TestOutputPath(QStringLiteral("wm-refusal-%1.png").arg(c.name)));
        QTest::keyClick(pBox, Qt::Key_Return);
        // Longer than the window manager needs to hand the activation back (and to take it
        // away again, as it did), then until it is back with the refused field selected,
        // however long a loaded machine takes, within 10 s more.
        auto* pBack = new QTimer(&boxWatch);
        pBack->setInterval(20);
        QObject::connect(pBack, &QTimer::timeout, [&, pBack, waits = 0]() mutable {
            auto* pEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            const bool back = pEdit && qobject_cast<CPopupFrame*>(QApplication::activeWindow());
            const bool selected = back && pEdit->selectedText() == c.refusedText;
            if (g_bTrackingPopup && !selected && ++waits < 500)
                return;
            pBack->stop();
            QWidget* pFocus = QApplication::focusWidget();
            QWidget* pActive = QApplication::activeWindow();
            stateAfterRefusal =
                "active window " +
                std::string(pActive ? pActive->metaObject()->className() : "none") + ", focus " +
                (pFocus ? pFocus->objectName().toStdString() : "none") +
                (pEdit ? ", text \"" + pEdit->text().toStdString() + "\" selected \"" +
                             pEdit->selectedText().toStdString() + "\""
                       : std::string());
            trackingAfterRefusal = g_bTrackingPopup;
            selectedAfterRefusal = selected;
            keptAfterRefusal = trackingAfterRefusal && c.otherKept();
            // Typed over the selection; into anything else the value would be refused again.
            if (selected && trackingAfterRefusal)
                QTest::keyClicks(pEdit, c.accepted);
            // A click outside ends the popup, with the values accepted or as it stands.
            if (trackingAfterRefusal)
                CountedRealClick(m_pView->viewport(), m_pView->viewport()->rect().center());
        });
        QTimer::singleShot(800, pBack, [pBack] { pBack->start(); });
    });
    QWidget* pStraySheet = RunWithTextTool([&] {
        QTest::keyClick(c.typeRefused(), Qt::Key_Return);
        boxWatch.start(20);
    });
    EXPECT_EQ(shownMessage, c.message);
    EXPECT_TRUE(trackingAfterRefusal) << "the popup closed after the refusal";
    EXPECT_TRUE(selectedAfterRefusal)
        << "the refused field is not selected in the active popup: " << stateAfterRefusal;
    EXPECT_TRUE(keptAfterRefusal) << "the other typed values were lost";
    EXPECT_EQ(pStraySheet, nullptr);
    c.checkStored();
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupsUnderWindowManager, testing::ValuesIn(PopupCases()),
                         [](const testing::TestParamInfo<PopupCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
