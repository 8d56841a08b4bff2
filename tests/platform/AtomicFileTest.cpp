#include "platform/AtomicFile.h"

#include "platform/CAtomicFileWriter.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <vector>

namespace {

// The bytes cut into parts of many lengths, short lines and parts of a piece and more among
// them, as a photoplot file's header, body and selection lines lie.
std::vector<QByteArrayView> Parts(const QByteArray& bytes)
{
    static const qsizetype lengths[] = {1,  7, 300, kFileWritePiece - 3,    2, kFileWritePiece,
                                        12, 0, 5,   2 * kFileWritePiece + 9};
    std::vector<QByteArrayView> parts;
    for (qsizetype at = 0, k = 0; at < bytes.size(); ++k) {
        const qsizetype length = std::min(lengths[k % std::size(lengths)], bytes.size() - at);
        parts.emplace_back(bytes.constData() + at, length);
        at += length;
    }
    return parts;
}

// The three ways a whole file is written: at once, in parts as they lie, and piece by piece
// beside its maker.
const std::function<bool(const QString&, const QByteArray&, QString*)> kWriters[] = {
    [](const QString& path, const QByteArray& bytes, QString* pError) {
        return WriteFileAtomically(path, bytes, pError);
    },
    [](const QString& path, const QByteArray& bytes, QString* pError) {
        const std::vector<QByteArrayView> parts = Parts(bytes);
        return WriteFileAtomically(path, parts, pError);
    },
    [](const QString& path, const QByteArray& bytes, QString* pError) {
        CAtomicFileWriter writer(path);
        if (!writer.Open(pError))
            return false;
        for (qsizetype at = 0; at < bytes.size(); at += kFileWritePiece) {
            QByteArray piece = bytes.mid(at, kFileWritePiece);
            writer.Write(piece);
        }
        return writer.Commit(pError);
    }};

// Writes a file bigger than the room there is over an old one, by each writer: the old file
// stays, nothing else is left in the folder, and the reason is reason.
void ExpectRefusedWrite(const QString& folder, const QString& reason)
{
    const QString path = QDir(folder).filePath(QStringLiteral("board.pcb"));
    const QByteArray old = "the old board";
    const QByteArray big(3 * kFileWritePiece + 17, 'b');
    for (const auto& write : kWriters) {
        ASSERT_TRUE(WriteTestFile(path, old));
        QString error;
        EXPECT_FALSE(write(path, big, &error));
        EXPECT_EQ(error, reason);
        EXPECT_EQ(ReadTestFile(path), old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("board.pcb")});
    }
}

} // namespace

// A write that failed part-way (a file-size limit, a full disk after the first pieces) was
// reported as "Unknown error": Qt keeps no error once part of a write got through. The
// system's own words are given, a full disk in the words of the class library the program's
// messages follow.
TEST(AtomicFile, AWriteThatFailsPartWaySaysWhy)
{
    QTemporaryDir dir;
    limited::WithFileSizeLimit(kFileWritePiece + 100, [&] {
        ExpectRefusedWrite(dir.path(), qt_error_string(EFBIG));
        return true;
    });
}

TEST(AtomicFile, EveryWriterWritesTheBytesInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.g01"));
    QByteArray bytes(5 * kFileWritePiece + 4321, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + (i * 7 + i / 1000) % 26);
    for (const auto& write : kWriters) {
        ASSERT_TRUE(write(path, bytes, nullptr));
        EXPECT_TRUE(ReadTestFile(path) == bytes);
    }
}

TEST(AtomicFile, AFullDiskSaysSo)
{
    // A small file system of its own, seen by a child process only.
    LIMITED_TEST_IN_A_CHILD();
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << qt_error_string(errno).toStdString();
    QTemporaryDir dir;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small file system: " << qt_error_string(errno).toStdString();
    ExpectRefusedWrite(dir.path(), QStringLiteral("Destination disk drive is full."));
    umount(QFile::encodeName(dir.path()).constData());
}

// Files written beside their targets are put in place together or not at all: when one cannot
// be (a folder came where it goes), those moved in before it are put back as they were.
TEST(AtomicFile, StagedFilesReplaceTheirTargetsAllOrNone)
{
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("a.g01"), QStringLiteral("b.g02"),
                            QStringLiteral("c.g03")};
    // The new files, written beside their targets; the second has no old file.
    const auto stage = [&](std::vector<std::unique_ptr<CStagedFile>>& files) {
        std::vector<CStagedFile*> staged;
        for (const QString& name : names) {
            files.push_back(std::make_unique<CStagedFile>(dir.filePath(name)));
            const QByteArray bytes = "new " + name.toLatin1();
            QString error;
            EXPECT_TRUE(files.back()->Open(&error) &&
                        files.back()->Write(bytes.constData(), bytes.size(), &error) &&
                        files.back()->Finish(&error))
                << error.toStdString();
            staged.push_back(files.back().get());
        }
        return staged;
    };
    ASSERT_TRUE(WriteTestFile(dir.filePath(names[0]), "old a.g01"));
    ASSERT_TRUE(WriteTestFile(dir.filePath(names[2]), "old c.g03"));
    std::vector<std::unique_ptr<CStagedFile>> files;
    const std::vector<CStagedFile*> staged = stage(files);
    ASSERT_TRUE(QFile::remove(dir.filePath(names[2])));
    ASSERT_TRUE(QDir(dir.path()).mkdir(names[2]));

    QString error, failed;
    EXPECT_FALSE(CStagedFile::CommitAll(staged, &error, &failed));
    EXPECT_EQ(failed, dir.filePath(names[2]));
    EXPECT_EQ(error, qt_error_string(EISDIR));
    files.clear();
    EXPECT_EQ(ReadTestFile(dir.filePath(names[0])), "old a.g01");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{names[0], names[2]}));

    // Without the folder in the way every file is replaced.
    ASSERT_TRUE(QDir(dir.path()).rmdir(names[2]));
    EXPECT_TRUE(CStagedFile::CommitAll(stage(files), &error, &failed)) << error.toStdString();
    files.clear();
    for (const QString& name : names)
        EXPECT_EQ(ReadTestFile(dir.filePath(name)), "new " + name.toLatin1());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), names);
}
