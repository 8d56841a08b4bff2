/*
 * Turns the code and value pairs of a text DXF file into calls on a CDxfSink. ProcessDxfGroup
 * gathers values until the next 0 or 9 group, when FinishEntity builds the gathered entity and
 * StartEntity prepares for the one just named. Outside a block Emit replays an entity at once;
 * inside one it stores a record, which CDxfReplay::Insert later runs through a DxfPlacement for
 * each insertion, nested ones included. ReadLines resets the state before reading and frees the
 * blocks after it. The sink is called while reading goes on, so a kLineTooLong result can follow
 * entities already handed over.
 */
#include "interchange/CDxfReader.h"

#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr char kBinarySignature[] = "AutoCAD Binary DXF";
constexpr int kInsUnitsCode = 70;
// The z of an entity's extrusion direction.
constexpr int kExtrusionZCode = 230;
// POLYLINE flags (group 70) of the meshes.
constexpr std::int32_t kPolygonMeshFlag = 16;
constexpr std::int32_t kPolyfaceMeshFlag = 64;
// VERTEX flags (group 70) of a polyface mesh.
constexpr std::int32_t kMeshVertexFlag = 64;
constexpr std::int32_t kFaceRecordFlag = 128;
// The longest entity name a skipped count shows.
constexpr qsizetype kMaxKindLength = 32;

// The entity names that end or follow others rather than standing for a drawn entity.
bool IsStructural(const QByteArray& name)
{
    return name == "SEQEND" || name == "EOF" || name == "TABLE" || name == "ENDTAB" ||
           name.isEmpty();
}

} // namespace

// Composes the maps by multiplying the 2 by 2 parts and sending the new origin (x, y) through this
// placement. From the identity, Then(10, 0, 90, 2, 1) gives a = 0, b = -1, c = 2, d = 0 and tx =
// 10, so the block's point (1, 0) lands on (10, 2): scaled to (2, 0), turned to (0, 2), then
// moved.
DxfPlacement DxfPlacement::Then(double x, double y, double degrees, double sx, double sy) const
{
    const double r = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // Local map L: p -> (x, y) + R (sx px, sy py); the result is this after L.
    const double la = cs * sx, lb = -sn * sy, lc = sn * sx, ld = cs * sy;
    DxfPlacement out;
    out.a = a * la + b * lc;
    out.b = a * lb + b * ld;
    out.c = c * la + d * lc;
    out.d = c * lb + d * ld;
    out.tx = a * x + b * y + tx;
    out.ty = c * x + d * y + ty;
    // A mirror (negative scale) turns the drawing over; it does not make widths negative.
    out.widthScale = widthScale * std::abs(sx);
    out.rotation = rotation + degrees;
    return out;
}

void CDxfInsertRecord::Replay(CDxfSink& sink, const DxfPlacement& placement,
                              CDxfReplay& replay) const
{
    replay.Insert(sink, m_insert, placement);
}

// Counts what insertions give, cells and records alike; entities drawn directly outside blocks do
// not pass here. Once the limit is passed it keeps returning false until Reset, and the message is
// sent only the first time.
bool CDxfReplay::Count(CDxfSink& sink)
{
    if (++m_entities <= kMaxEntities)
        return true;
    if (!m_limitReported)
        sink.OnMessage("Error : the block insertions give more than " +
                       std::to_string(kMaxEntities) + " entities; the rest is skipped.\n");
    m_limitReported = true;
    return false;
}

// The list of active blocks needs no clearing here, because each Insert takes its own name off
// again on every way out.
void CDxfReplay::Reset()
{
    m_entities = 0;
    m_limitReported = false;
    m_skips.clear();
    m_coincidingCells = 0;
}

// Reports the insertions left out as totals per block, so a block skipped a thousand times gives
// one line rather than a thousand. It uses only the replay's own counters, which is why ReadLines
// can call it after the blocks are freed.
void CDxfReplay::Finish(CDxfSink& sink)
{
    for (const auto& [blockName, skips] : m_skips) {
        const std::string name = blockName.toStdString();
        if (skips.selfInserts == 1)
            sink.OnMessage("Error : block \"" + name +
                           "\" inserts itself; the insertion is skipped.\n");
        else if (skips.selfInserts > 1)
            sink.OnMessage("Error : block \"" + name + "\" inserts itself; " +
                           std::to_string(skips.selfInserts) + " insertions are skipped.\n");
        if (skips.tooDeep > 0)
            sink.OnMessage("Error : block \"" + name + "\" is nested more than " +
                           std::to_string(kMaxDepth) + " deep; " +
                           (skips.tooDeep == 1
                                ? std::string("the insertion is")
                                : std::to_string(skips.tooDeep) + " insertions are") +
                           " skipped.\n");
    }
    if (m_coincidingCells > 0)
        sink.OnMessage(std::to_string(m_coincidingCells) +
                       (m_coincidingCells == 1 ? " array cell" : " array cells") +
                       " of spacing 0 would lie on the first and " +
                       (m_coincidingCells == 1 ? "is" : "are") + " skipped.\n");
    m_skips.clear();
    m_coincidingCells = 0;
}

