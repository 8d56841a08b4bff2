#include "platform/DataPaths.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the scope.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The source tree's resources folder (the data folder need not exist).
const QString kResources =
    QDir::cleanPath(QStringLiteral(TAVO_TEST_DATA_DIR "/../../../resources")) + QLatin1Char('/');

// Installs one component of the build into the prefix, as cmake --install does.
void InstallComponent(const QString& prefix, const char* component)
{
    QProcess install;
    install.start(QStringLiteral(TAVO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TAVO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix, QStringLiteral("--component"),
                   QString::fromLatin1(component)});
    ASSERT_TRUE(install.waitForFinished(60000)) << "cmake --install did not end";
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
}

} // namespace

// Boards and libraries are known by their first bytes and their names; a template is a board
// file known by its name alone, and must not be taken for a layout.
TEST(DesktopFiles, BoardsLibrariesAndTemplatesHaveFileTypesOfTheirOwn)
{
    // The desktop's type database, made of our file alone.
    QTemporaryDir dataDir;
    ASSERT_TRUE(QDir().mkpath(dataDir.filePath(QStringLiteral("mime/packages"))));
    ASSERT_TRUE(QFile::copy(kResources + QStringLiteral("tavopcb-mime.xml"),
                            dataDir.filePath(QStringLiteral("mime/packages/tavopcb.xml"))));
    const EnvScope dirs("XDG_DATA_DIRS", dataDir.path().toLocal8Bit());
    const EnvScope home("XDG_DATA_HOME", dataDir.path().toLocal8Bit());

    const QMimeDatabase db;
    const QString layout = QStringLiteral("application/x-tavopcb-layout");
    const QString library = QStringLiteral("application/x-tavopcb-library");
    const QString templ = QStringLiteral("application/x-tavopcb-template");
    // The word 0xA746 little-endian, then the rest of a board header.
    const QByteArray board("\x46\xA7\x00\x00\x00\x00", 6);
    // A library's header: its first word, then 0x78563474 little-endian.
    const QByteArray parts("\x20\x00\x00\x00\x74\x34\x56\x78\x27\x00\x00\x00", 12);
    EXPECT_EQ(db.mimeTypeForData(board).name(), layout);
    EXPECT_NE(db.mimeTypeForData(QByteArray("\xA7\x46\x00\x00", 4)).name(), layout);
    EXPECT_EQ(db.mimeTypeForData(parts).name(), library);
    const struct {
        const char* name;
        QString type;
        QString comment;
    } cases[] = {
        {"amp.pcb", layout, QStringLiteral("Tavo PCB Layout")},
        {"passive.vlb", library, QStringLiteral("Tavo PCB Library")},
        {"Eurocard.btm", templ, QStringLiteral("Tavo PCB Template")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dataDir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteFile(file, c.type == library ? parts : board));
        EXPECT_EQ(
            db.mimeTypeForFile(QString::fromLatin1(c.name), QMimeDatabase::MatchExtension).name(),
            c.type);
        EXPECT_EQ(db.mimeTypeForFile(file).name(), c.type);
        EXPECT_EQ(db.mimeTypeForName(c.type).comment(), c.comment);
    }
}

// The launcher ran "tavopcb" from the PATH, so a program installed under /opt was not the one
// the file manager started. Fixture: the launcher installed under a prefix holding a space
// and a dollar sign, a stand-in program in its bin folder that notes its arguments, and the
// desktop's own launching (gio) asked to open two boards with it.
TEST(DesktopFiles, TheInstalledLauncherStartsTheInstalledProgramWithEveryBoard)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("opt/Tavo PCB $1"));
    ASSERT_NO_FATAL_FAILURE(InstallComponent(prefix, "tavopcb-launcher"));
    const QString launcher = prefix + QStringLiteral("/share/applications/tavopcb.desktop");
    QFile file(launcher);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> entry;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")),
              QStringLiteral("application/x-tavopcb-layout;application/x-tavopcb-template;"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // The launcher's icon is our own, installed under the icon theme's name.
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("tavopcb"));

    const QString noted = dir.filePath(QStringLiteral("arguments.txt"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    const QString program = prefix + QStringLiteral("/bin/tavopcb");
    ASSERT_TRUE(WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                                       noted.toLocal8Bit() + "'\n"));
    ASSERT_TRUE(
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList boards{dir.filePath(QStringLiteral("my amp.pcb")),
                             dir.filePath(QStringLiteral("psu.pcb"))};
    QProcess gio;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // What the desktop sets for a start from the file manager, without a display to reach.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    gio.setProcessEnvironment(environment);
    gio.start(QStringLiteral("gio"), QStringList{QStringLiteral("launch"), launcher} + boards);
    ASSERT_TRUE(gio.waitForFinished(20000)) << "gio launch did not end";
    ASSERT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ReadTestFile(noted).count('\n') == 2; }))
        << "the installed program was not started with both boards";
    EXPECT_EQ(QString::fromLocal8Bit(ReadTestFile(noted)), boards.join(QLatin1Char('\n')) + "\n");

    QFile icon(kResources + QStringLiteral("tavopcb.svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&icon);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

TEST(DesktopFiles, InstalledDataAreFoundFromTheProgramsFolderAndABuildTreeStillRuns)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // No share/tavopcb beside bin: the program's own folder, as in a build tree.
    EXPECT_EQ(ProgramDataDirFor(bin), bin);
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/tavopcb"))));
    EXPECT_EQ(ProgramDataDirFor(bin), prefix.filePath(QStringLiteral("share/tavopcb")));
    // The test program runs from the build tree, where fonts lie beside it.
    EXPECT_EQ(ProgramFontDir(), QCoreApplication::applicationDirPath());
}

// The installed service file starts the installed program: the prefix is the one given to
// cmake --install, not the one the build was configured with.
TEST(DesktopFiles, TheInstalledServiceFileNamesTheInstallPrefix)
{
    QTemporaryDir prefix;
    ASSERT_NO_FATAL_FAILURE(InstallComponent(prefix.path(), "tavopcb-bus-service"));
    QFile file(prefix.filePath(QStringLiteral("share/dbus-1/services/tavopcb.AppControl.service")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral(
                  "[D-BUS Service]\nName=tavopcb.AppControl\nExec=%1/bin/tavopcb -Automation\n")
                  .arg(prefix.path()));
}
