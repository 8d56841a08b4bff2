#include "document/CTavopcbDoc.h"
#include "interchange/CDxfImportSink.h"
#include "interchange/CDxfReader.h"
#include "model/LayerTable.h"
#include "model/cTrack.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/ImportTestSupport.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <locale>
#include <numbers>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

using Group = std::pair<int, const char*>;

// A drawing as its code and value lines.
QByteArray Dxf(std::initializer_list<Group> groups, const char* eol = "\n")
{
    QByteArray text;
    for (const auto& [code, value] : groups)
        text += QByteArray::number(code) + eol + value + eol;
    return text;
}

struct Track {
    std::int32_t width;
    std::vector<CPoint> points;
    friend bool operator==(const Track&, const Track&) = default;
};

std::ostream& operator<<(std::ostream& os, const Track& t)
{
    os << "{w " << t.width << ":";
    for (const CPoint& p : t.points)
        os << " (" << p.x << "," << p.y << ")";
    return os << "}";
}

// The tracks a drawing gives on a board with the origin, and what the output window shows.
std::vector<Track> Import(const QByteArray& text, std::string* pLog = nullptr, CPoint origin = {})
{
    std::ostringstream out;
    CDxfImportSink sink(out, origin);
    CDxfReader reader;
    EXPECT_EQ(reader.ReadDxfText(text, sink), CDxfReader::Result::kRead);
    std::vector<Track> tracks;
    for (const auto& pObject : sink.TakeTracks()) {
        const auto& track = static_cast<const cTrack&>(*pObject);
        EXPECT_EQ(track.GetLayer(), kLayerTop);
        tracks.push_back({track.GetWidth(), {track.Points().begin(), track.Points().end()}});
    }
    if (pLog)
        *pLog = out.str();
    return tracks;
}

const std::initializer_list<Group> kBlockWithPolyline = {
    {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "B"},      {0, "POLYLINE"},
    {40, "0.01"},   {0, "VERTEX"}, {10, "1"},     {20, "0"},     {0, "VERTEX"},
    {10, "2"},      {20, "0"},     {0, "SEQEND"}, {0, "ENDBLK"}, {0, "ENDSEC"}};

TEST(DxfImport, PolylineWidthAndVerticesInInchesWithTheOrigin)
{
    std::string log;
    const auto tracks = Import(Dxf({{0, "POLYLINE"},
                                    {40, "0.01"},
                                    {0, "VERTEX"},
                                    {10, "1"},
                                    {20, "2"},
                                    {0, "VERTEX"},
                                    {10, "3"},
                                    {20, "2"},
                                    {0, "SEQEND"},
                                    {0, "POLYLINE"},
                                    {0, "VERTEX"},
                                    {10, "0"},
                                    {20, "0"},
                                    {0, "VERTEX"},
                                    {10, "1"},
                                    {20, "0"},
                                    {0, "EOF"}}),
                               &log, {1000, 2000});
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0], (Track{254, {{26400, 52800}, {77200, 52800}}}));
    // No width given: 0, whatever an earlier polyline gave.
    EXPECT_EQ(tracks[1].width, 0);
    // The first polyline gives no end width (41): it tapers to 0, as CAD programs draw it.
    EXPECT_EQ(log, "polyline\nvertex (X, Y) 1, 2\nvertex (X, Y) 3, 2\npolyline\n"
                   "vertex (X, Y) 0, 0\nvertex (X, Y) 1, 0\n"
                   "Units : inch (the file gives no $INSUNITS)\n"
                   "1 polyline varies in width; each track is as wide as its polyline's first "
                   "vertex.\n");
}

TEST(DxfImport, OtherEntitiesOnlyLogAndStrayVerticesAddNothing)
{
    std::string log;
    EXPECT_TRUE(Import(Dxf({{999, "a comment"},
                            {-1, "x"},
                            {0, "VERTEX"},
                            {10, "1"},
                            {20, "1"},
                            {0, "LINE"},
                            {10, "0"},
                            {11, "1"},
                            {0, "ARC"},
                            {40, "1"},
                            {0, "CIRCLE"},
                            {40, "2"},
                            {0, "POINT"},
                            {0, "EOF"}}),
                       &log)
                    .empty());
    EXPECT_EQ(log, "vertex (X, Y) 1, 1\nline\narc\ncircle\npoint\n"
                   "Units : inch (the file gives no $INSUNITS)\n"
                   "1 LINE, 1 ARC, 1 CIRCLE, 1 POINT entities are not imported.\n");
}

