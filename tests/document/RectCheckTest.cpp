/*
 * Checks how a rectangle object takes part in the design rule check: the least width on overlay
 * layers, the clearance to copper on the same layer, and the joining of touching copper into one
 * group. Each test puts boxes into a fresh document, runs the check on one of them and compares
 * the return value, the error list and the groups. Sizes and gaps are chosen just below and
 * exactly at the limits set in one shared helper.
 */
#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/DesignRuleValues.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "model/cRect.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The document owns the box; the returned pointer is valid only as long as the document lives.
cRect* AddBox(CTavopcbDoc& doc, std::int32_t kind, std::int32_t layer, CRect box)
{
    auto p = std::make_unique<cRect>();
    p->SetKind(kind);
    p->SetLayer(layer);
    p->SetBox(box);
    return static_cast<cRect*>(doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
}

// The tests' numbers hang on these two limits: a width of 199 fails and 200 passes, a gap of 299
// fails and 300 passes.
DesignRuleValues Rules()
{
    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.Value(DesignRule::kLineTextWidth) = 200;
    rules.Value(DesignRule::kClearance) = 300;
    return rules;
}

TEST(RectCheckTest, LegendWidthIsCheckedOnOverlaysOnlyWhenItsRuleIsEnabled)
{
    CTavopcbDoc doc;
    // The shorter side is what counts: this box is 5000 long but only 199 across. The next one is
    // exactly at the limit, and the third is 100 high.
    cRect* narrow = AddBox(doc, cRect::kRectangle, 3, {0, 0, 199, 5000});
    cRect* wide = AddBox(doc, cRect::kEllipse, 3, {0, 0, 200, 200});
    cRect* oddKind = AddBox(doc, 9, 4, {0, 0, 5000, 100});
    DesignRuleValues rules = Rules();
    CDRCErrorList errors;

    rules.SwitchOff(DesignRule::kLineTextWidth);
    EXPECT_EQ(narrow->CheckDRC(rules, errors, nullptr, false), 0);
    EXPECT_EQ(errors.GetCount(), 0u);
    // The object is marked as visited even though its rule is off and nothing was measured.
    EXPECT_TRUE(narrow->GetFlags() & cPCBObject::kFlagVisited);

    rules.SetEnableMask(0xFFFFFFFF);
    // The mark left by the first check does not stop the object from being checked again itself.
    EXPECT_EQ(narrow->CheckDRC(rules, errors, nullptr, false), 1);
    EXPECT_EQ(wide->CheckDRC(rules, errors, nullptr, false), 0);
    // The overlay check does not look at the kind; the bottom side mirrors top to bottom.
    EXPECT_EQ(oddKind->CheckDRC(rules, errors, nullptr, false), 1);
    EXPECT_EQ(narrow->CheckDRC(rules, errors, nullptr, true), 1);
    // Three checks have failed by now, but two errors are expected: the repeated failure of the
    // narrow box must not add a second entry.
    ASSERT_EQ(errors.GetCount(), 2u);
    QString text;
    errors.GetAt(0).GetText(text);
    EXPECT_EQ(text, "Legend line/track width");
    EXPECT_TRUE(errors.GetAt(0).Involves(narrow));
    // A width error concerns a single object, so there is no second one.
    EXPECT_EQ(errors.GetAt(0).GetObjectB(), nullptr);
    EXPECT_TRUE(errors.GetAt(1).Involves(oddKind));
}

TEST(RectCheckTest, CopperClearanceReportsBelowTheRuleAndMergesOnContact)
{
    struct Case {
        std::int32_t partnerKind;
        std::int32_t gap; // micrometres between the boxes
        int result;
        bool error;
        bool merged;
    };
    const Case cases[] = {
        {cRect::kRectangle, 0, 0, false, true},     {cRect::kRectangle, 150, 1, true, false},
        {cRect::kRectangle, 299, 1, true, false},   {cRect::kRectangle, 300, 0, false, false},
        {cRect::kRectangle, 1000, 0, false, false}, {cRect::kEllipse, 100, 1, true, false},
        {cRect::kObround, 0, 0, false, true},       {cRect::kObround, 250, 1, true, false},
    };
    for (const Case& c : cases) {
        // Each row runs with three kinds of probe, and each run has its own document, so no
        // visited marks or groups carry over.
        for (std::int32_t probeKind = 0; probeKind < 3; ++probeKind) {
            SCOPED_TRACE(testing::Message() << "probe " << probeKind << " partner " << c.partnerKind
                                            << " gap " << c.gap);
            CTavopcbDoc doc;
            // Partner boxes 1000 high centred on the probe's axis, so every kind touches at
            // its rightmost point.
            cRect* probe = AddBox(doc, probeKind, 1, {0, 0, 1000, 1000});
            // The probe's right edge is at 1000, so the partner's left edge at 1000 + gap sets the
            // distance: 299 is an error, 300 is not. A gap of 0 is contact, which joins the two
            // instead of breaking the rule.
            cRect* partner = AddBox(doc, c.partnerKind, 1, {1000 + c.gap, 0, 3000 + c.gap, 1000});
            // Touches the probe's edge in every case, so an error or a count that is too high
            // would show that layers were mixed up.
            AddBox(doc, cRect::kRectangle, 2, {1000, 0, 3000, 1000}); // another layer
            CDRCErrorList errors;
            const int result = probe->CheckDRC(Rules(), errors, nullptr, false);
            EXPECT_EQ(result, c.result);
            ASSERT_EQ(errors.GetCount(), c.error ? 1u : 0u);
            if (c.error) {
                EXPECT_EQ(errors.GetAt(0).GetType(), 16);
                EXPECT_TRUE(errors.GetAt(0).Involves(partner));
            }
            // The first operand rules out two objects without a group, whose null pointers would
            // compare equal.
            EXPECT_EQ(probe->GetGroup() && probe->GetGroup() == partner->GetGroup(), c.merged);
            // The partner's own check skips the visited probe: each pair once.
            partner->CheckDRC(Rules(), errors, nullptr, false);
            EXPECT_EQ(errors.GetCount(), c.error ? 1u : 0u);
        }
    }
}

TEST(RectCheckTest, BottomSideChecksTheMirroredLayerAndOddKindsAreNotChecked)
{
    CTavopcbDoc doc;
    cRect* probe = AddBox(doc, cRect::kRectangle, 1, {0, 0, 1000, 1000});
    cRect* onBottom = AddBox(doc, cRect::kRectangle, 2, {1100, 0, 2000, 1000});
    // This box and the one on layer 2 are both 100 away from the probe, below the limit of 300, so
    // the layer alone decides which is reported.
    AddBox(doc, cRect::kRectangle, 1, {-900, 0, -100, 1000});
    CDRCErrorList errors;
    EXPECT_EQ(probe->CheckDRC(Rules(), errors, nullptr, true), 1);
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_TRUE(errors.GetAt(0).Involves(onBottom));

    CTavopcbDoc other;
    // The gap is again 100, yet a kind outside the known ones yields no clearance error, whereas
    // the overlay width check above does report such a kind.
    cRect* odd = AddBox(other, 5, 1, {0, 0, 1000, 1000});
    AddBox(other, cRect::kRectangle, 1, {1100, 0, 2000, 1000});
    CDRCErrorList none;
    EXPECT_EQ(odd->CheckDRC(Rules(), none, nullptr, false), 0);
    EXPECT_EQ(none.GetCount(), 0u);
}

} // namespace