void CDxfReplay::Insert(CDxfSink& sink, const DxfInsert& insert, const DxfPlacement& placement)
{
    // An insertion of an unknown block draws nothing and is not reported.
    const auto it = m_blocks.find(insert.name);
    if (it == m_blocks.end())
        return;
    // m_active holds the names of the blocks being replayed, outermost first. Finding the name
    // anywhere in it catches a block that inserts itself through others (A in B in A) as well as
    // directly, and so stops endless recursion.
    if (std::find(m_active.begin(), m_active.end(), insert.name) != m_active.end()) {
        ++m_skips[insert.name].selfInserts;
        return;
    }
    if (static_cast<int>(m_active.size()) >= kMaxDepth) {
        ++m_skips[insert.name].tooDeep;
        return;
    }
    const CDxfBlock* pBlock = it->second.get();
    // From here on every return must pop the name again, or a later insertion of this block would
    // be taken for one inside itself.
    m_active.push_back(insert.name);
    const double r = insert.rotation * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // Counts of 0 or less are taken as 1. The 64-bit type keeps the product of two 32-bit counts
    // from overflowing.
    std::int64_t columns = std::max(insert.columns, 1);
    std::int64_t rows = std::max(insert.rows, 1);
    // Cells of a spacing of 0 would all land on the first one.
    const std::int64_t cells = columns * rows;
    if (insert.columnSpacing == 0.0)
        columns = 1;
    if (insert.rowSpacing == 0.0)
        rows = 1;
    // With 3 columns, 2 rows and a column spacing of 0, 6 cells shrink to 2 and 4 are counted as
    // coinciding.
    m_coincidingCells += cells - columns * rows;
    // Seen from below, the insertion point and the block's axes are turned over in x.
    const DxfPlacement outer = insert.mirrored ? placement.Then(0, 0, 0, -1, 1) : placement;
    const DxfPoint& base = pBlock->Base();
    for (std::int64_t row = 0; row < rows; ++row) {
        for (std::int64_t column = 0; column < columns; ++column) {
            // The array's spacings run along the turned block axes; the block's base point
            // lands on the cell's point.
            const double dx = column * insert.columnSpacing, dy = row * insert.rowSpacing;
            // The last Then acts first on a block point: it takes the base to the origin, so that
            // scale and turn leave it in place. With base (2, 0), x scale 3, no rotation and
            // insertion point (10, 0), the block's point (3, 0) lands on (13, 0). The spacings are
            // part of the move, so the insertion's own scales do not stretch them; an enclosing
            // placement does.
            const DxfPlacement cell =
                outer
                    .Then(insert.point.x + cs * dx - sn * dy, insert.point.y + sn * dx + cs * dy,
                          insert.rotation, insert.xScale, insert.yScale)
                    .Then(-base.x, -base.y, 0, 1, 1);
            // Each cell counts, so an array of an empty block is bounded too.
            if (!Count(sink)) {
                m_active.pop_back();
                return;
            }
            for (const auto& pRecord : pBlock->Records()) {
                // A nested insertion that hits the limit simply returns here, and the next Count
                // fails in turn, so the whole stack of insertions unwinds without drawing more.
                if (!Count(sink)) {
                    m_active.pop_back();
                    return;
                }
                pRecord->Replay(sink, cell, *this);
            }
        }
    }
    m_active.pop_back();
}

CDxfReader::CDxfReader() : m_replay(m_blocks) {}

CDxfReader::~CDxfReader() = default;

void CDxfReader::FreeDxfMaps()
{
    // The pointer refers to a block owned by m_blocks, so it is dropped along with the map's
    // contents.
    m_pCurrentBlock = nullptr;
    m_blocks.clear();
    m_layers.clear();
}

// Clears what an earlier read may have left half done, such as a file that ended inside a block or
// a mesh. The blocks themselves are freed by FreeDxfMaps at the end of each read.
void CDxfReader::Reset()
{
    m_inBlock = false;
    m_pCurrentBlock = nullptr;
    m_state = State::kNone;
    for (QByteArray& value : m_groups)
        value.clear();
    m_lwVertices.clear();
    m_polylineBelow = false;
    m_polylineWidths = {};
    m_inMesh = false;
    m_section.clear();
    m_extrusionZ.clear();
    m_replay.Reset();
}

