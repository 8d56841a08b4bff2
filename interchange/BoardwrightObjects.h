#pragma once

#include "model/BoardCoord.h"
#include "model/FontRecord.h"
#include "model/PadShape.h"
#include "platform/CArchive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class cPCBObject;
class cPad;

// The object classes of Boardwright designs (.pcw) and libraries (.lbf), under the names and
// schema numbers those files carry. They live in a class table of their own
// (BoardwrightClasses()), which only the Boardwright readers give their archives, so a board
// file cannot create them and a Boardwright file cannot create a board class. The system
// reads these files only; nothing writes them.
//
// Lengths are floats in tenths of a millimetre; every float is checked when it is read
// (finite, within kMaxLength), so conversions never cast a wild value into a coordinate.
namespace boardwright {

CClassTable& BoardwrightClasses();

// Stored layer index -> layer of this system; indexes from kLayerCount on have no entry.
constexpr int kLayerCount = 18;
constexpr std::int32_t kLayerMap[kLayerCount] = {3,  21, 1,  5,  6, 7,  8, 9,  10,
                                                 11, 12, 23, 24, 2, 22, 4, 30, 31};

// Read limits; a file beyond them fails to load.
constexpr std::uint32_t kMaxPins = 4096;
constexpr std::uint32_t kMaxAttributes = 256;
constexpr std::uint32_t kMaxNodes = 32768;
constexpr std::uint32_t kMaxSkippedBytes = 0x100000;
constexpr std::uint32_t kMaxSkippedStrings = 32768;
// The largest length a file may hold, in tenths of a millimetre (1 km): sums of two stay in
// the board's 32-bit micrometre range.
constexpr double kMaxLength = 1.0e7;
// Components nest only this deep (the file's reader refuses deeper nesting).
constexpr int kMaxNesting = 16;

// floor(v * 100 + 0.5) in double precision: tenths of a millimetre to micrometres.
std::int32_t ToMicrons(float v);
// Reads a float and fails the load (generic archive error) when it is NaN, infinite or
// beyond kMaxLength.
float ReadLength(CArchive& ar);

// What conversions produce: the board objects (the caller owns them) and the number of
// objects skipped because their stored layer has no map entry.
struct ConvertedObjects {
    std::vector<std::unique_ptr<cPCBObject>> objects;
    int skippedLayers = 0;
};

class CFPoint : public CObject {
    TAVO_DECLARE_SERIAL(CFPoint)
public:
    float x = 0;
    float y = 0;
    void Serialize(CArchive& ar) override;
    virtual CPoint ToPoint() const;
};

class CFRect : public CObject {
    TAVO_DECLARE_SERIAL(CFRect)
public:
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    // Stored as left, top, bottom, right.
    void Serialize(CArchive& ar) override;
};

class CDrawObject : public CObject {
    TAVO_DECLARE_SERIAL(CDrawObject)
public:
    CFRect m_bounds; // relative to the origin
    CFPoint m_origin;
    std::uint16_t m_layer = 0; // stored index
    bool m_selected = false;   // not stored; loading clears it

    void Serialize(CArchive& ar) override;
    virtual void SetSelected(bool selected) { m_selected = selected; }
    // Appends the board objects this object stands for; ConvertTo of CDrawObject adds none.
    virtual void ConvertTo(ConvertedObjects& out);
    // ConvertTo, unless the stored layer has no map entry: then nothing and a count.
    void Convert(ConvertedObjects& out);

