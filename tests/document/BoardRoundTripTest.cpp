#include "bench/BenchBoard.h"
#include "document/CDRCProgress.h"
#include "document/CDRCTask.h"
#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/RandomBoard.h"
#include "tests/model/PadTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

// Boards the program builds, saved as the program saves them, must open again and save back
// to the bytes they were read from once the connectivity pass has run. A routed track leads
// the writer from a pad of one footprint into the other footprint's record, whose children
// then refer back to the pad still being written, and rows of such footprints nest their
// records one inside the next.

namespace {

class BoardRoundTrip {
public:
    BoardRoundTrip() { EXPECT_TRUE(m_dir.isValid()); }

    // Runs the connectivity pass as idle time does, saves the board with OnSaveDocument,
    // opens the file with OnOpenDocument into a new document, runs the pass there and saves
    // that. Empty on a failure.
    QByteArray SaveOpenSave(CTavopcbDoc& doc, QByteArray* pFirst = nullptr)
    {
        const QString path = m_dir.filePath(QStringLiteral("board.pcb"));
        while (doc.ConnectivityIdleStep()) {
        }
        if (!doc.OnSaveDocument(path))
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray first = file.readAll();
        file.close();
        if (pFirst)
            *pFirst = first;
        m_pReopened = std::make_unique<CTavopcbDoc>();
        if (!m_pReopened->OnOpenDocument(path))
            return {};
        while (m_pReopened->ConnectivityIdleStep()) {
        }
        return m_pReopened->StoreToBytes();
    }
    // The same in memory, as many boards in a row are tried: the bytes OnSaveDocument writes,
    // read as OnOpenDocument reads them. Throws the archive's error.
    QByteArray StoreLoadStore(CTavopcbDoc& doc, QByteArray& first)
    {
        while (doc.ConnectivityIdleStep()) {
        }
        first = doc.StoreToBytes();
        m_pReopened = std::make_unique<CTavopcbDoc>();
        LoadBoard(*m_pReopened, first);
        m_pReopened->ResolveNets();
        m_pReopened->MarkConnectivityDirty();
        while (m_pReopened->ConnectivityIdleStep()) {
        }
        return m_pReopened->StoreToBytes();
    }
    CTavopcbDoc& Reopened() { return *m_pReopened; }
    // What the program told the user (the failures of open and save).
    QString LastMessage() const { return m_ui.LastMessage(); }

private:
    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    std::unique_ptr<CTavopcbDoc> m_pReopened;
};

// The pads of the footprints of a board, in list order.
std::vector<cPad*> FootprintPads(const CTavopcbDoc& doc)
{
    std::vector<cPad*> pads;
    for (const auto& pObject : doc.GetObjects())
        if (pObject->GetType() == cPCBObject::kTypeFootPrint)
            for (const auto& pChild : static_cast<cFootPrint&>(*pObject).GetChildren())
                if (pChild->GetType() == cPCBObject::kTypePad)
                    pads.push_back(static_cast<cPad*>(pChild.get()));
    return pads;
}

// Objects of the board, footprint children among them, that carry the bit of objects changed
// since the last connectivity pass.
int ChangedSinceThePass(const CTavopcbDoc& doc)
{
    int changed = 0;
    std::vector<const cPCBObject*> work;
    for (const auto& pObject : doc.GetObjects())
        work.push_back(pObject.get());
    while (!work.empty()) {
        const cPCBObject* p = work.back();
        work.pop_back();
        changed += (p->GetFlags() & cPCBObject::kFlagChanged) != 0;
        if (p->GetType() == cPCBObject::kTypeFootPrint)
            for (const auto& pChild : static_cast<const cFootPrint&>(*p).GetChildren())
                work.push_back(pChild.get());
    }
    return changed;
}

class BenchBoardRoundTrip : public ::testing::TestWithParam<std::int32_t> {};

constexpr std::uint32_t kBoardsPerBlock = 500;
class RandomBoardRoundTrip : public ::testing::TestWithParam<std::uint32_t> {};

} // namespace

TEST_P(BenchBoardRoundTrip, SavedBoardReopensAndSavesIdentical)
{
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam() > 10)
        GTEST_SKIP() << "the large boards run in the normal build";
#endif
    std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(GetParam());
    BoardRoundTrip trip;
    QByteArray first;
    const QByteArray second = trip.SaveOpenSave(*doc, &first);
    EXPECT_EQ(trip.LastMessage(), QString());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(first == second);
    const std::size_t pads = static_cast<std::size_t>(GetParam()) * GetParam() * 16;
    const std::vector<cPad*> reopened = FootprintPads(trip.Reopened());
    ASSERT_EQ(reopened.size(), pads);
    // Every routed pad keeps its tracks, and they lead back to it.
    std::size_t attached = 0;
    for (cPad* pPad : reopened) {
        ASSERT_NE(pPad->GetNet(), nullptr) << pPad->GetPinName().toStdString();
        for (cPCBObject* pTrack : pPad->GetAttachedTracks()) {
            auto* pT = static_cast<cTrack*>(pTrack);
            EXPECT_TRUE(pT->GetStart() == pPad || pT->GetEnd() == pPad);
            ++attached;
        }
    }
    EXPECT_EQ(attached, static_cast<std::size_t>(GetParam() - 1) * GetParam() * 14);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BenchBoardRoundTrip, ::testing::Values(1, 2, 5, 10, 30, 60),
                         ::testing::PrintToStringParamName());

