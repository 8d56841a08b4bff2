#include "document/CTavopcbDoc.h"
#include "interchange/CBoardConversion.h"
#include "interchange/CBoardImport.h"
#include "interchange/CDxfImportSink.h"
#include "interchange/CDxfReader.h"
#include "model/StrokeFont.h"
#include "model/cFootPrint.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/BoardSamples.h"
#include "tests/interchange/ImportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>

namespace {

using Format = CBoardImport::Format;

struct Sample {
    const char* name;
    bool dxf;
    Format format;
    QByteArray bytes;
};

QByteArray Fixture(const char* name)
{
    return ReadTestFile(QDir(ImportDataDir()).filePath(QString::fromLatin1(name)));
}

std::vector<Sample> Samples()
{
    return {{"dxf-r12", true, Format::Autotrax, Fixture("ezdxf_r12_inch.dxf")},
            {"dxf-r2000", true, Format::Autotrax, Fixture("ezdxf_r2000_mm.dxf")},
            {"autotrax", false, Format::Autotrax, AutotraxSample()},
            {"tango-text", false, Format::Tango, TangoTextSample()},
            {"tango-binary", false, Format::Tango, TangoBinarySample()},
            {"protel-2.80", false, Format::ProtelText, ProtelTextSample()}};
}

// What any import must leave: objects only on board layers, inside the coordinate limits.
void ExpectSound(const CTavopcbDoc& doc)
{
    const auto check = [](const cPCBObject& object) {
        EXPECT_TRUE(CBoardConversion::IsObjectLayer(object.GetLayer())) << object.GetLayer();
        const CRect r = object.GetBoundingRect().Normalized();
        EXPECT_GE(r.left, -2 * CTavopcbDoc::kCoordinateLimit);
        EXPECT_LE(r.right, 2 * CTavopcbDoc::kCoordinateLimit);
    };
    for (const auto& pObject : doc.GetObjects()) {
        check(*pObject);
        if (pObject->GetType() == cPCBObject::kTypeFootPrint) {
            for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
                check(*pChild);
        }
    }
}

void Import(const Sample& sample, const QByteArray& bytes, CTavopcbDoc& doc)
{
    std::ostringstream out;
    if (sample.dxf) {
        CDxfImportSink sink(out, doc.GetOrigin());
        CDxfReader reader;
        reader.ReadDxfText(bytes, sink);
        CTavopcbDoc::OwnedObjects tracks = sink.TakeTracks();
        if (!tracks.empty())
            doc.AddWithUndo(tracks);
    } else {
        CBoardImport::ReadText(sample.format, bytes, doc, out);
    }
}

// The board saves, and what was saved opens again.
void ExpectSavesAndReopens(CTavopcbDoc& doc, const QString& path)
{
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CTavopcbDoc reopened;
    EXPECT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(reopened.GetObjectCount(), doc.GetObjectCount());
}

// One case per sample, so that the samples run side by side. Texts are measured in the
// program's own stroke font, as an import in the program measures them.
class ImportRobustnessOf : public testing::TestWithParam<int> {
protected:
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }
    static Sample TheSample() { return Samples().at(static_cast<std::size_t>(GetParam())); }
};

TEST_P(ImportRobustnessOf, EveryTruncation)
{
    QTemporaryDir dir;
    const Sample sample = TheSample();
    {
        ASSERT_FALSE(sample.bytes.isEmpty());
        CTavopcbDoc doc;
        for (qsizetype n = 0; n <= sample.bytes.size(); ++n) {
            doc.DeleteContents();
            Import(sample, sample.bytes.left(n), doc);
            ExpectSound(doc);
            if (n == sample.bytes.size() || n % 97 == 0)
                ExpectSavesAndReopens(doc, dir.filePath(QStringLiteral("t.pcb")));
            if (testing::Test::HasFailure())
                FAIL() << "cut at " << n;
        }
    }
}

TEST_P(ImportRobustnessOf, TenThousandRandomByteChanges)
{
    QTemporaryDir dir;
    std::mt19937 random(4711 + static_cast<unsigned>(GetParam()));
    const Sample sample = TheSample();
    {
        std::uniform_int_distribution<qsizetype> place(0, sample.bytes.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255), count(1, 8);
        // Digits, signs, line ends and keyword letters are the changes that reach the number
        // and record paths; any byte value is drawn as often.
        const char special[] = "0123456789-+.eE \r\n\t\"|yFTPCAS";
        std::uniform_int_distribution<std::size_t> pick(0, sizeof special - 2);
        CTavopcbDoc doc;
        for (int i = 0; i < 10000; ++i) {
            doc.DeleteContents();
            QByteArray bytes = sample.bytes;
            for (int k = count(random); k > 0; --k)
                bytes[place(random)] =
                    static_cast<char>(byte(random) < 128 ? byte(random) : special[pick(random)]);
            Import(sample, bytes, doc);
            ExpectSound(doc);
            if (i % 1000 == 0)
                ExpectSavesAndReopens(doc, dir.filePath(QStringLiteral("r.pcb")));
            if (testing::Test::HasFailure())
                FAIL() << "change " << i << ": " << bytes.toStdString();
        }
    }
}

