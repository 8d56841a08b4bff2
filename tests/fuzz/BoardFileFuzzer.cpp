#include "document/CTavopcbDoc.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/BoardUse.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

// The input is a board file opened as File > Open opens one. A refused file shows one message
// and leaves the new document empty; an accepted one is used as a user goes on with it
// (BoardUse.h), then saves, reopens and saves the same bytes.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = FuzzFilePath("input.pcb");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            FuzzFailure("cannot write the input");
    }
    FuzzUi().ClearRecord();
    CTavopcbDoc doc;
    if (!doc.OnOpenDocument(path)) {
        if (FuzzUi().Messages().size() != 1)
            FuzzFailure("a refused board shows other than one message");
        if (!doc.GetObjects().empty() || !doc.GetNets().empty() || !doc.GetComponents().empty())
            FuzzFailure("a refused board leaves objects behind");
        return 0;
    }
    if (!FuzzUi().Messages().empty())
        FuzzFailure("an accepted board shows a message");
    UseBoard(doc);
    CheckSaveReopenSave(doc);
    return 0;
}
