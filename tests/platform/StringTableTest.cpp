#include "resources/CStringTable.h"
#include "resources/CommandData.h"

#include <gtest/gtest.h>

TEST(StringTable, CommandEntriesSplitIntoPromptAndTip)
{
    struct Case {
        std::uint32_t id;
        const char* prompt;
        const char* tip;
    };
    for (const Case& c : {Case{57643, "Undo the last action", "Undo"},
                          Case{32794, "Snap grid settings", "Snap grid"},
                          Case{57345, "For Help, press F1", ""}, Case{12345, "", ""}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CStringTable::Prompt(c.id), QString::fromLatin1(c.prompt));
        EXPECT_EQ(CStringTable::Tip(c.id), QString::fromLatin1(c.tip));
    }
    // A message keeps its line breaks whole.
    EXPECT_EQ(CStringTable::Load(308), QStringLiteral("One or more objects are locked.\nUnlock?"));
    EXPECT_FALSE(CStringTable::Has(12345));
}

TEST(CommandData, AcceleratorsAreFoundById)
{
    EXPECT_EQ(AcceleratorsFor(32793), QList<QKeySequence>{QKeySequence(Qt::Key_Escape)});
    EXPECT_TRUE(AcceleratorsFor(58600).isEmpty());
}

// The status bar showed nothing for the highlighted item of 144 commands of the menus, among
// them Import Netlist (32806). Every command a menu offers has its prompt now.
TEST(CommandData, EveryMenuCommandHasAStatusPrompt)
{
    for (const MenuData& menu : Menus())
        for (const MenuEntry& entry : menu.entries) {
            if (entry.id == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "menu " << menu.resourceId << " command " << entry.id
                                            << " " << entry.text);
            EXPECT_FALSE(CStringTable::Prompt(entry.id).isEmpty());
        }
    EXPECT_EQ(CStringTable::Load(32806),
              QStringLiteral("Import a netlist from an ASCII text file\nNetlist"));
}
