#include "document/CTavopcbDoc.h"
#include "library/CFootprintPlacement.h"
#include "library/CLibraryFile.h"
#include "model/cCompData.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <vector>

// The input is a parts library (.vlb). Its items are placed into the sample board twice, as
// the program places them: each item on its own, loaded and added in one undoable step as a
// search result is; and every footprint item at once through the netlist's placement, which
// finds it in the user library folder by name for a component that asks for it. An item the
// library refuses leaves the board's saved bytes as they were; a board that took objects
// saves, reopens and saves the same bytes.

namespace {

std::vector<CLibraryItemHeader> ItemHeaders(CLibraryFile& library)
{
    std::vector<CLibraryItemHeader> headers;
    if (!library.ReadHeader())
        return headers;
    CLibraryItemHeader header;
    while (library.ReadItemHeader(header, true))
        headers.push_back(header);
    return headers;
}

void PlaceEachItem(const QByteArray& image, std::size_t itemCount)
{
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    bool added = false;
    QByteArray before = SampleBoardBytes();
    for (std::size_t index = 0; index < itemCount; ++index) {
        CLibraryFile library;
        library.OpenMemory(image);
        CLibraryItem item;
        const bool loaded = library.LoadItem(pDoc.get(), static_cast<int>(index), item).isEmpty();
        CTavopcbDoc::OwnedObjects objects = loaded ? item.Detach() : CTavopcbDoc::OwnedObjects{};
        if (objects.empty() || !pDoc->AddWithUndo(objects)) {
            CheckSavesAs(*pDoc, before, "a library item that was not placed changed the board");
            continue;
        }
        added = true;
        before = SavedBytes(*pDoc);
    }
    if (added)
        CheckSaveReopenSave(*pDoc);
}

void PlaceFootprints(const QByteArray& image, const std::vector<CLibraryItemHeader>& headers)
{
    const QString folder = FuzzFilePath("libraries");
    QDir().mkpath(folder);
    {
        QFile file(folder + QStringLiteral("/input.vlb"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(image) != image.size())
            FuzzFailure("cannot write the input");
    }
    std::vector<std::unique_ptr<cCompData>> entries;
    std::vector<const cCompData*> components;
    for (const CLibraryItemHeader& header : headers) {
        entries.push_back(std::make_unique<cCompData>(QStringLiteral("X%1").arg(entries.size() + 1),
                                                      QString::fromLatin1(header.m_name),
                                                      QString()));
        components.push_back(entries.back().get());
    }
    std::unique_ptr<CTavopcbDoc> pDoc = OpenSampleBoard();
    const std::size_t objectCount = pDoc->GetObjectCount();
    CFootprintPlacement placement(*pDoc, folder, folder, [](const QString&) {});
    placement.PlaceComponents(components);
    if (pDoc->GetObjectCount() == objectCount) {
        CheckSavesAs(*pDoc, SampleBoardBytes(),
                     "a placement that placed nothing changed the board");
        return;
    }
    CheckSaveReopenSave(*pDoc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzUi().ClearRecord();
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CLibraryFile library;
    library.OpenMemory(image);
    const std::vector<CLibraryItemHeader> headers = ItemHeaders(library);
    if (headers.empty())
        return 0;
    PlaceEachItem(image, headers.size());
    PlaceFootprints(image, headers);
    return 0;
}
