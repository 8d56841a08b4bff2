/*
 * Main sets up the environment the fuzz targets run in and then calls one writer after another.
 * The writers take their bytes from random boards with fixed seeds, from hand-written text or from
 * the sample helpers of the import tests, and hand them to WriteSeed, which makes the target's
 * folder and the file. The object lists passed between the helpers are borrowed pointers into a
 * board, so that board must outlive them. A failed file or library step sets g_failed, the later
 * writers still run, and main turns the flag into the exit status.
 */
#include "app/CSymbButton.h"
#include "app/CSymbolPalette.h"
#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "tests/document/RandomBoard.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/interchange/BoardSamples.h"
#include "tests/interchange/BoardwrightWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes the seed inputs of the fuzz targets into <folder>/<target>/: boards the program
// builds and saves, the clipboard bytes of parts of them, a library of their footprints and
// loose objects, a palette of the same, a small netlist of every format, and the small files
// of the import tests for DXF, Autotrax, Protel, Tango and Boardwright. Same output on every
// run.

// The palette seed is made by the palette itself, which is a widget.
void MakeFuzzApplication(int* argc, char*** argv)
{
    new QApplication(*argc, *argv);
}

namespace {

// Random boards of one to three footprints, each under 8 KB saved.
constexpr std::uint32_t kBoardSeeds[] = {3, 11, 26};

// Never cleared, so one seed that fails makes the exit status 1 even when the later ones are
// written.
bool g_failed = false;

// Replaces a file left by an earlier run. A write shorter than the data counts as a failure, as
// does a file that does not open.
void WriteSeed(const QString& folder, const char* target, const QString& name,
               const QByteArray& bytes)
{
    const QString dir = folder + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzzcorpus: cannot write %s\n", qPrintable(file.fileName()));
        g_failed = true;
    }
}

// The document keeps the ownership; the pointers are valid only while it lives and holds the
// objects.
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
        // The footprint comes first, then its labels. Labels are objects of the document and not
        // children of the footprint, so they must be listed to be copied with it. An empty slot
        // gives null and is left out.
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
        // A text with an owner is a footprint's label; a text without one stays in the list.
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
        // SavedBytes settles the connectivity itself. The paste, library and palette seeds read
        // the objects directly, so they call SettleConnectivity first.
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
    // The object needs a name: it then lives until the function returns, while an unnamed
    // temporary would end before MakeItemData ran.
    const CLinkArray::ScopedBreak cut(objects);
    return CLibraryFile::MakeItemData(
        std::vector<const cPCBObject*>(objects.begin(), objects.end()));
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
        CLibraryItemHeader header(QByteArray("FP") + QByteArray::number(++footprints), "footprint",
                                  kLibraryFootprint);
        // The footprint goes in without its labels, unlike in the paste seed. With |= the item is
        // added even when g_failed is already set, and a success does not clear an earlier
        // failure.
        g_failed |= !library.AddItemFromMemFile(header, ItemData({pObject.get()}));
    }
    std::vector<cPCBObject*> loose = LooseObjects(*pDoc);
    for (cPCBObject* pObject : loose) {
        // Only the first loose pad becomes an item; a board without one gives a library with no
        // pad item.
        if (pObject->GetType() != cPCBObject::kTypePad)
            continue;
        CLibraryItemHeader header("PAD1", "pad", kLibraryPad);
        g_failed |= !library.AddItemFromMemFile(header, ItemData({pObject}));
        break;
    }
    // The fragment takes the whole loose list, so the pad stored above is in it again.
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
    // Counts from 0 while the file names count from 1: the third text gets the byte 2 and the name
    // format3.net. The place in the array decides the format, so a new text must stand at the
    // place of its id.
    char format = 0;
    for (const char* text : texts) {
        // The byte is put in front as an array of length one, because the first format is 0 and
        // would end a C string before its text.
        WriteSeed(folder, "netlist", QStringLiteral("format%1.net").arg(format + 1),
                  QByteArray(1, format) + QByteArray(text));
        ++format;
    }
}

void WriteDxfSeeds(const QString& folder)
{
    // A header with the units, a polyline, a light-weight one with vertex widths, a block
    // inserted mirrored and as an array, and the entities that are only counted.
    WriteSeed(folder, "dxf", QStringLiteral("polylines.dxf"),
              "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n0\nSECTION\n2\n"
              "ENTITIES\n0\nPOLYLINE\n40\n0.01\n0\nVERTEX\n10\n1\n20\n2\n0\nVERTEX\n10\n"
              "3\n20\n2\n42\n0.5\n0\nSEQEND\n0\nLWPOLYLINE\n90\n3\n70\n1\n10\n0\n20\n0\n"
              "40\n0.02\n41\n0.02\n10\n1\n20\n0\n42\n1\n10\n1\n20\n1\n0\nLINE\n10\n0\n"
              "20\n0\n11\n1\n21\n1\n0\nARC\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n0\n"
              "CIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDSEC\n0\nEOF\n");
    // Block A holds nothing but an insert of block B, so the second insert in ENTITIES goes
    // through nested blocks: 2 columns by 2 rows make four copies of B's polyline, 3 apart across
    // and 1 apart up, with the extrusion along negative z. The first insert scales x by -1 and
    // rotates by 90 degrees.
    WriteSeed(folder, "dxf", QStringLiteral("blocks.dxf"),
              "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n1\n20\n1\n0\nPOLYLINE\n40\n"
              "0.01\n0\nVERTEX\n10\n1\n20\n0\n0\nVERTEX\n10\n2\n20\n0\n0\nSEQEND\n0\n"
              "ENDBLK\n0\nBLOCK\n2\nA\n0\nINSERT\n2\nB\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n"
              "2\nENTITIES\n0\nINSERT\n2\nB\n10\n10\n20\n0\n41\n-1\n50\n90\n0\nINSERT\n2\n"
              "A\n10\n0\n20\n5\n70\n2\n71\n2\n44\n3\n45\n1\n210\n0\n220\n0\n230\n-1\n"
              "0\nENDSEC\n0\nEOF\n");
}

