#include "app/CSymbButton.h"
#include "app/CSymbolPalette.h"
#include "document/CTavopcbDoc.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <vector>

// The input is a symbol palette file (.sbc), loaded as the palette's Load command loads it.
// A refused file leaves every item empty. A loaded palette saves, loads again and saves the
// same bytes, and a click on each item places a copy of its objects into the sample board as
// the board view does: the board then saves, reopens and saves the same bytes.

void MakeFuzzApplication(int* argc, char*** argv)
{
    new QApplication(*argc, *argv);
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FuzzFailure("cannot read a saved palette");
    return file.readAll();
}

QByteArray SavedPalette(CSymbolPalette& palette, const char* name)
{
    const QString path = FuzzFilePath(name);
    if (!palette.SaveFile(path))
        FuzzFailure("a loaded palette cannot be saved");
    return FileBytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteFuzzInput("input.sbc", data, size);
    FuzzUi().ClearRecord();
    CSymbolPalette palette;
    if (!palette.LoadFile(path)) {
        for (int i = 0; i < CSymbolPalette::kItemCount; ++i)
            if (!palette.Item(i)->GetObjects().empty())
                FuzzFailure("a refused palette keeps objects");
        return 0;
    }
    const QByteArray first = SavedPalette(palette, "saved.sbc");
    CSymbolPalette reloaded;
    if (!reloaded.LoadFile(FuzzFilePath("saved.sbc")))
        FuzzFailure("a saved palette does not load again");
    if (SavedPalette(reloaded, "resaved.sbc") != first)
        FuzzFailure("a reloaded palette saves other bytes");
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    bool added = false;
    QByteArray before = SampleBoardBytes();
    for (int i = 0; i < CSymbolPalette::kItemCount; ++i) {
        std::vector<cPCBObject*> copies;
        for (const auto& pObject : palette.Item(i)->GetObjects())
            copies.push_back(pObject.get());
        if (copies.empty())
            continue;
        if (!pDoc->AddCopies(copies)) {
            CheckSavesAs(*pDoc, before, "a palette item that was not placed changed the board");
            continue;
        }
        added = true;
        before = SavedBytes(*pDoc);
    }
    CheckImported(*pDoc, added, "a palette without objects changed the board");
    return 0;
}
