/*
 * Reads an archive of board objects from memory and copies the footprints made from its components
 * into a parts library. ImportIntoLibrary works on m_objects and m_path, so LoadBytes must have
 * succeeded first. The import makes two passes: one converts and relabels, the other checks
 * limits, finds a free name and stores.
 */
#include "interchange/CBoardwrightLibraryFile.h"

#include "document/IDocumentUi.h"
#include "interchange/CBoardConversion.h"
#include "library/CLibraryFile.h"
#include "model/CCoordinateCheck.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "platform/CUiServices.h"

using namespace boardwright;

namespace {

// A name the library does not hold yet: the name itself, else the name with the first free
// suffix from _2 on.
QByteArray FreeName(CLibraryFile& library, const QByteArray& name)
{
    CLibraryItemHeader found;
    if (library.FindItem(found, name) == -1)
        return name;
    // With R and R_2 taken this gives R_3. The loop has no bound of its own; it ends because a
    // library holds finitely many names.
    for (int n = 2;; ++n) {
        const QByteArray candidate = name + '_' + QByteArray::number(n);
        if (library.FindItem(found, candidate) == -1)
            return candidate;
    }
}

} // namespace

bool CBoardwrightLibraryFile::LoadBytes(const QByteArray& bytes, const QString& path)
{
    DeleteContents();
    BoardwrightLoadError error;
    bool read = false;
    try {
        CWaitCursor wait;
        CArchive ar(bytes);
        read = Reading(ar, 0, bytes.size(), error, [&](CArchive& a) { ReadObjects(a); });
    } catch (...) {
        // An exception fills the same error object as a plain false from Reading, so both leave
        // through the branch below, after the wait cursor has gone out of scope.
        error = ErrorOf(std::current_exception());
    }
    if (!read) {
        // Drops what was read before the failure.
        DeleteContents();
        ReportLoadError(path, error, false, QStringLiteral("Failed to open document."));
        return false;
    }
    m_path = path;
    return true;
}

bool CBoardwrightLibraryFile::ImportIntoLibrary(CLibraryFile& library, QStringList* pRenamed)
{
    ConvertedObjects converted;
    for (const auto& pObject : m_objects) {
        // The count before Convert shows whether this object added anything; only then is back()
        // an object of this component and not of an earlier one.
        const std::size_t before = converted.objects.size();
        pObject->Convert(converted);
        const auto* pComponent = dynamic_cast<const CComponent*>(pObject.get());
        if (!pComponent || converted.objects.size() == before)
            continue;
        auto* pFootprint = dynamic_cast<cFootPrint*>(converted.objects.back().get());
        if (!pFootprint)
            continue;
        // The name must be taken before SetId overwrites the ID: label U7 with prefix U gives the
        // name U7 and the ID U1.
        pFootprint->SetName(pFootprint->GetId());
        pFootprint->SetId(QString::fromLatin1(pComponent->PrefixText() + '1'));
    }
    bool stored = true;
    for (const auto& pObject : converted.objects) {
        auto* pFootprint = dynamic_cast<cFootPrint*>(pObject.get());
        if (!pFootprint)
            continue;
        const QByteArray name = pFootprint->GetName().toLatin1();
        // The item loader refuses what reaches past these limits, so such an item could be
        // stored but never used; the component is left out and named instead.
        if (!CBoardConversion::WithinObjectLimits(pFootprint->GetBoundingRect()) ||
            !CCoordinateCheck::InRange(*pFootprint)) {
            if (IDocumentUi* pUi = GetDocumentUi())
                pUi->OutputMessage(QStringLiteral("%1: component \"%2\" reaches past the "
                                                  "board's limits and is not stored\n")
                                       .arg(m_path, QString::fromLatin1(name)));
            continue;
        }
        const QByteArray free = FreeName(library, name);
        if (free != name) {
            pFootprint->SetName(QString::fromLatin1(free));
            if (pRenamed)
                pRenamed->push_back(QStringLiteral("%1 -> %2")
                                        .arg(QString::fromLatin1(name), QString::fromLatin1(free)));
        }
        cPCBObject* const objects[] = {pFootprint};
        CLinkArray links;
        // The links are broken only while the item's data is made.
        links.CollectAndBreak(objects);
        const QByteArray data = CLibraryFile::MakeItemData({pFootprint});
        links.RestoreAll();
        CLibraryItemHeader header(free, pFootprint->GetDescription().toLatin1(), kLibraryFootprint);
        // The call stands left of && so that it still runs after an earlier item has failed.
        stored = library.AddItemFromMemFile(header, data) && stored;
    }
    return stored;
}