    std::int32_t MappedLayer() const { return kLayerMap[m_layer]; }
    CPoint OriginPoint() const { return m_origin.ToPoint(); }
    // The bounds x 100 moved by the origin, as stored (not normalised).
    CRect BoardRect() const;
};

class CRectangle : public CDrawObject {
    TAVO_DECLARE_SERIAL(CRectangle)
public:
    float m_width = 0; // negative: filled
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

class CArc : public CDrawObject {
    TAVO_DECLARE_SERIAL(CArc)
public:
    CFPoint m_start; // relative to the origin
    CFPoint m_end;
    float m_width = 0; // negative: filled
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

class CTrack;

class CPad : public CDrawObject {
    TAVO_DECLARE_SERIAL(CPad)
public:
    std::vector<CTrack*> m_tracks; // attached tracks; not owned, not converted
    float m_plating = 0;
    float m_hole = 0;
    std::uint16_t m_layerMask = 0;
    std::uint16_t m_plane = 0;

    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;

protected:
    // The pads of this pad: shape as given; surfaceMountAlways for CSMTPad.
    void ConvertPads(ConvertedObjects& out, PadShape shape, bool surfaceMountAlways) const;
    std::unique_ptr<cPad> MakePad() const;
    void SerializeTrackList(CArchive& ar);
};

class CSquarePad : public CPad {
    TAVO_DECLARE_SERIAL(CSquarePad)
public:
    void ConvertTo(ConvertedObjects& out) override;
};

class COctPad : public CPad {
    TAVO_DECLARE_SERIAL(COctPad)
public:
    void ConvertTo(ConvertedObjects& out) override;
};

class CSMTPad : public CPad {
    TAVO_DECLARE_SERIAL(CSMTPad)
public:
    void ConvertTo(ConvertedObjects& out) override;
};

class CDILPad : public CPad {
    TAVO_DECLARE_SERIAL(CDILPad)
};

class CTrackPin : public CPad {
    TAVO_DECLARE_SERIAL(CTrackPin)
public:
    // The CDrawObject fields and the track list only.
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

// The 50-byte 16-bit font record, held widened.
FontRecord ReadFont16(CArchive& ar);

class CRuler : public CDrawObject {
    TAVO_DECLARE_SERIAL(CRuler)
public:
    CFPoint m_end; // not moved by the origin
    FontRecord m_font;
    std::uint16_t m_style = 0;
    float m_offset = 0;
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

class CTextBox : public CDrawObject {
    TAVO_DECLARE_SERIAL(CTextBox)
public:
    FontRecord m_font;
    std::uint16_t m_mirror = 0;
    QByteArray m_text;
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
    // A plain text box with the same fields.
    std::unique_ptr<CTextBox> CopyAsText() const;
};

class CComponent;

class CIDBox : public CTextBox {
    TAVO_DECLARE_SERIAL(CIDBox)
public:
    CComponent* m_pComponent = nullptr; // not stored
};

class CComponent : public CDrawObject {
    TAVO_DECLARE_SERIAL(CComponent)
public:
    std::vector<std::unique_ptr<CDrawObject>> m_children;
    CIDBox m_description;                                     // stored inline
    CIDBox m_id;                                              // stored inline
    std::vector<std::pair<QByteArray, std::uint32_t>> m_pins; // pin name -> pin number
    std::vector<std::pair<QByteArray, QByteArray>> m_attributes;
    std::uint16_t m_showDescription = 0;
    std::uint16_t m_showId = 0;
    std::uint32_t m_prefix = 0; // two characters in the low bytes

    void Serialize(CArchive& ar) override;
    void SetSelected(bool selected) override;
    void ConvertTo(ConvertedObjects& out) override;
    // Moves the children of nested components into this one (innermost first), with copies
    // of their shown labels, after the component's own children; nested components are
    // deleted. A component met twice, or one nested deeper than kMaxNesting, gives nothing
    // more.
    void FlattenChildren();
    QByteArray PrefixText() const;

private:
    void FlattenInto(std::vector<std::unique_ptr<CDrawObject>>& out,
                     std::vector<const CComponent*>& visited, int depth);
    // The pin name of the pad with running number n.
    QString PinName(int n) const;
};

class CTrackNode : public CFPoint {
    TAVO_DECLARE_SERIAL(CTrackNode)
public:
    CPad* m_pPad = nullptr; // not owned; null when the node sits on no pad
    void Serialize(CArchive& ar) override;
    CPoint ToPoint() const override;
};

class CTrack : public CDrawObject {
    TAVO_DECLARE_SERIAL(CTrack)
public:
    std::vector<CPad*> m_pins; // not owned
    float m_width = 0;
    std::vector<CTrackNode> m_nodes;

    void Serialize(CArchive& ar) override;
    void SetSelected(bool selected) override;
    void ConvertTo(ConvertedObjects& out) override;

protected:
    std::vector<CPoint> NodePoints() const;
};

class CPolygon : public CTrack {
    TAVO_DECLARE_SERIAL(CPolygon)
public:
    void ConvertTo(ConvertedObjects& out) override;
};

class CCopperFill : public CPolygon {
    TAVO_DECLARE_SERIAL(CCopperFill)
public:
    float m_clearance = 0;
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

class CPolyGrid : public CPolygon {
    TAVO_DECLARE_SERIAL(CPolyGrid)
public:
    float m_grid[3] = {0, 0, 0}; // not converted
    void Serialize(CArchive& ar) override;
};

class CGridPlane : public CPolyGrid {
    TAVO_DECLARE_SERIAL(CGridPlane)
public:
    float m_clearance = 0;
    QByteArray m_netName;
    void Serialize(CArchive& ar) override;
    void ConvertTo(ConvertedObjects& out) override;
};

class CNetConnection : public CObject {
    TAVO_DECLARE_SERIAL(CNetConnection)
public:
    QByteArray m_component;
    std::uint16_t m_pinNumber = 0;
    QByteArray m_pinName;
    void Serialize(CArchive& ar) override;
};

class CNet : public CObject {
    TAVO_DECLARE_SERIAL(CNet)
public:
    QByteArray m_name;
    std::vector<std::unique_ptr<CNetConnection>> m_connections;
    void Serialize(CArchive& ar) override;
};

// Reads an object list whose elements the reader owns, each of class T (or derived); a null
// element or one of another class fails the load.
template <class T> std::vector<std::unique_ptr<T>> ReadOwnedList(CArchive& ar)
{
    const std::uint32_t n = ar.ReadCount(2);
    std::vector<std::unique_ptr<T>> list;
    list.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto p = ar.ReadOwnedObjectT<T>();
        if (!p)
            CArchive::ThrowError(CArchiveException::badIndex, "empty list element");
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace boardwright