TEST(DxfImport, BlockInsertedTwiceWithItsScalesAndFirstDefinitionKept)
{
    QByteArray text = Dxf(kBlockWithPolyline);
    // A second definition of B with another polyline is dropped.
    text += Dxf({{0, "BLOCK"},
                 {2, "B"},
                 {0, "POLYLINE"},
                 {40, "1"},
                 {0, "VERTEX"},
                 {10, "9"},
                 {20, "9"},
                 {0, "VERTEX"},
                 {10, "8"},
                 {20, "9"},
                 {0, "ENDBLK"}});
    text += Dxf({{0, "INSERT"},
                 {2, "B"},
                 {10, "0"},
                 {20, "0"},
                 {0, "INSERT"},
                 {2, "B"},
                 {10, "5"},
                 {20, "0"},
                 {41, "2"},
                 {0, "EOF"}});
    const auto tracks = Import(text);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0], (Track{254, {{25400, 0}, {50800, 0}}}));
    EXPECT_EQ(tracks[1], (Track{508, {{177800, 0}, {228600, 0}}}));
}

// Rotation turned only arc angles and MINSERT rows and columns were never applied, so turned
// and arrayed blocks landed in the wrong place: a block turned by 90 degrees in a 2 x 2 array.
TEST(DxfImport, InsertRotationAndArraysPlacePositions)
{
    QByteArray text = Dxf(kBlockWithPolyline);
    text += Dxf({{0, "INSERT"},
                 {2, "B"},
                 {10, "10"},
                 {20, "0"},
                 {50, "90"},
                 {70, "2"},
                 {71, "2"},
                 {44, "3"},
                 {45, "1"},
                 {0, "EOF"}});
    const auto tracks = Import(text);
    ASSERT_EQ(tracks.size(), 4u);
    // Columns run along the turned x axis (up), rows along the turned y axis (left).
    EXPECT_EQ(tracks[0], (Track{254, {{254000, 25400}, {254000, 50800}}}));
    EXPECT_EQ(tracks[1], (Track{254, {{254000, 101600}, {254000, 127000}}}));
    EXPECT_EQ(tracks[2], (Track{254, {{228600, 25400}, {228600, 50800}}}));
    EXPECT_EQ(tracks[3], (Track{254, {{228600, 101600}, {228600, 127000}}}));
}

// A block that inserted itself recursed until the stack overflowed: directly, and A through B.
TEST(DxfImport, SelfInsertingBlocksEndWithAMessage)
{
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct);
        QByteArray text = Dxf(kBlockWithPolyline);
        text += Dxf({{0, "BLOCK"},
                     {2, "A"},
                     {0, "POLYLINE"},
                     {0, "VERTEX"},
                     {10, "0"},
                     {0, "VERTEX"},
                     {10, "1"},
                     {0, "INSERT"},
                     {2, direct ? "A" : "C"},
                     {0, "ENDBLK"},
                     {0, "BLOCK"},
                     {2, "C"},
                     {0, "INSERT"},
                     {2, "A"},
                     {0, "ENDBLK"},
                     {0, "INSERT"},
                     {2, "A"},
                     {0, "EOF"}});
        std::string log;
        const auto tracks = Import(text, &log);
        EXPECT_EQ(tracks.size(), 1u);
        EXPECT_NE(log.find("Error : block \"A\" inserts itself; the insertion is skipped.\n"),
                  std::string::npos)
            << log;
    }
}

// An array of 30,000 by 30,000 insertions of a block that is itself such an array of an empty
// block: the replay stops at its bound with a message instead of running for days.
TEST(DxfImport, HugeInsertionArraysAreBounded)
{
    const QByteArray text = Dxf({{0, "BLOCK"},
                                 {2, "Z"},
                                 {0, "ENDBLK"},
                                 {0, "BLOCK"},
                                 {2, "E"},
                                 {0, "INSERT"},
                                 {2, "Z"},
                                 {70, "30000"},
                                 {71, "30000"},
                                 {44, "1"},
                                 {45, "1"},
                                 {0, "ENDBLK"},
                                 {0, "INSERT"},
                                 {2, "E"},
                                 {70, "30000"},
                                 {71, "30000"},
                                 {44, "1"},
                                 {45, "1"},
                                 {0, "EOF"}});
    std::string log;
    EXPECT_TRUE(Import(text, &log).empty());
    EXPECT_NE(log.find("Error : the block insertions give more than 2000000 entities; the rest "
                       "is skipped.\n"),
              std::string::npos);
}

// Lines were read 1,023 characters at a time, so a longer value shifted the code/value
// pairing for the rest of the file.
TEST(DxfImport, LongLinesAndIndentedCodesKeepThePairsInStep)
{
    const QByteArray longValue(5000, 'x');
    QByteArray text = Dxf({{999, longValue.constData()}});
    // Codes right-aligned in three columns, as KiCad writes them, and CRLF line ends.
    text += "  0\r\nPOLYLINE\r\n  8\r\nF.Cu\r\n 40\r\n0.01\r\n  0\r\nVERTEX\r\n 10\r\n1\r\n"
            " 20\r\n0\r\n  0\r\nVERTEX\r\n 10\r\n2\r\n 20\r\n0\r\n  0\r\nSEQEND\r\n  0\r\nEOF\r\n";
    EXPECT_EQ(Import(text), (std::vector<Track>{{254, {{25400, 0}, {50800, 0}}}}));
}