// Merging asked whether the object itself carried copper, not its partner as a pad does:
// copper touching an unplated hole joined the hole to its group. Both must carry copper.
TEST(RectCheckTest, MergingLooksAtThePartnersCopper)
{
    const struct {
        std::int32_t ownLayer;
        bool partnerIsHole;
        bool merged;
    } cases[] = {
        {kLayerTop, false, true},
        {kLayerTop, true, false},
        {kLayerTopOverlay, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "own layer " << c.ownLayer << ", hole " << c.partnerIsHole);
        CTavopcbDoc doc;
        cRect* own = AddBox(doc, cRect::kRectangle, c.ownLayer, {0, 0, 1000, 1000});
        // Held by the base class because the partner is a pad in one case and a rectangle in the
        // others.
        cPCBObject* partner;
        if (c.partnerIsHole) {
            auto hole = std::make_unique<cPad>();
            hole->SetPadKind(cPad::kHoleOnly);
            // Overlaps the first box by 500, as the rectangle below does, so the distance is the
            // same in all cases and only copper makes the difference.
            hole->SetBox({500, 0, 1500, 1000});
            partner = doc.AddObject(std::move(hole), CTavopcbDoc::kSetDocument);
        } else {
            partner = AddBox(doc, cRect::kRectangle, kLayerTop, {500, 0, 1500, 1000});
        }
        CDRCErrorList errors;
        // Called directly, without a full check before it; it returns 0 and reports nothing
        // whether or not the two are joined.
        EXPECT_EQ(own->MergeConnectivity(*partner, Rules(), errors), 0);
        EXPECT_EQ(errors.GetCount(), 0u);
        EXPECT_EQ(own->GetGroup() != nullptr && own->GetGroup() == partner->GetGroup(), c.merged);
    }
}
