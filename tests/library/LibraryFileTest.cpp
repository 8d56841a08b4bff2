/*
 * Tests the parts library file class against bytes put together by the independent builders in
 * LibraryBytes, so that an encoding mistake cannot cancel itself out between writing and reading.
 * The tests create or open a library in a temporary folder, change it, then compare the raw file
 * or read it through a second CLibraryFile. Items mostly hold one rectangle whose left edge serves
 * as a tag, showing which data ended up under which name. Damaged input, failed writes and objects
 * with links out of their item are covered as well, with the file or the loaded objects checked
 * after each refusal.
 */
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/library/LibraryBytes.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace LibraryBytes;

// Item data holding one rectangle with the given box.
QByteArray BoxData(std::int32_t x)
{
    // The rectangle stays owned here, and the item data are made from a borrowed pointer. Its left
    // edge is x, so BoxData(1000) is later recognised by FirstBoxLeft returning 1000.
    const auto pBox = MakeBox(x, 0, x + 1000, 500);
    return CLibraryFile::MakeItemData({pBox.get()});
}

std::int32_t FirstBoxLeft(const CLibraryItem& item)
{
    // An item with no object or several gives -1, which is none of the left edges used in these
    // tests, so a wrong object count fails the comparison without reading a missing element.
    if (item.m_objects.size() != 1)
        return -1;
    return item.m_objects.front()->GetRect().left;
}

