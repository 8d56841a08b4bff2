#include "platform/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QMap>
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

// The source tree's resources folder (the data folder need not exist).
const QString kResources = QDir::cleanPath(QStringLiteral(TAVO_TEST_DATA_DIR "/../../../resources")) + QLatin1Char('/');
}

TEST(DesktopFiles, TheBoardFileTypeIsKnownByItsFirstWordAndItsName)
{
    // The desktop's type database, made of our file alone.
    QTemporaryDir dataDir;
    ASSERT_TRUE(QDir().mkpath(dataDir.filePath(QStringLiteral("mime/packages"))));
    ASSERT_TRUE(QFile::copy(kResources + QStringLiteral("tavopcb-mime.xml"),
                            dataDir.filePath(QStringLiteral("mime/packages/tavopcb.xml"))));
    const EnvScope dirs("XDG_DATA_DIRS", dataDir.path().toLocal8Bit());
    const EnvScope home("XDG_DATA_HOME", dataDir.path().toLocal8Bit());

    const QMimeDatabase db;
    const QString type = QStringLiteral("application/x-tavopcb-layout");
    // The word 0xA746 little-endian, then the rest of a board header.
    const QByteArray board("\x46\xA7\x00\x00\x00\x00", 6);
    EXPECT_EQ(db.mimeTypeForData(board).name(), type);
    EXPECT_NE(db.mimeTypeForData(QByteArray("\xA7\x46\x00\x00", 4)).name(), type);
    EXPECT_EQ(db.mimeTypeForFile(QStringLiteral("amp.pcb"), QMimeDatabase::MatchExtension).name(),
              type);
    EXPECT_EQ(db.mimeTypeForName(type).comment(), QStringLiteral("Tavo PCB Layout"));
}

TEST(DesktopFiles, TheLauncherOpensOneBoardOfTheFileType)
{
    QFile file(kResources + QStringLiteral("tavopcb.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> entry;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("tavopcb %f"));
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")), QStringLiteral("application/x-tavopcb-layout;"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // The launcher's icon is our own, installed under the icon theme's name.
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("tavopcb"));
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
