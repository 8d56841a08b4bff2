#pragma once

#include "document/CDRCProgress.h"
#include "model/CDRCFindings.h"
#include "model/IBoardDocument.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CTavopcbDoc;

// A design-rule check of a board, a slice of objects per step: each object checks itself
// against the board's rules into the board's error list, the slice measured on several
// threads and applied in list order, as if checked one by one; at the end come the per-net rule
// overrides, the drop of clearance records inside one connected group, the comparison with
// the netlist and component list, the marks and the ratsnest. The "Checking..." dialog
// steps it while it has nothing else to do.
class CDRCTask : public CDRCProgress {
public:
    // A check stops once the error list holds more than this many records.
    static constexpr int kMaxErrors = 100;

    // The threads of a step take pieces of its slice of about this many objects (footprints
    // count by their children).
    static constexpr std::size_t kLeavesPerPiece = 64;

    explicit CDRCTask(std::size_t leavesPerPiece = kLeavesPerPiece)
        : m_leavesPerPiece(std::max<std::size_t>(1, leavesPerPiece))
    {
    }

    // The command once its "Checking..." dialog exists: the opening lines, a task started on
    // the document and handed to runLoop (the dialog's loop, which steps it until it wants no
    // more), and the closing lines. Returns whether the run was complete. A step the system
    // refused memory ends the run, and the error is thrown again here once the loop is over.
    static bool Run(CTavopcbDoc& doc, const std::function<void(CDRCProgress&)>& runLoop);

    // Readies a run over the document: the idle connectivity machine stops, the report and
    // the error list are emptied, marks and connectivity groups go.
    void Start(CTavopcbDoc& doc);
    bool Step() override;
    int GetPercent() const override { return m_percent; }
    void Stop() override { Finish(false); }
    int GetErrorCount() const override;
    bool IsFinished() const { return m_finished; }

    // Groups settle; a complete run adds the final passes; every run refreshes the report,
    // the marks and the ratsnest.
    void Finish(bool complete);
    // The nets' own clearance, conductor width, via size and via hole rules.
    void CheckNetRules();
    // Footprints against the component list, connections against the netlist.
    void CompareNetlist();

private:
    std::size_t m_leavesPerPiece;
    std::size_t m_sliceLeaves = 1;
    CTavopcbDoc* m_pDoc = nullptr;
    int m_percent = 0;
    int m_total = 1;
    int m_processed = 0;
    bool m_finished = false;
    bool m_done = false; // Finish ran
    IBoardDocument::ObjectPos m_pos;
    std::exception_ptr m_error; // what ended the run, for Run to throw again

    // Step's work: checks the next slice and applies its findings.
    bool CheckSlice();

    // The findings of the slice's objects, in pieces in list order; leafEnds holds the leaves
    // of the slice up to and with each object.
    std::vector<std::unique_ptr<CDRCFindings>>
    MeasureSlice(const std::vector<cPCBObject*>& slice, const std::vector<std::size_t>& leafEnds,
                 const CDRCFindings::RunOrder& order) const;
    void UpdatePercent();
    void CompareComponents();
    void CompareNets();
};
