#include "document/CTavopcbDoc.h"
#include "interchange/CBoardwrightDesignFile.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

// The input is a Boardwright design (.pcw), loaded and imported as File > Import > Boardwright
// File does: into a new board, whose design origin, outline and layers the import sets. A
// design that does not load, or whose import is refused, leaves the new board's saved bytes
// those of an empty board; an imported one saves, reopens and saves the same bytes.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray empty = SavedBytes(*std::make_unique<CTavopcbDoc>());
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzUi().ClearRecord();
    CTavopcbDoc doc;
    CBoardwrightDesignFile file;
    if (file.LoadBytes(bytes, QStringLiteral("input.pcw")) && file.ImportIntoDocument(doc))
        CheckSaveReopenSave(doc);
    else
        CheckSavesAs(doc, empty, "a Boardwright design that was refused changed the board");
    return 0;
}
