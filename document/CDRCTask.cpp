#include "document/CDRCTask.h"

#include "document/CTavopcbDoc.h"
#include "document/IDRCShell.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/RunPieces.h"
#include "model/Windows1252.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A step checks a slice of the object list: a 16th of the board's leaves (footprints count by
// their children), at least one object, no more than kMaxSliceLeaves, which keep a step of the
// "Checking..." dialog near 10 ms. The slice is measured in pieces on several threads, then
// applied in list order on the calling thread.
constexpr std::size_t kStepsPerRun = 16;
constexpr std::size_t kMaxSliceLeaves = 8192;
// Several pieces per thread, so that pieces of unequal work even out between the threads.
constexpr int kPiecesPerThread = 4;

// Net flag of the connectivity comparison: set on every net, cleared by its first group.
constexpr std::int32_t kNetUnseen = 0x4;

void Output(const QString& text)
{
    if (IDRCShell* pShell = GetDRCShell())
        pShell->OutputMessage(text);
}

cFootPrint* AsFootprint(cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypeFootPrint ? dynamic_cast<cFootPrint*>(&object)
                                                            : nullptr;
}

cPad* AsPad(cPCBObject& object)
{
    return dynamic_cast<cPad*>(&object);
}

// Whether the check of a board object or footprint child marks it visited: every class's but a
// footprint's (its children mark themselves) and the bare base's, which checks nothing.
bool MarksVisited(const cPCBObject& object)
{
    return object.ClassType() != cPCBObject::kTypeFootPrint &&
           object.GetRuntimeClass() != cPCBObject::ThisClass();
}

// Every object in document order, footprints by their children (with the footprint).
template <typename Fn> void ForEachLeaf(const CTavopcbDoc& doc, Fn&& fn)
{
    for (const auto& pObject : doc.GetObjects()) {
        if (cFootPrint* pFootprint = AsFootprint(*pObject)) {
            for (const auto& pChild : pFootprint->GetChildren())
                fn(*pChild, pFootprint);
        } else {
            fn(*pObject, static_cast<cFootPrint*>(nullptr));
        }
    }
}

// Identifiers compare as the bytes the board file holds.
QByteArray Key(const QString& id)
{
    return EncodeWindows1252(id);
}

QString DescribePad(const cPad& pad)
{
    if (const auto* pFootprint = dynamic_cast<const cFootPrint*>(pad.GetFootprint()))
        return QStringLiteral("'%1', pin '%2'").arg(pFootprint->GetId(), pad.GetPinName());
    if (!pad.GetPinName().isEmpty())
        return QStringLiteral("free pad '%1'").arg(pad.GetPinName());
    return QStringLiteral("unlabelled free pad");
}

} // namespace

bool CDRCTask::Run(CTavopcbDoc& doc, const std::function<void(CDRCProgress&)>& runLoop)
{
    Output(QStringLiteral("\fBeginning design rule check...\n"));
    Output((doc.GetPathName().isEmpty() ? doc.GetTitle() : doc.GetPathName()) +
           QStringLiteral("\n\n"));
    CDRCTask task;
    task.Start(doc);
    runLoop(task);
    // The dialog's loop cannot carry a step's error: it comes out here.
    if (task.m_error)
        std::rethrow_exception(task.m_error);
    if (task.IsFinished())
        Output(QStringLiteral("Design rule check complete.\n"));
    Output(QStringLiteral("%1 error(s) found.\n").arg(doc.GetErrorList().GetCount()));
    return task.IsFinished();
}

