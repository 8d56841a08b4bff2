/*
 * Places library footprints on a board from a list of components and checks where they land, what
 * is reported and what the undo history holds. Each test gets its own user and standard folders
 * and a new document; Placement() ties these together and collects the reported lines in m_output,
 * while Placed() reads the result back from the document by footprint ID. The first test writes
 * its own library with known sizes, and the other two read the libraries in the build folder, the
 * last one also running the design rule check over the result.
 */
#include "document/CDRCProgress.h"
#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "library/CFootprintPlacement.h"
#include "library/CLibraryFile.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A footprint whose one child box spans w x h from (0, 0).
std::unique_ptr<cFootPrint> BoxFootprint(std::int32_t w, std::int32_t h)
{
    auto pFootprint = std::make_unique<cFootPrint>();
    auto pBox = std::make_unique<cRect>();
    pBox->SetBox({0, 0, w, h});
    pBox->SetLayer(3);
    pFootprint->AddChild(std::move(pBox));
    // The bounds come from the children, so this has to follow AddChild; placement positions and
    // spaces footprints by these bounds.
    pFootprint->RecalcBounds();
    return pFootprint;
}

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_doc.OnNewDocument();
        QDir().mkpath(m_dir.filePath(QStringLiteral("user")));
        // The first test puts its library in std/sub and not in std itself, so finding its
        // footprints also shows that placement looks into subfolders.
        QDir().mkpath(m_dir.filePath(QStringLiteral("std/sub")));
    }
    // Only right and bottom of each rectangle are used, as width and height: {0, 0, 3000, 1500}
    // gives a box of 3000 x 1500.
    void WriteLibrary(const QString& path, std::vector<std::pair<const char*, CRect>> items)
    {
        CLibraryFile lib;
        ASSERT_EQ(lib.Create(path), 0);
        for (const auto& [name, size] : items) {
            auto pFootprint = BoxFootprint(size.right, size.bottom);
            pFootprint->SetName(QString::fromLatin1(name));
            CLibraryItemHeader header(name, "", kLibraryFootprint);
            ASSERT_TRUE(
                lib.AddItemFromMemFile(header, CLibraryFile::MakeItemData({pFootprint.get()})));
        }
    }
    // The list points into entries, so the vector must outlive it and must not grow or shrink
    // while the list is in use.
    std::vector<const cCompData*> Components(std::vector<cCompData>& entries)
    {
        std::vector<const cCompData*> list;
        for (const cCompData& e : entries)
            list.push_back(&e);
        return list;
    }
    // The placed footprints by ID with their bounding rectangles.
    std::map<QString, CRect> Placed() const
    {
        std::map<QString, CRect> placed;
        // Two footprints with the same ID would share one map entry, so the map's size counts
        // distinct IDs and not objects.
        for (const auto& p : m_doc.GetObjects())
            if (p->GetType() == cPCBObject::kTypeFootPrint)
                placed[static_cast<const cFootPrint&>(*p).GetId()] =
                    p->GetBoundingRect().Normalized();
        return placed;
    }
    CFootprintPlacement Placement()
    {
        // The callback holds this, so the returned object must not outlive the fixture.
        return CFootprintPlacement(m_doc, m_dir.filePath(QStringLiteral("user")),
                                   m_dir.filePath(QStringLiteral("std")),
                                   [this](const QString& line) { m_output << line; });
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Declared after m_ui, whose address it takes, and before m_doc. Members are destroyed in
    // reverse order, so the document goes while the UI services are still in place.
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    QStringList m_output;
};

