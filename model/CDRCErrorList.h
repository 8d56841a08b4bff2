#pragma once

#include "model/CDRCError.h"
#include "model/CDRCFindings.h"
#include "model/DesignRules.h"
#include "platform/CObject.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IErrorBoard;
class IErrorView;
class cNet;

// The board document's design-rule error list: an ordered list owning its records.
//
// Records point at board objects and nets without owning them. The list is what keeps those
// pointers sound: the document calls RemoveFor for every object that leaves it (footprints
// for their children too) and RemovePadNetErrors before a net goes, and RemoveAll when a
// check starts, so no record survives what it names. Pad-net records carry their names as
// text, so reading a record never follows a pointer.
class CDRCErrorList : public CObject {
public:
    using Position = std::size_t;
    static constexpr Position kEnd = static_cast<Position>(-1);
    // Receives the line of each reported record (its text and CR LF): the DRC page's report.
    using ReportSink = std::function<void(const QString& line)>;

    CDRCErrorList() = default;
    ~CDRCErrorList() override;
    CDRCErrorList(const CDRCErrorList&) = delete;
    CDRCErrorList& operator=(const CDRCErrorList&) = delete;

    void SetReportSink(ReportSink sink) { m_reportSink = std::move(sink); }
    // While findings are set the checks only read the board: AddUnique and the steps below
    // are noted into them instead (not owned; nullptr: done at once).
    void SetFindings(CDRCFindings* pFindings) { m_pFindings = pFindings; }
    // Whether the object was checked before the one being checked.
    bool IsVisited(const cPCBObject& object) const;
    // True when the step of the kind is noted for later, false when the caller does it now.
    bool Defer(CDRCFindings::Kind kind, cPCBObject& object, cPCBObject* pOther = nullptr)
    {
        if (!m_pFindings)
            return false;
        m_pFindings->Note(kind, object, pOther);
        return true;
    }
    // The object is redrawn, now or when the findings are applied.
    void Redraw(cPCBObject& object);

    void Add(std::int32_t type, const QString& text, cPCBObject* pA, cPCBObject* pB, bool report);
    // Nothing when a record of the type names the same two objects, in either order.
    void AddUnique(std::int32_t type, cPCBObject* pA, cPCBObject* pB, bool report);
    // The finding of a rule's own check (the error type of its row), reported at the end.
    void AddUnique(DesignRule rule, cPCBObject* pA, cPCBObject* pB = nullptr)
    {
        AddUnique(RuleRow(rule).errorType, pA, pB, false);
    }
    // A pad joined to the wrong net (pNet) or to a net while it has none (pNet null): nothing
    // when that pad already has a record for the net; else a record, and the pad is marked.
    void AddPadNetError(cPCBObject* pPad, cPCBObject* pFootprint, const cNet* pNet,
                        const QString& footprintId, const QString& pinName, const QString& netName);
    void RemoveAll();
    // The object leaves the document: its mark goes and so does every record naming it.
    void RemoveFor(cPCBObject* pObject);
    // The pad-net records of the net go; their pads lose the mark.
    void RemovePadNetErrors(const cNet* pNet);
    // Clearance records between two objects of the same connectivity group go.
    void DropSameGroupClearance();
    // Marks both objects of every record and redraws them.
    void MarkObjects();

    Position GetHeadPosition() const { return m_records.empty() ? kEnd : 0; }
    // The text of the record at pos; pos moves on (kEnd after the last).
    QString GetNextText(Position& pos) const;

    // The board's error marks go, then the record at the 0-based index (when there is one)
    // is shown in the view.
    void ZoomToError(IErrorBoard& board, IErrorView& view, std::size_t index) const;
    // Whether there is a record at the index and the board still holds what it names.
    bool IsErrorValid(const IErrorBoard& board, std::size_t index) const;

    std::size_t GetCount() const { return m_records.size(); }
    const CDRCError& GetAt(std::size_t index) const { return *m_records[index]; }

private:
    std::vector<std::unique_ptr<CDRCError>> m_records;
    ReportSink m_reportSink;
    CDRCFindings* m_pFindings = nullptr;

    void Append(std::unique_ptr<CDRCError> pRecord, bool report);
    static void SetMark(cPCBObject* pObject, bool on);
};