// The item names of a fresh walk from the first record.
std::vector<QByteArray> Walk(CLibraryFile& lib)
{
    std::vector<QByteArray> names;
    // Reading the header puts the position at the first record, so a walk can be repeated on a
    // library that has already been used. A refused header gives an empty list.
    if (!lib.ReadHeader())
        return names;
    CLibraryItemHeader header;
    // With true, each call leaves the position at the following record. The loop ends at the first
    // header that can't be read, whether that is the end of the file or a damaged record, so names
    // behind a damaged one don't appear.
    while (lib.ReadItemHeader(header, true))
        names.push_back(header.m_name);
    return names;
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder,
// no scripted answers and an empty document.
class LibraryFileTest : public ::testing::Test {
protected:
    QString Path(const char* name = "parts.vlb") const { return m_dir.filePath(name); }

    // A library on disk holding items A, B and C, each one rectangle at x 0, 1000, 2000.
    void MakeThreeItems(const QString& path)
    {
        // The record types are given as numbers: 5 is a footprint, 6 a fragment and 4 a pad, as
        // the later checks against the kLibrary constants show.
        QByteArray bytes = HeaderBytes("Tavo PCB Library", 3);
        bytes += RecordBytes("A", "first", 5, BoxData(0));
        bytes += RecordBytes("B", "", 6, BoxData(1000));
        bytes += RecordBytes("C", "third", 4, BoxData(2000));
        ASSERT_TRUE(WriteTestFile(path, bytes));
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Takes the address of m_ui and so has to be declared after it. Members are destroyed in
    // reverse order, which ends the scope while the services still exist.
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbDoc m_doc;
};

TEST_F(LibraryFileTest, NewLibraryIsTheHandBuiltHeaderAndRefusesAnExistingPath)
{
    CLibraryFile lib;
    EXPECT_EQ(lib.Create(Path()), 0);
    EXPECT_EQ(ReadTestFile(Path()), HeaderBytes("Tavo PCB Library", 0));
    EXPECT_EQ(ReadTestFile(Path()).size(), 32);
    // The fixed header takes 16 bytes and the default description another 16, so the position
    // after creating is 32, where the first record will go.
    EXPECT_EQ(lib.Position(), 32);

    CLibraryFile again;
    // An existing file and a folder that doesn't exist give different codes. The last check shows
    // that the refused call left the existing library's bytes alone.
    EXPECT_EQ(again.Create(Path()), CLibraryFile::kCreateExists);
    EXPECT_EQ(again.Create(m_dir.filePath("missing/parts.vlb")), CLibraryFile::kCreateFailed);
    EXPECT_EQ(ReadTestFile(Path()), HeaderBytes("Tavo PCB Library", 0));
}

TEST_F(LibraryFileTest, AddedItemsAreTheHandBuiltRecordsAndLoadInOrder)
{
    CLibraryFile lib;
    ASSERT_EQ(lib.Create(Path()), 0);
    CLibraryItemHeader pad("Pad1", "round 1.5mm", kLibraryPad);
    ASSERT_TRUE(lib.AddItemFromMemFile(pad, BoxData(0)));
    // Adding fills in the position of the record in the caller's header; here it directly follows
    // the 32-byte library header.
    EXPECT_EQ(pad.m_position, 32);

    // Data taken from the middle of another file: exactly the requested bytes.
    const QByteArray data = BoxData(1000);
    QBuffer source;
    source.setData(QByteArray("xyz") + data + QByteArray("tail"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Skips the three bytes "xyz". AddItem reads from the source's current position and must stop
    // after data.size() bytes, leaving "tail" unread.
    source.seek(3);
    CLibraryItemHeader lower("pad1", "", kLibraryFragment);
    ASSERT_TRUE(lib.AddItem(lower, source, data.size())); // names differ in case only
    EXPECT_EQ(source.pos(), 3 + data.size());

    CLibraryItemHeader same("Pad1", "other", kLibraryPad);
    const QByteArray before = ReadTestFile(Path());
    // An exact duplicate of a name is refused without asking and without touching the file, even
    // when description and data differ.
    EXPECT_FALSE(lib.AddItemFromMemFile(same, BoxData(5)));
    EXPECT_EQ(ReadTestFile(Path()), before);

    // The file must equal the hand-built records byte for byte, with the count raised to 2 and the
    // header checksum made to match it.
    EXPECT_EQ(before, HeaderBytes("Tavo PCB Library", 2) +
                          RecordBytes("Pad1", "round 1.5mm", 4, BoxData(0)) +
                          RecordBytes("pad1", "", 6, data));

    CLibraryFile read;
    ASSERT_TRUE(read.Open(Path(), CLibraryFile::kModeRead | CLibraryFile::kShareDenyWrite));
    EXPECT_EQ(read.GetItemCount(), 2);
    CLibraryItem item;
    // LoadItem reports success as an empty string; otherwise it returns the message for the user.
    ASSERT_EQ(read.LoadItem(&m_doc, 0, item), QString());
    EXPECT_EQ(item.m_name, "Pad1");
    EXPECT_EQ(item.m_type, kLibraryPad);
    EXPECT_EQ(FirstBoxLeft(item), 0);
    EXPECT_EQ(item.m_objects.front()->GetDocument(), &m_doc);
    // LoadItem leaves the position at the next record, which placement walks on from.
    CLibraryItemHeader next;
    ASSERT_TRUE(read.ReadItemHeader(next, true));
    EXPECT_EQ(next.m_name, "pad1");
    EXPECT_EQ(next.m_dataLength, data.size());

    CLibraryItemHeader found;
    EXPECT_EQ(read.FindItem(found, "pad1"), 1);
    // After a hit the position is at the item's data: 20 bytes of fixed fields, then the 4
    // characters of "pad1" and no description.
    EXPECT_EQ(read.Position(), found.m_position + 20 + 4);
    EXPECT_EQ(read.FindItem(found, "PAD1"), -1);
    // A read-only library takes no changes.
    CLibraryItemHeader extra("x", "", 6);
    EXPECT_FALSE(read.AddItemFromMemFile(extra, data));
}

TEST_F(LibraryFileTest, EditSequencesKeepEveryRecordReadableAndTheCountTrue)
{
    MakeThreeItems(Path());
    CLibraryFile lib;
    ASSERT_TRUE(lib.Open(Path(), CLibraryFile::kModeReadWrite));
    // The names in record order, each with the left edge of its rectangle.
    using State = std::vector<std::pair<QByteArray, std::int32_t>>;
    // Checks the file through a newly opened library, so nothing that lib holds in memory can hide
    // a wrong file. A failed ASSERT in here leaves only the lambda, and the test carries on after
    // the call.
    const auto expectState = [&](const State& state) {
        CLibraryFile fresh;
        ASSERT_TRUE(fresh.Open(Path(), CLibraryFile::kModeRead));
        std::vector<QByteArray> names;
        for (const auto& entry : state)
            names.push_back(entry.first);
        EXPECT_EQ(Walk(fresh), names);
        EXPECT_EQ(fresh.GetItemCount(), static_cast<std::int32_t>(names.size()));
        // The last record ends the file, and every item loads.
        CLibraryItemHeader header;
        fresh.ReadHeader();
        // Starting from the end of the header keeps the comparison right when there are no
        // records. Bytes left behind the last record by an edit would make the file longer than
        // end.
        std::int64_t end = fresh.Position();
        while (fresh.ReadItemHeader(header, true))
            end = fresh.Position();
        EXPECT_EQ(end, ReadTestFile(Path()).size());
        for (int i = 0; i < static_cast<int>(state.size()); ++i) {
            CLibraryItem item;
            EXPECT_EQ(fresh.LoadItem(&m_doc, i, item), QString()) << i;
            EXPECT_EQ(item.m_name, state[static_cast<std::size_t>(i)].first);
            EXPECT_EQ(FirstBoxLeft(item), state[static_cast<std::size_t>(i)].second);
        }
    };

    // Renaming to its own name writes nothing; a clash under flag 4 is reported unwritten.
    QByteArray before = ReadTestFile(Path());
    // Success is 1 even though nothing needs writing. The clash has its own code, and a call with
    // no flags set returns 0.
    EXPECT_EQ(lib.ModifyItem(1, CLibraryItemHeader("B", "", 6), CLibraryFile::kModifyName), 1);
    EXPECT_EQ(lib.ModifyItem(1, CLibraryItemHeader("C", "", 6),
                             CLibraryFile::kModifyName | CLibraryFile::kModifyReportClash),
              CLibraryFile::kModifyClash);
    EXPECT_EQ(lib.ModifyItem(1, CLibraryItemHeader("Z", "", 6), 0), 0);
    EXPECT_EQ(ReadTestFile(Path()), before);

    // A renamed or re-described item moves to the end, keeping its data and type.
    EXPECT_EQ(lib.ModifyItem(0, CLibraryItemHeader("A2", "new", 0),
                             CLibraryFile::kModifyName | CLibraryFile::kModifyDescription),
              1);
    expectState({{"B", 1000}, {"C", 2000}, {"A2", 0}});
    CLibraryItemHeader moved;
    // The header passed to ModifyItem had type 0, but only the fields named by the flags are
    // taken, so the moved record still has A's type 5.
    ASSERT_TRUE(lib.SeekItem(2, moved));
    EXPECT_EQ(moved.m_type, kLibraryFootprint);
    EXPECT_EQ(moved.m_description, "new");

    // Description shorter by 13 bytes shortens the file by 13; growing moves every record.
    before = ReadTestFile(Path());
    // The description goes from 16 characters to 3, hence the 13 bytes. The next size is counted
    // from the same starting file, so it adds 300 and takes off the original 16.
    ASSERT_TRUE(lib.SetDescription("Lib"));
    EXPECT_EQ(ReadTestFile(Path()).size(), before.size() - 13);
    expectState({{"B", 1000}, {"C", 2000}, {"A2", 0}});
    ASSERT_TRUE(lib.SetDescription(QByteArray(300, 'd')));
    EXPECT_EQ(ReadTestFile(Path()).size(), before.size() + 300 - 16);
    expectState({{"B", 1000}, {"C", 2000}, {"A2", 0}});
    EXPECT_FALSE(lib.SetDescription(QByteArray())); // would make the library unreadable
    expectState({{"B", 1000}, {"C", 2000}, {"A2", 0}});

    // Renaming onto another item's name after Yes replaces that item in the same change.
    m_ui.AnswerNextMessage(MsgResult::No);
    // Index 0 is now B, because A moved to the end when it was renamed. Answering No gives 0 and
    // leaves both items in place.
    EXPECT_EQ(lib.ModifyItem(0, CLibraryItemHeader("C", "", 0), CLibraryFile::kModifyName), 0);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("The item C already exists in library "
                                                 "parts.vlb.\n\nDo you want to replace the item?"));
    m_ui.AnswerNextMessage(MsgResult::Yes);
    ASSERT_EQ(lib.ModifyItem(0, CLibraryItemHeader("C", "", 0), CLibraryFile::kModifyName), 1);
    // B renamed C (x 1000) replaced the old C.
    CLibraryFile check;
    ASSERT_TRUE(check.Open(Path(), CLibraryFile::kModeRead));
    // The records were B, C, A2. The old C goes and B moves to the end under its new name, leaving
    // A2 and C; the left edge of 1000 proves that the data are B's.
    EXPECT_EQ(Walk(check), (std::vector<QByteArray>{"A2", "C"}));
    EXPECT_EQ(check.GetItemCount(), 2);
    CLibraryItem item;
    ASSERT_EQ(check.LoadItem(&m_doc, 1, item), QString());
    EXPECT_EQ(FirstBoxLeft(item), 1000);

    // Deleting the first and then the last record; an index past the records changes nothing.
    CLibraryItemHeader d("D", "", 6);
    ASSERT_TRUE(lib.AddItemFromMemFile(d, BoxData(3000)));
    // Index 0 is A2 at this point. Indexes shift down after each deletion, so D, added as number
    // 2, is number 1 for the later DeleteItem call.
    ASSERT_TRUE(lib.DeleteItem(0));
    expectState({{"C", 1000}, {"D", 3000}});
    before = ReadTestFile(Path());
    EXPECT_FALSE(lib.DeleteItem(2));
    EXPECT_FALSE(lib.DeleteItem(-1));
    EXPECT_EQ(ReadTestFile(Path()), before);
    ASSERT_TRUE(lib.DeleteItem(1));
    expectState({{"C", 1000}});

    // Replacing keeps one item of the name, the new one last.
    CLibraryItemHeader again("C", "replaced", 6);
    ASSERT_TRUE(lib.ReplaceItem(again, BoxData(2000)));
    expectState({{"C", 2000}});
}

TEST_F(LibraryFileTest, CorruptLibrariesAreRefusedWithoutHangingOrOverreading)
{
    // A sound first record goes in front of each damaged second one, so the test can show that
    // damage stops a walk without costing the items before it.
    const QByteArray good = RecordBytes("A", "first", 5, BoxData(0));
    const QByteArray data = BoxData(1000);
    const QByteArray header = HeaderBytes("Tavo PCB Library", 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens; // the header is sound, the second record is not
    };
    QByteArray badHeaderSum = header;
    // Byte 12 of the header is its checksum, so the other fields stay valid and the sum alone is
    // wrong.
    badHeaderSum[12] = static_cast<char>(badHeaderSum[12] + 1);
    QByteArray badMagic = header;
    badMagic[4] = 0x75;
    QByteArray noDescription = HeaderBytes("", 0);
    ByteWriter hugeHeader;
    // A complete 16-byte header whose size field points far beyond the end of the file. The size
    // has to be checked against the file before it is used for reading or allocating.
    hugeHeader.I32(0x7FFFFFF0).U32(kMagic).I32(0).U32(0);
    ByteWriter negativeHeader;
    negativeHeader.I32(-5).U32(kMagic).I32(0).U32(0);
    // RecordBytes makes the header checksum fit the wrong field, so only the length checks can
    // refuse these records. Several cases sit right at a limit: size 19 is one less than the 20
    // fixed bytes, the record past the end claims one byte too many, and a name length of 2 plus
    // the data size is one more than the room for the one-letter name and the data. The cuts to 12
    // and 15 bytes fall inside the fixed fields of a record and of the header.
    const Case cases[] = {
        {"record size 0", header + good + RecordBytes("B", "", 6, data, {.size = 0}), true},
        {"record size -1", header + good + RecordBytes("B", "", 6, data, {.size = -1}), true},
        {"record size 19", header + good + RecordBytes("B", "", 6, data, {.size = 19}), true},
        {"record past the end",
         header + good + RecordBytes("B", "", 6, data, {.size = 20 + 1 + int(data.size()) + 1}),
         true},
        {"huge name length",
         header + good + RecordBytes("B", "", 6, data, {.nameLength = 0x7FFFFFF0}), true},
        {"negative name length", header + good + RecordBytes("B", "", 6, data, {.nameLength = -8}),
         true},
        {"huge description length",
         header + good + RecordBytes("B", "", 6, data, {.descriptionLength = 0x7FFFFFF0}), true},
        {"lengths past the record",
         header + good + RecordBytes("B", "", 6, data, {.nameLength = 2 + int(data.size())}), true},
        {"record checksum", header + good + RecordBytes("B", "", 6, data, {.breakChecksum = true}),
         true},
        {"short record header", header + good + RecordBytes("B", "", 6, data).left(12), true},
        {"header checksum", badHeaderSum + good, false},
        {"magic", badMagic + good, false},
        {"shorter than a header", header.left(15), false},
        {"no description", noDescription, false},
        {"header size past the end", hugeHeader.Bytes(), false},
        {"negative header size", negativeHeader.Bytes(), false},
        {"empty file", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTestFile(Path(), c.bytes));
        m_ui.ClearRecord();
        CLibraryFile lib;
        ASSERT_EQ(lib.Open(Path(), CLibraryFile::kModeReadWrite), c.opens);
        if (!c.opens) {
            CLibraryItemHeader h("X", "", 6);
            // A library whose header was refused must also refuse changes, otherwise adding an
            // item would overwrite a file that could not be understood.
            EXPECT_FALSE(lib.AddItemFromMemFile(h, data));
            EXPECT_EQ(ReadTestFile(Path()), c.bytes);
            continue;
        }
        // Walks end at the bad record; names behind it are not found.
        EXPECT_EQ(Walk(lib), std::vector<QByteArray>{"A"});
        CLibraryItemHeader found;
        EXPECT_EQ(lib.FindItem(found, "B"), -1);
        CLibraryItem item;
        // The damaged item gives a message and no objects. The same CLibraryItem is then used for
        // item 0, so a failed load must leave it fit for another.
        EXPECT_EQ(lib.LoadItem(&m_doc, 1, item), QStringLiteral("Error reading library item"));
        EXPECT_TRUE(item.m_objects.empty());
        ASSERT_EQ(lib.LoadItem(&m_doc, 0, item), QString());
        // Changes keep the bad record's bytes behind the sound ones.
        CLibraryItemHeader added("C", "", 6);
        ASSERT_TRUE(lib.AddItemFromMemFile(added, data));
        const QByteArray after = ReadTestFile(Path());
        EXPECT_EQ(after.size(), c.bytes.size() + RecordBytes("C", "", 6, data).size());
        // The library header is left out of the comparison because adding an item may change its
        // count and checksum. Everything after it, including the damaged record, has to be
        // identical, with the new record behind it.
        EXPECT_EQ(after.mid(header.size()).left(c.bytes.size() - header.size()),
                  c.bytes.mid(header.size()));
    }
}

TEST_F(LibraryFileTest, DataChecksumIsNotCheckedButShortDataIsReported)
{
    QByteArray record = RecordBytes("A", "", 5, BoxData(0));
    // Byte 9 is the checksum of the data. The header checksum in byte 8 is formed with byte 9
    // taken as zero, so this change leaves the record header valid and affects the data sum alone.
    record[9] = static_cast<char>(record[9] + 1);
    ASSERT_TRUE(WriteTestFile(Path(), HeaderBytes("L", 1) + record));
    CLibraryFile lib;
    ASSERT_TRUE(lib.Open(Path(), CLibraryFile::kModeRead));
    CLibraryItem item;
    EXPECT_EQ(lib.LoadItem(&m_doc, 0, item), QString());

    // Data that end before the object list does: the archive's error is the item's error.
    const QByteArray data = BoxData(0);
    // The record is built from the shortened data, so its size and both checksums agree with what
    // is there. Only the object list inside runs out, 4 bytes early, and none of the objects read
    // until then may remain in the item.
    ASSERT_TRUE(WriteTestFile(Path(), HeaderBytes("L", 1) +
                                          RecordBytes("A", "", 5, data.left(data.size() - 4))));
    CLibraryFile cut;
    ASSERT_TRUE(cut.Open(Path(), CLibraryFile::kModeRead));
    CLibraryItem partial;
    EXPECT_EQ(cut.LoadItem(&m_doc, 0, partial),
              QStringLiteral("Error - could not read library (truncated record)"));
    EXPECT_TRUE(partial.m_objects.empty());
}

// The blob is no object list, which does no harm because these items are only walked and never
// loaded.
TEST_F(LibraryFileTest, WriteFailingPartWayLeavesTheOldBytes)
{
    // Three items of about 800 bytes: every rewrite is larger than the limit below.
    const QByteArray blob(800, 'b');
    QByteArray bytes = HeaderBytes("Tavo PCB Library", 3);
    for (const char* name : {"A", "B", "C"})
        bytes += RecordBytes(name, "", 6, blob);
    // Each record takes 20 + 1 + 800 = 821 bytes, so the file has 32 + 3 * 821 = 2495. Even after
    // deleting one item 1674 would remain, still above the limit of 1024, so deletion fails too.
    ASSERT_TRUE(WriteTestFile(Path(), bytes));
    CLibraryFile lib;
    ASSERT_TRUE(lib.Open(Path(), CLibraryFile::kModeReadWrite));

    // One edit of each kind, returning true on success. They run one after another on the same
    // open library, so each also depends on the failure before it having left the library in
    // order.
    const std::function<bool()> edits[] = {
        [&] {
            CLibraryItemHeader h("D", "", 6);
            return lib.AddItemFromMemFile(h, blob);
        },
        [&] {
            CLibraryItemHeader h("A", "", 6);
            return lib.ReplaceItem(h, blob);
        },
        [&] { return lib.DeleteItem(1); },
        [&] { return lib.SetDescription("Other"); },
        [&] { return lib.ModifyItem(0, CLibraryItemHeader("Q", "", 0), 1) != 0; },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(limited::WithFileSizeLimit(1024, edits[i]));
        EXPECT_EQ(ReadTestFile(Path()), bytes);
        // The count in memory has to go back with the file; a count changed before the failed
        // write would show here.
        EXPECT_EQ(lib.GetItemCount(), 3);
        EXPECT_EQ(Walk(lib), (std::vector<QByteArray>{"A", "B", "C"}));
    }
    // The library is still usable afterwards.
    EXPECT_TRUE(lib.DeleteItem(1));
    EXPECT_EQ(Walk(lib), (std::vector<QByteArray>{"A", "C"}));
    // Neither the failed edits nor the successful one may leave a temporary file next to the
    // library.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"parts.vlb"});
}

TEST_F(LibraryFileTest, MemoryImageCarriesItemsBetweenLibraries)
{
    MakeThreeItems(Path());
    CLibraryFile source;
    ASSERT_TRUE(source.Open(Path(), CLibraryFile::kModeRead));
    CLibraryFile image;
    // The memory library gets the source's path as its description, which is how the receiving
    // side can tell where the items came from.
    ASSERT_TRUE(image.CreateMemory(Path().toLatin1()));
    for (int index : {2, 0}) {
        CLibraryItemHeader header;
        ASSERT_TRUE(source.SeekItem(index, header));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // SeekItem leaves the source at the item's data, so a second handle on the same file can
        // be set to that offset and exactly m_dataLength bytes copied.
        file.seek(source.Position());
        ASSERT_TRUE(image.AddItem(header, file, header.m_dataLength));
    }
    CLibraryFile pasted;
    pasted.OpenMemory(image.Image());
    // OpenMemory only takes over the bytes; the header has to be read before the description or
    // any item is available.
    ASSERT_TRUE(pasted.ReadHeader());
    EXPECT_EQ(pasted.GetDescription(), Path().toLatin1());
    // The image keeps the order of adding, 2 and then 0, rather than that of the source. Item 1 is
    // therefore A, whose rectangle starts at 0.
    EXPECT_EQ(Walk(pasted), (std::vector<QByteArray>{"C", "A"}));
    CLibraryItem item;
    ASSERT_EQ(pasted.LoadItem(&m_doc, 1, item), QString());
    EXPECT_EQ(FirstBoxLeft(item), 0);
}

TEST_F(LibraryFileTest, ItemsLinkedOutsideTheirListAreCutOrRefused)
{
    // The linked pair of footprints and a free via on a net of its own. Item data written from
    // some of these objects without cutting their links carry what the links lead to; reading
    // such an item drops the nets (placing relinks pads) and refuses whatever else lies
    // outside the list, so nothing the item keeps points into freed objects.
    CTavopcbDoc board;
    const LinkedPair pair = AddLinkedPair(board, false);
    const std::vector<cFootPrint*>& footprints = pair.footprints;
    const std::vector<cText*>& labels = pair.labels;
    const std::vector<cPad*>& pins = pair.pins;
    cPCBObject* pTrack = pair.pTrack;
    auto via = std::make_unique<cPad>();
    via->SetPadKind(cPad::kThroughHole);
    via->SetBox({20000, -500, 21000, 500});
    auto* pVia = static_cast<cPad*>(board.AddObject(std::move(via), CTavopcbDoc::kSetDocument));
    auto viaNet = std::make_unique<cNet>(QStringLiteral("V"));
    // Kept because the unique_ptr is empty once the board has taken the net. The link is then set
    // on both sides, net to pad and pad to net.
    cNet* pViaNet = viaNet.get();
    board.AddNet(std::move(viaNet));
    pViaNet->AddPad(pVia);
    pVia->SetNet(pViaNet);
    // If the pair's pins had no net, the case of a net reaching another footprint would have
    // nothing to follow and could not show the refusal.
    ASSERT_NE(pins[0]->GetNet(), nullptr);
    // A group holding a footprint whose pad is on a net of its own.
    auto inner = std::make_unique<cFootPrint>();
    inner->SetId(QStringLiteral("U9"));
    auto innerPad = std::make_unique<cPad>();
    innerPad->SetPadKind(cPad::kThroughHole);
    innerPad->SetBox({-500, -500, 500, 500});
    auto* pInnerPad = static_cast<cPad*>(inner->AddChild(std::move(innerPad)));
    inner->RecalcBounds();
    auto group = std::make_unique<cFootPrint>();
    group->AddChild(std::move(inner));
    group->RecalcBounds();
    cPCBObject* pGroup = board.AddObject(std::move(group), CTavopcbDoc::kSetDocument);
    auto innerNet = std::make_unique<cNet>(QStringLiteral("W"));
    innerNet->AddPad(pInnerPad);
    // Moving the unique_ptr into the board below doesn't move the net itself, so the pad's pointer
    // stays valid.
    pInnerPad->SetNet(innerNet.get());
    board.AddNet(std::move(innerNet));

    // The objects are borrowed from board, which outlives the table. loads tells whether the item
    // should load or be refused.
    struct Case {
        const char* name;
        std::vector<cPCBObject*> objects;
        bool loads;
    };
    // Adding its label settles the first footprint's direct link, yet it is still refused because
    // its net leads to the other footprint. The same objects load in the last case, where
    // everything they reach is in the list.
    const Case cases[] = {
        {"a via naming its net", {pVia}, true},
        {"a group whose nested footprint's pad names a net", {pGroup}, true},
        {"a footprint naming a label outside", {footprints[0]}, false},
        {"a footprint whose net reaches another footprint", {footprints[0], labels[0]}, false},
        {"a label whose footprint is outside", {labels[1]}, false},
        {"a track ending on pads outside", {pTrack}, false},
        {"the whole board",
         {labels[0], footprints[0], labels[1], footprints[1], pTrack, pVia},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the item data directly as a count followed by the objects, so their links go into
        // the record as they stand on the board.
        CArchive out;
        out.WriteCount(static_cast<std::uint32_t>(c.objects.size()));
        for (const cPCBObject* p : c.objects)
            out.WriteObject(p);
        ASSERT_TRUE(
            WriteTestFile(Path(), HeaderBytes("L", 1) + RecordBytes("X", "", 6, out.Buffer())));
        // Declared before the item so that it is destroyed after it: loaded objects that were not
        // detached still refer to this document.
        CTavopcbDoc target;
        CLibraryFile lib;
        ASSERT_TRUE(lib.Open(Path(), CLibraryFile::kModeRead));
        CLibraryItem item;
        if (!c.loads) {
            // A link that leads out of the list is reported with the same text as data cut short,
            // although the record itself is complete.
            EXPECT_EQ(lib.LoadItem(&target, 0, item),
                      QStringLiteral("Error - could not read library (truncated record)"));
            EXPECT_TRUE(item.m_objects.empty());
            continue;
        }
        ASSERT_EQ(lib.LoadItem(&target, 0, item), QString());
        ASSERT_EQ(item.m_objects.size(), c.objects.size());
        // Placed on a board and saved, the board reopens and saves the same.
        CTavopcbDoc::OwnedObjects placed = item.Detach();
        // Detach hands the loaded objects over, so the board and its undo history answer for them
        // and the item no longer does.
        ASSERT_TRUE(target.AddWithUndo(placed));
        const QByteArray saved = target.StoreToBytes();
        CTavopcbDoc back;
        LoadBoard(back, saved);
        // Equal bytes after a second save show that no placed object still carries a reference
        // that the file format can't restore.
        EXPECT_EQ(back.StoreToBytes(), saved);
        EXPECT_TRUE(target.GetHistory().Undo());
    }
}

} // namespace
