#include "dialogs/CDlgCurrentVia.h"
#include "dialogs/CDlgTrackWidth.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgTrackWidth.h"
#include "platform/CCmdTarget.h"
#include "platform/CCmdUI.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "resources/CommandData.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/WhenModal.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Takes every command, enabled, and only notes it: the menus can be driven to the end
// without a command doing anything.
class CCommandRecorder : public CCmdTarget {
public:
    CCommandRecorder()
    {
        OnCommandRange(1, 0xFFFF, [this](std::uint32_t id) { m_ids.push_back(id); });
        OnUpdateCommandRange(1, 0xFFFF, [](CCmdUI& ui) { ui.Enable(true); });
    }
    std::vector<std::uint32_t> m_ids;
};

class MenuLetters : public ToolShellFixture {
protected:
    // The underlined letter of a menu text, upper case, or 0.
    static QChar Letter(const QString& text)
    {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (mnemonic.isEmpty())
            return {};
        return QChar(mnemonic[0].key()).toUpper();
    }
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pTo = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                         : QApplication::focusWidget();
        ASSERT_NE(pTo, nullptr);
        QTest::keyClick(pTo, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Whether Alt and the letter is an accelerator of the board window.
    static bool AltAccelerator(QChar letter)
    {
        const QKeyCombination alt(Qt::AltModifier, Qt::Key(letter.unicode()));
        return std::any_of(Accelerators().begin(), Accelerators().end(),
                           [&](const AcceleratorEntry& entry) { return entry.key == alt; });
    }
    static QMenuBar* KeyboardOnMenuBar()
    {
        return qobject_cast<QMenuBar*>(QApplication::focusWidget());
    }
    static void CloseMenus()
    {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        QCoreApplication::processEvents();
    }
    CCommandRecorder m_recorder;
};

} // namespace

TEST_F(MenuLetters, EveryUnderlinedLetterOfEveryMenuReachesItsItem)
{
    // The board window's menu bar, as the program shows it with a board open.
    const QList<QAction*> tops = Frame()->menuBar()->actions();
    ASSERT_FALSE(tops.empty());
    GetCommandRouter().SetRoute([this] { return std::vector<CCmdTarget*>{&m_recorder}; });
    int reached = 0;
    // A menu opens with Alt and its letter, from the board view; where Alt and the letter is
    // an accelerator (Alt+T, Alt+V), Alt alone puts the keyboard on the menu bar first.
    auto open = [&](int index) {
        Frame()->activateWindow();
        m_pView->setFocus();
        const QChar letter = Letter(tops[index]->text());
        if (AltAccelerator(letter)) {
            Press(Qt::Key_Alt);
            Press(letter.unicode());
        } else {
            Press(letter.unicode(), Qt::AltModifier);
        }
    };
    for (int index = 0; index < tops.size(); ++index) {
        QAction* pTop = tops[index];
        QMenu* pMenu = pTop->menu();
        if (!pMenu)
            continue;
        SCOPED_TRACE(pTop->text().toStdString());
        // The letters of the items as the menu shows them once it has opened.
        open(index);
        ASSERT_EQ(OpenMenu(), pMenu);
        std::map<QChar, std::vector<QAction*>> byLetter;
        for (QAction* pItem : pMenu->actions())
            if (!pItem->isSeparator() && pItem->isVisible())
                if (const QChar c = Letter(pItem->text()); !c.isNull())
                    byLetter[c].push_back(pItem);
        CloseMenus();
        for (const auto& [letter, items] : byLetter) {
            for (std::size_t n = 0; n < items.size(); ++n) {
                QAction* pItem = items[n];
                SCOPED_TRACE(pItem->text().toStdString());
                m_recorder.m_ids.clear();
                open(index);
                ASSERT_EQ(OpenMenu(), pMenu);
                // A letter that several items share moves from one to the next without
                // opening any; Enter takes it.
                for (std::size_t k = 0; k <= n; ++k)
                    Press(letter.unicode());
                if (items.size() > 1) {
                    EXPECT_EQ(OpenMenu(), pMenu);
                    EXPECT_EQ(pMenu->activeAction(), pItem);
                    Press(Qt::Key_Return);
                }
                if (pItem->menu()) {
                    EXPECT_EQ(OpenMenu(), pItem->menu());
                } else {
                    ASSERT_EQ(m_recorder.m_ids.size(), 1u);
                    EXPECT_EQ(m_recorder.m_ids.front(), CCommandManager::IdOf(pItem));
                    EXPECT_EQ(OpenMenu(), nullptr);
                }
                ++reached;
                CloseMenus();
            }
        }
    }
    EXPECT_GT(reached, 60);
}

