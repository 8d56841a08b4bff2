/*
 * Checks how the application object replaces $(...) macros in a path text with folders from the
 * settings, the program's data folder, or parts of a document's path and title. A test stores the
 * folder entries it needs, expands a text through a helper that also checks the call succeeded,
 * and compares the result exactly. The settings are static state shared between tests, so they are
 * cleared before a test body runs. Messages meant for the output window are caught in a string,
 * which lets a test count them as well as read them.
 */
#include "app/COutputStreamBuf.h"
#include "app/CTavopcbApp.h"
#include "platform/CDocument.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Section holding the folder entries: stdlib, user1 and user2 are the values behind $(StdLibDir),
// $(UserDir1) and $(UserDir2).
const QString kDirectories = QStringLiteral("Directories");

// The output window's text.
class TextSink : public IOutputSink {
public:
    void ClearText() override { text.clear(); }
    void AppendText(const QString& more) override { text += more; }
    // Does nothing, so the sink keeps the whole text and a test can compare it from its first
    // line.
    void LimitLines(int) override {}
    QString text;
};

class PathMacros : public testing::Test {
protected:
    void SetUp() override
    {
        // Entries stored by one test would otherwise reach the next, and the tests of the defaults
        // need them absent.
        ClearTestSettings();
        ASSERT_TRUE(m_dir.isValid());
        m_app.GetOutputStreamBuf().SetSink(&m_output);
    }
    // The sink is a member of this fixture, so the stream buffer must not keep a pointer to it
    // once the fixture is gone.
    void TearDown() override { m_app.GetOutputStreamBuf().SetSink(nullptr); }

    // ExpandPathMacros replaces the text in place, so it works on a copy here. A failed call is
    // recorded, but the text is still returned for the caller's comparison.
    QString Expand(const QString& text, const CDocument* pDocument = nullptr)
    {
        QString s = text;
        EXPECT_TRUE(m_app.ExpandPathMacros(s, pDocument));
        return s;
    }
    QTemporaryDir m_dir;
    TextSink m_output;
    CTavopcbApp m_app;
};

} // namespace

TEST_F(PathMacros, FolderValuesLoseOneTrailingSeparatorAndUserFoldersHaveNoDefault)
{
    const QString parts = m_dir.filePath(QStringLiteral("parts"));
    ASSERT_TRUE(QDir().mkpath(parts));
    // The stored value ends in a slash and so does the macro in the text below; unless one is
    // dropped, the result would hold "parts//passive.vlb".
    CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), parts + QLatin1Char('/'));
    CProfile::WriteString(kDirectories, QStringLiteral("user1"), QStringLiteral("/one"));
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)/passive.vlb")),
              parts + QStringLiteral("/passive.vlb"));
    // user2 was not stored, so its macro becomes an empty text rather than staying as typed.
    EXPECT_EQ(Expand(QStringLiteral("$(UserDir1)+$(UserDir2)")), QStringLiteral("/one+"));
    EXPECT_TRUE(CProfile::GetString(kDirectories, QStringLiteral("user2")).isEmpty());
    // Every occurrence, and macros that match none stay.
    EXPECT_EQ(Expand(QStringLiteral("$(UserDir1)$(UserDir1)$(Nope)")),
              QStringLiteral("/one/one$(Nope)"));
}

// The defaults follow the program: a settings file written by one installation (or a build
// folder) must not pin another one to its library.
TEST_F(PathMacros, LibraryFoldersDefaultToTheProgramsAndAreNotWrittenToTheSettings)
{
    const QString stdLib = Expand(QStringLiteral("$(StdLibDir)"));
    EXPECT_EQ(stdLib, CTavopcbApp::ProgramDataDir() + QStringLiteral("/Libraries"));
    EXPECT_EQ(Expand(QStringLiteral("$(SpiceDir)")), stdLib + QStringLiteral("/Spice"));

    // The user's library folder is a writable folder in the home directory.
    const QString user = Expand(QStringLiteral("$(UserLibDir)"));
    EXPECT_TRUE(user.startsWith(TestSettingsDir())) << user.toStdString();
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_TRUE(QFileInfo(user).isWritable());
    EXPECT_TRUE(CProfile::GetEntries(kDirectories).isEmpty());
    EXPECT_TRUE(m_output.text.isEmpty());
}

