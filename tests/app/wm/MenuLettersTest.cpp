#include "platform/CCmdTarget.h"
#include "platform/CCmdUI.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "resources/CommandData.h"
#include "tests/app/ToolShellFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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
    // A menu opens with Alt and its letter, from the board view.
    auto open = [&](int index) {
        Frame()->activateWindow();
        m_pView->setFocus();
        Press(Letter(tops[index]->text()).unicode(), Qt::AltModifier);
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

// Alt+T and Alt+V opened dialogs, so Tools and View could not be opened with their letters, and
// File held two items with T. Fixture: the board window's menu bar and all its menus.
TEST_F(MenuLetters, NoTwoItemsOfAMenuShareALetter)
{
    const QList<QAction*> tops = Frame()->menuBar()->actions();
    std::map<QChar, QString> bar;
    for (const QAction* pTop : tops) {
        const QChar c = Letter(pTop->text());
        ASSERT_FALSE(c.isNull()) << pTop->text().toStdString();
        EXPECT_TRUE(bar.emplace(c, pTop->text()).second)
            << pTop->text().toStdString() << " and " << bar[c].toStdString();
        const QKeyCombination alt(Qt::AltModifier, Qt::Key(c.unicode()));
        for (const AcceleratorEntry& entry : Accelerators())
            EXPECT_NE(entry.key, alt) << pTop->text().toStdString() << " is taken by " << entry.id;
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

TEST_F(MenuLetters, AltAndTheLetterOfToolsOrViewOpensThatMenu)
{
    for (const char* title : {"&Tools", "&View"}) {
        SCOPED_TRACE(title);
        QMenu* pMenu = nullptr;
        for (QAction* pTop : Frame()->menuBar()->actions())
            if (pTop->text() == QLatin1String(title))
                pMenu = pTop->menu();
        ASSERT_NE(pMenu, nullptr);
        GetCommandRouter().SetRoute([this] { return std::vector<CCmdTarget*>{&m_recorder}; });
        Frame()->activateWindow();
        m_pView->setFocus();
        Press(title[1], Qt::AltModifier);
        EXPECT_EQ(OpenMenu(), pMenu);
        EXPECT_TRUE(m_recorder.m_ids.empty());
        CloseMenus();
    }
}
