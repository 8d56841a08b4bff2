#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/BoardUse.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

// The input is a board file of the format the target is built for (TAVO_FUZZ_BOARD_FORMAT:
// Autotrax, ProtelText or Tango, whose files may carry the binary records too), read into the
// sample board by the format's reader as File > Import reads it into a new board. A file the
// reader refuses leaves the board's saved bytes as they were, or keeps what was read before
// the reader stopped, as the import's new board keeps it. A board the import accepted or kept
// something on is used as a user goes on with it (BoardUse.h), then saves, reopens and saves
// the same bytes.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzUi().ClearRecord();
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    std::ostringstream out;
    const bool accepted =
        CBoardImport::ReadText(CBoardImport::Format::TAVO_FUZZ_BOARD_FORMAT, text, *pDoc, out);
    if (!accepted && SavedBytes(*pDoc) == SampleBoardBytes())
        return 0;
    UseBoard(*pDoc);
    CheckSaveReopenSave(*pDoc);
    return 0;
}