TEST_P(RandomBoardRoundTrip, EveryBoardSavesReopensAndSavesIdentical)
{
    BoardRoundTrip trip;
    for (std::uint32_t seed = GetParam() + 1; seed <= GetParam() + kBoardsPerBlock; ++seed) {
        SCOPED_TRACE(seed);
        std::unique_ptr<CTavopcbDoc> doc = MakeRandomBoard(seed);
        QByteArray first;
        QByteArray second;
        try {
            second = trip.StoreLoadStore(*doc, first);
        } catch (const CArchiveException& e) {
            FAIL() << "the saved board does not open: " << e.what();
        }
        ASSERT_TRUE(first == second);
        // A file that holds none of these bits (another writer's) saves back the same.
        ASSERT_EQ(ChangedSinceThePass(trip.Reopened()), 0);
    }
}

// 2,000 boards in blocks that the test runner runs side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomBoardRoundTrip, ::testing::Values(0u, 500u, 1000u, 1500u),
                         ::testing::PrintToStringParamName());

// The flag words went to the file as they stood: a board saved before its first connectivity
// pass held the footprints' and pads' "changed" bit, and a reopened board saved after a
// design-rule check held the error mark on its pads, so a second save gave other bytes. The
// fixture is the routed benchmark board, first saved at once, then checked against rules its
// pads break and saved again.
TEST(BoardFile, TransientFlagBitsAreNotWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    auto save = [&](CTavopcbDoc& doc, const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(doc.OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return std::pair{path, file.readAll()};
    };
    auto open = [](const QString& path) {
        auto pDoc = std::make_unique<CTavopcbDoc>();
        EXPECT_TRUE(pDoc->OnOpenDocument(path));
        return pDoc;
    };

    std::unique_ptr<CTavopcbDoc> pBoard = MakeBenchBoard(2);
    pBoard->ResolveNets();
    ASSERT_GT(ChangedSinceThePass(*pBoard), 0);
    DesignRuleValues rules = pBoard->GetDesignRules();
    rules.Value(DesignRule::kPadToPad) = 1000;
    pBoard->SetDesignRules(rules);
    const auto [unpassed, beforePass] = save(*pBoard, "unpassed.pcb");
    std::unique_ptr<CTavopcbDoc> pReopened = open(unpassed);
    EXPECT_TRUE(save(*pReopened, "unpassed-again.pcb").second == beforePass);

    ASSERT_TRUE(CDRCTask::Run(*pReopened, [](CDRCProgress& progress) {
        while (progress.Step()) {
        }
    }));
    const std::vector<cPad*> pads = FootprintPads(*pReopened);
    ASSERT_TRUE(std::any_of(pads.begin(), pads.end(), [](const cPad* pPad) {
        return (pPad->GetFlags() & cPCBObject::kFlagDRCError) != 0;
    }));
    const auto [checked, afterCheck] = save(*pReopened, "checked.pcb");
    EXPECT_TRUE(afterCheck == beforePass);
    EXPECT_TRUE(save(*open(checked), "checked-again.pcb").second == afterCheck);
}

// Links a board holds on one side only (a pad or track listing a track that ends elsewhere, a
// track ending on a pad or track that does not list it) are written as they stand and repaired
// after the save, whatever the order of the objects: the next save writes the repaired links,
// and both files open.
TEST(BoardFile, OneSidedLinksAreWrittenAsTheyStandAndRepairedAfterTheSave)
{
    int boardsWithRepairs = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::unique_ptr<CTavopcbDoc> doc = MakeRandomBoard(seed);
        std::vector<cPad*> pads = FootprintPads(*doc);
        std::vector<cTrack*> tracks;
        for (const auto& pObject : doc->GetObjects()) {
            if (pObject->GetType() == cPCBObject::kTypePad)
                pads.push_back(static_cast<cPad*>(pObject.get()));
            else if (pObject->GetType() == cPCBObject::kTypeTrack)
                tracks.push_back(static_cast<cTrack*>(pObject.get()));
        }
        if (pads.empty() || tracks.size() < 2)
            continue;
        std::mt19937 random(seed);
        const auto pick = [&](const auto& list) {
            return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
        };
        for (int k = std::uniform_int_distribution<int>(1, 6)(random); k > 0; --k) {
            cTrack* pTrack = pick(tracks);
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                pTrack->SetEnd(pick(pads));
                break;
            case 1:
                pTrack->SetStart(pick(tracks));
                break;
            case 2:
                pick(pads)->AddTrack(pTrack);
                break;
            case 3:
                pick(tracks)->AddAttached(pTrack);
                break;
            default:
                if (pTrack->GetStart() && pTrack->GetStart()->GetType() == cPCBObject::kTypePad)
                    static_cast<cPad*>(pTrack->GetStart())->RemoveTrack(pTrack);
                break;
            }
        }
        const QByteArray first = doc->StoreToBytes();
        const QByteArray repaired = doc->StoreToBytes();
        boardsWithRepairs += first != repaired;
        ASSERT_TRUE(doc->StoreToBytes() == repaired);
        CTavopcbDoc reopened;
        ASSERT_NO_THROW(LoadBoard(reopened, first));
        CTavopcbDoc again;
        ASSERT_NO_THROW(LoadBoard(again, repaired));
    }
    // Most boards had links to repair, so the two saves differ.
    EXPECT_GT(boardsWithRepairs, 100);
}

