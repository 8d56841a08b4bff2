/*
 * Builds small libraries in a temporary folder tree, walks them with CLibrarySearch and compares
 * the item names it finds. The fixture writes one library at each of three folder levels; its
 * Search helper calls Begin, and RunToEnd then steps the walk to its end and returns the names
 * sorted, so expected lists are in byte order and not in walk order. Splitting of the search text,
 * resolving of typed paths and the list of recent locations are checked directly through static
 * calls, without a walk.
 */
#include "library/CLibraryFile.h"
#include "library/CLibrarySearch.h"
#include "model/CAppSettings.h"
#include "model/cPad.h"
#include "tests/common/TestEnvironment.h"
#include "tests/library/LibraryBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Item {
    const char* name;
    const char* description;
    std::int32_t type;
};

// A library of the items, each one pad, built from the format's tables and written at once:
// added one by one, a library of thousands of items takes as many rewrites of the whole.
void WriteLibrary(const QString& path, std::initializer_list<Item> items, int copies = 1)
{
    cPad pad;
    pad.SetLayer(0);
    pad.SetBox({0, 0, 1600, 1600});
    const QByteArray data = CLibraryFile::MakeItemData({&pad});
    // The header carries the record count, so it must equal what the loops below append: 2 items
    // with 3000 copies give 6000.
    QByteArray image = LibraryBytes::HeaderBytes(CLibraryFile::NewLibraryDescription().constData(),
                                                 static_cast<std::int32_t>(items.size()) * copies);
    for (int copy = 0; copy < copies; ++copy)
        for (const Item& item : items) {
            QByteArray name = item.name;
            // Only repeated items get a number (A0, B0, A1, ...); a single copy keeps its plain
            // name, which the expected lists rely on.
            if (copies > 1)
                name += QByteArray::number(copy);
            image += LibraryBytes::RecordBytes(name.constData(), item.description,
                                               static_cast<std::uint8_t>(item.type), data);
        }
    // ASSERT_TRUE leaves only this helper, so after a failed write the calling test is marked as
    // failed but still runs on.
    ASSERT_TRUE(WriteTestFile(path, image));
}

// Needs a search whose Begin succeeded, and returns only once Step reports kFinished.
std::vector<QByteArray> RunToEnd(CLibrarySearch& search)
{
    while (search.Step() != CLibrarySearch::kFinished) {
    }
    std::vector<QByteArray> names;
    for (const CLibrarySearch::Row& row : search.Rows())
        names.push_back(row.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LibrarySearch, TokensSplitUpperCasedAndStopAtTwenty)
{
    EXPECT_EQ(CLibrarySearch::Tokens(QStringLiteral("r 10k,0805"), false),
              (QStringList{"R", "10K", "0805"}));
    EXPECT_EQ(CLibrarySearch::Tokens(QStringLiteral("r 10k"), true), (QStringList{"r", "10k"}));
    EXPECT_TRUE(CLibrarySearch::Tokens(QStringLiteral("*"), false).isEmpty());
    EXPECT_TRUE(CLibrarySearch::Tokens(QString(), false).isEmpty());
    QStringList words;
    for (int i = 0; i < 25; ++i)
        words.push_back(QStringLiteral("w%1").arg(i));
    // Of the 25 words w0 to w24 the first twenty stay, so the last token is W19. The tab here is a
    // separator just like the space and comma above.
    const QStringList tokens = CLibrarySearch::Tokens(words.join(QLatin1Char('\t')), false);
    ASSERT_EQ(tokens.size(), 20);
    EXPECT_EQ(tokens.back(), QStringLiteral("W19"));
}

class LibrarySearchWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_root = m_dir.path() + QStringLiteral("/lib");
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/sub/deeper")));
        WriteLibrary(m_root + QStringLiteral("/passive.vlb"),
                     {{"R0805", "resistor 10k", kLibraryPad + 1},
                      {"C0805", "capacitor", kLibraryPad + 1},
                      {"PAD1", "round pad", kLibraryPad}});
        // The upper-case extension is on purpose: the folder walks below must find DIP8 in this
        // library too.
        WriteLibrary(m_root + QStringLiteral("/sub/ics.VLB"),
                     {{"DIP8", "eight pins", kLibraryPad + 1}});
        WriteLibrary(m_root + QStringLiteral("/sub/deeper/frag.vlb"),
                     {{"VIA", "a fragment", kLibraryFragment}});
    }
    // An empty result means either no match or a Begin that failed. Only a failure writes m_error
    // and nothing clears it, so look at it only after a search that is expected to fail.
    std::vector<QByteArray> Search(const QString& path, bool subDirectories,
                                   const QString& text = QStringLiteral("*"),
                                   std::uint32_t options = CLibrarySearch::kAllKinds)
    {
        CLibrarySearch search;
        QString error;
        if (!search.Begin(path, text, options, subDirectories, &error)) {
            m_error = error;
            return {};
        }
        return RunToEnd(search);
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_error;
};