// "New from &Template..." and "Save As &Template..." shared T in the File menu. Fixture: the
// board window's menu bar and all its menus.
TEST_F(MenuLetters, NoTwoItemsOfAMenuShareALetter)
{
    const QList<QAction*> tops = Frame()->menuBar()->actions();
    std::map<QChar, QString> bar;
    for (const QAction* pTop : tops) {
        const QChar c = Letter(pTop->text());
        ASSERT_FALSE(c.isNull()) << pTop->text().toStdString();
        EXPECT_TRUE(bar.emplace(c, pTop->text()).second)
            << pTop->text().toStdString() << " and " << bar[c].toStdString();
    }
    // The Rats Nest menu's two net-name items keep their given texts, both with M; the letter
    // moves from one to the other.
    const QStringList shared{QStringLiteral("Net Na&mes"), QStringLiteral("Net Na&mes on Pads")};
    std::vector<const QMenu*> menus;
    for (const QAction* pTop : tops)
        if (pTop->menu())
            menus.push_back(pTop->menu());
    for (std::size_t n = 0; n < menus.size(); ++n) {
        const QMenu* pMenu = menus[n];
        SCOPED_TRACE(pMenu->title().toStdString());
        std::map<QChar, QString> letters;
        for (const QAction* pItem : pMenu->actions()) {
            if (pItem->menu())
                menus.push_back(pItem->menu());
            const QString text = pItem->text().section(QLatin1Char('\t'), 0, 0).trimmed();
            const QChar c = Letter(text);
            if (pItem->isSeparator() || c.isNull() || shared.contains(text))
                continue;
            EXPECT_TRUE(letters.emplace(c, text).second)
                << text.toStdString() << " and " << letters[c].toStdString();
        }
    }
}

// Alt+T and Alt+V run the track width and current via commands of the board window, before
// the Tools and View menus' letters; the dialogs take the keyboard.
TEST_F(MenuLetters, AltTAndAltVOpenTheTrackWidthAndCurrentViaDialogs)
{
    CViewDialogs dialogs;
    IViewUi* pPrevious = SetViewUi(&dialogs);
    const std::int32_t width = GetSettings().m_nTrackWidth;
    const std::int32_t via = GetSettings().m_nVia;
    const std::int32_t hole = GetSettings().m_nViaHole;

    // Track Width answered with a width typed and Enter.
    bool answered = false;
    WhenModal<CDlgTrackWidth>([&](CDlgTrackWidth& dlg) {
        QLineEdit* pEdit = dlg.Form().widthEdit;
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, QStringLiteral("0.55"));
        QTest::keyClick(pEdit, Qt::Key_Return);
        answered = true;
    });
    Press(Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(answered);
    EXPECT_EQ(GetSettings().m_nTrackWidth, 550);
    EXPECT_NE(width, 550);
    EXPECT_EQ(OpenMenu(), nullptr);

    // Current Via closed with Esc: the via stays.
    answered = false;
    WhenModal<CDlgCurrentVia>([&](CDlgCurrentVia& dlg) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg,
                        Qt::Key_Escape);
        answered = true;
    });
    Press(Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(answered);
    EXPECT_EQ(GetSettings().m_nVia, via);
    EXPECT_EQ(GetSettings().m_nViaHole, hole);
    EXPECT_EQ(OpenMenu(), nullptr);
    SetViewUi(pPrevious);
}

// Alt pressed and released alone, or F10, puts the keyboard on the menu bar, its first title
// highlighted; then T opens Tools (not the Top layer key) and V opens View. Esc, and F10 again,
// give the keyboard back.
TEST_F(MenuLetters, AltAloneOrF10ThenTheLetterOpensToolsOrView)
{
    GetCommandRouter().SetRoute([this] { return std::vector<CCmdTarget*>{&m_recorder}; });
    QMenuBar* pBar = Frame()->menuBar();
    for (const Qt::Key enter : {Qt::Key_Alt, Qt::Key_F10}) {
        for (const char* title : {"&Tools", "&View"}) {
            SCOPED_TRACE(std::string(enter == Qt::Key_Alt ? "Alt, " : "F10, ") + title);
            QMenu* pMenu = nullptr;
            for (QAction* pTop : pBar->actions())
                if (pTop->text() == QLatin1String(title))
                    pMenu = pTop->menu();
            ASSERT_NE(pMenu, nullptr);
            m_recorder.m_ids.clear();
            Frame()->activateWindow();
            m_pView->setFocus();
            const QRect first = pBar->actionGeometry(pBar->actions().front());
            const QImage plain = pBar->grab(first).toImage();
            Press(enter);
            ASSERT_EQ(KeyboardOnMenuBar(), pBar);
            // The first title shows highlighted where the keyboard went.
            EXPECT_EQ(pBar->activeAction(), pBar->actions().front());
            EXPECT_NE(pBar->grab(first).toImage(), plain);
            EXPECT_EQ(OpenMenu(), nullptr);
            Press(title[1]);
            EXPECT_EQ(OpenMenu(), pMenu);
            EXPECT_TRUE(m_recorder.m_ids.empty()) << m_recorder.m_ids.front();
            // Esc closes the menu, a second Esc leaves the menu bar for the board view.
            Press(Qt::Key_Escape);
            EXPECT_EQ(OpenMenu(), nullptr);
            Press(Qt::Key_Escape);
            EXPECT_EQ(QApplication::focusWidget(), m_pView);
            CloseMenus();
        }
    }
    // F10 pressed again gives the keyboard back.
    m_pView->setFocus();
    Press(Qt::Key_F10);
    ASSERT_EQ(KeyboardOnMenuBar(), pBar);
    Press(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), m_pView);
    EXPECT_TRUE(m_recorder.m_ids.empty());
}