void CDRCTask::Start(CTavopcbDoc& doc)
{
    m_pDoc = &doc;
    m_processed = 0;
    m_percent = 0;
    m_finished = false;
    m_done = false;
    m_pos = doc.GetFirstObjectPosition();
    m_total = std::max(1, static_cast<int>(doc.GetObjectCount()));
    std::size_t leaves = 0;
    ForEachLeaf(doc, [&](cPCBObject&, cFootPrint*) { ++leaves; });
    m_sliceLeaves = std::clamp<std::size_t>(leaves / kStepsPerRun, 1, kMaxSliceLeaves);
    // Asked before the check takes over the regrouping: a fill read with the board is checked
    // on the groups the board's own rebuild gives.
    const std::vector<cPlane*> stalePlanes = doc.PlanesNeedingUpdate(false);
    doc.ResetConnectivityIdle();
    // Records added with their report flag go to the end of the DRC page's report at once.
    doc.GetErrorList().SetReportSink([](const QString& line) {
        if (IDRCShell* pReport = GetDRCShell())
            pReport->AppendDRCReport(line);
    });
    IDRCShell* pShell = GetDRCShell();
    if (pShell)
        pShell->ClearDRCReport();
    doc.GetErrorList().RemoveAll();
    // A plane without a fill is reported by its own check.
    for (cPlane* pPlane : stalePlanes)
        doc.GetErrorList().AddUnique(DRCError::kPlaneNeedsUpdate, pPlane, nullptr, false);
    doc.ClearMarks(true, true);
    doc.ClearConnectivity(true);
    if (pShell) {
        pShell->UpdateDRCReport(doc);
        pShell->ShowDRCPage();
    }
}

std::vector<std::unique_ptr<CDRCFindings>>
CDRCTask::MeasureSlice(const std::vector<cPCBObject*>& slice,
                       const std::vector<std::size_t>& leafEnds,
                       const CDRCFindings::RunOrder& order) const
{
    const DesignRuleValues& rules = m_pDoc->GetDesignRules();
    const std::size_t leaves = leafEnds.empty() ? 0 : leafEnds.back();
    const int pieces = static_cast<int>(std::clamp<std::size_t>(
        leaves / m_leavesPerPiece, 1, std::size_t(CWorkerPool::PieceThreads() * kPiecesPerThread)));
    // Piece k starts with the first object whose leaves do not end before its share of the
    // slice's leaves.
    std::vector<std::size_t> firsts{0};
    for (int k = 1; k < pieces; ++k) {
        const std::size_t share = leaves * std::size_t(k) / std::size_t(pieces);
        firsts.push_back(std::size_t(std::upper_bound(leafEnds.begin(), leafEnds.end(), share) -
                                     leafEnds.begin()));
    }
    firsts.push_back(slice.size());
    std::vector<std::unique_ptr<CDRCFindings>> findings;
    std::vector<std::unique_ptr<CDRCErrorList>> lists;
    for (int k = 0; k < pieces; ++k) {
        findings.push_back(std::make_unique<CDRCFindings>(order));
        lists.push_back(std::make_unique<CDRCErrorList>());
        lists.back()->SetFindings(findings.back().get());
    }
    CWorkerPool::Instance().Run(pieces, [&](int k) {
        CDRCFindings& found = *findings[std::size_t(k)];
        for (std::size_t i = firsts[std::size_t(k)]; i < firsts[std::size_t(k) + 1]; ++i) {
            cPCBObject& object = *slice[i];
            found.BeginObject(AsFootprint(object));
            // A plane's check tells the user when it needs updating: it runs when applied.
            if (object.ClassType() == cPCBObject::kTypePlane)
                found.Note(CDRCFindings::Kind::kCheck, object);
            else
                object.CheckDRC(rules, *lists[std::size_t(k)], nullptr, false);
        }
    });
    return findings;
}

bool CDRCTask::Step()
{
    if (!CDRCProgress::Step() || !m_pDoc)
        return false;
    try {
        return CheckSlice();
    } catch (const std::bad_alloc&) {
        // The run is over: what it found so far is shown, should there be memory for it.
        m_error = std::current_exception();
        m_cancelled = 1;
        try {
            Finish(false);
        } catch (const std::bad_alloc&) {
            m_done = true;
        }
        return false;
    }
}