TEST_F(LibrarySearchWalk, FoldersPatternsAndSingleLibrariesSearchWhatTheyName)
{
    using Names = std::vector<QByteArray>;
    const Names all{"C0805", "DIP8", "PAD1", "R0805", "VIA"};
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), true), all);
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), false), (Names{"C0805", "PAD1", "R0805"}));
    // Without the separator the folder itself is the first level, and it is entered.
    EXPECT_EQ(Search(m_root, false), (Names{"C0805", "PAD1", "R0805"}));
    // A pattern path enters the folders directly inside.
    EXPECT_EQ(Search(m_root + QStringLiteral("/*"), false),
              (Names{"C0805", "DIP8", "PAD1", "R0805"}));
    // A path to one library searches that library alone, even with subdirectories switched on.
    EXPECT_EQ(Search(m_root + QStringLiteral("/sub/ics.VLB"), true), Names{"DIP8"});
    // Any token in the name or the description: R is in "round pad" and "a fragment".
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), true, QStringLiteral("r 10k,0805")),
              (Names{"C0805", "PAD1", "R0805", "VIA"}));
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), true, QStringLiteral("eight")), Names{"DIP8"});
    // The text matches only PAD1, whose type is kLibraryPad, and the options leave that kind out,
    // so a row must pass both the text and the kind.
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), true, QStringLiteral("pad"),
                     CLibrarySearch::kFootprints | CLibrarySearch::kFragments),
              Names{});
    EXPECT_TRUE(Search(m_root + QStringLiteral("/missing"), true).empty());
    EXPECT_TRUE(m_error.startsWith(QStringLiteral("Path invalid - ") + m_root));
}

TEST_F(LibrarySearchWalk, TypedStandardLibrariesNeedsTheLowerCaseL)
{
    // Starts as true so that the first call is seen to write false; the second call must then set
    // it back to true.
    bool record = true;
    EXPECT_EQ(CLibrarySearch::ResolveTypedPath(QStringLiteral("Standard libraries"), m_root,
                                               QStringLiteral("/u"), record),
              m_root);
    EXPECT_FALSE(record);
    const QString typed = CLibrarySearch::ResolveTypedPath(QStringLiteral("Standard Libraries"),
                                                           m_root, QStringLiteral("/u"), record);
    EXPECT_TRUE(record);
    EXPECT_EQ(typed, QDir::current().filePath(QStringLiteral("Standard Libraries")));
    EXPECT_TRUE(Search(typed, true).empty());
    EXPECT_FALSE(m_error.isEmpty());
}

TEST_F(LibrarySearchWalk, RecentLocationsPutTheLatestFirstOnceAndKeepTen)
{
    for (int i = 0; i < 12; ++i)
        CLibrarySearch::AddRecentLocation(QStringLiteral("/p%1").arg(i));
    // After twelve additions the list runs from /p11 down to /p2. Adding /p5 again moves it to the
    // front instead of repeating it, so /p2 stays last and /p1 remains out.
    CLibrarySearch::AddRecentLocation(QStringLiteral("/p5"));
    const QStringList recent = CLibrarySearch::RecentLocations();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), QStringLiteral("/p5"));
    EXPECT_EQ(recent[1], QStringLiteral("/p11"));
    EXPECT_EQ(recent.count(QStringLiteral("/p5")), 1);
    EXPECT_FALSE(recent.contains(QStringLiteral("/p1")));
}

TEST_F(LibrarySearchWalk, ALinkBackIntoAnAncestorEndsAndTheRowCapStops)
{
    ASSERT_TRUE(QFile::link(m_root, m_root + QStringLiteral("/sub/deeper/loop")));
    // The link leads from lib/sub/deeper back to lib. Five rows show that the walk ends and that
    // no library is listed twice.
    EXPECT_EQ(Search(m_root + QStringLiteral("/"), true).size(), 5u);

    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/big")));
    WriteLibrary(m_dir.path() + QStringLiteral("/big/many.vlb"),
                 {{"A", "", kLibraryPad}, {"B", "", kLibraryPad}}, 3000);
    WriteLibrary(m_dir.path() + QStringLiteral("/big/other.vlb"), {{"X", "", kLibraryPad}});
    CLibrarySearch search;
    ASSERT_TRUE(search.Begin(m_dir.path() + QStringLiteral("/big/"), QStringLiteral("*"),
                             CLibrarySearch::kAllKinds, true, nullptr));
    RunToEnd(search);
    // The limit does not cut a library short: all 6000 rows of many.vlb stay although the limit is
    // 5000. Going on to other.vlb would have made it 6001.
    EXPECT_EQ(search.Rows().size(), 6000u);
    EXPECT_EQ(search.StatusText(), QStringLiteral("Items exceed 5000, search stopped"));
    EXPECT_FALSE(search.IsRunning());
}

} // namespace
