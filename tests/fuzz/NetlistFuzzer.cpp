#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "interchange/INetlistHost.h"
#include "library/CFootprintPlacement.h"
#include "model/cCompData.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <sstream>

// The first input byte chooses one of the seven netlist formats (its value modulo 7, plus 1,
// is the format id); the rest is the netlist file, read into the sample board as File >
// Import > Netlist does, with the footprints of its components placed from the standard
// library as the program's shell places them. A netlist the import does not take leaves the
// board's saved bytes as they were; one it takes saves, reopens and saves the same bytes, and
// undone step by step gives the sample board back.

namespace {

constexpr std::int32_t kFormatCount = 7;

// The output window and the placement of the program's shell: the user library folder empty,
// the standard one the build folder's.
class PlacingHost : public INetlistHost {
public:
    PlacingHost() : m_userFolder(FuzzFilePath("libraries"))
    {
        QDir().mkpath(m_userFolder);
        SetNetlistHost(this);
    }
    std::ostream& OpenOutput() override
    {
        m_out.str({});
        return m_out;
    }
    void CloseOutput() override {}
    void PlaceComponents(CTavopcbDoc& doc,
                         const std::vector<std::unique_ptr<cCompData>>& entries) override
    {
        std::vector<const cCompData*> components;
        for (const auto& pEntry : entries)
            components.push_back(pEntry.get());
        CFootprintPlacement placement(doc, m_userFolder,
                                      QStringLiteral(TAVO_BUILD_DIR "/Libraries"),
                                      [this](const QString& text) { m_out << text.toStdString(); });
        placement.PlaceComponents(components);
    }

private:
    QString m_userFolder;
    std::ostringstream m_out;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PlacingHost host;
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
    if (!CNetlistImport::ReadNetlist(*pDoc, format, path, true)) {
        CheckSavesAs(*pDoc, SampleBoardBytes(), "a netlist the import refused changed the board");
        return 0;
    }
    CheckSaveReopenSave(*pDoc);
    CCommandHistory& history = pDoc->GetHistory();
    while (history.CanUndo())
        history.Undo();
    CheckSavesAs(*pDoc, SampleBoardBytes(), "an undone netlist import leaves the board changed");
    return 0;
}
