#include "document/CTavopcbDoc.h"
#include "interchange/CBoardwrightLibraryFile.h"
#include "library/CLibraryFile.h"
#include "library/CLibraryItem.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

// The input is a Boardwright library (.lbf), converted into a new parts library as the
// library import does. Every item the import stores must load again, as the library pane
// loads it, and is placed into the sample board in one undoable step as a search result is:
// the board then saves, reopens and saves the same bytes. A library that does not load stores
// nothing and leaves the board as it was.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzUi().ClearRecord();
    CBoardwrightLibraryFile file;
    if (!file.LoadBytes(bytes, QStringLiteral("input.lbf")))
        return 0;
    CLibraryFile library;
    if (!library.CreateMemory(CLibraryFile::NewLibraryDescription()))
        FuzzFailure("cannot make a library in memory");
    file.ImportIntoLibrary(library);
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    bool added = false;
    for (int index = 0; index < library.GetItemCount(); ++index) {
        CLibraryItem item;
        bool loaded = false;
        try {
            loaded = library.LoadItem(pDoc.get(), index, item).isEmpty();
        } catch (const CArchiveException&) {
            loaded = false;
        }
        if (!loaded)
            FuzzFailure("an item the import stored does not load");
        CTavopcbDoc::OwnedObjects objects = item.Detach();
        if (objects.empty() || !pDoc->AddWithUndo(objects))
            FuzzFailure("an item the import stored cannot be placed");
        added = true;
    }
    CheckImported(*pDoc, added, "a library that stored nothing changed the board");
    return 0;
}
