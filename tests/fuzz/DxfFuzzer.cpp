#include "document/CTavopcbDoc.h"
#include "interchange/CDxfImportSink.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

// The input is a DXF drawing, imported into the sample board as the board view's DXF import
// does: its polylines become tracks added in one undoable step. A drawing the import refuses,
// or one that gives no track, leaves the board's saved bytes as they were; tracks it adds
// save, reopen and save the same bytes.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteFuzzInput("input.dxf", data, size);
    FuzzUi().ClearRecord();
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    const std::size_t before = pDoc->GetObjectCount();
    const bool read = CDxfImportSink::ImportDxfFile(*pDoc, path);
    CheckImported(*pDoc, read && pDoc->GetObjectCount() != before,
                  "a DXF import that added no track changed the board");
    return 0;
}
