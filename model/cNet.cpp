#include "model/cNet.h"

#include "model/cPad.h"
#include "platform/CArchive.h"
#include "platform/CNumber.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

TAVO_IMPLEMENT_SERIAL(cNet, CObject, 1)

namespace {

// A connection text: int32 byte count, then the bytes (no terminator; 0 for an empty text).
void WriteText(CArchive& ar, const QString& text)
{
    ar << static_cast<std::int32_t>(text.size());
    ar.WriteLatin1(text);
}

QString ReadText(CArchive& ar)
{
    std::int32_t length = 0;
    ar >> length;
    if (length < 0)
        CArchive::ThrowError(CArchiveException::generic, "negative connection text length");
    return ar.ReadLatin1(static_cast<std::size_t>(length));
}

// Nets of up to this many pad entries look for repeats by comparing each entry with those
// before it, which beats a sort while the net is small.
constexpr std::size_t kInPlaceRepeatLimit = 32;

// Two int32 lengths at least per connection.
constexpr std::uint64_t kMinConnectionBytes = 8;
// An object reference takes a WORD at least; a map entry two one-byte string lengths.
constexpr std::size_t kMinReferenceBytes = 2;
constexpr std::size_t kMinMapEntryBytes = 2;

} // namespace

void cNet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name << GetConnectionCount();
        for (const Connection& c : m_connections) {
            WriteText(ar, c.componentId);
            WriteText(ar, c.pin);
        }
        ar.WriteCount(static_cast<std::uint32_t>(m_pads.size()));
        for (const cPad* pPad : m_pads)
            ar.WriteObject(pPad);
        ar.WriteCount(static_cast<std::uint32_t>(m_attributes.size()));
        for (const auto& [key, value] : m_attributes)
            ar << key << value;
        return;
    }

    std::int32_t count = 0;
    ar >> m_name >> count;
    if (count < 0)
        CArchive::ThrowError(CArchiveException::generic, "negative connection count");
    ar.CheckRemaining(static_cast<std::uint64_t>(count), kMinConnectionBytes);
    std::vector<Connection> connections(static_cast<std::size_t>(count));
    for (Connection& c : connections) {
        c.componentId = ReadText(ar);
        c.pin = ReadText(ar);
    }
    SetConnections(std::move(connections));

    // The pads belong to the board or to footprints; a pad first met here is claimed by its
    // owner later in the file.
    const std::uint32_t padCount = ar.ReadCount(kMinReferenceBytes);
    m_pads.clear();
    m_pads.reserve(padCount);
    for (std::uint32_t i = 0; i < padCount; ++i) {
        cPad* pPad = ar.ReadObjectT<cPad>();
        if (!pPad)
            CArchive::ThrowError(CArchiveException::badIndex, "empty pad entry in a net");
        m_pads.push_back(pPad);
    }

    const std::uint32_t attributeCount = ar.ReadCount(kMinMapEntryBytes);
    m_attributes.clear();
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        QString key, value;
        ar >> key >> value;
        SetAttribute(key, value);
    }
}

void cNet::AfterSerialize()
{
    // The first entry of each pad that names this net stays; repeats and pads of other nets
    // go. A small net looks for a repeat among the entries kept so far (an earlier entry of
    // the same pad that went names another net, as this one does); a large one sorts its
    // entries by pad and place rather than keeping a set of its pads.
    std::size_t kept = 0;
    if (m_pads.size() <= kInPlaceRepeatLimit) {
        for (cPad* pPad : m_pads) {
            const auto keptEnd = m_pads.begin() + static_cast<std::ptrdiff_t>(kept);
            if (pPad->GetNet() == this && std::find(m_pads.begin(), keptEnd, pPad) == keptEnd)
                m_pads[kept++] = pPad;
        }
        m_pads.resize(kept);
        return;
    }
    std::vector<std::pair<const cPad*, std::size_t>> byPad;
    byPad.reserve(m_pads.size());
    for (std::size_t i = 0; i < m_pads.size(); ++i)
        byPad.emplace_back(m_pads[i], i);
    std::sort(byPad.begin(), byPad.end(), [](const auto& a, const auto& b) {
        return std::less<const cPad*>()(a.first, b.first) ||
               (a.first == b.first && a.second < b.second);
    });
    std::vector<bool> repeated(m_pads.size(), false);
    for (std::size_t k = 1; k < byPad.size(); ++k)
        if (byPad[k].first == byPad[k - 1].first)
            repeated[byPad[k].second] = true;
    for (std::size_t i = 0; i < m_pads.size(); ++i)
        if (!repeated[i] && m_pads[i]->GetNet() == this)
            m_pads[kept++] = m_pads[i];
    m_pads.resize(kept);
}

