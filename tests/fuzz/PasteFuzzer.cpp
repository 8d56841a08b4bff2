#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

// The input is the clipboard's board-object format, pasted into the sample board as Edit >
// Paste does: the objects are read and added in one undoable step. Bytes the reader refuses,
// or a list of no objects, leave the board's saved bytes as they were; a paste that was
// taken saves, reopens and saves the same bytes.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzUi().ClearRecord();
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CTavopcbDoc::OwnedObjects objects;
    try {
        objects = CObjectArchive::Read(bytes, *pDoc);
    } catch (const CArchiveException&) {
        objects.clear();
    }
    if (objects.empty() || !pDoc->AddWithUndo(objects)) {
        CheckSavesAs(*pDoc, SampleBoardBytes(), "a refused paste changed the board");
        return 0;
    }
    CheckSaveReopenSave(*pDoc);
    return 0;
}
