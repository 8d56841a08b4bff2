#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#ifdef TAVO_TEST_WIDGETS
#include "platform/CApplication.h"
#else
#include <QGuiApplication>
#endif

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
QTemporaryDir* g_settingsDir = nullptr;
QTemporaryDir* g_outputDir = nullptr;
} // namespace

QString TestSettingsDir()
{
    return g_settingsDir ? g_settingsDir->path() : QString();
}

void ClearTestSettings()
{
    QDir dir(TestSettingsDir());
    if (!TestSettingsDir().isEmpty())
        dir.removeRecursively();
    QDir().mkpath(TestSettingsDir());
}

QString TestOutputPath(const QString& fileName)
{
    QString dir = qEnvironmentVariable("TAVO_TEST_OUTPUT");
    if (dir.isEmpty() && g_outputDir)
        dir = g_outputDir->path();
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

QByteArray ReadTestFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int main(int argc, char** argv)
{
    // Tests never need a display, but for those of window activation, which scripts/with-wm.sh
    // runs on a virtual one; no test touches the user's settings.
#ifdef TAVO_TEST_WM
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QTemporaryDir settingsDir;
    g_settingsDir = &settingsDir;
    QTemporaryDir outputDir;
    g_outputDir = &outputDir;
    // Qt's runtime folder falls back to one it leaves in the system's temporary folder; the
    // settings folder is emptied between tests, so it has one of its own.
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    qputenv("HOME", settingsDir.path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());

#ifdef TAVO_TEST_WIDGETS
    // The program's own application, which abandons an event short of memory.
    CApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    // Qt sets the user's locale; numbers in files must not depend on it, and the system's
    // messages (an error's reason) that tests compare are its untranslated ones.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_MESSAGES, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    g_settingsDir = nullptr;
    g_outputDir = nullptr;
    return rc;
}
