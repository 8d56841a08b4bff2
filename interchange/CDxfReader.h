#pragma once

#include "interchange/CDxfBlock.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <vector>

class CDxfSink;

// Block name (exact, case-sensitive) to its definition.
using BlockTable = std::map<QByteArray, std::unique_ptr<CDxfBlock>>;

// The replay of block insertions: finds the blocks by name and keeps the blocks being
// replayed, so that a block that inserts itself, directly or through others, is refused
// instead of recursing; nesting and the number of entities replayed per file are bounded.
class CDxfReplay {
public:
    static constexpr int kMaxDepth = 16;
    static constexpr std::int64_t kMaxEntities = 2000000;

    explicit CDxfReplay(const BlockTable& blocks)
        : m_blocks(blocks)
    {
    }
    void Insert(CDxfSink& sink, const DxfInsert& insert, const DxfPlacement& placement);
    void Reset() { m_entities = 0; m_limitReported = false; }

private:
    // One more entity or array cell replayed; false (reported once) beyond the bound.
    bool Count(CDxfSink& sink);

    const BlockTable& m_blocks;
    std::vector<QByteArray> m_active; // the blocks being replayed, outermost first
    std::int64_t m_entities = 0;
    bool m_limitReported = false;
};

// Reads a DXF drawing in its text form: the group-code and value pairs in order, handing the
// entities it knows to a receiver. Each group code 1..127 keeps its last value until the file
// sets it again or an entity start resets it. Block definitions are kept and replayed at each
// insertion. Lines are read whole, with any line end.
class CDxfReader {
public:
    enum class Result { kRead, kNotOpened, kBinary };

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
        kUnits,
    };
    struct Layer {
        QByteArray lineType;
        std::int32_t colour = 0;
    };

    void Reset();
    void FinishEntity(CDxfSink& sink);
    void StartEntity(const QByteArray& value);
    // The record to the current block while one is defined, else replayed to the sink now.
    void Emit(CDxfSink& sink, std::unique_ptr<CDxfRecord> pRecord);
    DxfPoint Point(int xCode) const;
    double Real(int code) const;
    std::int32_t Int(int code) const;
    void Set(int code, const char* value) { m_groups[static_cast<std::size_t>(code)] = value; }

    std::array<QByteArray, 128> m_groups;
    State m_state = State::kNone;
    BlockTable m_blocks;
    QHash<QByteArray, Layer> m_layers;
    bool m_inBlock = false;
    CDxfBlock* m_pCurrentBlock = nullptr;
    std::vector<DxfPoint> m_lwVertices; // of the LWPOLYLINE being read
    CDxfReplay m_replay;
};