TEST_F(PlacementTest, FootprintsStackInColumnsFromTheBoardTopAndMissingOnesAreReportedOnce)
{
    WriteLibrary(m_dir.filePath(QStringLiteral("std/sub/parts.vlb")),
                 {{"R0805", {0, 0, 3000, 1500}}, {"DIP8", {0, 0, 10000, 9000}}});
    std::vector<cCompData> entries{
        {"R1", "R0805", "10k"}, {"R2", "R0805", "1k"}, {"U1", "DIP8", "NE555"}, {"R3", "R0805", ""},
        {"X1", "MISSING", ""},  {"X2", "MISSING", ""}, {"J1", "", ""}};
    // The result is true even though X1 and X2 name a footprint that no library has and J1 names
    // none; such entries are left out and the rest are placed.
    ASSERT_TRUE(Placement().PlaceComponents(Components(entries)));
    const CRect& board = m_doc.GetBoardRect();
    const auto placed = Placed();
    ASSERT_EQ(placed.size(), 4u);
    // Columns follow the library's records: R0805 from the board's top left corner, three
    // stacked downwards; DIP8 to the right by the width of the last resistor.
    const std::int32_t x = board.left;
    // Y grows upwards, so in a normalized rectangle bottom is the upper edge. DIP8 is 10000 x 9000
    // and starts after the 3000 wide resistors: it spans x + 3000 to x + 13000 and hangs 9000 down
    // from the board's upper edge.
    EXPECT_EQ(placed.at("U1"), (CRect{x + 3000, board.bottom - 9000, x + 13000, board.bottom}));
    EXPECT_EQ(placed.at("R1"), (CRect{x, board.bottom - 1500, x + 3000, board.bottom}));
    EXPECT_EQ(placed.at("R2"), (CRect{x, board.bottom - 3000, x + 3000, board.bottom - 1500}));
    EXPECT_EQ(placed.at("R3"), (CRect{x, board.bottom - 4500, x + 3000, board.bottom - 3000}));
    // X1 and X2 ask for the same footprint and share one line; the empty footprint name of J1
    // gives no line at all.
    EXPECT_EQ(m_output, QStringList{QStringLiteral("Component footprint MISSING not found.\n")});
    // One undo step, and the placed footprint carries the entry's texts.
    EXPECT_EQ(m_doc.GetHistory().FillUndoList().size(), 1);
    for (const auto& p : m_doc.GetObjects()) {
        // The cast does not look at the type, so it holds only while the board contains nothing
        // but footprints.
        const auto& footprint = static_cast<const cFootPrint&>(*p);
        if (footprint.GetId() == QLatin1String("R2")) {
            EXPECT_EQ(footprint.GetDescription(), QStringLiteral("1k"));
            EXPECT_EQ(footprint.GetName(), QStringLiteral("R0805"));
        }
    }

    // Placing again adds nothing: every component is on the board already.
    m_output.clear();
    ASSERT_TRUE(Placement().PlaceComponents(Components(entries)));
    EXPECT_EQ(Placed().size(), 4u);
    // Still one step: a run that places nothing must not add an empty entry to the undo list.
    EXPECT_EQ(m_doc.GetHistory().FillUndoList().size(), 1);
}

