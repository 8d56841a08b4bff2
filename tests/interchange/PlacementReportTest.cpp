/*
 * Checks the pick-and-place and solder-paste reports byte for byte against a small board with
 * known positions. BuildBoard places the parts, the row tables hold what each should print in
 * three units, and ExpectedReport lays those rows out independently of CPlacementReport. AllCases
 * supplies the option combinations, which OptionsOf turns into the writer's own options. Further
 * tests cover an empty board, proposed file names, the packing of options into flags, identifiers
 * that are hard to separate, and a German locale. Board, tables and pad geometry depend on one
 * another, so a change to one has to be carried through the rest.
 */
#include "document/CTavopcbDoc.h"
#include "interchange/CPlacementReport.h"
#include "model/LayerTable.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/AtomicFile.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>

namespace {

// Lengths of the fixture are multiples of 0.1 inch, so every unit gives short numbers.
constexpr CPoint kOrigin{10000, 5000};
// Passed to the writer in place of today's date, so the header line can be compared as fixed text.
// The expected weekday, Thursday, belongs to this date and must change with it.
const QDate kDate(2026, 12, 17);

std::unique_ptr<cPad> Pad(std::int32_t kind, std::int32_t x, std::int32_t y)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    // The box is centred on the given point, so the pad's position in the report is x and y
    // themselves. Lengths are in micrometres: 2540 is 0.1 inch, and this pad is 0.6 by 1.2 mm.
    pad->SetBox({x - 300, y - 600, x + 300, y + 600});
    pad->SetLayer(kind == cPad::kSurfaceMount ? kLayerTop : 0);
    if (kind != cPad::kSurfaceMount)
        pad->SetHoleSize(300, 300);
    return pad;
}

// A footprint whose origin lands at the board point, turned by the angle (tenths, counter-
// clockwise) or turned over to the bottom side.
cFootPrint& AddFootprint(CTavopcbDoc& doc, const QString& id, const QString& name,
                         std::vector<std::unique_ptr<cPad>> pads, CPoint at, std::int32_t angle,
                         bool bottom)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    fp->SetName(name);
    for (auto& pad : pads)
        fp->AddChild(std::move(pad));
    fp->RecalcBounds();
    // For the bottom side x is negated and y kept, and the angle is ignored. U3's pad at local x
    // 2540 therefore lands at -2540 - 2540 = -5080 from the origin, the -5.08 mm of its paste row.
    Matrix m = bottom ? Matrix{-1, 0, 0, 0, 1, 0} : Matrix::Rotation(angle);
    // The board origin is added here and set on the document as well, so the report should give
    // back plain "at" values. U1 is stored at x = 10000 + 12700 = 22700 and reported as 12.7 mm.
    m.tx = kOrigin.x + at.x;
    m.ty = kOrigin.y + at.y;
    fp->SetMatrix(m);
    fp->SetBottom(bottom);
    // Taken before the move, because fp is null afterwards. The document owns the footprint from
    // then on, and the reference lets BuildBoard go on setting up J2.
    cFootPrint& ref = *fp;
    doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
    return ref;
}

// A braced vector initializer would have to copy its elements, which unique_ptr forbids. The pads
// are taken by value and moved in one by one, from left to right, so they keep the order of the
// arguments.
template <class... T> std::vector<std::unique_ptr<cPad>> Pads(T... pads)
{
    std::vector<std::unique_ptr<cPad>> list;
    (list.push_back(std::move(pads)), ...);
    return list;
}

// U1: top, surface mount, turned by 90 degrees, at (12.7, 30.48) mm from the origin, pads at
// local (-1270, 0) and (1270, 0); J2: top, through-hole, turned by -90 degrees, 5.08 mm deep;
// U3: bottom side, one surface-mount pad (stored on Top, so on Bottom on the board); and a
// loose surface-mount pad outside any footprint, which the solder-paste report leaves out.
void BuildBoard(CTavopcbDoc& doc)
{
    doc.SetOrigin(kOrigin.x, kOrigin.y, false);
    // A turn by 90 degrees brings the pads from local x -1270 and 1270 onto the y axis: 30480 -
    // 1270 = 29210 and 30480 + 1270 = 31750, the 29.21 and 31.75 mm of the paste rows.
    AddFootprint(doc, QStringLiteral("U1"), QStringLiteral("SOIC8"),
                 Pads(Pad(cPad::kSurfaceMount, -1270, 0), Pad(cPad::kSurfaceMount, 1270, 0)),
                 {12700, 30480}, 900, false);
    cFootPrint& j2 =
        AddFootprint(doc, QStringLiteral("J2"), QStringLiteral("HDR2"),
                     Pads(Pad(cPad::kThroughHole, 0, 0), Pad(cPad::kThroughHole, 2540, 0)),
                     {25400, 0}, -900, false);
    // J2 is the one part given a depth and the flag for it, so its Z cell is filled while those of
    // U1 and U3 are expected blank.
    j2.SetDepth(5080);
    j2.SetFlags(cFootPrint::kFlagDepth, cFootPrint::kFlagDepth);
    AddFootprint(doc, QStringLiteral("U3"), QStringLiteral("SOT23"),
                 Pads(Pad(cPad::kSurfaceMount, 2540, 0)), {-2540, 5080}, 0, true);
    doc.AddObject(Pad(cPad::kSurfaceMount, 0, 0), CTavopcbDoc::kSetDocument);
    doc.SetPathName(QStringLiteral("/boards/amp.pcb"), false);
}

