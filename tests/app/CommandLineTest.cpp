/*
 * Checks how the command line decides what the program does at startup, at two levels. The
 * in-process tests hand argument lists to CAppCommandLineInfo and compare the fields it fills or
 * the refusal text it returns. Stored settings also steer the parsed result, so those tests clear
 * the settings or write them before parsing. The CommandLineProgram tests run the built tavopcb as
 * a child process in a prepared environment and judge it by its output streams, and by its exit
 * code where it ends by itself.
 */
#include "app/CAppCommandLineInfo.h"
#include "document/CTavopcbDoc.h"
#include "model/cPad.h"
#include "platform/CProfile.h"
#include "resources/CStringTable.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Cmd = CAppCommandLineInfo;

// One row: the arguments, then the values four parsed fields must have. A format of -1 with an
// empty netlist means no netlist switch was taken. The name becomes the suffix of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    Cmd::ShellCommand command;
    QStringList boards;
    std::int32_t format;
    const char* netlist;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {
protected:
    // A recorded session left in the settings would turn the expected FileNew of a row without
    // boards into FileNothing.
    void SetUp() override { ClearTestSettings(); }
};

} // namespace

TEST_P(CommandLine, ParsesTheNetlistSwitchAndTheFilesAfterIt)
{
    const CommandLineCase& c = GetParam();
    CAppCommandLineInfo info;
    info.Parse(c.arguments);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_fileNames, c.boards);
    EXPECT_EQ(info.m_nNetlistFormat, c.format);
    EXPECT_EQ(info.m_strNetlistFile, QString::fromLatin1(c.netlist));
    // With the settings cleared no session is recorded, so there is nothing to reopen even though
    // the reopen bit is on by default.
    EXPECT_FALSE(info.m_bReopen);
}

// In {"/n3", "x.net", "b.pcb"} the digit gives format 3, the next non-empty argument is the
// netlist, and what follows is a board. A leading slash alone does not make a switch, as the
// absolute paths show. After -pt only the first name counts as a board; the other three are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        CommandLineCase{"Nothing", {}, Cmd::FileNew, {}, -1, ""},
        CommandLineCase{"OneBoard", {"a.pcb"}, Cmd::FileOpen, {"a.pcb"}, -1, ""},
        CommandLineCase{
            "AbsolutePathIsAFile", {"/home/u/n3.pcb"}, Cmd::FileOpen, {"/home/u/n3.pcb"}, -1, ""},
        CommandLineCase{
            "TopLevelPathIsAFile", {"/n3/board.pcb"}, Cmd::FileOpen, {"/n3/board.pcb"}, -1, ""},
        // Only the first of two boards was opened.
        CommandLineCase{
            "EveryBoard", {"a.pcb", "b.pcb"}, Cmd::FileOpen, {"a.pcb", "b.pcb"}, -1, ""},
        CommandLineCase{
            "NetlistAndBoard", {"/n3", "x.net", "b.pcb"}, Cmd::FileOpen, {"b.pcb"}, 3, "x.net"},
        CommandLineCase{
            "DashForm", {"-n3", "x.net", "/w/b.pcb"}, Cmd::FileOpen, {"/w/b.pcb"}, 3, "x.net"},
        CommandLineCase{"NetlistAlone", {"/n1", "x.net"}, Cmd::FileNew, {}, 1, "x.net"},
        CommandLineCase{"OnlyTheFirstDigitCounts", {"/n12", "x.net"}, Cmd::FileNew, {}, 1, "x.net"},
        CommandLineCase{"EveryBoardAfterTheNetlist",
                        {"/n7", "x.net", "a.pcb", "b.pcb"},
                        Cmd::FileOpen,
                        {"a.pcb", "b.pcb"},
                        7,
                        "x.net"},
        CommandLineCase{
            "UpperCaseNIsNotTheSwitch", {"-N3", "x.net"}, Cmd::FileOpen, {"x.net"}, -1, ""},
        CommandLineCase{"SwitchWithoutDigit", {"-n", "x.pcb"}, Cmd::FileOpen, {"x.pcb"}, -1, ""},
        CommandLineCase{
            "UnknownOptionIgnored", {"-geometry", "a.pcb"}, Cmd::FileOpen, {"a.pcb"}, -1, ""},
        CommandLineCase{"PrintToNamesOneFileThenThePrinter",
                        {"-pt", "a.pcb", "Laser", "driver", "port"},
                        Cmd::FileOpen,
                        {"a.pcb"},
                        -1,
                        ""},
        CommandLineCase{"EmptyAfterNetlist", {"-n1", "x.net", ""}, Cmd::FileNew, {}, 1, "x.net"},
        CommandLineCase{"EmptyAfterBoard", {"a.pcb", "", ""}, Cmd::FileOpen, {"a.pcb"}, -1, ""},
        CommandLineCase{"EmptyBeforeNetlist",
                        {"-n1", "", "x.net", "b.pcb"},
                        Cmd::FileOpen,
                        {"b.pcb"},
                        1,
                        "x.net"},
        CommandLineCase{"OnlyEmpty", {""}, Cmd::FileNew, {}, -1, ""}),
    [](const testing::TestParamInfo<CommandLineCase>& param) { return param.param.name; });