CDxfReader::Result CDxfReader::ReadDxfFile(const QString& path, CDxfSink& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FreeDxfMaps();
        return Result::kNotOpened;
    }
    // peek leaves the read position at the start, so the line reader still sees the whole file.
    // The size less 1 leaves out the string's terminating zero.
    if (file.peek(sizeof kBinarySignature - 1).startsWith(kBinarySignature)) {
        FreeDxfMaps();
        return Result::kBinary;
    }
    CTextLineReader lines(file);
    return ReadLines(lines, sink);
}

CDxfReader::Result CDxfReader::ReadDxfText(const QByteArray& text, CDxfSink& sink)
{
    if (text.startsWith(kBinarySignature)) {
        FreeDxfMaps();
        return Result::kBinary;
    }
    CTextLineReader lines(text);
    return ReadLines(lines, sink);
}

CDxfReader::Result CDxfReader::ReadLines(CTextLineReader& lines, CDxfSink& sink)
{
    Reset();
    QByteArray codeLine, value;
    // A pair counts only when both its lines could be read. An entity is finished by the 0 or 9
    // group after it, normally at the latest by the closing EOF.
    while (lines.ReadLine(codeLine) && lines.ReadLine(value))
        ProcessDxfGroup(sink, LeadingInt(codeLine), value);
    FreeDxfMaps();
    if (lines.LineTooLong()) {
        m_tooLongLine = lines.LineNumber() + 1;
        return Result::kLineTooLong;
    }
    m_replay.Finish(sink);
    return Result::kRead;
}

double CDxfReader::Real(int code) const
{
    return LeadingDouble(m_groups[static_cast<std::size_t>(code)]);
}

std::int32_t CDxfReader::Int(int code) const
{
    return LeadingInt(m_groups[static_cast<std::size_t>(code)]);
}

// The coordinates of one point have codes ten apart: Point(11) reads 11, 21 and 31.
DxfPoint CDxfReader::Point(int xCode) const
{
    return {Real(xCode), Real(xCode + 10), Real(xCode + 20)};
}

bool CDxfReader::SeenFromBelow() const
{
    return !m_extrusionZ.isEmpty() && LeadingDouble(m_extrusionZ) < 0;
}

// Takes ownership of the record. Inside a block it is stored, or dropped when the block is a
// repeated definition without a current block; outside, it is replayed once with the identity
// placement and then destroyed.
void CDxfReader::Emit(CDxfSink& sink, std::unique_ptr<CDxfRecord> pRecord)
{
    if (m_inBlock) {
        if (m_pCurrentBlock)
            m_pCurrentBlock->Add(std::move(pRecord));
        return;
    }
    pRecord->Replay(sink, DxfPlacement{}, m_replay);
}

void CDxfReader::ProcessDxfGroup(CDxfSink& sink, std::int32_t code, const QByteArray& value)
{
    // This must come before the general store below, where each vertex would overwrite the one
    // before it. Until the first 10 has opened a vertex, a 20, 40, 41 or 42 goes to the general
    // store instead.
    if (m_state == State::kLwPolyline &&
        (code == 10 ||
         (!m_lwVertices.empty() && (code == 20 || code == 40 || code == 41 || code == 42)))) {
        // Each 10 starts the next vertex of a light-weight polyline; its 20, its widths and
        // its bulge follow.
        if (code == 10) {
            m_lwVertices.push_back({});
            m_lwVertices.back().point.x = LeadingDouble(value);
        } else if (code == 20) {
            m_lwVertices.back().point.y = LeadingDouble(value);
        } else if (code == 40) {
            m_lwVertices.back().startWidth = LeadingDouble(value);
        } else if (code == 41) {
            m_lwVertices.back().endWidth = LeadingDouble(value);
        } else {
            m_lwVertices.back().bulge = LeadingDouble(value);
        }
        return;
    }
    // Kept apart from m_groups, which takes only codes up to 127.
    if (code == kExtrusionZCode) {
        m_extrusionZ = value;
        return;
    }
    // Values are only stored here, a later one replacing an earlier one of the same code. Code 9
    // is left out because, like 0, it ends what came before; it names a header variable.
    if (code >= 1 && code <= 127 && code != 9) {
        m_groups[static_cast<std::size_t>(code)] = value;
        return;
    }
    if (code != 0 && code != 9)
        return;
    // The finished entity must be built before StartEntity resets the groups it reads.
    FinishEntity(sink);
    if (code == 9) {
        m_state = value == "$INSUNITS" ? State::kUnits : State::kNone;
        return;
    }
    StartEntity(sink, value);
}

