/*
 * InitFuzzEnvironment must run first, as it sets the temporary folder and the UI services that the
 * other helpers reach through two globals. The sample board is built in code once, its saved bytes
 * are cached, and each test gets a fresh document opened from a file of those bytes. Boards are
 * compared by what they save: the checks come down to CheckSavesAs, which settles the connectivity
 * through SavedBytes and then compares. A broken check ends the process in FuzzFailure.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t kSampleSize = 40000; // micrometres

// Points to a static inside InitFuzzEnvironment and is null until that has run.
QTemporaryDir* g_pDir = nullptr;
CScriptedUiServices* g_pUi = nullptr;

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The box is 1400 wide around c, so c is the pad's centre: for 2540, 0 it runs from 1840 to 3240
// in x. The sample's via is made here too, with another kind.
std::unique_ptr<cPad> ThroughHolePad(CPoint c, std::int32_t kind)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetShape(PadShape::kRound);
    pad->SetBox({c.x - 700, c.y - 700, c.x + 700, c.y + 700});
    pad->SetHoleSize(400, 400);
    pad->SetLayer(0);
    return pad;
}

// A footprint "U<n>" of two pads, pins "1" and "2", with its identifier label.
cFootPrint* AddFootprint(CTavopcbDoc::OwnedObjects& objects, CTavopcbDoc& doc, int n, CPoint at)
{
    auto fp = std::make_unique<cFootPrint>();
    const QString id = QStringLiteral("U%1").arg(n);
    fp->SetId(id);
    fp->SetName(QStringLiteral("DIP2"));
    for (int pin = 0; pin < 2; ++pin) {
        auto pad = ThroughHolePad({pin * 2540, 0}, cPad::kThroughHole);
        pad->SetPinName(QString::number(pin + 1));
        fp->AddChild(std::move(pad));
    }
    // The outline is added after the two pads, so children 0 and 1 stay the pads; PadOf relies on
    // that.
    auto outline = std::make_unique<cTrack>();
    outline->SetLayer(kLayerTopOverlay);
    outline->SetWidth(200);
    for (CPoint p : {CPoint{-1500, 1500}, CPoint{4000, 1500}, CPoint{4000, -1500}})
        outline->AddPoint(p, nullptr);
    outline->RecalcBounds(nullptr);
    fp->AddChild(std::move(outline));
    fp->RecalcBounds();
    // The children are laid out around 0, 0 and the matrix only shifts them: with at 5000, 20000
    // the second pad's 2540, 0 lands at 7540, 20000. The label is no child, so its box is given in
    // board coordinates.
    fp->SetMatrix({1, 0, double(at.x), 0, 1, double(at.y)});
    auto label = std::make_unique<cText>();
    label->SetLayer(kLayerTopOverlay);
    label->SetText(id.toLatin1());
    label->SetBox({at.x, at.y + 2500, at.x + 3000, at.y + 4500});
    // The footprint gets a plain pointer; the label itself is owned by the object list and later
    // by the document.
    fp->SetLabel(cFootPrint::kLabelId, label.get());
    objects.push_back(std::move(label));
    doc.AddComponent(std::make_unique<cCompData>(id, fp->GetName(), QString()));
    cFootPrint* pFootprint = fp.get();
    objects.push_back(std::move(fp));
    return pFootprint;
}

// The index counts from 0 while pin names count from 1. The cast is not checked, so only 0 and 1
// are valid: child 2 is the outline track.
cPad* PadOf(const cFootPrint& footprint, int pin)
{
    return static_cast<cPad*>(footprint.GetChildren()[static_cast<std::size_t>(pin)].get());
}

// Two footprints whose first pins join through a via by a track on each side, their second
// pins on the net of a plane on the first inner layer.
std::unique_ptr<CTavopcbDoc> MakeSampleBoard()
{
    auto pDoc = std::make_unique<CTavopcbDoc>();
    CTavopcbDoc& doc = *pDoc;
    doc.SetOutlineRect({0, 0, kSampleSize, kSampleSize});
    doc.SetOrigin(0, 0, false);
    doc.SetEnabledLayers(doc.GetEnabledLayers() | (1u << kLayerTop) | (1u << kLayerBottom) |
                         (1u << kLayerInner1));
    CTavopcbDoc::OwnedObjects objects;
    cFootPrint* pFirst = AddFootprint(objects, doc, 1, {5000, 20000});
    cFootPrint* pSecond = AddFootprint(objects, doc, 2, {30000, 20000});
    // Pin 1 of both footprints goes on N1 and pin 2 on GND. N1 is added first, and the lookup of
    // the via's net by front() counts on that.
    for (const char* name : {"N1", "GND"}) {
        auto net = std::make_unique<cNet>(QString::fromLatin1(name));
        const int pin = net->m_name == QLatin1String("N1") ? 1 : 2;
        net->AddConnection(pFirst->GetId(), QString::number(pin));
        net->AddConnection(pSecond->GetId(), QString::number(pin));
        doc.AddNet(std::move(net));
    }
    cPad& from = *PadOf(*pFirst, 0);
    cPad& to = *PadOf(*pSecond, 0);
    const CPoint mid{20000, 15000};
    auto via = ThroughHolePad(mid, cPad::kVia);
    auto first = std::make_unique<cTrack>();
    auto second = std::make_unique<cTrack>();
    first->SetLayer(kLayerTop);
    second->SetLayer(kLayerBottom);
    for (cTrack* pTrack : {first.get(), second.get()})
        pTrack->SetWidth(250);
    for (CPoint p : {from.GetCenter(), CPoint{mid.x, from.GetCenter().y}, mid})
        first->AddPoint(p, nullptr);
    for (CPoint p : {mid, to.GetCenter()})
        second->AddPoint(p, nullptr);
    // False stands for the track's first point and true for its last, so the order of the points
    // above must match.
    first->Attach(false, &from);
    first->Attach(true, via.get());
    second->Attach(false, via.get());
    second->Attach(true, &to);
    first->RecalcBounds(nullptr);
    second->RecalcBounds(nullptr);
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(kLayerInner1);
    plane->SetNetName(QStringLiteral("GND"));
    plane->SetSpokeWidth(300);
    plane->SetClearance(400);
    const CPoint ring[4] = {{1000, 1000},
                            {kSampleSize - 1000, 1000},
                            {kSampleSize - 1000, kSampleSize - 1000},
                            {1000, kSampleSize - 1000}};
    plane->SetPoints(ring);
    plane->RecalcBounds(nullptr);
    // Taken before the moves below empty the owners; the objects themselves do not move, so the
    // pointers stay good.
    cPlane* pPlane = plane.get();
    cPad* pVia = via.get();
    objects.push_back(std::move(via));
    objects.push_back(std::move(first));
    objects.push_back(std::move(second));
    objects.push_back(std::move(plane));
    doc.AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
    doc.RelinkNets();
    doc.ResolveNets();
    // The nets list component pins, and the via belongs to no component, so it is put on N1 by
    // hand. Both sides are set, the via's net and the net's pad list, and the connectivity is
    // marked dirty so that the settling below takes the change in.
    cNet* pNet = static_cast<cNet*>(doc.GetNets().front().get());
    pVia->SetNet(pNet);
    pNet->AddPad(pVia);
    doc.MarkConnectivityDirty();
    SettleConnectivity(doc);
    // The plane is updated once the connectivity is settled, then the connectivity is marked dirty
    // again; the SavedBytes call in SampleBoardBytes settles it before the board is stored.
    doc.UpdatePlane(*pPlane);
    doc.MarkConnectivityDirty();
    return pDoc;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitFuzzEnvironment(argc, argv);
    CheckSampleBoard();
    return 0;
}

void InitFuzzEnvironment(int* argc, char*** argv)
{
    // The variables are set before the application is made, because Qt picks its platform plugin
    // at that moment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process and goes with it: libFuzzer ends the process with exit, the
    // replays return from main, and either destroys statics.
    static QTemporaryDir dir;
    g_pDir = &dir;
    if (!g_pDir->isValid())
        FuzzFailure("no temporary folder");
    const QByteArray settings = g_pDir->path().toLocal8Bit();
    qputenv("XDG_CONFIG_HOME", settings);
    qputenv("HOME", settings);
    // Qt's runtime folder falls back to one it leaves in the system's temporary folder.
    qputenv("XDG_RUNTIME_DIR", settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_pDir->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_pDir->path());
    // Stands between the variables Qt reads and the setlocale call, which would be overridden if
    // it came before the application.
    MakeFuzzApplication(argc, argv);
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
    // Flushed by hand, as abort need not write out buffered output.
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

__attribute__((weak)) void MakeFuzzApplication(int* argc, char*** argv)
{
    new QGuiApplication(*argc, *argv);
}

QString FuzzFilePath(const char* name)
{
    return g_pDir->filePath(QString::fromLatin1(name));
}

QString WriteFuzzInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzFilePath(name);
    if (!WriteWholeFile(
            path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        FuzzFailure("cannot write the input");
    return path;
}

void SettleConnectivity(CTavopcbDoc& doc)
{
    // The work is done in the condition: each call does one step, and false means that nothing is
    // left.
    while (doc.ConnectivityIdleStep()) {
    }
}

QByteArray SavedBytes(CTavopcbDoc& doc)
{
    // Settled first, so the bytes do not depend on how much idle work had been done before.
    SettleConnectivity(doc);
    try {
        return doc.StoreToBytes();
    } catch (const std::exception&) {
        FuzzFailure("a board the program holds cannot be saved");
    }
}

void CheckSavesAs(CTavopcbDoc& doc, const QByteArray& expected, const char* what)
{
    const QByteArray actual = SavedBytes(doc);
    if (actual == expected)
        return;
    // Written before the abort, which ends the process. A failed write is ignored, so the reason
    // reported stays the mismatch.
    WriteWholeFile(QStringLiteral("expected.pcb"), expected);
    WriteWholeFile(QStringLiteral("actual.pcb"), actual);
    FuzzFailure(what);
}

// A refused import is compared with the sample's bytes, so the document must come from
// OpenSampleBoard.
void CheckImported(CTavopcbDoc& doc, bool accepted, const char* refusedWhat)
{
    if (accepted)
        CheckSaveReopenSave(doc);
    else
        CheckSavesAs(doc, SampleBoardBytes(), refusedWhat);
}

void CheckSaveReopenSave(CTavopcbDoc& doc)
{
    const QByteArray first = SavedBytes(doc);
    const QString path = FuzzFilePath("saved.pcb");
    if (!WriteWholeFile(path, first))
        FuzzFailure("cannot write the saved board");
    // An import may already have shown messages, so only the growth counts: with 3 recorded here,
    // there must still be 3 after the file is opened.
    const std::size_t shown = FuzzUi().Messages().size();
    CTavopcbDoc reopened;
    if (!reopened.OnOpenDocument(path))
        FuzzFailure("a saved board does not open again");
    if (FuzzUi().Messages().size() != shown)
        FuzzFailure("opening a saved board shows a message");
    CheckSavesAs(reopened, first, "a reopened board saves other bytes");
}

const QByteArray& SampleBoardBytes()
{
    // The board is built on the first call only; later calls return the same bytes.
    static const QByteArray bytes = [] {
        std::unique_ptr<CTavopcbDoc> pDoc = MakeSampleBoard();
        return SavedBytes(*pDoc);
    }();
    return bytes;
}

void CheckSampleBoard()
{
    // The targets compare against the sample's file, so it must be what an opened sample saves.
    CheckSavesAs(*OpenSampleBoard(), SampleBoardBytes(),
                 "the sample board saves other bytes once opened");
}

std::unique_ptr<CTavopcbDoc> OpenSampleBoard()
{
    const QString path = FuzzFilePath("sample.pcb");
    // The first call writes the file and later ones reuse it, so a target must not write to
    // sample.pcb itself.
    if (!QFile::exists(path) && !WriteWholeFile(path, SampleBoardBytes()))
        FuzzFailure("cannot write the sample board");
    auto pDoc = std::make_unique<CTavopcbDoc>();
    if (!pDoc->OnOpenDocument(path))
        FuzzFailure("the sample board does not open");
    SettleConnectivity(*pDoc);
    return pDoc;
}
