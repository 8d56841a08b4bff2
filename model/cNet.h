#pragma once

#include "platform/CObject.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class cPad;

// A net of the board: its name, the (component ID, pin) connections it should make, the pads
// now attached to it and attributes that override design rules for it. The document owns its
// nets; the pads are not owned (each pad points back through its own net link).
class cNet : public CObject {
    TAVO_DECLARE_SERIAL(cNet)

public:
    // Flag bits; flags are not stored.
    static constexpr std::int32_t kRebuild = 0x1;      // connectivity of the net to be rebuilt
    static constexpr std::int32_t kShowUnrouted = 0x2; // unrouted connections are shown

    // The connection array grows by this many entries when full.
    static constexpr std::int32_t kGrowBy = 10;

    // Attribute keys; values are decimal micrometres.
    static constexpr const char* kClearanceKey = "Clearance";
    static constexpr const char* kConductorKey = "Conductor";
    static constexpr const char* kViaSizeKey = "Via Size";
    static constexpr const char* kViaHoleKey = "Via Hole";

    struct Connection {
        QString componentId;
        QString pin;
        friend bool operator==(const Connection&, const Connection&) = default;
    };

    cNet() = default;
    explicit cNet(const QString& name) : m_name(name) {}

    // Name, connections, pad references, attribute map.
    void Serialize(CArchive& ar) override;
    // After a load: pads listed more than once, or listed while they do not name this net,
    // leave the list, so the list holds exactly the pads whose net link leads here.
    void AfterSerialize();

    std::int32_t m_flags = kShowUnrouted;
    QString m_name;

    // Connections, in order. Comparisons are exact (case-sensitive bytes).
    std::int32_t GetConnectionCount() const
    {
        return static_cast<std::int32_t>(m_connections.size());
    }
    std::int32_t GetConnectionCapacity() const { return m_capacity; }
    const Connection& GetConnection(std::int32_t index) const { return m_connections[index]; }
    // Index of the first connection equal to the pair, or -1.
    std::int32_t FindConnection(const QString& componentId, const QString& pin) const;
    void AddConnection(const QString& componentId, const QString& pin);
    void InsertConnection(std::int32_t index, const QString& componentId, const QString& pin);
    void SetConnection(std::int32_t index, const QString& componentId, const QString& pin);
    void RemoveConnection(std::int32_t index);
    // Readers hand over a whole array at once: the capacity becomes its size.
    void SetConnections(std::vector<Connection> connections);

    // Pads attached to the net, in order; not owned.
    const std::vector<cPad*>& GetPads() const { return m_pads; }
    void AddPad(cPad* pPad) { m_pads.push_back(pPad); }
    // At the index (clamped to the list), so that an undone removal gives the old order back.
    void InsertPad(std::int32_t index, cPad* pPad);
    // Index of the first entry of the pad, or -1.
    std::int32_t FindPad(const cPad* pPad) const;
    // Removes the first entry of the pad; false when it is not listed.
    bool RemovePad(const cPad* pPad);
    // Puts the replacement in the old pad's place; false when the old one is not listed.
    bool ReplacePad(const cPad* pOld, cPad* pNew);
    bool HasPad(const cPad* pPad) const;
    // Every attached pad's footprint is redrawn, the pad resolves its net again and leaves its
    // connectivity group (after the net changed).
    void ResetPads();

    // Attributes, in the order they were set or read.
    void SetAttribute(const QString& key, const QString& value);
    // False when the key is absent (value untouched).
    bool GetAttribute(const QString& key, QString& value) const;
    void RemoveAttribute(const QString& key);
    const std::vector<std::pair<QString, QString>>& GetAttributes() const { return m_attributes; }
    // The override in micrometres when the attribute is present and reads as a number ("%d"),
    // else the default; -1 as the default tells that there is no override.
    std::int32_t GetClearance(std::int32_t defaultValue) const;
    std::int32_t GetConductorWidth(std::int32_t defaultValue) const;
    std::int32_t GetViaSize(std::int32_t defaultValue) const;
    std::int32_t GetViaHole(std::int32_t defaultValue) const;

private:
    std::vector<Connection> m_connections;
    std::int32_t m_capacity = 0; // entries allocated, grown in steps of kGrowBy
    std::vector<cPad*> m_pads;
    std::vector<std::pair<QString, QString>> m_attributes;

    void GrowIfFull();
    std::int32_t GetIntAttribute(const char* key, std::int32_t defaultValue) const;
};
