#pragma once

#include "interchange/CDxfBlock.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDxfSink;
class CTextLineReader;

// Block name (exact, case-sensitive) to its definition.
using BlockTable = std::map<QByteArray, std::unique_ptr<CDxfBlock>>;

// The replay of block insertions: finds the blocks by name and keeps the blocks being
// replayed, so that a block that inserts itself, directly or through others, is refused
// instead of recursing; nesting and the number of entities replayed per file are bounded.
class CDxfReplay {
public:
    static constexpr int kMaxDepth = 16;
    static constexpr std::int64_t kMaxEntities = 2000000;

    explicit CDxfReplay(const BlockTable& blocks) : m_blocks(blocks) {}
    void Insert(CDxfSink& sink, const DxfInsert& insert, const DxfPlacement& placement);
    void Reset();
    // Reports each skipped kind of insertion once, with how often it was met.
    void Finish(CDxfSink& sink);

private:
    // Why insertions were skipped, by block name; each is reported once in Finish.
    struct Skips {
        std::int64_t selfInserts = 0;
        std::int64_t tooDeep = 0;
    };

    // One more entity or array cell replayed; false (reported once) beyond the bound.
    bool Count(CDxfSink& sink);

    const BlockTable& m_blocks;
    std::vector<QByteArray> m_active; // the blocks being replayed, outermost first
    std::int64_t m_entities = 0;
    bool m_limitReported = false;
    std::map<QByteArray, Skips> m_skips;
    std::int64_t m_coincidingCells = 0; // array cells of a zero spacing, placed once
};

// Reads a DXF drawing in its text form: the group-code and value pairs in order, handing the
// entities it knows to a receiver. Each group code 1..127 keeps its last value until the file
// sets it again or an entity start resets it. Block definitions are kept and replayed at each
// insertion. Lines are read whole, with any line end, up to the longest a text format may hold
// (CTextLineReader).
class CDxfReader {
public:
    // kLineTooLong: a line longer than any a DXF file holds (CTextLineReader) ended the
    // reading; TooLongLine() is its number.
    enum class Result { kRead, kNotOpened, kBinary, kLineTooLong };

    CDxfReader();
    ~CDxfReader();
    CDxfReader(const CDxfReader&) = delete;
    CDxfReader& operator=(const CDxfReader&) = delete;

    Result ReadDxfFile(const QString& path, CDxfSink& sink);
    // The same on the file's bytes.
    Result ReadDxfText(const QByteArray& text, CDxfSink& sink);
    // One step: a group code and its value.
    void ProcessDxfGroup(CDxfSink& sink, std::int32_t code, const QByteArray& value);
    // Empties the block and layer tables.
    void FreeDxfMaps();
    std::int32_t TooLongLine() const { return m_tooLongLine; }

private:
    enum class State {
        kNone,
        kLayer,
        kPoint,
        kLine,
        kPolyline,
        kLwPolyline,
        kVertex,
        kArc,
        kCircle,
        kText,
        kInsert,
        kBlock,
        kSection,
        kUnits,
    };
    struct Layer {
        QByteArray lineType;
        std::int32_t colour = 0;
    };

    void Reset();
    Result ReadLines(CTextLineReader& lines, CDxfSink& sink);
    void FinishEntity(CDxfSink& sink);
    void StartEntity(CDxfSink& sink, const QByteArray& value);
    // Whether the section being read holds entities (or the file has no sections).
    bool InEntitySection() const;
    // The record to the current block while one is defined, else replayed to the sink now.
    void Emit(CDxfSink& sink, std::unique_ptr<CDxfRecord> pRecord);
    DxfPoint Point(int xCode) const;
    // Whether the entity's extrusion direction (210, 220, 230) points down, so that its own
    // x axis runs to the left of the drawing's.
    bool SeenFromBelow() const;
    // A point in the entity's own coordinates in the drawing's, for an entity seen from below.
    static DxfPoint FromBelow(DxfPoint p, bool below)
    {
        if (below)
            p.x = -p.x;
        return p;
    }
    double Real(int code) const;
    std::int32_t Int(int code) const;
    void Set(int code, const char* value) { m_groups[static_cast<std::size_t>(code)] = value; }

    std::array<QByteArray, 128> m_groups;
    State m_state = State::kNone;
    BlockTable m_blocks;
    QHash<QByteArray, Layer> m_layers;
    bool m_inBlock = false;
    CDxfBlock* m_pCurrentBlock = nullptr;
    std::vector<DxfVertex> m_lwVertices; // of the LWPOLYLINE being read, as the file gives them
    // Whether the POLYLINE whose VERTEX entities follow is seen from below, and its default
    // start and end widths (40, 41).
    bool m_polylineBelow = false;
    std::array<double, 2> m_polylineWidths{};
    // Whether the VERTEX entities that follow belong to a mesh, which is not imported.
    bool m_inMesh = false;
    QByteArray m_section;    // the name of the SECTION being read
    QByteArray m_extrusionZ; // group 230 of the entity being read
    CDxfReplay m_replay;
    std::int32_t m_tooLongLine = 0;
};
