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

} // namespace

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
    out.widthScale = widthScale * sx;
    out.rotation = rotation + degrees;
    return out;
}

void CDxfInsertRecord::Replay(CDxfSink& sink, const DxfPlacement& placement,
                              CDxfReplay& replay) const
{
    replay.Insert(sink, m_insert, placement);
}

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

void CDxfReplay::Insert(CDxfSink& sink, const DxfInsert& insert, const DxfPlacement& placement)
{
    const auto it = m_blocks.find(insert.name);
    if (it == m_blocks.end())
        return;
    const std::string name = insert.name.toStdString();
    if (std::find(m_active.begin(), m_active.end(), insert.name) != m_active.end()) {
        sink.OnMessage("Error : block \"" + name + "\" inserts itself; the insertion is skipped.\n");
        return;
    }
    if (static_cast<int>(m_active.size()) >= kMaxDepth) {
        sink.OnMessage("Error : block \"" + name + "\" is nested more than " +
                       std::to_string(kMaxDepth) + " deep; the insertion is skipped.\n");
        return;
    }
    const CDxfBlock* pBlock = it->second.get();
    m_active.push_back(insert.name);
    const double r = insert.rotation * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    const std::int32_t columns = std::max(insert.columns, 1);
    const std::int32_t rows = std::max(insert.rows, 1);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            // The array's spacings run along the turned block axes.
            const double dx = column * insert.columnSpacing, dy = row * insert.rowSpacing;
            const DxfPlacement cell =
                placement.Then(insert.point.x + cs * dx - sn * dy, insert.point.y + sn * dx + cs * dy,
                               insert.rotation, insert.xScale, insert.yScale);
            // Each cell counts, so an array of an empty block is bounded too.
            if (!Count(sink)) {
                m_active.pop_back();
                return;
            }
            for (const auto& pRecord : pBlock->Records()) {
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
    m_pCurrentBlock = nullptr;
    m_blocks.clear();
    m_layers.clear();
}

void CDxfReader::Reset()
{
    m_inBlock = false;
    m_pCurrentBlock = nullptr;
    m_state = State::kNone;
    for (QByteArray& value : m_groups)
        value.clear();
    m_lwVertices.clear();
    m_replay.Reset();
}

CDxfReader::Result CDxfReader::ReadDxfFile(const QString& path, CDxfSink& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FreeDxfMaps();
        return Result::kNotOpened;
    }
    return ReadDxfText(file.readAll(), sink);
}

CDxfReader::Result CDxfReader::ReadDxfText(const QByteArray& text, CDxfSink& sink)
{
    if (text.startsWith(kBinarySignature)) {
        FreeDxfMaps();
        return Result::kBinary;
    }
    Reset();
    CTextLineReader lines(text);
    QByteArray codeLine, value;
    while (lines.ReadLine(codeLine) && lines.ReadLine(value))
        ProcessDxfGroup(sink, LeadingInt(codeLine), value);
    FreeDxfMaps();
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

DxfPoint CDxfReader::Point(int xCode) const
{
    return {Real(xCode), Real(xCode + 10), Real(xCode + 20)};
}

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
    if (m_state == State::kLwPolyline && (code == 10 || code == 20)) {
        // Each 10 starts the next vertex of a light-weight polyline; its 20 follows.
        if (code == 10)
            m_lwVertices.push_back({LeadingDouble(value), 0.0, 0.0});
        else if (!m_lwVertices.empty())
            m_lwVertices.back().y = LeadingDouble(value);
        return;
    }
    if (code >= 1 && code <= 127 && code != 9) {
        m_groups[static_cast<std::size_t>(code)] = value;
        return;
    }
    if (code != 0 && code != 9)
        return;
    FinishEntity(sink);
    if (code == 9) {
        m_state = value == "$INSUNITS" ? State::kUnits : State::kNone;
        return;
    }
    StartEntity(value);
}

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
    case State::kPolyline:
        Emit(sink, std::make_unique<CDxfPolylineRecord>(Int(70), Real(40), Real(41), Real(39)));
        break;
    case State::kLwPolyline:
        // Constant width 43 for both ends; then the vertices as a polyline's.
        Emit(sink, std::make_unique<CDxfPolylineRecord>(Int(70), Real(43), Real(43), Real(39)));
        for (const DxfPoint& p : m_lwVertices)
            Emit(sink, std::make_unique<CDxfVertexRecord>(p));
        m_lwVertices.clear();
        break;
    case State::kVertex:
        Emit(sink, std::make_unique<CDxfVertexRecord>(Point(10)));
        break;
    case State::kArc:
        Emit(sink, std::make_unique<CDxfArcRecord>(Point(10), Real(40), Real(50), Real(51)));
        break;
    case State::kCircle:
        Emit(sink, std::make_unique<CDxfCircleRecord>(Point(10), Real(40)));
        break;
    case State::kInsert: {
        DxfInsert insert;
        insert.name = m_groups[2];
        insert.attributes = Int(66);
        insert.point = Point(10);
        insert.xScale = Real(41);
        insert.yScale = Real(42);
        insert.rotation = Real(50);
        insert.columns = Int(70);
        insert.rows = Int(71);
        insert.columnSpacing = Real(44);
        insert.rowSpacing = Real(45);
        if (m_inBlock) {
            if (m_pCurrentBlock)
                m_pCurrentBlock->Add(std::make_unique<CDxfInsertRecord>(std::move(insert)));
        } else {
            m_replay.Insert(sink, insert, DxfPlacement{});
        }
        break;
    }
    case State::kBlock:
        m_inBlock = true;
        if (m_blocks.count(m_groups[2]) != 0) {
            // A second definition of a name is dropped; the first one stays.
            m_pCurrentBlock = nullptr;
        } else {
            auto pBlock = std::make_unique<CDxfBlock>();
            m_pCurrentBlock = pBlock.get();
            m_blocks.emplace(m_groups[2], std::move(pBlock));
        }
        break;
    case State::kUnits:
        sink.OnUnits(Int(kInsUnitsCode));
        break;
    case State::kText:
    case State::kNone:
        break;
    }
    m_state = State::kNone;
}

void CDxfReader::StartEntity(const QByteArray& value)
{
    if (value == "LAYER") {
        m_state = State::kLayer;
    } else if (value == "POINT") {
        m_state = State::kPoint;
        Set(50, "");
    } else if (value == "LINE") {
        m_state = State::kLine;
    } else if (value == "POLYLINE" || value == "LWPOLYLINE") {
        m_state = value == "POLYLINE" ? State::kPolyline : State::kLwPolyline;
        for (int code : {39, 40, 41, 43, 70, 71, 73, 74})
            Set(code, "");
        m_lwVertices.clear();
    } else if (value == "VERTEX") {
        m_state = State::kVertex;
        Set(40, "-1");
        Set(41, "-1");
        Set(50, "");
    } else if (value == "ARC") {
        m_state = State::kArc;
    } else if (value == "CIRCLE") {
        m_state = State::kCircle;
    } else if (value == "TEXT") {
        m_state = State::kText;
    } else if (value == "BLOCK") {
        m_state = State::kBlock;
        Set(2, "");
    } else if (value == "ENDBLK") {
        m_inBlock = false;
        m_pCurrentBlock = nullptr;
        m_state = State::kNone;
    } else if (value == "INSERT") {
        m_state = State::kInsert;
        Set(2, "");
        for (int code : {41, 42, 43, 70, 71})
            Set(code, "1");
        for (int code : {44, 45, 50})
            Set(code, "0");
    } else {
        m_state = State::kNone;
    }
}