// LWPOLYLINE imported nothing, the closed flag was ignored and $INSUNITS too, so millimetre
// drawings came in 25.4 times too large.
TEST(DxfImport, LightweightClosedPolylinesInTheDrawingUnits)
{
    struct Case {
        const char* units;
        std::int32_t factor;
        const char* line;
    };
    for (const Case& c : {Case{"1", 25400, "Units : inch ($INSUNITS 1)\n"},
                          Case{"4", 1000, "Units : millimetre ($INSUNITS 4)\n"},
                          Case{"5", 10000, "Units : centimetre ($INSUNITS 5)\n"},
                          Case{"6", 1000000, "Units : metre ($INSUNITS 6)\n"},
                          Case{"2", 304800, "Units : foot ($INSUNITS 2)\n"},
                          Case{"3", 25400, "Units : inch ($INSUNITS 3 is not supported)\n"}}) {
        SCOPED_TRACE(c.units);
        std::string log;
        const auto tracks =
            Import(Dxf({{0, "SECTION"},   {2, "HEADER"},     {9, "$ACADVER"},     {1, "AC1015"},
                        {9, "$INSUNITS"}, {70, c.units},     {9, "$MEASUREMENT"}, {70, "0"},
                        {0, "ENDSEC"},    {0, "LWPOLYLINE"}, {90, "3"},           {70, "1"},
                        {43, "0.5"},      {10, "0"},         {20, "0"},           {10, "1"},
                        {20, "0"},        {10, "1"},         {20, "1"},           {0, "LWPOLYLINE"},
                        {10, "7"},        {20, "7"},         {0, "EOF"}}),
                   &log);
        const std::int32_t f = c.factor;
        EXPECT_EQ(tracks, (std::vector<Track>{{f / 2, {{0, 0}, {f, 0}, {f, f}, {0, 0}}}}));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The one-vertex polyline is dropped and said so.
        EXPECT_NE(log.find("1 polyline of fewer than 2 vertices dropped.\n"), std::string::npos);
    }
}

// Only the constant width 43 was read, so a writer that gives each vertex its widths (40,
// 41) instead gave tracks of width 0: a 0.01 in track with per-vertex widths, then one with 43.
TEST(DxfImport, LightweightPolylineVertexWidthsGiveTheTrackWidth)
{
    const auto tracks =
        Import(Dxf({{0, "LWPOLYLINE"}, {90, "2"},         {70, "0"}, {10, "0"},    {20, "0"},
                    {40, "0.01"},      {41, "0.01"},      {10, "1"}, {20, "0"},    {40, "0.02"},
                    {41, "0.02"},      {0, "LWPOLYLINE"}, {90, "2"}, {43, "0.03"}, {10, "0"},
                    {20, "1"},         {40, "0.01"},      {10, "1"}, {20, "1"},    {0, "EOF"}}));
    EXPECT_EQ(tracks, (std::vector<Track>{{254, {{0, 0}, {25400, 0}}},
                                          {762, {{0, 25400}, {25400, 25400}}}}));
}

// A heavy polyline's vertex widths (VERTEX 40, 41) were not read, and a light-weight one took
// the first width written, which is the second vertex's when writers leave out the first's 0;
// widths varying along a polyline collapsed to one without a word. Each case: a polyline, the
// track's width and whether its widths vary.
TEST(DxfImport, TracksTakeTheFirstVertexsWidthAndVaryingWidthsAreCounted)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::int32_t width;
        bool varies;
    };
    const Case cases[] = {
        {"vertex widths over the polyline's",
         Dxf({{0, "POLYLINE"},
              {40, "0.01"},
              {41, "0.01"},
              {0, "VERTEX"},
              {10, "0"},
              {40, "0.02"},
              {41, "0.02"},
              {0, "VERTEX"},
              {10, "1"},
              {0, "SEQEND"}}),
         508, false},
        {"a heavy taper",
         Dxf({{0, "POLYLINE"},
              {0, "VERTEX"},
              {10, "0"},
              {40, "0.02"},
              {41, "0.04"},
              {0, "VERTEX"},
              {10, "1"},
              {0, "SEQEND"}}),
         508, true},
        {"the polyline's widths",
         Dxf({{0, "POLYLINE"},
              {40, "0.03"},
              {41, "0.03"},
              {0, "VERTEX"},
              {10, "0"},
              {0, "VERTEX"},
              {10, "1"},
              {0, "SEQEND"}}),
         762, false},
        {"first light-weight vertex of width 0",
         Dxf({{0, "LWPOLYLINE"},
              {10, "0"},
              {20, "0"},
              {10, "1"},
              {20, "0"},
              {40, "0.02"},
              {41, "0.02"},
              {10, "2"},
              {20, "0"}}),
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        const auto tracks = Import(c.text + Dxf({{0, "EOF"}}), &log);
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].width, c.width);
        EXPECT_EQ(log.find("1 polyline varies in width; each track is as wide as its polyline's "
                           "first vertex.\n") != std::string::npos,
                  c.varies)
            << log;
    }
}