TEST(CommandLineSession, ARecordedSessionIsReopenedOnlyWithTheOptionAndNoNamedBoard)
{
    struct Case {
        std::int32_t options; // -1: not stored (the default has the reopen bit)
        // Boards recorded by the last session; with 0 nothing is reopened, whatever the options
        // say.
        std::int32_t count;
        QStringList arguments;
        Cmd::ShellCommand command;
        bool reopen;
    };
    // The reopen bit is 4: options 4 and 15 contain it, while 11 (8 + 2 + 1) does not. A netlist
    // is not a named board, so the last row still reopens the session. With a.pcb named the flag
    // stays true but the command is FileOpen, so the flag alone does not tell what happens.
    const Case cases[] = {
        {-1, 2, {}, Cmd::FileNothing, true},
        {4, 1, {}, Cmd::FileNothing, true},
        {11, 2, {}, Cmd::FileNew, false},
        {15, 0, {}, Cmd::FileNew, false},
        {15, 2, {"a.pcb"}, Cmd::FileOpen, true}, // the named board wins over the session
        {15, 2, {"/n3", "x.net"}, Cmd::FileNothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " " << c.count << " "
                                        << c.arguments.join(QLatin1Char(' ')).toStdString());
        // The rows share one settings store; without this a row with -1 could read the options
        // written by an earlier row.
        ClearTestSettings();
        if (c.options != -1)
            CProfile::WriteInt(QStringLiteral("Settings"), QStringLiteral("Options"), c.options);
        CProfile::WriteInt(QStringLiteral("LastOpen"), QStringLiteral("Count"), c.count);
        CAppCommandLineInfo info;
        info.Parse(c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_bReopen, c.reopen);
    }
}

// Usage and version are printed by the program itself, before any window system is reached:
// without a display it prints them and ends with 0 instead of aborting.
TEST(CommandLineProgram, HelpAndVersionPrintAndEndWithoutADisplay)
{
    // The child keeps the rest of the environment. An inherited QT_QPA_PLATFORM such as offscreen
    // would let it start without a display and hide the failure this test looks for.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const struct {
        const char* argument;
        // Only the beginning of the output is compared, so the usage text can grow below its first
        // line.
        QString start;
    } cases[] = {
        {"--version", QStringLiteral("tavopcb %1\n").arg(CStringTable::Load(101))},
        {"--help", QStringLiteral("Usage: tavopcb [board.pcb ...]\n")},
        {"-h", QStringLiteral("Usage: tavopcb [board.pcb ...]\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), {QString::fromLatin1(c.argument)});
        // The exit status and code mean something only once the process has ended, hence the
        // assertion before they are read.
        ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardOutput()).startsWith(c.start));
    }
}

