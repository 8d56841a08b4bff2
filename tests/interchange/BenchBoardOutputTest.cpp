// The filled plane and the manufacturing files of small benchmark boards, pinned byte for
// byte: the fill's sweep and the writers are tuned for speed on large boards, and any change
// of a vertex, a triangle or a digit shows here. The boards hold rounded crossings of the pad
// and via clearances, thermal spokes, islands and every file kind of the export.

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CFillShapes.h"
#include "model/cPlane.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct OutputCase {
    const char* name;
    std::int32_t n;
    bool strokePolygons;
    std::int32_t integerDigitsIndex;
    const char* board; // SHA-256 of the saved board after the fill
    // File name and SHA-256 of each file written, in the order of writing.
    std::vector<std::pair<const char*, const char*>> files;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

class BenchBoardOutput : public ::testing::TestWithParam<OutputCase> {};

std::unique_ptr<CTavopcbDoc> RegroupedBoard(std::int32_t n)
{
    std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(n);
    doc->MarkConnectivityDirty();
    while (doc->ConnectivityIdleStep()) {
    }
    return doc;
}

// The name and SHA-256 of each file the export writes, in the order of writing.
std::vector<std::pair<std::string, std::string>> ExportedFiles(const CTavopcbDoc& doc,
                                                               const OutputCase& c)
{
    CCamOptions options;
    options.strokePolygons = c.strokePolygons;
    options.integerDigitsIndex = c.integerDigitsIndex;
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const CCamExport::Result result =
        CCamExport::Run(doc, dir.path(), CCamExport::DefaultEntries(QStringLiteral("bench")),
                        options, {}, QDate(2024, 3, 1));
    EXPECT_TRUE(result.failed.isEmpty());
    std::vector<std::pair<std::string, std::string>> files;
    for (const QString& path : result.written) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.emplace_back(QFileInfo(path).fileName().toStdString(), Sha256(f.readAll()));
    }
    return files;
}

std::vector<std::pair<std::string, std::string>> ExpectedFiles(const OutputCase& c)
{
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [name, hash] : c.files)
        expected.emplace_back(name, hash);
    return expected;
}

} // namespace

TEST_P(BenchBoardOutput, FillAndFilesAreByteIdentical)
{
    const OutputCase& c = GetParam();
    const std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(c.n);
    doc->MarkConnectivityDirty();
    while (doc->ConnectivityIdleStep()) {
    }
    ASSERT_EQ(BenchBoardPlane(*doc).Update(), cPlane::UpdateResult::Filled);
    EXPECT_EQ(Sha256(doc->StoreToBytes()), c.board);

    EXPECT_EQ(ExportedFiles(*doc, c), ExpectedFiles(c));
}

// The plane's shapes are worked out on a worker after its fill and taken by the export: the
// files are those of shapes computed by the export itself, whether it comes at once, after
// the shapes are done, after a new fill, after shapes of the other mode, or after the plane's
// removal is undone, and the shapes stay for a second export.
TEST_P(BenchBoardOutput, FilesFromShapesMadeAfterTheFillAreByteIdentical)
{
    const OutputCase& c = GetParam();
    const bool regions = !c.strokePolygons;
    const auto waitForShapes = [](cPlane& plane) {
        ASSERT_NE(plane.GetFillShapes(), nullptr);
        ASSERT_NE(plane.GetFillShapes()->Wait(), nullptr);
    };
    struct Situation {
        const char* name;
        std::function<void(CTavopcbDoc&)> before;
    };
    const Situation situations[] = {
        {"right after the fill", [](CTavopcbDoc&) {}},
        {"after an idle pause", [&](CTavopcbDoc& doc) { waitForShapes(BenchBoardPlane(doc)); }},
        {"after a new fill",
         [&](CTavopcbDoc& doc) {
             waitForShapes(BenchBoardPlane(doc));
             ASSERT_EQ(BenchBoardPlane(doc).Update(regions), cPlane::UpdateResult::Filled);
         }},
        {"with shapes of the other mode",
         [&](CTavopcbDoc& doc) {
             ASSERT_EQ(BenchBoardPlane(doc).Update(!regions), cPlane::UpdateResult::Filled);
             EXPECT_EQ(BenchBoardPlane(doc).GetFillShapes()->GetRegions(), !regions);
         }},
        {"after the plane's removal and its undo",
         [&](CTavopcbDoc& doc) {
             cPlane& plane = BenchBoardPlane(doc);
             ASSERT_TRUE(doc.RemoveWithUndo({&plane}));
             ASSERT_TRUE(doc.GetHistory().Undo());
             waitForShapes(BenchBoardPlane(doc));
         }},
        {"a second time",
         [&](CTavopcbDoc& doc) {
             EXPECT_EQ(ExportedFiles(doc, GetParam()), ExpectedFiles(GetParam()));
         }},
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        const std::unique_ptr<CTavopcbDoc> doc = RegroupedBoard(c.n);
        ASSERT_EQ(BenchBoardPlane(*doc).Update(regions), cPlane::UpdateResult::Filled);
        situation.before(*doc);
        EXPECT_EQ(Sha256(doc->StoreToBytes()), c.board);
        EXPECT_EQ(ExportedFiles(*doc, c), ExpectedFiles(c));
    }
}

