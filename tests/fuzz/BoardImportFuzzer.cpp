#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

// The input is a board file of the format the target is built for (TAVO_FUZZ_BOARD_FORMAT:
// Autotrax, ProtelText or Tango, whose files may carry the binary records too), read into the
// sample board by the format's reader as File > Import reads it into a new board. The import
// keeps what it read even from a damaged file, as the new board does; so a read that added
// nothing leaves the board's saved bytes as they were, and any board it changed saves,
// reopens and saves the same bytes, whether the file read clean or not.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzUi().ClearRecord();
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    std::ostringstream out;
    CBoardImport::ReadText(CBoardImport::Format::TAVO_FUZZ_BOARD_FORMAT, text, *pDoc, out);
    if (SavedBytes(*pDoc) != SampleBoardBytes())
        CheckSaveReopenSave(*pDoc);
    return 0;
}