void WriteBoardImportSeeds(const QString& folder)
{
    WriteSeed(folder, "autotrax", QStringLiteral("sample.pcb"), AutotraxSample());
    WriteSeed(folder, "autotrax", QStringLiteral("primitives.pcb"),
              "PCB FILE 4\r\nFT\r\n0 0 100 0 10 1 0\r\nFV\r\n100 0 50 28\r\nFF\r\n"
              "900 900 1400 950 6\r\nFA\r\n1150 1200 50 15 8 7\r\nFS\r\n100 100 60 0 10 6\r\n"
              "TEXT\r\nFP\r\n0 0 60 60 1 30 0 13\r\n1\r\nENDPCB\r\n");
    WriteSeed(folder, "proteltext", QStringLiteral("sample.pcb"), ProtelTextSample());
    WriteSeed(folder, "tango", QStringLiteral("text.pcb"), TangoTextSample());
    WriteSeed(folder, "tango", QStringLiteral("binary.pcb"), TangoBinarySample());
}

QByteArray BoardwrightObjects(const std::function<int(BoardwrightWriter&)>& objects)
{
    // The count stands before the objects but is known only once the callback has run, so the body
    // is written first and the head put in front of it. The callback must return the number of
    // objects it wrote, at most 65535, as the count is cut to 16 bits.
    BoardwrightWriter body;
    const int n = objects(body);
    BoardwrightWriter head;
    head.Count(static_cast<std::uint16_t>(n));
    return head.Bytes() + body.Bytes();
}

void WriteBoardwrightSeeds(const QString& folder)
{
    // Two components, a track and a rectangle make the 4 returned; another object here means
    // raising that number too.
    const auto objects = [](BoardwrightWriter& w) {
        DipComponent(w, "U1", 100, 100);
        DipComponent(w, "U2", 200, 100);
        w.Track("CTrack", 2, {{100, 100, 0}, {200, 100, 0}});
        w.Rectangle({0, 0, 300, 200}, 1, 17);
        return 4;
    };
    BoardwrightWriter nets;
    nets.Count(0);
    BoardwrightWriter trailer;
    trailer.W(106).F(50).F(50);
    // The design is the object list, a net list with a count of 0 and the trailer, in that order.
    // The library seed is an object list alone.
    WriteSeed(folder, "boardwright_design", QStringLiteral("design.pcw"),
              BoardwrightObjects(objects) + nets.Bytes() + trailer.Bytes());
    WriteSeed(folder, "boardwright_library", QStringLiteral("library.lbf"),
              BoardwrightObjects([](BoardwrightWriter& w) {
                  // Both components carry the same name, so the import meets a duplicate.
                  DipComponent(w, "DIP8", 0, 0);
                  DipComponent(w, "DIP8", 100, 0);
                  return 2;
              }));
}

void WritePaletteSeed(const QString& folder)
{
    std::unique_ptr<CTavopcbDoc> pDoc = MakeRandomBoard(kBoardSeeds[1]);
    SettleConnectivity(*pDoc);
    CSymbolPalette palette;
    const std::vector<cPCBObject*> groups[] = {FootprintWithLabels(*pDoc), LooseObjects(*pDoc)};
    int index = 0;
    for (const std::vector<cPCBObject*>& group : groups) {
        // The objects are written as item data and read back as new ones, so the palette gets
        // copies and the board keeps its own. Button 0 takes the footprint, button 1 the loose
        // objects.
        CArchive ar(ItemData(group));
        palette.Item(index++)->SetObjects(CLibraryFile::ReadObjectList(ar));
    }
    const QString path = FuzzFilePath("palette.sbc");
    QFile file(path);
    // The order of the test matters: the file can be opened for reading only after SaveFile has
    // made it.
    if (!palette.SaveFile(path) || !file.open(QIODevice::ReadOnly)) {
        g_failed = true;
        return;
    }
    WriteSeed(folder, "palette", QStringLiteral("palette.sbc"), file.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzcorpus <folder>\n");
        return 2;
    }
    // Must run before the writers: the palette is a widget and needs the application, and
    // FuzzFilePath needs the temporary folder.
    InitFuzzEnvironment(&argc, &argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    WriteBoardSeeds(folder);
    WritePasteSeeds(folder);
    WriteLibrarySeed(folder);
    WriteNetlistSeeds(folder);
    WriteDxfSeeds(folder);
    WriteBoardImportSeeds(folder);
    WriteBoardwrightSeeds(folder);
    WritePaletteSeed(folder);
    return g_failed ? 1 : 0;
}