// A block inserted with x scale -1 gave a negative width, refused as "1 value outside the
// board's limits"; its base point was ignored, so it landed off by it. Block B has its base at
// (1, 0) and a 0.01 in polyline from (1, 0) to (2, 0).
TEST(DxfImport, MirroredInsertKeepsTheWidthAndTheBasePointLandsOnTheInsertionPoint)
{
    QByteArray text = Dxf({{0, "SECTION"},
                           {2, "BLOCKS"},
                           {0, "BLOCK"},
                           {2, "B"},
                           {10, "1"},
                           {20, "0"},
                           {0, "POLYLINE"},
                           {40, "0.01"},
                           {0, "VERTEX"},
                           {10, "1"},
                           {20, "0"},
                           {0, "VERTEX"},
                           {10, "2"},
                           {20, "0"},
                           {0, "SEQEND"},
                           {0, "ENDBLK"},
                           {0, "ENDSEC"}});
    text += Dxf({{0, "INSERT"},
                 {2, "B"},
                 {10, "5"},
                 {20, "1"},
                 {0, "INSERT"},
                 {2, "B"},
                 {10, "5"},
                 {20, "2"},
                 {41, "-1"},
                 {0, "INSERT"},
                 {2, "B"},
                 {10, "5"},
                 {20, "3"},
                 {50, "90"},
                 {0, "EOF"}});
    std::string log;
    const auto tracks = Import(text, &log);
    EXPECT_EQ(tracks, (std::vector<Track>{{254, {{127000, 25400}, {152400, 25400}}},
                                          {254, {{127000, 50800}, {101600, 50800}}},
                                          {254, {{127000, 76200}, {127000, 101600}}}}));
    EXPECT_EQ(log.find("outside the board's limits"), std::string::npos) << log;
}

// Bulges became straight chords, an entity seen from below (extrusion (0, 0, -1)) was not
// turned over, a polyface mesh's face record added a point (0, 0) and $INSUNITS 2 (feet) read
// as inches. Each case is one small drawing and the track it gives.
TEST(DxfImport, BulgesExtrusionFaceRecordsAndFeetReadAsTheFileMeans)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<CPoint> points;
    };
    const Case cases[] = {
        {"seen from below",
         Dxf({{0, "POLYLINE"},
              {230, "-1"},
              {0, "VERTEX"},
              {10, "1"},
              {20, "1"},
              {0, "VERTEX"},
              {10, "2"},
              {20, "1"},
              {0, "SEQEND"},
              {0, "LWPOLYLINE"},
              {210, "0"},
              {220, "0"},
              {230, "-1"},
              {10, "3"},
              {20, "0"},
              {10, "4"},
              {20, "0"},
              {0, "EOF"}}),
         {{-25400, 25400}, {-50800, 25400}}},
        {"face record outside a mesh",
         Dxf({{0, "POLYLINE"},
              {0, "VERTEX"},
              {70, "0"},
              {10, "1"},
              {20, "1"},
              {0, "VERTEX"},
              {70, "0"},
              {10, "2"},
              {20, "1"},
              {0, "VERTEX"},
              {70, "128"},
              {71, "1"},
              {72, "2"},
              {0, "SEQEND"},
              {0, "EOF"}}),
         {{25400, 25400}, {50800, 25400}}},
        {"feet",
         Dxf({{9, "$INSUNITS"},
              {70, "2"},
              {0, "POLYLINE"},
              {0, "VERTEX"},
              {10, "1"},
              {0, "VERTEX"},
              {10, "2"},
              {0, "EOF"}}),
         {{304800, 0}, {609600, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tracks = Import(c.text);
        ASSERT_FALSE(tracks.empty());
        EXPECT_EQ(tracks[0].points, c.points);
    }

    // A half circle of bulge 1 from (0, 0) to (1, 0), anticlockwise and so below the chord, in
    // pieces that keep within the board's resolution: every point on the circle of radius 0.5
    // about (0.5, 0), and each piece's middle no more than 1 um inside it.
    const auto tracks = Import(Dxf(
        {{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "1"}, {20, "0"}, {0, "EOF"}}));
    ASSERT_EQ(tracks.size(), 1u);
    const std::vector<CPoint>& points = tracks[0].points;
    ASSERT_GT(points.size(), 100u);
    EXPECT_EQ(points.front(), (CPoint{0, 0}));
    EXPECT_EQ(points.back(), (CPoint{25400, 0}));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(std::hypot(points[i].x - 12700.0, points[i].y), 12700.0, 1.0) << i;
        EXPECT_LE(points[i].y, 0) << i;
        if (i + 1 < points.size()) {
            const double mx = (points[i].x + points[i + 1].x) / 2.0 - 12700.0;
            const double my = (points[i].y + points[i + 1].y) / 2.0;
            EXPECT_LE(12700.0 - std::hypot(mx, my), 1.5) << i;
        }
    }
}

// A drawing of lines, arcs and hatches gave no track and only "OK.": what was not imported
// is now counted by kind, including the kinds the reader only passes over.
TEST(DxfImport, EntitiesNotImportedAreCountedByKind)
{
    std::string log;
    const QByteArray text =
        Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},   {2, "LTYPE"},    {0, "LTYPE"},
             {0, "ENDTAB"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},
             {0, "HATCH"},   {0, "LINE"},   {0, "ARC"},     {0, "TEXT"},     {0, "HATCH"},
             {0, "LINE"},    {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"},  {0, "DICTIONARY"},
             {0, "ENDSEC"},  {0, "EOF"}});
    EXPECT_TRUE(Import(text, &log).empty());
    EXPECT_NE(log.find("3 LINE, 2 HATCH, 1 ARC, 1 TEXT entities are not imported.\n"),
              std::string::npos)
        << log;
}

