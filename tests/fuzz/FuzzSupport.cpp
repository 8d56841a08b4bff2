#include "tests/fuzz/FuzzSupport.h"

#include "document/CTavopcbDoc.h"
#include "model/StrokeFont.h"
#include "platform/CScriptedUiServices.h"
#include "tests/document/RandomBoard.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// The random board of the sample, about 3 KB saved.
constexpr std::uint32_t kSampleSeed = 11;

QTemporaryDir* g_pDir = nullptr;
CScriptedUiServices* g_pUi = nullptr;

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

void InitFuzzEnvironment(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process; libFuzzer ends it with exit.
    g_pDir = new QTemporaryDir;
    if (!g_pDir->isValid())
        FuzzFailure("no temporary folder");
    const QByteArray settings = g_pDir->path().toLocal8Bit();
    qputenv("XDG_CONFIG_HOME", settings);
    qputenv("HOME", settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_pDir->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_pDir->path());
    new QGuiApplication(*argc, *argv);
    // Qt sets the user's locale; numbers in files must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    g_pUi = new CScriptedUiServices;
    SetUiServices(g_pUi);
}

CScriptedUiServices& FuzzUi()
{
    return *g_pUi;
}

void FuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

QString FuzzFilePath(const char* name)
{
    return g_pDir->filePath(QString::fromLatin1(name));
}

void SettleConnectivity(CTavopcbDoc& doc)
{
    while (doc.ConnectivityIdleStep()) {
    }
}

QByteArray SavedBytes(CTavopcbDoc& doc)
{
    SettleConnectivity(doc);
    try {
        return doc.StoreToBytes();
    } catch (const std::exception&) {
        FuzzFailure("a board the program holds cannot be saved");
    }
}

void CheckSaveReopenSave(CTavopcbDoc& doc)
{
    const QByteArray first = SavedBytes(doc);
    const QString path = FuzzFilePath("saved.pcb");
    if (!WriteWholeFile(path, first))
        FuzzFailure("cannot write the saved board");
    const std::size_t shown = FuzzUi().Messages().size();
    CTavopcbDoc reopened;
    if (!reopened.OnOpenDocument(path))
        FuzzFailure("a saved board does not open again");
    if (FuzzUi().Messages().size() != shown)
        FuzzFailure("opening a saved board shows a message");
    if (SavedBytes(reopened) != first)
        FuzzFailure("a reopened board saves other bytes");
}

const QByteArray& SampleBoardBytes()
{
    static const QByteArray bytes = [] {
        std::unique_ptr<CTavopcbDoc> pDoc = MakeRandomBoard(kSampleSeed);
        return SavedBytes(*pDoc);
    }();
    return bytes;
}

void CheckSampleBoard()
{
    // The targets compare against the sample's file, so it must be what an opened sample saves.
    if (SavedBytes(*OpenSampleBoard()) != SampleBoardBytes())
        FuzzFailure("the sample board saves other bytes once opened");
}

std::unique_ptr<CTavopcbDoc> OpenSampleBoard()
{
    const QString path = FuzzFilePath("sample.pcb");
    if (!QFile::exists(path) && !WriteWholeFile(path, SampleBoardBytes()))
        FuzzFailure("cannot write the sample board");
    auto pDoc = std::make_unique<CTavopcbDoc>();
    if (!pDoc->OnOpenDocument(path))
        FuzzFailure("the sample board does not open");
    SettleConnectivity(*pDoc);
    return pDoc;
}