// A board closed, or filled again, while the plane's shapes are being worked out: the worker
// keeps what it reads alive and its shapes are dropped.
TEST(BenchBoardShapes, BoardClosedOrRefilledWhileShapesAreWorkedOut)
{
    for (int refills = 0; refills < 3; ++refills) {
        SCOPED_TRACE(refills);
        std::unique_ptr<CTavopcbDoc> doc = RegroupedBoard(8);
        for (int k = 0; k <= refills; ++k)
            ASSERT_EQ(BenchBoardPlane(*doc).Update(), cPlane::UpdateResult::Filled);
        ASSERT_NE(BenchBoardPlane(*doc).GetFillShapes(), nullptr);
        EXPECT_EQ(BenchBoardPlane(*doc).GetFillShapes()->GetFill(),
                  BenchBoardPlane(*doc).GetFill());
        doc.reset();
    }
}

// The fill's subtraction shared out in pieces on threads, as on a large board: the same filled
// board.
TEST_P(BenchBoardOutput, FillInPiecesIsByteIdentical)
{
    const OutputCase& c = GetParam();
    const std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(c.n);
    doc->MarkConnectivityDirty();
    while (doc->ConnectivityIdleStep()) {
    }
    cPlane& plane = BenchBoardPlane(*doc);
    std::optional<PlaneFill> fill = plane.ComputeFill(1);
    ASSERT_TRUE(fill);
    ASSERT_EQ(plane.ApplyFill(std::move(*fill), true), cPlane::UpdateResult::Filled);
    EXPECT_EQ(Sha256(doc->StoreToBytes()), c.board);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BenchBoardOutput,
    ::testing::Values(
        OutputCase{
            "Regions3",
            3,
            false,
            1,
            "eae51f68decf1e1fb5970e4009a5082597f7698a57f76334287c7d3f1efebd24",
            {{"bench.drl", "bfac138458a979e36d7e8ce1710d0d41f23e23b04baa7c8f7e4cbb718c58973b"},
             {"bench.dru", "51f8bc99dbe7c8c421681df9c06e27051cdc62a468349100998db30e7082c9e1"},
             {"bench.g01", "487776634976c05f4c0af68816c2fc0545efb9852421d977c7ab2b0db68ca2b1"},
             {"bench.g02", "9bbe2feea499e7934557da14160a621db84f026d683580f5725a8f75ef43afa6"},
             {"bench.g03", "cbd172e6a2d79db22d194b49e8c28cada082528bc37b7205a38808fb32ac5f0b"},
             {"bench.g04", "6ac9804d9b382c55d65628070fb599b17561ce3301aff204e10c6703fb9e2b4a"},
             {"bench.g05", "ff7040de9a7207e6803ec2b2ae4e3afbabe0218a52f015ae2467612b7cb0c7ad"},
             {"bench.g06", "d7f72df310561c587eab46b530080a3e188a7c28f3071e25238f026dfd64352b"},
             {"bench.g21", "2c2a71d9ae82592987a2fdaf4812f335d04ad197efa45c57976666f1152ccbcc"},
             {"bench.g22", "65c4a036d037da3e88aeed75dc88a316f3e2a97b0c77e6faee8853d6fb0434f7"},
             {"bench.g26", "77e40b47e187fb825aff9e883dffb0d13817393e3b5b46e7e7a6a212840dabaa"},
             {"bench.txt", "45546c52ddb7ae548a77eda82360ae2e8f217feab6c2a828c4ef8ecb51c9c454"}}},
        OutputCase{
            "StrokedFills2",
            2,
            true,
            1,
            "a585c49624bf586d6162593794f3cce12dec2e8064caecb728bef621af4d2891",
            {{"bench.drl", "27e5766e4d8e9cc0fe2b83e2be6ca04a75a8c39dbee8deff3535c51658d7b1f5"},
             {"bench.dru", "51f8bc99dbe7c8c421681df9c06e27051cdc62a468349100998db30e7082c9e1"},
             {"bench.g01", "e5d0f5473db0a197302aeb9bca0808740cb24e2bf07e135979baf8e8c647774d"},
             {"bench.g02", "0099d6b6bcf94871c926b4d05176f01d385a3c28db57201ce6174db6e6f2f0b6"},
             {"bench.g03", "cbd172e6a2d79db22d194b49e8c28cada082528bc37b7205a38808fb32ac5f0b"},
             {"bench.g04", "6ac9804d9b382c55d65628070fb599b17561ce3301aff204e10c6703fb9e2b4a"},
             {"bench.g05", "759e202813d27a4e13fad2a12d9f66c7324a37b8a5467acac800f89cfb59c240"},
             {"bench.g06", "179148194ab7241d030591da2c309be20b08cd3262c8b7eeefcd19997989cc61"},
             {"bench.g21", "adf89cf9d82331889325841e8dfe961d03e26dcf41175015c11c45eea6e30d69"},
             {"bench.g22", "53e380ba62975b573321083d0156ed281d1ad3ceb980ab10d52e68cc0a3d14f4"},
             {"bench.g26", "1f970baabe4cc482e4006e889a41f4c0a1622d30ec1c6a3826720cdfefc3a3ee"},
             {"bench.txt", "45546c52ddb7ae548a77eda82360ae2e8f217feab6c2a828c4ef8ecb51c9c454"}}},
        OutputCase{
            "WideFormat4",
            4,
            false,
            2,
            "81c59e15f6ad41f02b029081a1192674de64a5e143b85a4c51d614a71f64bde0",
            {{"bench.drl", "e0bfdcfe3a7bc92e72fbb33a91fbb4090aa81d5e9f143fe48f9b1a587b078343"},
             {"bench.dru", "272bc39c2ab1c89c52b10256e84943e89e704a2490a5f1b66b1384470835556d"},
             {"bench.g01", "b7e2cb634087c8f223b571d1d21ea93c08677f4e3e814889b7f091432fb30679"},
             {"bench.g02", "35ef33805d59109d8a6c699b7ae41437bef1d6831535740566ba0c6e51afaff7"},
             {"bench.g03", "c16fbf07a71d2507b1fc0af2a7b19b331861ac78ef56ed3498768da349678cd2"},
             {"bench.g04", "63a9b90bda7985d996468f500faf41164cee27321c346e2e58abd625d95a7d14"},
             {"bench.g05", "45895ab61b657df1523aade5fc0335561c4c3595a8fb844aaaccc08bea29fde0"},
             {"bench.g06", "c62c3d1673324055784f523e28178eefbe71d6df4902fb6166c38dc22bcbc6ec"},
             {"bench.g21", "c1ce61089fd6ca29124b39d1c26cda7aefa17436756ce6e3db2fe00356e7813d"},
             {"bench.g22", "a056cccc9c079cd1e3a5af7e4752d4ce5e39f2edabdc2257a1a0be98ef5f429f"},
             {"bench.g26", "1b286a1e504dc7a8f12bfb7bd694723431a4d004d115d75e3c0ba8e5f3dea0c9"},
             {"bench.txt", "2b40578dd664ca72d8a57d1fb1aa8d9fa6fdc026020a4ccb0a51eb9b7af72353"}}}),
    [](const ::testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });
