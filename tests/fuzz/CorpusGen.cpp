#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cText.h"
#include "tests/document/RandomBoard.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>
#include <vector>

// Writes the seed inputs of the fuzz targets into <folder>/<target>/: boards the program
// builds and saves, the clipboard bytes of parts of them, a library of their footprints and
// loose objects, and a small netlist of every format. Same output on every run.

namespace {

// Random boards of one to three footprints, each under 8 KB saved.
constexpr std::uint32_t kBoardSeeds[] = {3, 11, 26};

bool g_failed = false;

void WriteSeed(const QString& folder, const char* target, const QString& name,
               const QByteArray& bytes)
{
    const QString dir = folder + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzzcorpus: cannot write %s\n", qPrintable(file.fileName()));
        g_failed = true;
    }
}

std::vector<cPCBObject*> AllObjects(const CTavopcbDoc& doc)
{
    std::vector<cPCBObject*> objects;
    for (const auto& pObject : doc.GetObjects())
        objects.push_back(pObject.get());
    return objects;
}

// The first footprint with its labels, as a selection of one footprint copies them.
std::vector<cPCBObject*> FootprintWithLabels(const CTavopcbDoc& doc)
{
    for (const auto& pObject : doc.GetObjects()) {
        auto* pFootprint = dynamic_cast<cFootPrint*>(pObject.get());
        if (!pFootprint)
            continue;
        std::vector<cPCBObject*> objects{pFootprint};
        for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
            if (cText* pLabel = pFootprint->GetLabel(slot))
                objects.push_back(pLabel);
        return objects;
    }
    return {};
}

// Everything but the footprints and their labels: tracks, vias, planes and shapes.
std::vector<cPCBObject*> LooseObjects(const CTavopcbDoc& doc)
{
    std::vector<cPCBObject*> objects;
    for (const auto& pObject : doc.GetObjects()) {
        const auto* pText = dynamic_cast<const cText*>(pObject.get());
        if (!dynamic_cast<const cFootPrint*>(pObject.get()) && !(pText && pText->GetOwner()))
            objects.push_back(pObject.get());
    }
    return objects;
}

void WriteBoardSeeds(const QString& folder)
{
    CTavopcbDoc empty;
    WriteSeed(folder, "board", QStringLiteral("empty.pcb"), empty.StoreToBytes());
    for (const std::uint32_t seed : kBoardSeeds) {
        std::unique_ptr<CTavopcbDoc> pDoc = MakeRandomBoard(seed);
        WriteSeed(folder, "board", QStringLiteral("random%1.pcb").arg(seed), SavedBytes(*pDoc));
    }
}

void WritePasteSeeds(const QString& folder)
{
    std::unique_ptr<CTavopcbDoc> pDoc = MakeRandomBoard(kBoardSeeds[0]);
    SettleConnectivity(*pDoc);
    WriteSeed(folder, "paste", QStringLiteral("board.bin"),
              CObjectArchive::Write(*pDoc, AllObjects(*pDoc)));
    WriteSeed(folder, "paste", QStringLiteral("footprint.bin"),
              CObjectArchive::Write(*pDoc, FootprintWithLabels(*pDoc)));
    WriteSeed(folder, "paste", QStringLiteral("loose.bin"),
              CObjectArchive::Write(*pDoc, LooseObjects(*pDoc)));
}

// The item data of a selection, as Add to Library writes it: links to the rest of the board
// (nets, track ends on other objects) are cut while the objects are written.
QByteArray ItemData(const std::vector<cPCBObject*>& objects)
{
    const CLinkArray::ScopedBreak cut(objects);
    return CLibraryFile::MakeItemData(std::vector<const cPCBObject*>(objects.begin(), objects.end()));
}

void WriteLibrarySeed(const QString& folder)
{
    std::unique_ptr<CTavopcbDoc> pDoc = MakeRandomBoard(kBoardSeeds[1]);
    SettleConnectivity(*pDoc);
    CLibraryFile library;
    if (!library.CreateMemory(CLibraryFile::NewLibraryDescription())) {
        g_failed = true;
        return;
    }
    int footprints = 0;
    for (const auto& pObject : pDoc->GetObjects()) {
        if (!dynamic_cast<const cFootPrint*>(pObject.get()))
            continue;
        CLibraryItemHeader header(QByteArray("FP") + QByteArray::number(++footprints),
                                  "footprint", kLibraryFootprint);
        g_failed |= !library.AddItemFromMemFile(header, ItemData({pObject.get()}));
    }
    std::vector<cPCBObject*> loose = LooseObjects(*pDoc);
    for (cPCBObject* pObject : loose) {
        if (pObject->GetType() != cPCBObject::kTypePad)
            continue;
        CLibraryItemHeader header("PAD1", "pad", kLibraryPad);
        g_failed |= !library.AddItemFromMemFile(header, ItemData({pObject}));
        break;
    }
    CLibraryItemHeader fragment("PART1", "fragment", kLibraryFragment);
    g_failed |= !library.AddItemFromMemFile(fragment, ItemData(loose));
    WriteSeed(folder, "library", QStringLiteral("library.vlb"), library.Image());
}

void WriteNetlistSeeds(const QString& folder)
{
    // The first byte chooses the format (id - 1); the texts are small files of each format.
    const char* const texts[] = {
        "[\nC1\nRAD0.2\n10uF\n\n\n]\n[\nU1\nDIP14\n74LS00\n\n\n]\n(\nGND\nC1-2\nU1-7\n)\n"
        "(\nVCC\nU1-14\n)\n",
        "[\nC32\nC0805\n100n\n]\n(\nN1\nU1,A,3\nC32-1\nC32,2\n)\n",
        "*PADS-PCB*\n*PART*\nR1 10k@R0805\nU1 SOIC-14\n*NET*\n*SIGNAL* GND\nR1.2 U1.7\n*END*\n",
        "*PADS2000*\n*PART*\nC3 C0603,100nF\nC5 C0805,1u F\n*SIGNAL* N1\nC3.1 C5.2\n*END*\n",
        "header line\n`MDIP14,a,74LS00,b,U1,\n(1 N00001)\n(7 GND)\n"
        "`MDIP8,a,LM358,b,U2,c\n(4 GND)\n(1 N00001)\n",
        "( {header text}\n ( 00000001 DIP14 U1 74LS00\n  ( 1 N00001 )\n  ( 7 GND )\n )\n"
        " ( 00000002 DIP14 U2 74LS04\n  ( 1 N00001 )\n )\n)\n",
        "Netlist\n;\nGND C1 2\n    U1 7\n\n;\nVCC U1 14\n\n\n   C1 1\n;\nGND R1 2\n",
    };
    char format = 0;
    for (const char* text : texts) {
        WriteSeed(folder, "netlist", QStringLiteral("format%1.net").arg(format + 1),
                  QByteArray(1, format) + QByteArray(text));
        ++format;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzcorpus <folder>\n");
        return 2;
    }
    InitFuzzEnvironment(&argc, &argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    WriteBoardSeeds(folder);
    WritePasteSeeds(folder);
    WriteLibrarySeed(folder);
    WriteNetlistSeeds(folder);
    return g_failed ? 1 : 0;
}
