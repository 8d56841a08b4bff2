#include "document/CObjectArchive.h"

#include "model/CCoordinateCheck.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"

#include <unordered_set>

const QString CObjectArchive::kFormatName = QStringLiteral("Tavo PCB Format");
const QString CObjectArchive::kMimeType = QStringLiteral("application/x-tavopcb-objects");

namespace {

// Every object reference takes at least one WORD.
constexpr std::size_t kMinReferenceBytes = 2;

[[noreturn]] void Malformed(CArchiveException::Cause cause, const char* what)
{
    CArchive::ThrowError(cause, what);
}

} // namespace

QByteArray CObjectArchive::Write(CTavopcbDoc& doc, const std::vector<cPCBObject*>& objects)
{
    const CLinkArray::ScopedBreak cut(objects);
    CArchive out(&doc);
    out.WriteCount(static_cast<std::uint32_t>(objects.size()));
    for (const cPCBObject* p : objects)
        out.WriteObject(p);
    return out.TakeBuffer();
}

CTavopcbDoc::OwnedObjects CObjectArchive::Read(const QByteArray& bytes, CTavopcbDoc& doc)
{
    CArchive in(bytes, &doc);
    CTavopcbDoc::OwnedObjects objects = ReadList(in);
    if (!in.AtEnd()) {
        // The objects go while everything they may point to is still held by the archive.
        objects.clear();
        Malformed(CArchiveException::badIndex, "data after the object list");
    }
    return objects;
}

CTavopcbDoc::OwnedObjects CObjectArchive::ReadList(CArchive& in)
{
    CTavopcbDoc::OwnedObjects objects;
    try {
        const std::uint32_t count = in.ReadCount(kMinReferenceBytes);
        objects.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<cPCBObject> pObject = in.ReadOwnedObjectT<cPCBObject>();
            if (!pObject)
                Malformed(CArchiveException::badIndex, "empty object list entry");
            objects.push_back(std::move(pObject));
        }

        std::unordered_set<const cPCBObject*> listed;
        for (const auto& p : objects)
            listed.insert(p.get());
        // Nets are never written with the objects: a net the bytes bring is dropped, and the
        // document gives the pads their nets when they are added.
        auto dropNet = [](cPad& pad) {
            if (cNet* pNet = pad.GetNet()) {
                pNet->RemovePad(&pad);
                pad.SetNet(nullptr);
            }
        };
        // Objects are told apart by their class: a box's kind word may be any type id.
        for (const auto& p : objects) {
            if (!CCoordinateCheck::InRange(*p))
                Malformed(CArchiveException::generic, "coordinate out of range");
            if (auto* pPad = dynamic_cast<cPad*>(p.get())) {
                pPad->SetFootprint(nullptr);
                dropNet(*pPad);
            } else if (auto* pFootprint = dynamic_cast<cFootPrint*>(p.get())) {
                cFootPrint& footprint = *pFootprint;
                // Pads of footprints nested in this one too, however deep.
                std::vector<const cFootPrint*> work{&footprint};
                while (!work.empty()) {
                    const cFootPrint* pOuter = work.back();
                    work.pop_back();
                    for (const auto& pChild : pOuter->GetChildren()) {
                        if (auto* pChildPad = dynamic_cast<cPad*>(pChild.get()))
                            dropNet(*pChildPad);
                        else if (auto* pNested = dynamic_cast<cFootPrint*>(pChild.get())) {
                            // Footprints inside footprints label nothing, as on a board.
                            for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
                                pNested->SetLabel(slot, nullptr);
                            work.push_back(pNested);
                        }
                    }
                }
                for (int slot = 0; slot < IFootprint::kLabelCount; ++slot) {
                    const cText* pLabel = footprint.GetLabel(slot);
                    if (pLabel && (!listed.count(pLabel) || pLabel->GetOwner() != &footprint))
                        Malformed(CArchiveException::badIndex, "footprint label outside the list");
                }
            }
        }
        for (const auto& p : objects) {
            auto* pText = dynamic_cast<cText*>(p.get());
            if (pText && pText->GetOwner() &&
                (!listed.count(pText->GetOwner()) || pText->LabelSlot() < 0))
                pText->SetOwner(nullptr);
        }
        for (auto& pNet : in.ClaimUnclaimed(cNet::ThisClass()))
            pNet.reset();
        // An object nobody in the list holds (a track's end on a pad that was not written)
        // means the bytes were not written by Write.
        if (in.UnclaimedCount() != 0)
            Malformed(CArchiveException::badIndex, "object outside the list");
        for (const auto& p : objects)
            p->AfterSerialize();
    } catch (...) {
        // The objects go while everything they may point to is still held by the archive.
        objects.clear();
        throw;
    }
    return objects;
}
