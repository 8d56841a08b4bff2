// Every rule of the rule table that the check can switch off, on a small board that breaks it:
// the check reports the error type of the rule's row, and with the row's enable bit cleared it
// does not. The measured rules are broken far beyond their defaults (a value of some
// millimetres, the objects a few millimetres apart), so that an object's search reaching
// only as far as the other rules shows as a missing record.

#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/DesignRules.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cTrack.h"
#include "tests/common/CaseName.h"
#include "tests/document/DrcBoard.h"
#include "tests/model/PadTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Coordinates run 1000 to the millimetre, so 50000 lies 50 mm from each side of the outline that
// Findings sets.
constexpr std::int32_t kC = 50000; // the middle of the 100 mm board
// Spacing between the centres in the "Far" cases. It stays below kFarRule, so the rule is broken
// whatever the sizes: two pads 1600 across with centres 5000 apart leave a gap of 3400, well under
// 8000.
constexpr std::int32_t kFar = 5000;
constexpr std::int32_t kFarRule = 8000;

// One row of the test table. The build function runs twice, on a fresh document each time, so it
// must not keep state between calls.
struct RuleCase {
    const char* name;
    DesignRule rule;
    std::int32_t value; // the rule's value, or 0 for the default
    std::function<void(CTavopcbDoc&)> build;
};

cPad* AddPad(CTavopcbDoc& doc, std::int32_t kind, std::int32_t x, std::int32_t y,
             std::int32_t size = 1600, std::int32_t hole = 800)
{
    // The document takes over the pad; the pointer returned is only borrowed. The cast holds
    // because MakePad makes a cPad.
    return static_cast<cPad*>(
        doc.AddObject(MakePad(kind, PadShape::kRound, x, y, size, size, hole, kLayerTop),
                      CTavopcbDoc::kSetDocument));
}