// A block that inserts itself, placed as an array, wrote "inserts itself" once per cell; an
// array of spacing 0 stacked identical tracks. Block A holds a polyline and inserts itself.
TEST(DxfImport, SelfInsertionsAreReportedOnceAndCoincidingCellsPlacedOnce)
{
    const QByteArray block = Dxf({{0, "BLOCK"},
                                  {2, "A"},
                                  {0, "POLYLINE"},
                                  {0, "VERTEX"},
                                  {10, "0"},
                                  {0, "VERTEX"},
                                  {10, "0.001"},
                                  {0, "SEQEND"},
                                  {0, "INSERT"},
                                  {2, "A"},
                                  {0, "ENDBLK"}});
    std::string log;
    auto tracks =
        Import(block + Dxf({{0, "INSERT"}, {2, "A"}, {70, "200"}, {71, "200"}, {0, "EOF"}}), &log);
    EXPECT_EQ(tracks.size(), 1u);
    EXPECT_NE(log.find("Error : block \"A\" inserts itself; the insertion is skipped.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("39999 array cells of spacing 0 would lie on the first and are skipped.\n"),
              std::string::npos)
        << log;

    tracks = Import(block + Dxf({{0, "INSERT"},
                                 {2, "A"},
                                 {70, "100"},
                                 {71, "30"},
                                 {44, "0.01"},
                                 {45, "0.01"},
                                 {0, "EOF"}}),
                    &log);
    EXPECT_EQ(tracks.size(), 3000u);
    std::size_t reports = 0;
    for (std::size_t at = log.find("inserts itself"); at != std::string::npos;
         at = log.find("inserts itself", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
    EXPECT_NE(log.find("Error : block \"A\" inserts itself; 3000 insertions are skipped.\n"),
              std::string::npos)
        << log;
}

// A polyface mesh (POLYLINE flag 64) became a track along its corners and face records, and a
// polygon mesh (flag 16) one along its grid. Each stands between two polylines here: neither
// makes a track nor gives the polyline before it its vertices, and each is counted.
TEST(DxfImport, MeshesAreSkippedAndCounted)
{
    const auto polyline = [](const char* y) {
        return Dxf({{0, "POLYLINE"},
                    {0, "VERTEX"},
                    {10, "0"},
                    {20, y},
                    {0, "VERTEX"},
                    {10, "1"},
                    {20, y},
                    {0, "SEQEND"}});
    };
    const auto mesh = [](const char* flags, const char* vertexFlags) {
        return Dxf({{0, "POLYLINE"},
                    {70, flags},
                    {0, "VERTEX"},
                    {70, vertexFlags},
                    {10, "5"},
                    {20, "5"},
                    {0, "VERTEX"},
                    {70, vertexFlags},
                    {10, "6"},
                    {20, "6"},
                    {0, "VERTEX"},
                    {70, "128"},
                    {71, "1"},
                    {72, "2"},
                    {0, "SEQEND"}});
    };
    std::string log;
    const auto tracks = Import(polyline("0") + mesh("64", "192") + polyline("1") +
                                   mesh("16", "64") + polyline("2") + Dxf({{0, "EOF"}}),
                               &log);
    EXPECT_EQ(tracks, (std::vector<Track>{{0, {{0, 0}, {25400, 0}}},
                                          {0, {{0, 25400}, {25400, 25400}}},
                                          {0, {{0, 50800}, {25400, 50800}}}}));
    EXPECT_NE(log.find("1 POLYLINE (polyface mesh), 1 POLYLINE (polygon mesh) entities are not "
                       "imported.\n"),
              std::string::npos)
        << log;
}

TEST(DxfImport, BinaryFilesAndValuesBeyondTheBoardAreRefused)
{
    std::ostringstream out;
    CDxfImportSink sink(out, {});
    CDxfReader reader;
    EXPECT_EQ(reader.ReadDxfText(QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) + "junk", sink),
              CDxfReader::Result::kBinary);
    std::string log;
    const auto tracks = Import(Dxf({{0, "POLYLINE"},
                                    {0, "VERTEX"},
                                    {10, "1e9"},
                                    {0, "VERTEX"},
                                    {10, "nan"},
                                    {0, "VERTEX"},
                                    {10, "1"},
                                    {0, "VERTEX"},
                                    {20, "1e999"},
                                    {0, "VERTEX"},
                                    {10, "2"},
                                    {20, "0"},
                                    {0, "VERTEX"},
                                    {10, "-1e400"},
                                    {0, "EOF"}}),
                               &log);
    // Numbers beyond a double's range read as 0, which put vertices at the origin.
    EXPECT_EQ(tracks, (std::vector<Track>{{0, {{25400, 0}, {50800, 0}}}}));
    EXPECT_NE(log.find("4 values outside the board's limits dropped.\n"), std::string::npos) << log;

    // Bulges of nearly a full circle on a chord of 1 in: circles of 160 km and of more than a
    // double holds, whose points were cut to 32 bits. The segments stay straight, counted.
    const auto arcs = Import(Dxf({{0, "LWPOLYLINE"},
                                  {10, "0"},
                                  {20, "0"},
                                  {42, "1e7"},
                                  {10, "1"},
                                  {20, "0"},
                                  {42, "1e300"},
                                  {10, "2"},
                                  {20, "0"},
                                  {0, "EOF"}}),
                             &log);
    EXPECT_EQ(arcs, (std::vector<Track>{{0, {{0, 0}, {25400, 0}, {50800, 0}}}}));
    EXPECT_NE(log.find("2 values outside the board's limits dropped.\n"), std::string::npos) << log;
}

// One output line per vertex flooded the output window's 800 lines.
TEST(DxfImport, LogsAFewHundredEntityLinesThenACount)
{
    QByteArray text = Dxf({{0, "POLYLINE"}});
    for (int i = 0; i < 2000; ++i)
        text += Dxf({{0, "VERTEX"}, {10, "0.001"}});
    std::string log;
    text += Dxf({{0, "EOF"}});
    Import(text, &log);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 302);
    EXPECT_NE(log.find("... 1701 more entity lines not shown.\n"), std::string::npos);
}

// The same drawing written by python3-ezdxf as R12 (POLYLINE) and R2000 (LWPOLYLINE), in
// inches and millimetres (tests/interchange/data/make_dxf_fixtures.py).
TEST(DxfImport, EzdxfFilesGiveTheSameTracksInEveryVersionAndUnit)
{
    const std::vector<Track> expected = {
        {254, {{0, 0}, {25400, 0}, {25400, 12700}}},
        {254, {{50800, 0}, {76200, 0}, {76200, 25400}, {50800, 25400}, {50800, 0}}},
        {254, {{101600, 12700}, {101600, 19050}}}};
    for (const char* name : {"ezdxf_r12_inch.dxf", "ezdxf_r2000_inch.dxf", "ezdxf_r2000_mm.dxf"}) {
        SCOPED_TRACE(name);
        const QByteArray text = ReadTestFile(QDir(ImportDataDir()).filePath(name));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(Import(text), expected);
        QByteArray crlf = text;
        crlf.replace("\n", "\r\n");
        EXPECT_EQ(Import(crlf), expected);
    }
}

// ---- Against ezdxf's own reading of the files it wrote ----

struct Point2 {
    double x = 0.0, y = 0.0;
};

double Distance(Point2 p, Point2 a, Point2 b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A piece of the curve a track follows: a line, or the arc c + cos(t) u + sin(t) v for t from
// t0 over sweep (circle, ellipse, seen from either side).
struct Piece {
    bool line = true;
    Point2 a, b;                  // a line's ends
    Point2 c, u, v;               // an arc's centre and axes
    double t0 = 0.0, sweep = 0.0; // radians

    Point2 At(double t) const
    {
        return {c.x + std::cos(t) * u.x + std::sin(t) * v.x,
                c.y + std::cos(t) * u.y + std::sin(t) * v.y};
    }
    Point2 Start() const { return line ? a : At(t0); }
    Point2 End() const { return line ? b : At(t0 + sweep); }
    // The distance of a point near the curve from it: the foot's parameter from the inverse of
    // the axes, refined by Newton steps; past the arc's ends, the nearer end.
    double DistanceOf(Point2 p) const
    {
        if (line)
            return Distance(p, a, b);
        const double det = u.x * v.y - u.y * v.x;
        const double wx = ((p.x - c.x) * v.y - (p.y - c.y) * v.x) / det;
        const double wy = ((p.y - c.y) * u.x - (p.x - c.x) * u.y) / det;
        double t = std::atan2(wy, wx);
        for (int i = 0; i < 8; ++i) {
            const Point2 e = At(t);
            const Point2 d1{-std::sin(t) * u.x + std::cos(t) * v.x,
                            -std::sin(t) * u.y + std::cos(t) * v.y};
            const Point2 d2{c.x - e.x, c.y - e.y};
            const double f = (e.x - p.x) * d1.x + (e.y - p.y) * d1.y;
            const double df = d1.x * d1.x + d1.y * d1.y + (e.x - p.x) * d2.x + (e.y - p.y) * d2.y;
            t -= f / df;
        }
        const double into = std::remainder(t - t0 - sweep / 2, 2 * std::numbers::pi) + sweep / 2;
        const auto from = [&](Point2 q) { return std::hypot(p.x - q.x, p.y - q.y); };
        if (into >= 0.0 && into <= sweep)
            return from(At(t));
        return std::min(from(Start()), from(End()));
    }
    // Points along the piece no more than 2 um apart.
    void Sample(std::vector<Point2>& out) const
    {
        const double length =
            line ? std::hypot(b.x - a.x, b.y - a.y)
                 : std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y)) * std::abs(sweep);
        const auto n = static_cast<std::int64_t>(std::ceil(length / 2.0)) + 1;
        for (std::int64_t i = 0; i <= n; ++i) {
            const double f = double(i) / double(n);
            out.push_back(line ? Point2{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}
                               : At(t0 + f * sweep));
        }
    }
};