std::int32_t cNet::FindConnection(const QString& componentId, const QString& pin) const
{
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
        const Connection& c = m_connections[i];
        if (c.componentId == componentId && c.pin == pin)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void cNet::GrowIfFull()
{
    if (GetConnectionCount() == m_capacity)
        m_capacity += kGrowBy;
}

void cNet::AddConnection(const QString& componentId, const QString& pin)
{
    GrowIfFull();
    m_connections.push_back({componentId, pin});
}

void cNet::InsertConnection(std::int32_t index, const QString& componentId, const QString& pin)
{
    GrowIfFull();
    index = std::clamp(index, 0, GetConnectionCount());
    m_connections.insert(m_connections.begin() + index, Connection{componentId, pin});
}

void cNet::SetConnection(std::int32_t index, const QString& componentId, const QString& pin)
{
    if (index >= 0 && index < GetConnectionCount())
        m_connections[static_cast<std::size_t>(index)] = {componentId, pin};
}

void cNet::RemoveConnection(std::int32_t index)
{
    if (index >= 0 && index < GetConnectionCount())
        m_connections.erase(m_connections.begin() + index);
}

void cNet::SetConnections(std::vector<Connection> connections)
{
    m_connections = std::move(connections);
    m_capacity = GetConnectionCount();
}

bool cNet::RemovePad(const cPad* pPad)
{
    const auto it = std::find(m_pads.begin(), m_pads.end(), pPad);
    if (it == m_pads.end())
        return false;
    m_pads.erase(it);
    return true;
}

bool cNet::ReplacePad(const cPad* pOld, cPad* pNew)
{
    const auto it = std::find(m_pads.begin(), m_pads.end(), pOld);
    if (it == m_pads.end())
        return false;
    *it = pNew;
    return true;
}

void cNet::InsertPad(std::int32_t index, cPad* pPad)
{
    const auto size = static_cast<std::int32_t>(m_pads.size());
    m_pads.insert(m_pads.begin() + std::clamp(index, 0, size), pPad);
}

std::int32_t cNet::FindPad(const cPad* pPad) const
{
    const auto it = std::find(m_pads.begin(), m_pads.end(), pPad);
    return it == m_pads.end() ? -1 : static_cast<std::int32_t>(it - m_pads.begin());
}

bool cNet::HasPad(const cPad* pPad) const
{
    return std::find(m_pads.begin(), m_pads.end(), pPad) != m_pads.end();
}

void cNet::ResetPads()
{
    for (cPad* pPad : m_pads) {
        if (cPCBObject* pFootprint = pPad->GetFootprint())
            pFootprint->Invalidate(nullptr);
        pPad->ResolveNets();
        pPad->SetGroup(nullptr);
    }
}

void cNet::SetAttribute(const QString& key, const QString& value)
{
    for (auto& [k, v] : m_attributes) {
        if (k == key) {
            v = value;
            return;
        }
    }
    m_attributes.emplace_back(key, value);
}

bool cNet::GetAttribute(const QString& key, QString& value) const
{
    for (const auto& [k, v] : m_attributes) {
        if (k == key) {
            value = v;
            return true;
        }
    }
    return false;
}

void cNet::RemoveAttribute(const QString& key)
{
    std::erase_if(m_attributes, [&](const auto& entry) { return entry.first == key; });
}

std::int32_t cNet::GetIntAttribute(const char* key, std::int32_t defaultValue) const
{
    QString text;
    if (!GetAttribute(QString::fromLatin1(key), text))
        return defaultValue;
    bool ok = false;
    const long value = ParseLongC(text.toLatin1(), &ok);
    if (!ok)
        return defaultValue;
    return static_cast<std::int32_t>(std::clamp<long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t cNet::GetClearance(std::int32_t defaultValue) const
{
    return GetIntAttribute(kClearanceKey, defaultValue);
}

std::int32_t cNet::GetConductorWidth(std::int32_t defaultValue) const
{
    return GetIntAttribute(kConductorKey, defaultValue);
}

std::int32_t cNet::GetViaSize(std::int32_t defaultValue) const
{
    return GetIntAttribute(kViaSizeKey, defaultValue);
}

std::int32_t cNet::GetViaHole(std::int32_t defaultValue) const
{
    return GetIntAttribute(kViaHoleKey, defaultValue);
}