// Builds the gathered entity from the stored groups and ends with state kNone, so a second call
// without a new start does nothing.
void CDxfReader::FinishEntity(CDxfSink& sink)
{
    switch (m_state) {
    case State::kLayer:
        m_layers.insert(m_groups[2], {m_groups[6], Int(62)});
        break;
    case State::kPoint:
        Emit(sink, std::make_unique<CDxfPointRecord>(Point(10)));
        break;
    case State::kLine:
        Emit(sink, std::make_unique<CDxfLineRecord>(Point(10), Point(11)));
        break;
    case State::kPolyline: {
        const std::int32_t flags = Int(70);
        if ((flags & (kPolyfaceMeshFlag | kPolygonMeshFlag)) != 0) {
            // A mesh's vertices are the corners of its faces, no path to draw a track along.
            m_inMesh = true;
            Emit(sink, std::make_unique<CDxfSkippedRecord>((flags & kPolyfaceMeshFlag) != 0
                                                               ? "POLYLINE (polyface mesh)"
                                                               : "POLYLINE (polygon mesh)"));
            break;
        }
        m_inMesh = false;
        // Remembered for the vertices, since StartEntity clears the extrusion direction at each
        // VERTEX.
        m_polylineBelow = SeenFromBelow();
        m_polylineWidths = {Real(40), Real(41)};
        Emit(sink, std::make_unique<CDxfPolylineRecord>(flags, Real(40), Real(41), Real(39)));
        break;
    }
    case State::kLwPolyline: {
        // A constant width (43) other than 0 stands for every vertex's widths, as the program
        // that defines the format draws it; else each vertex gives its own, 0 when it leaves
        // them out.
        const double constant = Real(43);
        Emit(sink, std::make_unique<CDxfPolylineRecord>(Int(70), constant, constant, Real(39)));
        const bool below = SeenFromBelow();
        // Works on a copy of each vertex. Turning the polyline over reverses the sense of its
        // arcs, hence the change of sign of the bulge.
        for (DxfVertex vertex : m_lwVertices) {
            vertex.point = FromBelow(vertex.point, below);
            if (below)
                vertex.bulge = -vertex.bulge;
            if (constant != 0.0)
                vertex.startWidth = vertex.endWidth = constant;
            Emit(sink, std::make_unique<CDxfVertexRecord>(vertex));
        }
        m_lwVertices.clear();
        break;
    }
    case State::kVertex: {
        // A face record of a polyface mesh (flag 128 without 64) names vertices by number;
        // its point is no vertex.
        if (m_inMesh || (Int(70) & (kFaceRecordFlag | kMeshVertexFlag)) == kFaceRecordFlag)
            break;
        DxfVertex vertex;
        vertex.point = FromBelow(Point(10), m_polylineBelow);
        vertex.bulge = m_polylineBelow ? -Real(42) : Real(42);
        // Widths the vertex leaves out (-1 from its start) are the polyline's defaults.
        const double start = Real(40), end = Real(41);
        // With a polyline default of 0.5, a vertex without group 40 still holds -1 and gets 0.5,
        // while one that states 0 keeps 0.
        vertex.startWidth = start >= 0.0 ? start : m_polylineWidths[0];
        vertex.endWidth = end >= 0.0 ? end : m_polylineWidths[1];
        Emit(sink, std::make_unique<CDxfVertexRecord>(vertex));
        break;
    }
    case State::kArc: {
        const bool below = SeenFromBelow();
        // Turned over, an arc from a to b runs from 180 - b to 180 - a.
        const double start = below ? 180.0 - Real(51) : Real(50);
        const double end = below ? 180.0 - Real(50) : Real(51);
        Emit(sink,
             std::make_unique<CDxfArcRecord>(FromBelow(Point(10), below), Real(40), start, end));
        break;
    }
    case State::kCircle:
        Emit(sink,
             std::make_unique<CDxfCircleRecord>(FromBelow(Point(10), SeenFromBelow()), Real(40)));
        break;
    case State::kInsert: {
        DxfInsert insert;
        insert.name = m_groups[2];
        insert.attributes = Int(66);
        // The insertion point is in the insertion's own coordinates, turned over with its axes
        // when it is seen from below.
        insert.mirrored = SeenFromBelow();
        insert.point = Point(10);
        insert.xScale = Real(41);
        insert.yScale = Real(42);
        insert.rotation = Real(50);
        insert.columns = Int(70);
        insert.rows = Int(71);
        insert.columnSpacing = Real(44);
        insert.rowSpacing = Real(45);
        // A stored insertion looks its block up only when it is replayed, so it may name a block
        // defined later in the file. One outside a block is carried out at once and finds only
        // blocks already defined.
        if (m_inBlock) {
            if (m_pCurrentBlock)
                m_pCurrentBlock->Add(std::make_unique<CDxfInsertRecord>(std::move(insert)));
        } else {
            m_replay.Insert(sink, insert, DxfPlacement{});
        }
        break;
    }
    case State::kBlock:
        // Set when the block's header groups are complete, so the entities that follow go to the
        // block even if its definition is a repeat; they are then dropped instead of drawn.
        m_inBlock = true;
        if (m_blocks.count(m_groups[2]) != 0) {
            // A second definition of a name is dropped; the first one stays.
            m_pCurrentBlock = nullptr;
        } else {
            auto pBlock = std::make_unique<CDxfBlock>(Point(10));
            // Taken before the move; the block stays at this address while the map owns it.
            m_pCurrentBlock = pBlock.get();
            m_blocks.emplace(m_groups[2], std::move(pBlock));
        }
        break;
    case State::kSection:
        m_section = m_groups[2];
        break;
    case State::kUnits:
        sink.OnUnits(Int(kInsUnitsCode));
        break;
    case State::kText:
        Emit(sink, std::make_unique<CDxfSkippedRecord>("TEXT"));
        break;
    case State::kNone:
        break;
    }
    m_state = State::kNone;
}