struct ExpectedTrack {
    std::int32_t width = 0;
    bool tapered = false;
    std::vector<Piece> pieces;
};

// The tracks of a .tracks file written by make_dxf_fixtures.py.
std::vector<ExpectedTrack> ReadExpectedTracks(const QString& path)
{
    std::vector<ExpectedTrack> tracks;
    std::istringstream in(ReadTestFile(path).toStdString());
    in.imbue(std::locale::classic());
    std::string kind;
    while (in >> kind) {
        if (kind == "#") {
            std::getline(in, kind);
        } else if (kind == "track") {
            tracks.emplace_back();
            in >> tracks.back().width >> tracks.back().tapered;
        } else if (kind == "line") {
            Piece piece;
            in >> piece.a.x >> piece.a.y >> piece.b.x >> piece.b.y;
            tracks.back().pieces.push_back(piece);
        } else {
            EXPECT_EQ(kind, "arc");
            Piece piece;
            piece.line = false;
            in >> piece.c.x >> piece.c.y >> piece.u.x >> piece.u.y >> piece.v.x >> piece.v.y >>
                piece.t0 >> piece.sweep;
            tracks.back().pieces.push_back(piece);
        }
    }
    return tracks;
}

// The segments of a polyline, found by the cells of a grid they cross.
class SegmentGrid {
public:
    explicit SegmentGrid(const std::vector<CPoint>& points) : m_points(points)
    {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const CPoint& a = points[i];
            const CPoint& b = points[i + 1];
            for (std::int64_t cx = Cell(std::min(a.x, b.x)); cx <= Cell(std::max(a.x, b.x)); ++cx)
                for (std::int64_t cy = Cell(std::min(a.y, b.y)); cy <= Cell(std::max(a.y, b.y));
                     ++cy)
                    m_cells[Key(cx, cy)].push_back(i);
        }
    }
    // The distance to the nearest segment within a cell's reach; infinite beyond.
    double DistanceOf(Point2 p) const
    {
        double best = std::numeric_limits<double>::infinity();
        const std::int64_t px = Cell(p.x), py = Cell(p.y);
        for (std::int64_t cx = px - 1; cx <= px + 1; ++cx)
            for (std::int64_t cy = py - 1; cy <= py + 1; ++cy)
                if (const auto it = m_cells.find(Key(cx, cy)); it != m_cells.end())
                    for (const std::size_t i : it->second)
                        best = std::min(
                            best, Distance(p, ToPoint2(m_points[i]), ToPoint2(m_points[i + 1])));
        return best;
    }
    static Point2 ToPoint2(CPoint p) { return {double(p.x), double(p.y)}; }

