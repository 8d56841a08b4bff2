/*
 * Checks the free functions that filter, classify and compare entries of a folder browser and the
 * names given to new ones. The text functions run over tables of literal cases, with a trace
 * naming the case that failed. The kind and folder-chain tests need a real file system, so they
 * build files, symbolic links and a pipe in a QTemporaryDir that is deleted when the test ends.
 * The tests share no state and can run in any order.
 */
#include "library/BrowserEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct WildcardCase {
    const char* text;
    const char* pattern;
    bool matches;
};

TEST(BrowserEntries, WildcardsStopAtTheStarAndTakeOneCharacterPerQuestionMark)
{
    // A star ends the comparison, so in "R*X" the X is never looked at and "RES" matches. A
    // question mark needs exactly one character, which is why "RS" fails "R?S" and the empty text
    // fails "?". Case counts by default: "RES10" fails "res*".
    const WildcardCase cases[] = {
        {"RES", "R*X", true},     {"RES", "R?S", true},   {"RS", "R?S", false},
        {"RES10", "res*", false}, {"", "", true},         {"", "*", true},
        {"A", "", false},         {"", "?", false},       {"RES", "RES", true},
        {"RES", "RESX", false},   {"RESX", "RES", false},
    };
    for (const WildcardCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(MatchWildcard(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)),
                  c.matches);
    }
    // Item names match the upper-cased item filter whatever their case.
    EXPECT_TRUE(
        MatchWildcard(QStringLiteral("res10"), QStringLiteral("RES*"), Qt::CaseInsensitive));
}

TEST(BrowserEntries, FileFiltersSplitAtTheLastDotAndAreUpperCased)
{
    // Without a dot the whole text is the name and the extension becomes "*", so "res" gives RES
    // and *. A leading dot leaves the name empty instead of turning it into a star.
    const struct {
        const char* text;
        const char* name;
        const char* extension;
    } cases[] = {
        {"*.vlb", "*", "VLB"}, {"res", "RES", "*"}, {"a.b.c", "A.B", "C"},
        {"", "", "*"},         {".pcb", "", "PCB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FileFilter filter = ParseFileFilter(QString::fromLatin1(c.text));
        EXPECT_EQ(filter.name, QString::fromLatin1(c.name));
        EXPECT_EQ(filter.extension, QString::fromLatin1(c.extension));
    }
}

TEST(BrowserEntries, KindsComeFromTheUpperCasedExtensionOfRegularFilesWithoutOpeningAnything)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* name : {"x.vlb", "y.VLB", "z.Pcb", "notes.txt"}) {
        QFile f(d + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/folder"), d + QStringLiteral("/link")));
    // The target is never created, so this link has a library's extension but leads to no regular
    // file. It must come out as a plain file, unlike "link", which takes the kind of the folder it
    // leads to.
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/gone"), d + QStringLiteral("/broken.vlb")));
    // A pipe named like a library: opening it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + QStringLiteral("/pipe.vlb")).constData(), 0600), 0);

    const struct {
        const char* name;
        BrowserKind kind;
    } cases[] = {
        {"x.vlb", kBrowserLibrary},   {"y.VLB", kBrowserLibrary}, {"z.Pcb", kBrowserBoard},
        {"notes.txt", kBrowserFile},  {"folder", kBrowserFolder}, {"link", kBrowserFolder},
        {"broken.vlb", kBrowserFile}, {"pipe.vlb", kBrowserFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntryKindOf(QFileInfo(d + QLatin1Char('/') + QLatin1String(c.name))), c.kind);
    }
}

TEST(BrowserEntries, AncestryGoesByWholeComponents)
{
    // PathContains also holds for the path itself and ignores a trailing slash, while
    // IsAncestorPath needs a path strictly below. An empty path contains nothing.
    EXPECT_FALSE(PathContains(QStringLiteral("/lib"), QStringLiteral("/library")));
    EXPECT_FALSE(IsAncestorPath(QStringLiteral("/lib"), QStringLiteral("/library/x")));
    EXPECT_TRUE(IsAncestorPath(QStringLiteral("/lib"), QStringLiteral("/lib/x")));
    EXPECT_TRUE(IsAncestorPath(QStringLiteral("/"), QStringLiteral("/lib")));
    EXPECT_TRUE(PathContains(QStringLiteral("/lib/"), QStringLiteral("/lib")));
    EXPECT_FALSE(IsAncestorPath(QStringLiteral("/lib/"), QStringLiteral("/lib")));
    EXPECT_FALSE(PathContains(QStringLiteral("/lib/x"), QStringLiteral("/lib")));
    EXPECT_FALSE(PathContains(QString(), QStringLiteral("/lib")));
}

TEST(BrowserEntries, NewNamesThatWouldLeaveTheFolderAreRefused)
{
    for (const char* bad : {"../x", "a/b", "..", ".", "", "a\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsValidNewName(QString::fromLatin1(bad)));
    }
    // The NUL is joined in as a QChar because fromLatin1 on a C string would stop at it and test
    // only "a".
    EXPECT_FALSE(IsValidNewName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    for (const char* good : {"New Folder (2)", "..x", "a.b.vlb", ".hidden"})
        EXPECT_TRUE(IsValidNewName(QString::fromLatin1(good))) << good;
}

TEST(BrowserEntries, AFolderChainKnowsALinkBackIntoItself)
{
    QTemporaryDir dir;
    const QString inner = dir.path() + QStringLiteral("/a/b");
    ASSERT_TRUE(QDir().mkpath(inner));
    // The link a/b/up leads back to a. Its identity is that of the folder it reaches, and a is
    // already in the chain of a/b, which is how a walk can tell that it would loop.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/a"), inner + QStringLiteral("/up")));
    FolderIdentity up;
    ASSERT_TRUE(FolderIdentityOf(inner + QStringLiteral("/up"), up));
    const std::vector<FolderIdentity> chain = FolderChainOf(inner);
    EXPECT_NE(std::find(chain.begin(), chain.end(), up), chain.end());
    FolderIdentity none;
    EXPECT_FALSE(FolderIdentityOf(dir.path() + QStringLiteral("/missing"), none));
}

} // namespace