bool CDRCTask::CheckSlice()
{
    CTavopcbDoc& doc = *m_pDoc;
    std::vector<cPCBObject*> slice;
    std::vector<std::size_t> leafEnds;
    CDRCFindings::RunOrder order;
    std::size_t leaves = 0;
    const auto take = [&](cPCBObject& leaf) {
        if (MarksVisited(leaf))
            order.emplace_back(&leaf, static_cast<std::uint32_t>(leaves));
        ++leaves;
    };
    while (m_pos && leaves < m_sliceLeaves) {
        cPCBObject* pObject = doc.GetNextObject(m_pos);
        if (!pObject)
            continue;
        slice.push_back(pObject);
        if (cFootPrint* pFootprint = AsFootprint(*pObject)) {
            for (const auto& pChild : pFootprint->GetChildren())
                take(*pChild);
        } else {
            take(*pObject);
        }
        leafEnds.push_back(leaves);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return std::less<const cPCBObject*>()(a.first, b.first);
    });
    // The index is brought up to date here: the measuring threads only read it.
    doc.SyncSearchIndex();
    const auto findings = MeasureSlice(slice, leafEnds, order);

    CDRCErrorList& errors = doc.GetErrorList();
    for (const auto& pFound : findings) {
        for (std::size_t i = 0; i < pFound->GetObjectCount(); ++i) {
            pFound->ApplyObject(i, doc.GetDesignRules(), errors);
            ++m_processed;
            if (errors.GetCount() > static_cast<std::size_t>(kMaxErrors)) {
                UpdatePercent();
                Output(QStringLiteral("Error count exceeds 100, stopping.\n"));
                m_cancelled = 1;
                Finish(false);
                return false;
            }
        }
    }
    UpdatePercent();
    if (m_pos)
        return true;
    Finish(true);
    m_finished = true;
    return false;
}

void CDRCTask::UpdatePercent()
{
    m_percent = static_cast<int>(static_cast<long long>(std::max(1, m_processed)) * 100 / m_total);
}

int CDRCTask::GetErrorCount() const
{
    return m_pDoc ? static_cast<int>(m_pDoc->GetErrorList().GetCount()) : 0;
}

void CDRCTask::Finish(bool complete)
{
    if (!m_pDoc || m_done)
        return;
    m_done = true;
    CTavopcbDoc& doc = *m_pDoc;
    doc.ClearMarks(false, false);
    doc.SettleGroups();
    if (complete) {
        CheckNetRules();
        doc.GetErrorList().DropSameGroupClearance();
        if (!doc.IsFootprintDocument())
            CompareNetlist();
    }
    if (IDRCShell* pShell = GetDRCShell())
        pShell->UpdateDRCReport(doc);
    doc.GetErrorList().MarkObjects();
    doc.RebuildAllRatsNest();
}

namespace {

// The net's attribute for a rule it may override; -1 when it has none.
std::int32_t NetAttribute(const cNet& net, NetRule rule)
{
    switch (rule) {
    case NetRule::kClearance:
        return net.GetClearance(-1);
    case NetRule::kConductorWidth:
        return net.GetConductorWidth(-1);
    case NetRule::kViaSize:
        return net.GetViaSize(-1);
    case NetRule::kViaHole:
        return net.GetViaHole(-1);
    case NetRule::kNone:
        break;
    }
    return -1;
}

// The check's rules block for the objects of a net: its attributes stand for the rules they
// name, and a rule the net has no attribute for is off.
DesignRuleValues NetRules(const DesignRuleValues& board, std::uint32_t enable, const cNet& net)
{
    DesignRuleValues rules = board;
    rules.m_enableMask = enable;
    rules.m_enableHigh = 0;
    for (const DesignRuleRow& row : kDesignRules) {
        if (row.net == NetRule::kNone || row.ByNet())
            continue;
        const std::int32_t value = NetAttribute(net, row.net);
        rules.Value(row.rule) = value;
        if (value == -1)
            rules.SwitchOff(row.rule);
    }
    return rules;
}

} // namespace

void CDRCTask::CheckNetRules()
{
    CTavopcbDoc& doc = *m_pDoc;
    const std::uint32_t enable = doc.GetDesignRules().m_enableMask & NetRuleBits();
    if (!enable)
        return;
    CDRCErrorList& errors = doc.GetErrorList();
    // The block of the net last met: neighbouring objects mostly share a net, and reading
    // its attributes is a text search.
    const cNet* pRulesNet = nullptr;
    DesignRuleValues rules;
    ForEachLeaf(doc, [&](cPCBObject& object, cFootPrint* pFootprint) {
        CGroup* pGroup = object.GetGroup();
        const cNet* pNet = pGroup ? pGroup->m_pNet : nullptr;
        // A net without attributes sets no rule, so its objects have nothing to check.
        if (!pNet || pNet->GetAttributes().empty())
            return;
        if (pNet != pRulesNet) {
            pRulesNet = pNet;
            rules = NetRules(doc.GetDesignRules(), enable, *pNet);
        }
        if (!rules.m_enableMask)
            return;
        if (pFootprint)
            object.CheckDRC(rules, errors, &pFootprint->GetMatrix(), pFootprint->IsBottom());
        else
            object.CheckDRC(rules, errors, nullptr, false);
    });
}

