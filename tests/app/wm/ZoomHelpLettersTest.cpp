// The View > Zoom and Help menus opened and chosen from with their letters, as the user types
// them: Alt and the menu's letter, then the item's letters, on a real display.
#include "app/CMainFrame.h"
#include "app/CTavopcbApp.h"
#include "document/CTavopcbDoc.h"
#include "model/cRect.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandData.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/WaitUntil.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture that starts the application shell, finds the active board view and gives it the
// keyboard, so that each test can pick menu items with Type() and then read the outcome from the
// view, the current tool or m_ui.
class ZoomHelpLetters : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        Frame()->activateWindow();
        // Type() sends Alt to the application's focus widget, which exists only while one of its
        // windows is active, so activation is awaited before the view takes the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        m_pView->setFocus();
        GetIdleScheduler().RunUntilIdle();
    }
    void TearDown() override
    {
        // The current tool is static state that outlives the fixture, and the zoom test ends with
        // tool 7 chosen; without this the next test would start with it.
        CTool::SetCurrentToolId(CTool::kSelectTool);
        AppShellFixture::TearDown();
    }
    // Opens the menu bar's menu by Alt and its letter or, where that is an accelerator of its
    // own (Alt+V is the current via), by Alt alone and then the letter; then types each letter
    // to the menu that is open.
    void Type(const char* title, const char* letters)
    {
        QMenuBar* pBar = Frame()->menuBar();
        QAction* pMenu = nullptr;
        for (QAction* pAction : pBar->actions())
            if (pAction->text() == QString::fromLatin1(title))
                pMenu = pAction;
        ASSERT_NE(pMenu, nullptr) << title;
        const int amp = pMenu->text().indexOf(QLatin1Char('&'));
        // Qt's key codes for letters are those of the capitals, hence toUpper: "&View" has its
        // ampersand at 0, so the letter is V and the key Qt::Key_V. The same rule asks for
        // capitals and digits in letters.
        const QChar letter = pMenu->text().at(amp + 1).toUpper();
        const QKeyCombination alt(Qt::AltModifier, Qt::Key(letter.unicode()));
        if (std::any_of(Accelerators().begin(), Accelerators().end(),
                        [&](const AcceleratorEntry& entry) { return entry.key == alt; })) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
            ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr)
                << "Alt left the keyboard off the menu bar";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter.unicode()));
        } else {
            QTest::keyClick(Frame(), alt.key(), Qt::AltModifier);
        }
        // The popup is looked up anew for each letter because a submenu becomes the active one
        // when it opens: with "Z1" the Z goes to the View menu and the 1 to the Zoom submenu.
        for (const char* p = letters; *p; ++p) {
            ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
                << "no menu open for '" << *p << "'";
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(*p));
        }
        // A letter that no item answers to leaves its menu up, so this wait also catches a missing
        // or changed letter.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }))
            << "a menu stayed open";
        QCoreApplication::processEvents();
    }

    // Declared before the scope that takes its address, so it is built first and destroyed last.
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbView* m_pView = nullptr;
};

TEST_F(ZoomHelpLetters, EveryZoomItemWithALetterIsReachedByIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    FirstBoard()->AddObject(
        [] {
            auto p = std::make_unique<cRect>();
            p->SetBox({20000, -20000, 22000, -18000});
            p->SetLayer(1);
            return p;
        }(),
        CTavopcbDoc::kSetDocument);
    // The order matters, as the zoom carries over from case to case: ZI takes the 4.0 left by Z4
    // to 5.0, and ZO takes that to 3.75. These values are exact in binary, so == is enough.
    const struct {
        const char* letters;
        std::function<bool(double)> zoomed;
    } cases[] = {
        {"Z1", [](double z) { return z == 1.0; }},  {"Z2", [](double z) { return z == 2.0; }},
        {"Z4", [](double z) { return z == 4.0; }},  {"ZI", [](double z) { return z == 5.0; }},
        {"ZO", [](double z) { return z == 3.75; }}, {"ZB", [](double z) { return z != 3.75; }},
        {"ZJ", [](double z) { return z > 4.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        // An ASSERT that fails inside Type() only returns from Type(); the wrapper ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(Type("&View", c.letters));
        EXPECT_TRUE(c.zoomed(m_pView->GetZoom())) << m_pView->GetZoom();
    }
    ASSERT_NO_FATAL_FAILURE(Type("&View", "ZA"));
    EXPECT_EQ(CTool::GetCurrentToolId(), 7); // the zoom tool
}

TEST_F(ZoomHelpLetters, TheHelpMenusPagesAreReachedByTheirLetters)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString page = QDir(CTavopcbApp::ProgramDataDir()).absoluteFilePath("help/index.htm");
    const QString contents = QDir(GetApp().GetHelpFolder()).filePath(QStringLiteral("index.htm"));
    const QString tutorial =
        QDir(GetApp().GetHelpFolder()).filePath(QStringLiteral("tutorial.htm"));
    for (const char* letter : {"H", "S", "T", "W", "C"}) {
        SCOPED_TRACE(letter);
        ASSERT_NO_FATAL_FAILURE(Type("&Help", letter));
    }
    // Both lists are compared whole, so a page that is missing, repeated or out of order fails;
    // the five letters account for three help pages and two openings of the same file.
    EXPECT_EQ(m_ui.HelpShown(),
              QStringList({contents, QStringLiteral("search:") + contents, tutorial}));
    EXPECT_EQ(m_ui.OpenedWithDefaultProgram(), QStringList({page, page}));
}

} // namespace