private:
    static constexpr double kCell = 64.0;
    static std::int64_t Cell(double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); }
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return x * 1000003 + y; }

    const std::vector<CPoint>& m_points;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> m_cells;
};

// How far the track strays from the curve ezdxf gives, both ways: from each point of the
// track (its pieces cut into 64) to the curve, and from points of the curve no more than 2 um
// apart to the track.
double Deviation(const std::vector<CPoint>& points, const std::vector<Piece>& curve)
{
    double worst = 0.0;
    const auto toCurve = [&](Point2 p) {
        double d = std::numeric_limits<double>::infinity();
        for (const Piece& piece : curve)
            d = std::min(d, piece.DistanceOf(p));
        worst = std::max(worst, d);
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point2 a = SegmentGrid::ToPoint2(points[i]), b = SegmentGrid::ToPoint2(points[i + 1]);
        for (int k = 0; k < 64; ++k)
            toCurve({a.x + (b.x - a.x) * k / 64.0, a.y + (b.y - a.y) * k / 64.0});
    }
    if (!points.empty())
        toCurve(SegmentGrid::ToPoint2(points.back()));
    const SegmentGrid track(points);
    std::vector<Point2> samples;
    for (const Piece& piece : curve)
        piece.Sample(samples);
    for (const Point2& p : samples)
        worst = std::max(worst, track.DistanceOf(p));
    return worst;
}