void CDRCTask::CompareNetlist()
{
    CompareComponents();
    CompareNets();
}

void CDRCTask::CompareComponents()
{
    CTavopcbDoc& doc = *m_pDoc;
    const DesignRuleValues& rules = doc.GetDesignRules();
    const bool extra = rules.IsOn(DesignRule::kExtraComponents);
    const bool missing = rules.IsOn(DesignRule::kMissingComponents);
    CDRCErrorList& errors = doc.GetErrorList();
    if (doc.GetComponents().empty()) {
        if (extra || missing) {
            Output(QStringLiteral("Warning - No component list information loaded:\n"));
            if (extra)
                Output(QStringLiteral("Extra components rule not checked.\n"));
            if (missing)
                Output(QStringLiteral("Missing components rule not checked.\n\n"));
        }
        return;
    }
    struct Footprint {
        QByteArray key;
        cFootPrint* p;
    };
    std::vector<Footprint> f;
    for (const auto& pObject : doc.GetObjects())
        if (cFootPrint* pFootprint = AsFootprint(*pObject))
            f.push_back({Key(pFootprint->GetId()), pFootprint});
    struct Entry {
        QByteArray key;
        const cCompData* p;
    };
    std::vector<Entry> c;
    for (const auto& pObject : doc.GetComponents())
        if (const auto* pEntry = dynamic_cast<const cCompData*>(pObject.get()))
            c.push_back({Key(pEntry->m_id), pEntry});
    // Stable, so the first footprint of a run of equal identifiers is the first on the board.
    std::stable_sort(f.begin(), f.end(),
                     [](const Footprint& a, const Footprint& b) { return a.key < b.key; });
    std::stable_sort(c.begin(), c.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::size_t i = 0, j = 0;
    while (i < f.size() && j < c.size()) {
        cFootPrint* pFirst = f[i].p;
        while (i + 1 < f.size() && f[i].key == f[i + 1].key) {
            errors.Add(DRCError::kDuplicateComponent, pFirst->GetId(), pFirst, nullptr, true);
            ++i;
        }
        while (j + 1 < c.size() && c[j + 1].key == c[j].key) {
            errors.Add(DRCError::kDuplicateNetlistId, c[j].p->m_id, nullptr, nullptr, true);
            ++j;
        }
        if (f[i].key < c[j].key) {
            if (extra)
                errors.Add(DRCError::kExtraComponent, f[i].p->GetId(), f[i].p, nullptr, true);
            ++i;
        } else if (c[j].key < f[i].key) {
            if (missing)
                errors.Add(DRCError::kMissingComponent, c[j].p->m_id, nullptr, nullptr, true);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    for (; j < c.size(); ++j)
        if (missing)
            errors.Add(DRCError::kMissingComponent, c[j].p->m_id, nullptr, nullptr, true);
    for (; i < f.size(); ++i)
        if (extra)
            errors.Add(DRCError::kExtraComponent, f[i].p->GetId(), f[i].p, nullptr, true);
}

void CDRCTask::CompareNets()
{
    CTavopcbDoc& doc = *m_pDoc;
    const DesignRuleValues& rules = doc.GetDesignRules();
    const bool connectivity = rules.IsOn(DesignRule::kConnectivity);
    const bool extraNets = rules.IsOn(DesignRule::kExtraNets);
    CDRCErrorList& errors = doc.GetErrorList();
    if (doc.GetNets().empty()) {
        if (connectivity || extraNets) {
            Output(QStringLiteral("Warning - Net list not loaded:\n"));
            if (connectivity)
                Output(QStringLiteral("Connectivity rule not checked.\n"));
            if (extraNets)
                Output(QStringLiteral("Extra nets rule not checked.\n\n"));
        }
        return;
    }
    if (connectivity) {
        const bool missingPins = rules.IsOn(DesignRule::kMissingPins);
        // The footprint and pin of each pad of the net, for the connections to be looked up
        // in: a net such as a ground holds as many pads as it lists connections. The texts
        // are compared where they are, not copied.
        using PlacedPin = std::pair<const QString*, const QString*>;
        const auto before = [](const PlacedPin& a, const PlacedPin& b) {
            const int c = a.first->compare(*b.first);
            return c != 0 ? c < 0 : *a.second < *b.second;
        };
        std::vector<PlacedPin> placed;
        doc.ForEachNet([&](cNet& net) {
            net.m_flags |= kNetUnseen;
            if (!missingPins)
                return;
            placed.clear();
            for (const cPad* pPad : net.GetPads())
                if (const auto* pFootprint = dynamic_cast<const cFootPrint*>(pPad->GetFootprint()))
                    placed.emplace_back(&pFootprint->GetId(), &pPad->GetPinName());
            std::sort(placed.begin(), placed.end(), before);
            for (std::int32_t k = 0; k < net.GetConnectionCount(); ++k) {
                const cNet::Connection& connection = net.GetConnection(k);
                if (std::binary_search(placed.begin(), placed.end(),
                                       PlacedPin(&connection.componentId, &connection.pin), before))
                    continue;
                IBoardDocument::ObjectPos pos = doc.GetFirstObjectPosition();
                if (doc.FindFootprint(connection.componentId, pos))
                    errors.Add(
                        DRCError::kMissingPin,
                        QStringLiteral("%1 pin %2").arg(connection.componentId, connection.pin),
                        nullptr, nullptr, true);
            }
        });
        // A copy: nothing here changes the array, but records must not depend on that.
        const std::vector<CGroup*> groups = doc.GetGroups();
        const auto netless = [](const CGroup& group) {
            return !group.m_pNet && group.GetRefCount() > 2;
        };
        // The first two pads in list order of every group without a net, from one walk.
        std::unordered_map<const CGroup*, std::pair<int, std::array<cPad*, 2>>> firstPads;
        for (const CGroup* pGroup : groups)
            if (netless(*pGroup))
                firstPads.emplace(pGroup, std::pair<int, std::array<cPad*, 2>>{});
        if (!firstPads.empty()) {
            ForEachLeaf(doc, [&](cPCBObject& object, cFootPrint*) {
                const auto it =
                    object.GetGroup() ? firstPads.find(object.GetGroup()) : firstPads.end();
                if (it != firstPads.end() && it->second.first < 2)
                    if (cPad* pPad = AsPad(object))
                        it->second.second[std::size_t(it->second.first++)] = pPad;
            });
        }
        for (CGroup* pGroup : groups) {
            if (cNet* pNet = pGroup->m_pNet) {
                if (!(pNet->m_flags & kNetUnseen))
                    errors.Add(DRCError::kIncompleteNet, pNet->m_name, nullptr, nullptr, true);
                pNet->m_flags &= ~kNetUnseen;
                continue;
            }
            if (!netless(*pGroup))
                continue;
            const auto& [found, pads] = firstPads.at(pGroup);
            if (found == 2)
                errors.Add(DRCError::kExtraNet,
                           DescribePad(*pads[0]) + QStringLiteral(" to ") + DescribePad(*pads[1]),
                           pads[0], pads[1], true);
        }
    }
    if (extraNets) {
        ForEachLeaf(doc, [&](cPCBObject& object, cFootPrint* pFootprint) {
            cPad* pPad = pFootprint ? AsPad(object) : nullptr;
            if (!pPad || pPad->GetNet() || !pPad->GetGroup())
                return;
            const cNet* pNet = pPad->GetGroup()->Root()->m_pNet;
            if (pNet)
                errors.Add(DRCError::kExtraNet,
                           QStringLiteral("'%1' to '%2', pin '%3'")
                               .arg(pNet->m_name, pFootprint->GetId(), pPad->GetPinName()),
                           pPad, nullptr, true);
        });
    }
}