// Options the class library and the toolkit take pass; any other is refused before the
// program starts.
TEST(CommandLineOptions, OnlyOptionsNobodyKnowsAreRefused)
{
    // Case and dashes matter: -p passes but -P is refused below, and -n3 passes but --n3 does not,
    // while platform is taken with one dash or two.
    const QStringList known[] = {
        {"-n3", "x.net", "a.pcb"},
        {"/n7", "x.net"},
        {"-Automation"},
        {"-embedding"},
        {"-Unregserver"},
        {"-p", "a.pcb"},
        {"-pt", "a.pcb", "Laser", "driver", "port"},
        {"-dde"},
        {"-platform", "offscreen", "a.pcb"},
        {"--platform", "offscreen"},
        {"-style", "Fusion"},
        {"-style=Fusion"},
        {"-display", ":0", "-geometry", "800x600"},
        {"-reverse", "a.pcb"},
        {"-", "a.pcb"},
        // The value after a toolkit option is its own, whatever it looks like.
        {"-qwindowtitle", "-v"},
    };
    for (const QStringList& arguments : known) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(CAppCommandLineInfo::UnknownOptionText(arguments).isEmpty());
    }
    // The row with -x after a board shows that options behind a file name are checked too.
    const QStringList unknown[] = {{"-v"}, {"--bogus"},     {"a.pcb", "-x"},  {"-N3", "x.net"},
                                   {"--"}, {"-P", "a.pcb"}, {"--n3", "x.net"}};
    for (const QStringList& arguments : unknown) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(CAppCommandLineInfo::UnknownOptionText(arguments).startsWith(
            QStringLiteral("tavopcb: unknown option -")));
    }
}

// An unknown option started the window system and, without a display, ended in the toolkit's
// abort (134). It is refused with the usage on the standard error and exit code 2, before any
// display is reached.
TEST(CommandLineProgram, AnUnknownOptionPrintsTheUsageAndEndsWithTwoWithoutADisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const char* option : {"-v", "--bogus"}) {
        SCOPED_TRACE(option);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"),
                      {QString::fromLatin1(option), QStringLiteral("a.pcb")});
        ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2);
        // The refusal goes to the standard error alone, so output piped to another program stays
        // empty.
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("tavopcb: unknown option %1\n\nUsage: tavopcb ")
                                       .arg(QString::fromLatin1(option))))
            << err.toStdString();
    }
}

// A board named on the command line that fails to open says so on the standard error too,
// with the file and where reading stopped, for the terminal the program was started from.
TEST(CommandLineProgram, ADamagedBoardOnTheCommandLineIsReportedOnStandardError)
{
    // Holds the board and serves as the child's home. It is declared before the process, so it is
    // removed only after the process object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.pcb"));
    {
        CTavopcbDoc board;
        board.OnNewDocument();
        auto pad = std::make_unique<cPad>();
        pad->SetBox({-800, -800, 800, 800});
        board.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        board.SetOutlineRect({-5000, -5000, 5000, 5000});
        board.RecalcExtents();
        const QByteArray bytes = board.StoreToBytes();
        // Dropping the last six bytes leaves the beginning intact, so reading starts normally and
        // fails near the end.
        ASSERT_TRUE(WriteTestFile(path, bytes.left(bytes.size() - 6)));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This run must get as far as showing a message box, which needs a window platform but no real
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keeps the user's own settings, including a recorded session, from influencing the child.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    // No session bus: the program runs on its own.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), {path});
    // Ends before the number, so the exact byte offset is not tied down.
    const QString expected =
        QStringLiteral("tavopcb: Unexpected file format.\n%1\nReading stopped at byte ").arg(path);
    QString err;
    QElapsedTimer t;
    t.start();
    // The message box waits for its user; the test reads the standard error and ends it.
    while (!err.contains(expected) && program.state() != QProcess::NotRunning &&
           t.elapsed() < 20000) {
        // Waits on the standard output, the default read channel, so this serves mainly as a pause
        // of up to 100 ms between looks at the standard error.
        program.waitForReadyRead(100);
        // The message may arrive in pieces, so they are joined before the search.
        err += QString::fromLocal8Bit(program.readAllStandardError());
    }
    // The open message box would keep the program running, so it is ended by force and its exit
    // code is not checked.
    program.kill();
    program.waitForFinished(5000);
    EXPECT_TRUE(err.contains(expected)) << err.toStdString();
}
