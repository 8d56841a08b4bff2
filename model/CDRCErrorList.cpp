/*
 * Holds the design-rule records in the order they were added and keeps the error flag on the
 * objects they name. A finding enters as a record at once or, while findings are set, as a note
 * that CDRCFindings::ApplyObject later sends back through AddUnique. The findings must therefore
 * be unset before they are applied, or applying them would only write new notes. Unreported
 * findings stay unmarked until MarkObjects runs, apart from pad-net records, whose pad is marked
 * when they are added.
 */
#include "model/CDRCErrorList.h"

#include "model/CPadNetError.h"
#include "model/IErrorBoard.h"
#include "model/cPCBObject.h"

#include <algorithm>

CDRCErrorList::~CDRCErrorList() = default;

void CDRCErrorList::SetMark(cPCBObject* pObject, bool on)
{
    if (!pObject)
        return;
    pObject->SetFlags(on ? cPCBObject::kFlagDRCError : 0, cPCBObject::kFlagDRCError);
    pObject->Invalidate(nullptr);
}

void CDRCErrorList::Append(std::unique_ptr<CDRCError> pRecord, bool report)
{
    // Taken before the move empties pRecord; it stays valid because the vector moves the pointers,
    // not the record itself.
    CDRCError& record = *pRecord;
    m_records.push_back(std::move(pRecord));
    if (!report)
        return;
    if (m_reportSink) {
        QString text;
        record.GetText(text);
        m_reportSink(text + QStringLiteral("\r\n"));
    }
    SetMark(record.GetObjectA(), true);
    SetMark(record.GetObjectB(), true);
}

void CDRCErrorList::Add(std::int32_t type, const QString& text, cPCBObject* pA, cPCBObject* pB,
                        bool report)
{
    Append(std::make_unique<CDRCError>(type, text, pA, pB), report);
}

bool CDRCErrorList::IsVisited(const cPCBObject& object) const
{
    // During a read-only run the visited flag is not written, so the run order has to answer
    // instead.
    return m_pFindings ? m_pFindings->IsVisited(object)
                       : (object.GetFlags() & cPCBObject::kFlagVisited) != 0;
}

void CDRCErrorList::Redraw(cPCBObject& object)
{
    if (!Defer(CDRCFindings::Kind::kRedraw, object))
        object.Invalidate(nullptr);
}

void CDRCErrorList::AddUnique(std::int32_t type, cPCBObject* pA, cPCBObject* pB, bool report)
{
    // A note needs a first object to refer to. Duplicates are not looked for here; they fall out
    // when the note is applied and reaches the loop below.
    if (m_pFindings && pA && !report) {
        m_pFindings->Note(CDRCFindings::Kind::kRecord, *pA, pB, type);
        return;
    }
    for (const auto& r : m_records)
        if (r->IsSame(type, pA, pB))
            return;
    Add(type, QString(), pA, pB, report);
}

void CDRCErrorList::AddPadNetError(cPCBObject* pPad, cPCBObject* pFootprint, const cNet* pNet,
                                   const QString& footprintId, const QString& pinName,
                                   const QString& netName)
{
    // The net's address stands in the second slot, which IsSame can compare because it takes
    // untyped pointers.
    for (const auto& r : m_records)
        if (r->IsSame(DRCError::kShortedNet, pPad, pNet))
            return;
    m_records.push_back(
        std::make_unique<CPadNetError>(pFootprint, pPad, pNet, footprintId, pinName, netName));
    SetMark(pPad, true);
}

void CDRCErrorList::RemoveAll()
{
    // This method unmarks no object.
    m_records.clear();
}

void CDRCErrorList::RemoveFor(cPCBObject* pObject)
{
    if (!pObject)
        return;
    SetMark(pObject, false);
    std::erase_if(m_records, [&](const auto& r) { return r->Involves(pObject); });
}

void CDRCErrorList::RemovePadNetErrors(const cNet* pNet)
{
    // The predicate also clears marks, which works because erase_if calls it once for each record.
    std::erase_if(m_records, [&](const auto& r) {
        const auto* pPadError = dynamic_cast<const CPadNetError*>(r.get());
        if (!pPadError || pPadError->GetNet() != pNet)
            return false;
        SetMark(pPadError->GetPad(), false);
        return true;
    });
}

void CDRCErrorList::DropSameGroupClearance()
{
    std::erase_if(m_records, [](const auto& r) {
        if (r->GetType() != DRCError::kClearance || !r->GetObjectA() || !r->GetObjectB())
            return false;
        // Two objects without a group both give null, which does not count as the same group, so
        // their record stays.
        const CGroup* pGroup = r->GetObjectA()->GetGroup();
        return pGroup && pGroup == r->GetObjectB()->GetGroup();
    });
}

void CDRCErrorList::MarkObjects()
{
    for (const auto& r : m_records) {
        SetMark(r->GetObjectA(), true);
        SetMark(r->GetObjectB(), true);
    }
}

QString CDRCErrorList::GetNextText(Position& pos) const
{
    QString text;
    // kEnd is the largest Position, so it ends here too. With three records pos runs 0, 1, 2,
    // kEnd.
    if (pos >= m_records.size()) {
        pos = kEnd;
        return text;
    }
    m_records[pos]->GetText(text);
    pos = pos + 1 < m_records.size() ? pos + 1 : kEnd;
    return text;
}

void CDRCErrorList::ZoomToError(IErrorBoard& board, IErrorView& view, std::size_t index) const
{
    // The old marks go even when the index is past the end.
    board.ClearErrorMarks();
    if (index < m_records.size())
        m_records[index]->ZoomTo(board, view);
}

bool CDRCErrorList::IsErrorValid(const IErrorBoard& board, std::size_t index) const
{
    return index < m_records.size() && m_records[index]->StillValid(board);
}
