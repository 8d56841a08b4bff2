#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

// The first input byte chooses one of the seven netlist formats (its value modulo 7, plus 1,
// is the format id); the rest is the netlist file, read into the sample board as File >
// Import > Netlist does without placing footprints. A netlist the import does not take leaves
// the board's saved bytes as they were; one it takes saves, reopens and saves the same bytes.

namespace {

constexpr std::int32_t kFormatCount = 7;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t format = CNetlistImport::kProtel + data[0] % kFormatCount;
    const QString path = FuzzFilePath("input.net");
    {
        QFile file(path);
        const auto length = static_cast<qint64>(size - 1);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data + 1), length) != length)
            FuzzFailure("cannot write the input");
    }
    FuzzUi().ClearRecord();
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    if (!CNetlistImport::ReadNetlist(*pDoc, format, path, false)) {
        CheckSavesAs(*pDoc, SampleBoardBytes(), "a netlist the import refused changed the board");
        return 0;
    }
    CheckSaveReopenSave(*pDoc);
    return 0;
}