TEST_F(PlacementTest, ShippedLibraryPlacesCommonFootprintsWithTheirPads)
{
    std::vector<cCompData> entries{{"U1", "DIP8", "NE555"}, {"R1", "R0805", "10k"},
                                   {"R2", "R0805", "1k"},   {"C1", "C0805", "100n"},
                                   {"Q1", "TO92", "BC547"}, {"J1", "HDR1X4", ""}};
    CFootprintPlacement placement(m_doc, m_dir.filePath(QStringLiteral("user")),
                                  QStringLiteral(TAVO_BUILD_DIR "/Libraries"),
                                  [this](const QString& line) { m_output << line; });
    ASSERT_TRUE(placement.PlaceComponents(Components(entries)));
    EXPECT_TRUE(m_output.isEmpty()) << m_output.join(QString()).toStdString();
    const auto placed = Placed();
    ASSERT_EQ(placed.size(), entries.size());
    // Columns in the library's order: DIP8, R0805 (two), C0805, TO92, HDR1X4.
    const CRect& board = m_doc.GetBoardRect();
    EXPECT_EQ(placed.at("U1").left, board.left);
    // Neighbouring columns touch, so the left edge of one equals the right edge of the one before,
    // with no gap.
    EXPECT_EQ(placed.at("R1").left, placed.at("U1").right);
    EXPECT_EQ(placed.at("R2").left, placed.at("R1").left);
    EXPECT_EQ(placed.at("C1").left, placed.at("R2").right);
    EXPECT_EQ(placed.at("Q1").left, placed.at("C1").right);
    EXPECT_EQ(placed.at("J1").left, placed.at("Q1").right);
    // These five head their columns and touch the board's upper edge. R2 is left out because it
    // hangs below R1, which the next check covers.
    for (const char* id : {"C1", "U1", "J1", "R1", "Q1"})
        EXPECT_EQ(placed.at(id).bottom, board.bottom) << id;
    EXPECT_EQ(placed.at("R2").bottom, placed.at("R1").top);
    for (const auto& p : m_doc.GetObjects()) {
        const auto& footprint = static_cast<const cFootPrint&>(*p);
        if (footprint.GetId() != QLatin1String("U1"))
            continue;
        QStringList pins;
        for (const auto& pChild : footprint.GetChildren())
            if (pChild->GetType() == cPCBObject::kTypePad)
                pins << static_cast<const cPad&>(*pChild).GetPinName();
        // Sorted as text, so the order of the children does not matter. This matches number order
        // only for single digits: "10" would come before "2".
        pins.sort();
        EXPECT_EQ(pins, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    }
}

// The shipped footprints drew their legends closer to their own pads than the default
// Overlay to Pad rule, so every board raised about 20 "Legend to pad distance" errors. The
// board holds each shipped footprint once, placed from the library as a netlist places it
// and then spread 10 mm apart, checked with a new board's rules.
TEST_F(PlacementTest, ShippedFootprintsKeepTheirLegendsClearOfTheirPads)
{
    const QString folder = QStringLiteral(TAVO_BUILD_DIR "/Libraries");
    CLibraryFile library;
    ASSERT_TRUE(library.Open(QDir(folder).filePath(QStringLiteral("standard.vlb")),
                             CLibraryFile::kModeRead));
    std::vector<cCompData> entries;
    CLibraryItemHeader header;
    for (int i = 0; i < library.GetItemCount(); ++i) {
        // Headers are read one after another, so records of other types must be read as well to
        // reach the next one.
        ASSERT_TRUE(library.ReadItemHeader(header, true));
        if (header.m_type == kLibraryFootprint)
            entries.push_back(
                {QStringLiteral("X%1").arg(i), QString::fromLatin1(header.m_name), QString()});
    }
    library.Close();
    // Keeps the test from passing on a nearly empty library, where there would be hardly any
    // legend to check.
    ASSERT_GT(entries.size(), 30u);
    CFootprintPlacement placement(m_doc, m_dir.filePath(QStringLiteral("user")), folder,
                                  [this](const QString& line) { m_output << line; });
    ASSERT_TRUE(placement.PlaceComponents(Components(entries)));
    std::vector<cPCBObject*> footprints;
    for (const auto& p : m_doc.GetObjects())
        if (p->GetType() == cPCBObject::kTypeFootPrint)
            footprints.push_back(p.get());
    ASSERT_EQ(footprints.size(), entries.size());
    std::int32_t x = 0;
    std::int32_t y = -5000;
    std::int32_t rowHeight = 0;
    for (cPCBObject* pFootprint : footprints) {
        // A new row starts once x has passed 150000. It lies below the tallest footprint of the
        // row before: with a height of 9000, y goes from -5000 to -24000.
        if (x > 150000) {
            x = 0;
            y -= rowHeight + 10000;
            rowHeight = 0;
        }
        const auto [w, h] = CFootprintPlacement::MoveObjectsTo({pFootprint}, x, y);
        x += w + 10000;
        rowHeight = std::max(rowHeight, h);
    }
    // Leaves 10000 around the rows on the left, above and below. At the end x covers only the last
    // row, so 170000 is added to take in earlier rows, where a footprint may start as far right as
    // 150000.
    m_doc.SetOutlineRect({-10000, y - rowHeight - 10000, x + 170000, 5000});
    // MoveObjectsTo is static and gets only the objects, not the document, so the extents are
    // brought up to date here before the check runs.
    m_doc.RecalcExtents();
    // The result counts only for the default rules; other clearances would make the check below
    // say something else.
    ASSERT_EQ(m_doc.GetDesignRules(), DesignRuleValues::Defaults());

    // A run that stops at 100 records is a failure too, after the records it holds.
    const bool complete = CDRCTask::Run(m_doc, [](CDRCProgress& progress) {
        while (progress.Step()) {
        }
    });
    EXPECT_TRUE(complete);
    const CDRCErrorList& errors = m_doc.GetErrorList();
    for (std::size_t i = 0; i < errors.GetCount(); ++i) {
        const CDRCError& error = errors.GetAt(i);
        // The record names the pad first.
        const auto* pPad = dynamic_cast<const cPad*>(error.GetObjectA());
        // A record's first object may be something other than a pad, and a pad may have no
        // footprint. Both cases give null here, and the failure message then has an empty name.
        const auto* pFootprint =
            pPad ? dynamic_cast<const cFootPrint*>(pPad->GetFootprint()) : nullptr;
        // Records of other types are accepted; only a legend too close to a pad fails, with the
        // footprint's name in the message.
        EXPECT_NE(error.GetType(), DRCError::kLegendToPad)
            << (pFootprint ? pFootprint->GetName().toStdString() : std::string());
    }
}

} // namespace