// A footprint "id" with the pads "1" and "2" 5 mm apart, at (x, y), and its component entry.
cFootPrint* AddFootprint(CTavopcbDoc& doc, const char* id, std::int32_t x, std::int32_t y,
                         bool listed = true)
{
    // With listed false the footprint is placed without a component entry, which is exactly what
    // the extra components rule looks for.
    if (listed)
        doc.AddComponent(
            std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
    return AddTwoPadFootprint(doc, QString::fromLatin1(id), x, y, 1600, 800);
}

void AddNet(CTavopcbDoc& doc, const char* name, std::initializer_list<const char*> pins)
{
    // Each pin is written as footprint, dash, pin number: "U1-2" is cut at the dash into "U1" and
    // "2". A footprint name that held a dash itself would be cut in the wrong place.
    auto net = std::make_unique<cNet>(QString::fromLatin1(name));
    for (const char* pin : pins) {
        const QString s = QString::fromLatin1(pin);
        net->AddConnection(s.section(u'-', 0, 0), s.section(u'-', 1, 1));
    }
    doc.AddNet(std::move(net));
}

// Pin 2 of U1 and pin 1 of U2 joined by a track, the net "A" holding the pins: a board the
// netlist checks find in order when both pins are given.
void AddJoinedFootprints(CTavopcbDoc& doc,
                         std::initializer_list<const char*> pins = {"U1-2", "U2-1"})
{
    // U1 stands at x = 30000 with its pads 5000 apart, so pad 2 is at 35000, and pad 1 of U2 is at
    // 60000. The track below runs between just these two points and is also handed both pads, so
    // moving a footprint means moving the track's ends too.
    cFootPrint* u1 = AddFootprint(doc, "U1", kC - 20000, kC);
    cFootPrint* u2 = AddFootprint(doc, "U2", kC + 10000, kC);
    AddNet(doc, "A", pins);
    AddTrack(doc, kLayerTop, {kC - 15000, kC}, {kC + 10000, kC}, 250,
             static_cast<cPad*>(u1->GetChildren()[1].get()),
             static_cast<cPad*>(u2->GetChildren()[0].get()));
}

// Each board must break its own rule exactly once, because the test expects one record of that
// type. Records of other types may turn up beside it and are not looked at.
const RuleCase kCases[] = {
    {"ConnectivityNetInTwoPieces", DesignRule::kConnectivity, 0,
     [](CTavopcbDoc& doc) {
         // No track joins the two pads, so the net's pins lie in two separate pieces.
         AddFootprint(doc, "U1", kC - 20000, kC);
         AddFootprint(doc, "U2", kC + 10000, kC);
         AddNet(doc, "A", {"U1-2", "U2-1"});
     }},
    {"ExtraNetsPadJoinedWithoutANet", DesignRule::kExtraNets, 0,
     [](CTavopcbDoc& doc) { AddJoinedFootprints(doc, {"U1-2"}); }},
    {"ExtraComponentsFootprintNotListed", DesignRule::kExtraComponents, 0,
     [](CTavopcbDoc& doc) {
         // The joined pair keeps the rest of the board in order, so U3, placed with no entry, is
         // the one extra component.
         AddJoinedFootprints(doc);
         AddFootprint(doc, "U3", kC, kC + 20000, false);
     }},
    {"MissingComponentsListedNotPlaced", DesignRule::kMissingComponents, 0,
     [](CTavopcbDoc& doc) {
         AddJoinedFootprints(doc);
         // An entry with no footprint on the board, the reverse of the U3 case above.
         doc.AddComponent(std::make_unique<cCompData>(QStringLiteral("U9"), QString(), QString()));
     }},
    {"MissingPinsNetNamesAPinTheFootprintLacks", DesignRule::kMissingPins, 0,
     [](CTavopcbDoc& doc) {
         AddJoinedFootprints(doc);
         // U1 has only the pads "1" and "2", so pin 7 cannot be found. U2-2 does exist, which
         // leaves one missing pin and one record.
         AddNet(doc, "B", {"U1-7", "U2-2"});
     }},
    {"ClearanceFarBetweenTracks", DesignRule::kClearance, kFarRule,
     [](CTavopcbDoc& doc) {
         // Two parallel tracks, 10000 long and 5000 apart between centre lines, against a rule
         // value of 8000.
         AddTrack(doc, kLayerTop, {kC - 5000, kC}, {kC + 5000, kC});
         AddTrack(doc, kLayerTop, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"ClearanceFarBetweenPads", DesignRule::kClearance, kFarRule,
     [](CTavopcbDoc& doc) {
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddPad(doc, cPad::kThroughHole, kC + kFar, kC);
     }},
    {"ConductorWidthNarrowTrack", DesignRule::kConductorWidth, 0,
     [](CTavopcbDoc& doc) {
         // The value is left at its default, so this case holds only while the default conductor
         // width is above 130.
         AddTrack(doc, kLayerTop, {kC, kC}, {kC + 5000, kC}, 130);
     }},
    {"ViaSizeSmallVia", DesignRule::kViaSize, 0,
     [](CTavopcbDoc& doc) { AddPad(doc, cPad::kVia, kC, kC, 1000, 400); }},
    {"ViaHoleSmallHole", DesignRule::kViaHole, 0,
     [](CTavopcbDoc& doc) { AddPad(doc, cPad::kVia, kC, kC, 1400, 500); }},
    {"HoleToPadThinRing", DesignRule::kHoleToPad, 0,
     [](CTavopcbDoc& doc) { AddPad(doc, cPad::kThroughHole, kC, kC, 1000, 800); }},
    {"TrackToHoleEdgeFar", DesignRule::kTrackToHoleEdge, kFarRule,
     [](CTavopcbDoc& doc) {
         // Pad size and hole are both 1000, so there is no ring around the hole. Its edge lies 500
         // from the centre and so 4500 from the track's centre line.
         AddPad(doc, cPad::kHoleOnly, kC, kC, 1000, 1000);
         AddTrack(doc, kLayerTop, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"TrackWidthNarrowTrack", DesignRule::kTrackWidth, 0,
     [](CTavopcbDoc& doc) {
         AddTrack(doc, kLayerTop, {kC, kC}, {kC + 5000, kC}, 100);
     }},
    {"TrackToTrackFar", DesignRule::kTrackToTrack, kFarRule,
     [](CTavopcbDoc& doc) {
         AddTrack(doc, kLayerTop, {kC - 5000, kC}, {kC + 5000, kC});
         AddTrack(doc, kLayerTop, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"TrackToPadFar", DesignRule::kTrackToPad, kFarRule,
     [](CTavopcbDoc& doc) {
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddTrack(doc, kLayerTop, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"PadToPadFar", DesignRule::kPadToPad, kFarRule,
     [](CTavopcbDoc& doc) {
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddPad(doc, cPad::kThroughHole, kC + kFar, kC);
     }},
    {"TrackToBoardEdgeNearTheEdge", DesignRule::kTrackToBoardEdge, 0,
     [](CTavopcbDoc& doc) {
         // The outline starts at y = 0, so the track's centre line runs 400 from that edge.
         AddTrack(doc, kLayerTop, {kC, 400}, {kC + 5000, 400});
     }},
    {"HoleEdgeToBoardEdgeNearTheEdge", DesignRule::kHoleEdgeToBoardEdge, 0,
     [](CTavopcbDoc& doc) { AddPad(doc, cPad::kThroughHole, kC, 1000); }},
    {"HoleSizeSmallHole", DesignRule::kHoleSize, 0,
     [](CTavopcbDoc& doc) { AddPad(doc, cPad::kThroughHole, kC, kC, 1600, 200); }},
    {"HoleToHoleFar", DesignRule::kHoleToHole, kFarRule,
     [](CTavopcbDoc& doc) {
         // Holes 1000 across with centres 5000 apart leave 4000 between their edges, half of the
         // rule's 8000.
         AddPad(doc, cPad::kHoleOnly, kC, kC, 1000, 1000);
         AddPad(doc, cPad::kHoleOnly, kC + kFar, kC, 1000, 1000);
     }},
    {"OverlayToHoleFar", DesignRule::kOverlayToHole, kFarRule,
     [](CTavopcbDoc& doc) {
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddTrack(doc, kLayerTopOverlay, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"OverlayToPadFar", DesignRule::kOverlayToPad, kFarRule,
     [](CTavopcbDoc& doc) {
         // The same board as in the overlay to hole case; only the rule that is raised to 8000
         // differs, and so the error type expected.
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddTrack(doc, kLayerTopOverlay, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
    {"LineTextWidthNarrowOverlayTrack", DesignRule::kLineTextWidth, 0,
     [](CTavopcbDoc& doc) {
         AddTrack(doc, kLayerTopOverlay, {kC, kC}, {kC + 5000, kC}, 100);
     }},
    {"SolderMaskToTrackFar", DesignRule::kSolderMaskToTrack, kFarRule,
     [](CTavopcbDoc& doc) {
         AddPad(doc, cPad::kThroughHole, kC, kC);
         AddTrack(doc, kLayerTop, {kC - 5000, kC + kFar}, {kC + 5000, kC + kFar});
     }},
};

class RuleOfTheTable : public testing::TestWithParam<RuleCase> {};

// The error types of the records a full check of the board gives under the rules.
std::multiset<std::int32_t> Findings(const RuleCase& c, bool ruleOn)
{
    // A new document for each run, so no record or rule setting carries over from the run with the
    // bit set to the one with it cleared.
    CTavopcbDoc doc;
    doc.SetOutlineRect({0, 0, 100000, 100000});
    c.build(doc);
    // Comes after the build function, when footprints, pads and nets are all in place.
    doc.RelinkNets();
    DesignRuleValues rules = DesignRuleValues::Defaults();
    // Because 0 stands for the default, a case cannot ask for a rule value of zero.
    if (c.value)
        rules.Value(c.rule) = c.value;
    if (!ruleOn)
        rules.SwitchOff(c.rule);
    // The changed copy has to reach the document before the task starts, or the check would run
    // under the old rules.
    doc.SetDesignRules(rules);
    CDRCTask task;
    task.Start(doc);
    // Step does a part of the work and returns true while more is left, so the empty loop drives
    // the whole check.
    while (task.Step()) {
    }
    EXPECT_TRUE(task.IsFinished());
    // A multiset keeps repeats, so a fault reported twice gives a count of 2 and fails the test.
    std::multiset<std::int32_t> types;
    CDRCErrorList& errors = doc.GetErrorList();
    for (std::size_t i = 0; i < errors.GetCount(); ++i)
        types.insert(errors.GetAt(i).GetType());
    return types;
}

TEST_P(RuleOfTheTable, ItsCheckReportsItsErrorTypeOnlyWhileItsBitIsSet)
{
    const RuleCase& c = GetParam();
    const DesignRuleRow& row = RuleRow(c.rule);
    // A row without an enable bit could not be switched off, and a negative error type would match
    // no real record; either would leave the counts below without meaning.
    ASSERT_NE(row.enableBit, 0u);
    ASSERT_GE(row.errorType, 0);
    EXPECT_EQ(Findings(c, true).count(row.errorType), 1u)
        << "no record \"" << DRCError::Format(row.errorType) << "\"";
    // Same board, same value, only the bit cleared: this shows that the record came from this rule
    // and not from a neighbour that shares its error type.
    EXPECT_EQ(Findings(c, false).count(row.errorType), 0u);
}

INSTANTIATE_TEST_SUITE_P(DesignRules, RuleOfTheTable, testing::ValuesIn(kCases), CaseName());

// Every rule the page can switch off has a case above.
TEST(RuleOfTheTable, EveryRuleWithABitHasACase)
{
    // A row added to the rule table with an enable bit but no case in kCases fails here under its
    // own name. Rows without a bit are passed over.
    for (const DesignRuleRow& row : kDesignRules) {
        if (!row.enableBit)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases),
                                [&](const RuleCase& c) { return c.rule == row.rule; }));
    }
}

} // namespace