struct PickRow {
    const char* id;
    const char* name;
    // Indexed by ReportCase::units: 0 is millimetres, 1 mils, 2 inches. U1's 12700 reads 12.7, 500
    // and 0.5.
    const char* x[3];
    const char* y[3];
    const char* z[3];
    // Whole degrees from 0 up to 360, so J2's -900 tenths are expected as 270. U3 is expected at
    // 180 though it was placed with angle 0, since its mirrored x axis points to the left.
    const char* rotation;
    bool bottom;
    bool smd;
};
// In the order in which BuildBoard adds the footprints, which is also the order expected in the
// report.
const PickRow kPickRows[] = {
    {"U1",
     "SOIC8",
     {"12.7", "500", "0.5"},
     {"30.48", "1200", "1.2"},
     {"", "", ""},
     "90",
     false,
     true},
    {"J2",
     "HDR2",
     {"25.4", "1000", "1"},
     {"0", "0", "0"},
     {"5.08", "200", "0.2"},
     "270",
     false,
     false},
    {"U3",
     "SOT23",
     {"-2.54", "-100", "-0.1"},
     {"5.08", "200", "0.2"},
     {"", "", ""},
     "180",
     true,
     true},
};
struct PasteRow {
    const char* x[3];
    // Mirroring changes the sign of x for bottom pads and leaves top pads alone: U3's -5.08
    // becomes 5.08, while U1's 12.7 stays.
    const char* mirroredX[3];
    const char* y[3];
    bool bottom;
};
const PasteRow kPasteRows[] = {
    {{"12.7", "500", "0.5"}, {"12.7", "500", "0.5"}, {"29.21", "1150", "1.15"}, false},
    {{"12.7", "500", "0.5"}, {"12.7", "500", "0.5"}, {"31.75", "1250", "1.25"}, false},
    {{"-5.08", "-200", "-0.2"}, {"5.08", "200", "0.2"}, {"5.08", "200", "0.2"}, true},
};
const char* const kUnitLines[] = {"mm %%", "mil %%", "inches %%"};

// The expected report, cell by cell as the format lays them out.
class Expected {
public:
    explicit Expected(bool comma) : m_comma(comma) {}
    // In comma mode a separator follows each cell, also the last, so a line that ends with a Cell
    // ends in ", ". In column mode cells are filled to 16 characters; leftJustified doesn't cut
    // longer text, but the cells used here are all shorter.
    Expected& Cell(const char* text)
    {
        m_text +=
            m_comma ? QString::fromUtf8(text) + ", " : QString::fromUtf8(text).leftJustified(16);
        return *this;
    }
    // Adds no padding or separator. Both percent signs of the units line come out as they stand,
    // because nothing here treats the text as a format string.
    Expected& Plain(const char* text)
    {
        m_text += QString::fromUtf8(text);
        return *this;
    }
    Expected& End()
    {
        m_text += "\r\n";
        return *this;
    }
    QByteArray Bytes() const { return m_text.toUtf8(); }

private:
    bool m_comma;
    QString m_text;
};

struct ReportCase {
    bool solderPaste;
    std::int32_t units;
    bool comma;
    std::int32_t side;
    bool option; // SMD only or mirror
};

std::string Name(const ReportCase& c)
{
    return std::string(c.solderPaste ? "spt" : "pck") + " units " + std::to_string(c.units) +
           (c.comma ? " comma" : " column") + " side " + std::to_string(c.side) +
           (c.option ? " option" : "");
}