TEST(BoardCopy, CopiedFootprintsJoinedByATrackPasteJoined)
{
    // The footprints of the small benchmark board with the vias and tracks between them, as
    // Copy writes them.
    std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(2);
    std::vector<cPCBObject*> selection;
    for (const auto& pObject : doc->GetObjects())
        if (pObject->GetType() != cPCBObject::kTypePlane)
            selection.push_back(pObject.get());
    const QByteArray bytes = CObjectArchive::Write(*doc, selection);
    CTavopcbDoc::OwnedObjects pasted = CObjectArchive::Read(bytes, *doc);
    ASSERT_EQ(pasted.size(), selection.size());
    std::vector<const cPCBObject*> copies;
    for (const auto& p : pasted)
        copies.push_back(p.get());
    int joined = 0;
    for (const auto& p : pasted) {
        if (p->GetType() != cPCBObject::kTypeTrack)
            continue;
        const auto& track = static_cast<const cTrack&>(*p);
        for (cPCBObject* pEnd : {track.GetStart(), track.GetEnd()}) {
            if (!pEnd)
                continue;
            auto* pPad = static_cast<cPad*>(pEnd);
            const auto& tracks = pPad->GetAttachedTracks();
            EXPECT_NE(std::find(tracks.begin(), tracks.end(), p.get()), tracks.end());
            const cPCBObject* pOwner = pPad->GetFootprint() ? pPad->GetFootprint() : pPad;
            EXPECT_NE(std::find(copies.begin(), copies.end(), pOwner), copies.end());
            ++joined;
        }
    }
    // 14 connections, each of two tracks with two ends.
    EXPECT_EQ(joined, 56);
}

TEST(BoardFile, CraftedOwnershipCyclesAreRefusedAsDamagedFiles)
{
    // Boards whose child lists, patched by hand, make a true ownership cycle or a second
    // owner: a footprint among its own children, and one pad owned by two footprints. The
    // footprints' records end with their child counts (then the net count, the component
    // count and the item DWORD).
    const auto boardOf = [](bool padInFirst) {
        CTavopcbDoc doc;
        auto first = std::make_unique<cFootPrint>();
        if (padInFirst)
            first->AddChild(MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600));
        doc.AddObject(std::move(first), CTavopcbDoc::kSetDocument);
        if (padInFirst)
            doc.AddObject(std::make_unique<cFootPrint>(), CTavopcbDoc::kSetDocument);
        return doc.StoreToBytes();
    };
    const qsizetype kTail = 2 + 2 + 2 + 4;
    QByteArray selfChild = boardOf(false);
    ASSERT_EQ(selfChild.mid(selfChild.size() - kTail, 2), QByteArray("\0\0", 2));
    // One child: object 2, the footprint itself.
    selfChild.replace(selfChild.size() - kTail, 2, QByteArray("\x01\x00\x02\x00", 4));
    QByteArray sharedPad = boardOf(true);
    ASSERT_EQ(sharedPad.mid(sharedPad.size() - kTail, 2), QByteArray("\0\0", 2));
    // The second footprint's one child: object 4, the first footprint's pad.
    sharedPad.replace(sharedPad.size() - kTail, 2, QByteArray("\x01\x00\x04\x00", 4));

    QTemporaryDir dir;
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } kCases[] = {{"footprint among its own children", selfChild, "object owns itself"},
                  {"pad of two footprints", sharedPad, "object owned twice"}};
    for (const auto& [name, bytes, reason] : kCases) {
        SCOPED_TRACE(name);
        CTavopcbDoc loaded;
        try {
            LoadBoard(loaded, bytes);
            ADD_FAILURE() << "the board loaded";
        } catch (const CArchiveException& e) {
            EXPECT_STREQ(e.what(), reason);
        }
        const QString path = dir.filePath(QStringLiteral("cycle.pcb"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        CTavopcbDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(ui.LastMessage().section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Failed to open document."));
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
}