TEST_F(PathMacros, AStoredLibraryFolderThatIsGoneGivesTheDefaultAndSaysSoOnce)
{
    const QString gone = m_dir.filePath(QStringLiteral("clone/build/Libraries"));
    CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), gone);
    const QString shipped = CTavopcbApp::ProgramDataDir() + QStringLiteral("/Libraries");
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)")), shipped);
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)/passive.vlb")),
              shipped + QStringLiteral("/passive.vlb"));
    // Two expansions have met the missing folder by now. Comparing the whole text shows that the
    // message came once.
    EXPECT_EQ(m_output.text,
              QStringLiteral("The library folder %1 does not exist; using %2 instead.\n")
                  .arg(gone, shipped));
    // The user's choice stays in the settings: the folder may come back (a drive mounted).
    EXPECT_EQ(CProfile::GetString(kDirectories, QStringLiteral("stdlib")), gone);
    // The same application object must take the folder as soon as it exists, so the fallback may
    // not be remembered.
    ASSERT_TRUE(QDir().mkpath(gone));
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)")), gone);
}

TEST_F(PathMacros, LeadingBlanksGoAndTemplatesFollowTheProgram)
{
    EXPECT_EQ(Expand(QStringLiteral("   $(Templates)")),
              CTavopcbApp::ProgramDataDir() + QStringLiteral("/Templates"));
    // The user's own templates are a writable folder in the home directory.
    const QString user = Expand(QStringLiteral("$(UserTemplates)"));
    EXPECT_EQ(user,
              QDir(TestSettingsDir()).filePath(QStringLiteral(".local/share/tavopcb/Templates")));
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(Expand(QStringLiteral("$(CurDir)")), QDir::currentPath());
}

TEST_F(PathMacros, DocumentMacrosComeFromTitleAndPath)
{
    CDocument document;
    document.SetPathName(QStringLiteral("/home/user/boards/board.v2.pcb"), false);
    // The last dot splits the name: FileName is "board.v2", FileExt is ".pcb" with its dot, and
    // FileDir has no trailing slash.
    EXPECT_EQ(Expand(QStringLiteral("$(FileDir)/$(FileName)$(FileExt)"), &document),
              QStringLiteral("/home/user/boards/board.v2.pcb"));
    EXPECT_EQ(Expand(QStringLiteral("$(FileName)"), &document), QStringLiteral("board.v2"));
    CDocument untitled;
    untitled.SetTitle(QStringLiteral("Untitled1"));
    // Without a path the title stands in for the file name, while extension and folder become
    // empty.
    EXPECT_EQ(Expand(QStringLiteral("[$(FileName)|$(FileExt)|$(FileDir)]"), &untitled),
              QStringLiteral("[Untitled1||]"));
}

TEST_F(PathMacros, AValueHoldingItsOwnMacroIsNotExpandedAgain)
{
    const QString folder = m_dir.filePath(QStringLiteral("$(StdLibDir)"));
    // The folder must exist, or the expansion would give the default library instead of this odd
    // name.
    ASSERT_TRUE(QDir().mkpath(folder));
    CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), folder);
    EXPECT_EQ(Expand(QStringLiteral("$(StdLibDir)")), folder);
}

TEST_F(PathMacros, AResultThatDoesNotFitFailsAndLeavesTheText)
{
    // The limit applies to the result: the macro has 11 characters, but its value has 20 and needs
    // 21 with the terminator.
    CProfile::WriteString(kDirectories, QStringLiteral("user1"), QString(20, QLatin1Char('d')));
    QString text = QStringLiteral("$(UserDir1)");
    EXPECT_FALSE(m_app.ExpandPathMacros(text, nullptr, 20)); // 20 bytes and the terminator
    EXPECT_EQ(text, QStringLiteral("$(UserDir1)"));
    EXPECT_TRUE(m_app.ExpandPathMacros(text, nullptr, 21));
}