QByteArray ExpectedReport(const ReportCase& c)
{
    Expected e(c.comma);
    e.Plain(c.solderPaste ? "% Tavo PCB Solder Paste Locations Report"
                          : "% Tavo PCB Pick and Place Report")
        .End();
    e.Plain("% /boards/amp.pcb\tThursday, December 17, 2026").End();
    e.Plain("% Dimensions in ").Plain(kUnitLines[c.units]).End();
    const bool both = c.side == 0;
    // Side 0 takes both sides, 1 the top and 2 the bottom. For side 1 the comparison (c.side == 2)
    // is false, so it matches rows whose bottom is false; for side 2 it matches the bottom rows.
    const auto onSide = [&](bool bottom) { return both || (c.side == 2) == bottom; };
    if (!c.solderPaste) {
        for (const char* h : {"Identifier", "Name", "X", "Y", "Z", "Rotation"})
            e.Cell(h);
        if (both)
            e.Cell("Side");
        if (!c.option)
            e.Plain("SMD/Through Hole");
        // The first End closes the heading line and the second makes the blank line between
        // headings and rows.
        e.End().End();
        for (const PickRow& r : kPickRows) {
            if (!onSide(r.bottom) || (c.option && !r.smd))
                continue;
            e.Cell(r.id).Cell(r.name).Cell(r.x[c.units]).Cell(r.y[c.units]).Cell(r.z[c.units]);
            e.Cell(r.rotation);
            if (both)
                e.Cell(r.bottom ? "Bottom" : "Top");
            if (!c.option)
                e.Plain(r.smd ? "SMD" : "Through");
            e.End();
        }
    } else {
        e.Cell("X").Cell("Y");
        if (both)
            e.Cell("Side");
        e.End().End();
        for (const PasteRow& r : kPasteRows) {
            if (!onSide(r.bottom))
                continue;
            e.Cell(c.option ? r.mirroredX[c.units] : r.x[c.units]).Cell(r.y[c.units]);
            if (both)
                e.Cell(r.bottom ? "Bottom" : "Top");
            e.End();
        }
    }
    return e.Bytes();
}

// The single option bit goes to mirror for the paste report and to smdOnly for the other; the
// field of the other report keeps its default.
ReportOptions OptionsOf(const ReportCase& c)
{
    ReportOptions o;
    o.solderPaste = c.solderPaste;
    o.units = c.units;
    o.comma = c.comma;
    o.side = c.side;
    (c.solderPaste ? o.mirror : o.smdOnly) = c.option;
    return o;
}

// Gives 2 * 3 * 2 * 3 * 2 = 72 cases in a fixed order. The German locale test relies on that order
// when it compares two runs position by position.
std::vector<ReportCase> AllCases()
{
    std::vector<ReportCase> cases;
    for (const bool paste : {false, true})
        for (std::int32_t units = 0; units < 3; ++units)
            for (const bool comma : {false, true})
                for (const std::int32_t side : {0, 1, 2})
                    for (const bool option : {false, true})
                        cases.push_back({paste, units, comma, side, option});
    return cases;
}

class PlacementReportTest : public testing::Test {
protected:
    void SetUp() override { BuildBoard(m_doc); }
    CTavopcbDoc m_doc;
};

TEST_F(PlacementReportTest, ReportsInEveryUnitModeAndSideMatchTheirLayout)
{
    for (const ReportCase& c : AllCases()) {
        SCOPED_TRACE(Name(c));
        EXPECT_EQ(CPlacementReport::Write(m_doc, OptionsOf(c), kDate).toStdString(),
                  ExpectedReport(c).toStdString());
    }
    // The example line of a comma list on both sides in millimetres.
    const QByteArray pck =
        CPlacementReport::Write(m_doc, OptionsOf({false, 0, true, 0, false}), kDate);
    // The line breaks at both ends make this match a complete line. The two commas with blanks
    // between 30.48 and 90 are the empty Z cell.
    EXPECT_TRUE(pck.contains("\r\nU1, SOIC8, 12.7, 30.48, , 90, Top, SMD\r\n"));
}

TEST_F(PlacementReportTest, ABoardWithoutFootprintsWritesTheHeaderOnly)
{
    CTavopcbDoc empty;
    empty.AddObject(Pad(cPad::kSurfaceMount, 0, 0), CTavopcbDoc::kSetDocument);
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste);
        const QByteArray report =
            CPlacementReport::Write(empty, OptionsOf({paste, 0, false, 0, false}), kDate);
        const QList<QByteArray> lines = report.split('\n');
        // Three header lines, the headings, the blank line and the empty piece after the last
        // break make 6. Splitting at "\n" leaves the "\r" on each line, which is why it appears in
        // the comparisons.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[1], "% \tThursday, December 17, 2026\r");
        EXPECT_TRUE(lines[3].startsWith(paste ? "X   " : "Identifier"));
        EXPECT_EQ(lines[4], "\r");
        EXPECT_EQ(lines[5], "");
    }
}