// Drawings written by python3-ezdxf with the shapes other programs write (make_dxf_fixtures.py
// says which): every track follows the curve ezdxf reads from the file within the board's
// resolution, is as wide as its first vertex, and the polylines whose width varies are
// counted. Before, a block inserted from below landed 20 mm off, a circle of two bulged vertices
// became a half circle and its diameter, float-noise bulges threw points millimetres off the
// line, uneven scales kept the arcs circular (10 mm off the ellipse), heavy polylines' vertex
// widths were not read, the width omitted for a first vertex was taken from the next one, a
// polyface mesh became a track, and arcs strayed 2.1 um (9 um at 500 mm radius).
TEST(DxfImport, EzdxfShapesFollowTheCurvesEzdxfReads)
{
    for (const char* name : {"ezdxf_r2000_mm_shapes", "ezdxf_r12_inch_shapes"}) {
        SCOPED_TRACE(name);
        const QDir dir(ImportDataDir());
        const std::vector<ExpectedTrack> expected =
            ReadExpectedTracks(dir.filePath(QStringLiteral("%1.tracks").arg(QLatin1String(name))));
        ASSERT_FALSE(expected.empty());
        std::string log;
        std::ostringstream out;
        CDxfImportSink sink(out, {});
        CDxfReader reader;
        ASSERT_EQ(reader.ReadDxfText(
                      ReadTestFile(dir.filePath(QStringLiteral("%1.dxf").arg(QLatin1String(name)))),
                      sink),
                  CDxfReader::Result::kRead);
        const CDxfImportSink::OwnedObjects tracks = sink.TakeTracks();
        log = out.str();
        ASSERT_EQ(tracks.size(), expected.size()) << log;
        std::int32_t tapered = 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& track = static_cast<const cTrack&>(*tracks[i]);
            EXPECT_EQ(track.GetWidth(), expected[i].width);
            tapered += expected[i].tapered;
            const std::vector<CPoint> points(track.Points().begin(), track.Points().end());
            EXPECT_LE(Deviation(points, expected[i].pieces), CDxfImportSink::kArcTolerance);
        }
        ASSERT_GT(tapered, 0);
        EXPECT_NE(log.find(std::to_string(tapered) +
                           (tapered == 1 ? " polyline varies" : " polylines vary") +
                           " in width; each track is as wide as its polyline's first vertex.\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("outside the board's limits"), std::string::npos) << log;
    }
}

TEST(DxfImport, TheImportIsOneUndoStepOnTheBoard)
{
    CImportOutputHost host;
    CTavopcbDoc doc;
    doc.SetOrigin(500, 0, false);
    const QString path = QDir(TestSettingsDir()).filePath(QStringLiteral("two.dxf"));
    ASSERT_TRUE(WriteTestFile(
        path, ReadTestFile(QDir(ImportDataDir()).filePath(QStringLiteral("ezdxf_r2000_mm.dxf")))));
    ASSERT_TRUE(CDxfImportSink::ImportDxfFile(doc, path));
    EXPECT_EQ(doc.GetObjectCount(), 3u);
    EXPECT_EQ(static_cast<const cTrack&>(*doc.GetObjects().front()).PointAt(0), (CPoint{500, 0}));
    const std::string log = host.Text();
    EXPECT_EQ(log.rfind("\nReading file " + path.toStdString() +
                            " ...\nUnits : millimetre ($INSUNITS 4)\npolyline\n",
                        0),
              0u);
    EXPECT_EQ(log.substr(log.size() - 5), "\nOK.\n");
    ASSERT_TRUE(doc.GetHistory().CanUndo());
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.GetObjectCount(), 0u);
    EXPECT_FALSE(doc.GetHistory().CanUndo());

    host.Clear();
    EXPECT_FALSE(CDxfImportSink::ImportDxfFile(doc, path + "-missing"));
    EXPECT_EQ(host.Text(), "\nReading file " + path.toStdString() + "-missing ...\n" +
                               path.toStdString() + "-missing\ncould not be opened.\n");
}

} // namespace