// Decides only whether unknown names count as skipped entities; the known names are taken in every
// section. An empty section name passes, so a file that has entities without any SECTION is still
// counted.
bool CDxfReader::InEntitySection() const
{
    return m_section.isEmpty() || m_section == "ENTITIES" || m_section == "BLOCKS";
}

// Chooses the state for the entity just named and resets groups whose old values must not reach
// it: slots keep their contents until overwritten, so an optional group left out would otherwise
// show the value of an earlier entity.
void CDxfReader::StartEntity(CDxfSink& sink, const QByteArray& value)
{
    // The extrusion direction belongs to one entity; without it the entity is seen from above.
    m_extrusionZ.clear();
    if (value == "LAYER") {
        m_state = State::kLayer;
    } else if (value == "POINT") {
        m_state = State::kPoint;
        Set(50, "");
    } else if (value == "LINE") {
        m_state = State::kLine;
    } else if (value == "POLYLINE" || value == "LWPOLYLINE") {
        m_state = value == "POLYLINE" ? State::kPolyline : State::kLwPolyline;
        // Widths, thickness and flags are optional, so those of the last polyline must not carry
        // over.
        for (int code : {39, 40, 41, 43, 70, 71, 73, 74})
            Set(code, "");
        m_lwVertices.clear();
    } else if (value == "VERTEX") {
        m_state = State::kVertex;
        Set(40, "-1");
        Set(41, "-1");
        Set(50, "");
        Set(42, "");
        Set(70, "");
    } else if (value == "ARC") {
        m_state = State::kArc;
    } else if (value == "CIRCLE") {
        m_state = State::kCircle;
    } else if (value == "TEXT") {
        m_state = State::kText;
    } else if (value == "BLOCK") {
        m_state = State::kBlock;
        for (int code : {2, 10, 20, 30})
            Set(code, "");
    } else if (value == "ENDBLK") {
        // FinishEntity has already run for the block's last entity, which therefore still went
        // into the block.
        m_inBlock = false;
        m_pCurrentBlock = nullptr;
        m_state = State::kNone;
    } else if (value == "INSERT") {
        m_state = State::kInsert;
        Set(2, "");
        // Scales and counts left out mean one copy at full size; the spacings and the rotation
        // below start at 0.
        for (int code : {41, 42, 43, 70, 71})
            Set(code, "1");
        for (int code : {44, 45, 50})
            Set(code, "0");
    } else if (value == "SECTION") {
        m_state = State::kSection;
        Set(2, "");
    } else {
        // The names that reach this branch gather no groups: the state stays kNone, so the next
        // FinishEntity has nothing to build.
        if (value == "ENDSEC")
            m_section.clear();
        else if (value == "SEQEND")
            m_polylineBelow = m_inMesh = false;
        else if (InEntitySection() && !IsStructural(value))
            Emit(sink, std::make_unique<CDxfSkippedRecord>(value.left(kMaxKindLength)));
        m_state = State::kNone;
    }
}