TEST(PlacementReportPathTest, ProposesTheBoardsNameWithTheReportsExtension)
{
    struct Case {
        const char* path;
        const char* title;
        bool paste;
        QString expected;
    };
    const Case cases[] = {
        {"boards/demo.v2.pcb", "demo.v2.pcb", false, "boards/demo.v2.pck"},
        {"boards/demo.v2.pcb", "demo.v2.pcb", true, "boards/demo.v2.spt"},
        // A dot in a folder name is not the file's extension.
        {"/home/a.b/Board1", "Board1", false, "/home/a.b/Board1.pck"},
        // Never saved: named after the title, in the home folder.
        {"", "Board1", false, QDir::home().filePath("Board1.pck")},
        {"", "Board1", true, QDir::home().filePath("Board1.spt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CPlacementReport::ProposedPath(QString::fromUtf8(c.path),
                                                 QString::fromUtf8(c.title), c.paste),
                  c.expected);
    }
}

TEST(PlacementReportFlagsTest, FlagsKeepSideCommaAndTheReportsOwnChoice)
{
    // Bits 0 and 1 are the side, 4 is comma, 8 SMD only and 0x10 mirror. Counting to 0x1F includes
    // the other report's bit, which must be dropped: 0x1F comes back as 0x17 for paste and as 0xF
    // for pick and place. A side of 3 passes through unchanged.
    for (const bool paste : {false, true})
        for (std::int32_t flags = 0; flags < 0x20; ++flags) {
            SCOPED_TRACE(flags);
            ReportOptions o;
            o.solderPaste = paste;
            CPlacementReport::ApplyFlags(flags, o);
            EXPECT_EQ(o.side, flags & 3);
            EXPECT_EQ(o.comma, (flags & 4) != 0);
            EXPECT_EQ(paste ? o.mirror : o.smdOnly, (flags & (paste ? 0x10 : 8)) != 0);
            EXPECT_FALSE(paste ? o.smdOnly : o.mirror);
            EXPECT_EQ(CPlacementReport::FlagsOf(o), flags & (paste ? 0x17 : 0xF));
        }
}

// Identifiers of 16 characters and more end with a blank in column mode; in comma mode a
// cell holding a comma or a double quote is quoted, and Python's csv module reads it back.
TEST(PlacementReportCellsTest, LongAndPunctuatedIdentifiersStaySeparable)
{
    CTavopcbDoc doc;
    doc.SetOrigin(kOrigin.x, kOrigin.y, false);
    // The first has 17 characters and the second exactly 16, so filling to 16 columns alone would
    // leave no blank before the name. The other two need quoting in comma mode.
    const QString ids[] = {QStringLiteral("U1234567890123456"), QStringLiteral("U123456789012345"),
                           QStringLiteral("R1,R2"), QStringLiteral("C\"5\"")};
    for (const QString& id : ids)
        AddFootprint(doc, id, QStringLiteral("SOIC8"), Pads(Pad(cPad::kSurfaceMount, 0, 0)), {0, 0},
                     0, false);
    ReportOptions o;
    const QList<QByteArray> lines = CPlacementReport::Write(doc, o, kDate).split('\n');
    // Five lines come before the first row, then four rows and the empty piece after the last
    // break, 10 in all. Rows therefore start at index 5, here and in the Python script.
    ASSERT_EQ(lines.size(), 10);
    for (int i = 0; i < 2; ++i) {
        const QList<QByteArray> words = lines[5 + i].simplified().split(' ');
        ASSERT_GE(words.size(), 2);
        EXPECT_EQ(words[0], ids[i].toUtf8());
        EXPECT_EQ(words[1], "SOIC8");
    }

    o.comma = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ids.pck"));
    ASSERT_TRUE(WriteFileAtomically(path, CPlacementReport::Write(doc, o, kDate)));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The column checks above have already run by now; a machine without Python skips just the
    // comma part.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QProcess reader;
    // skipinitialspace drops the blank after each comma; without it a quote after that blank would
    // not open a quoted cell. Opening with newline='' leaves the CRLF breaks to the csv module,
    // which gives the blank line as an empty row, so rows[5:] begins at the first footprint.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import csv,sys\n"
                                         "rows = list(csv.reader(open(sys.argv[1], newline=''),"
                                         " skipinitialspace=True))\n"
                                         "for r in rows[5:]: print('|'.join(r))"),
                          path});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(reader.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].trimmed(), ids[i] + "|SOIC8|0|0||0|Top|SMD");
    }
}

// The C locale's numbers and English names of days and months, whatever the desktop's.
TEST_F(PlacementReportTest, AGermanDesktopGivesTheSameFiles)
{
    std::vector<QByteArray> before;
    for (const ReportCase& c : AllCases())
        before.push_back(CPlacementReport::Write(m_doc, OptionsOf(c), kDate));
    // Changes the C library's locale for the whole process and gives null when the locale is
    // missing. Failing at this point leaves Qt's default locale untouched.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
    // A default-constructed QLocale holds the current default, so it has to be made before
    // setDefault for the restore below to work.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::vector<QByteArray> after;
    for (const ReportCase& c : AllCases())
        after.push_back(CPlacementReport::Write(m_doc, OptionsOf(c), kDate));
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(after, before);
}

} // namespace
