#include "app/CTavopcbApp.h"
#include "platform/CDocument.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kDirectories = QStringLiteral("Directories");

class PathMacros : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }

    QString Expand(const QString& text, const CDocument* pDocument = nullptr)
    {
        QString s = text;
        EXPECT_TRUE(m_app.ExpandPathMacros(s, pDocument));
        return s;
    }
    CTavopcbApp m_app;
};

} // namespace

TEST_F(PathMacros, FolderValuesLoseOneTrailingSeparatorAndUserFoldersHaveNoDefault)
{
    CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), QStringLiteral("/parts/"));
    CProfile::WriteString(kDirectories, QStringLiteral("user1"), QStringLiteral("/one"));
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)/passive.vlb")), QStringLiteral("/parts/passive.vlb"));
    EXPECT_EQ(Expand(QStringLiteral("$(UserDir1)+$(UserDir2)")), QStringLiteral("/one+"));
    EXPECT_TRUE(CProfile::GetString(kDirectories, QStringLiteral("user2")).isEmpty());
    // Every occurrence, and macros that match none stay.
    EXPECT_EQ(Expand(QStringLiteral("$(UserDir1)$(UserDir1)$(Nope)")), QStringLiteral("/one/one$(Nope)"));
}

TEST_F(PathMacros, MissingLibraryFoldersGetTheirDefaultsWrittenBack)
{
    const QString stdLib = Expand(QStringLiteral("$(StdLibDir)"));
    EXPECT_EQ(stdLib, CTavopcbApp::ProgramDataDir() + QStringLiteral("/Libraries"));
    EXPECT_EQ(CProfile::GetString(kDirectories, QStringLiteral("stdlib")), stdLib);
    EXPECT_EQ(Expand(QStringLiteral("$(SpiceDir)")), stdLib + QStringLiteral("/Spice"));

    // The user's library folder is a writable folder in the home directory.
    const QString user = Expand(QStringLiteral("$(UserLibDir)"));
    EXPECT_TRUE(user.startsWith(TestSettingsDir())) << user.toStdString();
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_TRUE(QFileInfo(user).isWritable());
    EXPECT_EQ(CProfile::GetString(kDirectories, QStringLiteral("userlib")), user);
}

TEST_F(PathMacros, LeadingBlanksGoAndTemplatesFollowTheProgram)
{
    EXPECT_EQ(Expand(QStringLiteral("   $(Templates)")),
              CTavopcbApp::ProgramDataDir() + QStringLiteral("/Templates"));
    EXPECT_EQ(Expand(QStringLiteral("$(CurDir)")), QDir::currentPath());
}

TEST_F(PathMacros, DocumentMacrosComeFromTitleAndPath)
{
    CDocument document;
    document.SetPathName(QStringLiteral("/home/user/boards/board.v2.pcb"), false);
    EXPECT_EQ(Expand(QStringLiteral("$(FileDir)/$(FileName)$(FileExt)"), &document),
              QStringLiteral("/home/user/boards/board.v2.pcb"));
    EXPECT_EQ(Expand(QStringLiteral("$(FileName)"), &document), QStringLiteral("board.v2"));
    CDocument untitled;
    untitled.SetTitle(QStringLiteral("Untitled1"));
    EXPECT_EQ(Expand(QStringLiteral("[$(FileName)|$(FileExt)|$(FileDir)]"), &untitled),
              QStringLiteral("[Untitled1||]"));
}

TEST_F(PathMacros, AValueHoldingItsOwnMacroIsNotExpandedAgain)
{
    CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), QStringLiteral("/x/$(StdLibDir)"));
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)")), QStringLiteral("/x/$(StdLibDir)"));
}

TEST_F(PathMacros, AResultThatDoesNotFitFailsAndLeavesTheText)
{
    CProfile::WriteString(kDirectories, QStringLiteral("user1"), QString(20, QLatin1Char('d')));
    QString text = QStringLiteral("$(UserDir1)");
    EXPECT_FALSE(m_app.ExpandPathMacros(text, nullptr, 20)); // 20 bytes and the terminator
    EXPECT_EQ(text, QStringLiteral("$(UserDir1)"));
    EXPECT_TRUE(m_app.ExpandPathMacros(text, nullptr, 21));
}