// A string is as long as its record makes it: in a tall font a long one reached metres past
// the board's limits. Such a record is dropped and counted; the same string shorter stays.
TEST(ImportedStrings, ThoseReachingFarPastTheBoardAreDroppedAndCounted)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    struct Case {
        const char* name;
        Format format;
        const char* before; // the file up to the string's text
        const char* after;
    } cases[] = {
        {"autotrax", Format::Autotrax, "PCB FILE 4\nFS\n0 0 1000 0 8 1\n", "\nENDPCB\n"},
        {"protel-2.80", Format::ProtelText,
         "Protel PCB 2.80\r\nPCB FILE 5\r\nx\r\nFS\r\n"
         "0 0 0 0 1000 0 0 0 7 0 0 0 0 8000 0 0 0\r\n",
         "\r\nENDPCB\r\n"},
        {"tango-text", Format::Tango, "STR \"", "\" 1000 0 8 8 0 0 0 0 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int length : {10, 400}) {
            SCOPED_TRACE(length);
            CTavopcbDoc doc;
            const ImportRead r =
                ReadBoard(c.format, doc, c.before + QByteArray(length, 'W') + c.after);
            ExpectSound(doc);
            const bool dropped =
                r.log.find("1 record with values outside the board's limits was dropped.\n") !=
                std::string::npos;
            EXPECT_EQ(dropped, length == 400) << r.log;
            EXPECT_EQ(doc.GetObjectCount(), length == 400 ? 0u : 1u);
        }
    }
}

// A line of 1 GB froze the Tango import 31 s with 3.9 GB of memory (2 GB in the Protel 2.80
// import), and the Autotrax import dropped its record without a word. Each file here holds a
// record and then a line of 1 GiB (a sparse file, all but its start a hole): the command reads
// the start, stops at the line with a message, and keeps what it read; the DXF import, which
// adds to the open board, adds nothing.
TEST(ImportRobustness, ALineLongerThanAnyFormatHoldsEndsTheImportAtOnce)
{
    struct Case {
        const char* name;
        std::optional<Format> format; // none: DXF
        QByteArray start;
        int line; // the long line's number
    } cases[] = {
        {"autotrax", Format::Autotrax, "PCB FILE 4\r\nFT\r\n0 0 100 0 10 1 0\r\nFT\r\n", 5},
        {"protel-2.80", Format::ProtelText, "PCB\nx\nFT\n0 0 100 0 10 1 0\nFT\n", 6},
        {"tango", Format::Tango, "TR 10 0 0 0 100 0 0 0 0\n", 2},
        {"dxf", std::nullopt, "0\nPOLYLINE\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n", 10},
    };
    CImportOutputHost host;
    CImportBoards boards;
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.start), c.start.size());
        ASSERT_TRUE(file.resize(qint64(1) << 30));
        file.close();
        host.Clear();
        const std::string tooLong = "line " + std::to_string(c.line);
        if (c.format) {
            CTavopcbDoc* pDoc = CBoardImport::ImportFile(*c.format, path);
            ASSERT_NE(pDoc, nullptr);
            EXPECT_EQ(pDoc->GetObjectCount(), 1u);
            EXPECT_NE(host.Text().find("Error : " + tooLong +
                                       " is longer than 65536 characters; the file is read no "
                                       "further.\n\nError : File is corrupted or the wrong "
                                       "format.\n"),
                      std::string::npos)
                << host.Text();
        } else {
            CTavopcbDoc doc;
            EXPECT_FALSE(CDxfImportSink::ImportDxfFile(doc, path));
            EXPECT_EQ(doc.GetObjectCount(), 0u);
            EXPECT_NE(host.Text().find("\nError : " + tooLong + " of " + path.toStdString() +
                                       " is longer than 65536 characters; nothing is "
                                       "imported.\n"),
                      std::string::npos)
                << host.Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ImportRobustnessOf, testing::Range(0, 6),
                         [](const testing::TestParamInfo<int>& sample) {
                             std::string name = Samples().at(std::size_t(sample.param)).name;
                             for (char& c : name)
                                 if (c == '-' || c == '.')
                                     c = '_';
                             return name;
                         });

TEST(ImportRobustness, ImportsUnderAGermanLocaleGiveTheSameBoardBytes)
{
    QTemporaryDir dir;
    std::vector<QByteArray> saved;
    for (const bool german : {false, true}) {
        if (german) {
            if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
                GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        }
        std::size_t i = 0;
        for (const Sample& sample : Samples()) {
            CTavopcbDoc doc;
            Import(sample, sample.bytes, doc);
            const QString path = dir.filePath(QStringLiteral("l%1.pcb").arg(i));
            doc.OnSaveDocument(path);
            if (!german)
                saved.push_back(ReadTestFile(path));
            else
                EXPECT_EQ(ReadTestFile(path), saved[i]) << sample.name;
            ++i;
        }
    }
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

} // namespace
