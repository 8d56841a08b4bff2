// Reading the Boardwright classes: their stored layouts and the limits on what they hold.
#include "interchange/BoardwrightObjects.h"

#include <cmath>

namespace boardwright {

namespace {

// A text's smallest form: its one-byte length.
constexpr std::uint64_t kMinTextBytes = 1;
// An object reference's smallest form: one tag WORD.
constexpr std::uint64_t kMinReferenceBytes = 2;
// Ten bytes: two floats and the pad reference.
constexpr std::uint64_t kNodeBytes = 4 + 4 + kMinReferenceBytes;

[[noreturn]] void Fail(const char* what)
{
    CArchive::ThrowError(CArchiveException::generic, what);
}

// Reads a bounded count: beyond the limit, or more items than the bytes that remain can
// hold, fails before anything is allocated.
std::uint32_t ReadBounded(CArchive& ar, std::uint32_t count, std::uint32_t limit,
                          std::uint64_t minItemBytes)
{
    // The limit caps what a valid file may ask for, and CheckRemaining catches a count the file is
    // too short for: 30000 nodes need at least 300,000 more bytes. Callers reserve memory only
    // after both.
    if (count > limit)
        Fail("count beyond the format's limit");
    ar.CheckRemaining(count, minItemBytes);
    return count;
}

// Also called with the result unused, to step over a stored WORD.
std::uint16_t ReadWord(CArchive& ar)
{
    std::uint16_t w = 0;
    ar >> w;
    return w;
}

std::uint32_t ReadDword(CArchive& ar)
{
    std::uint32_t d = 0;
    ar >> d;
    return d;
}

void Skip(CArchive& ar, std::uint64_t bytes)
{
    // Checked before the buffer is allocated, so a wrong length fails instead of asking for
    // memory.
    ar.CheckRemaining(bytes, 1);
    QByteArray scratch(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    ar.Read(scratch.data(), static_cast<std::size_t>(bytes));
}

// One entry of the grid plane's skipped list: a wide pair after 0xFFFF, else a byte pair.
void SkipStringPair(CArchive& ar)
{
    // The first WORD is either the marker or already the byte length of the first string. After
    // the marker come two strings, each with its own count of two-byte characters, hence the
    // doubling. Either form takes at least 4 bytes, the minimum CGridPlane::Serialize passes.
    const std::uint16_t first = ReadWord(ar);
    if (first == 0xFFFF) {
        Skip(ar, 2ull * ReadWord(ar));
        Skip(ar, 2ull * ReadWord(ar));
    } else {
        Skip(ar, first);
        Skip(ar, ReadWord(ar));
    }
}

// The pointers are not owned by the list. Null entries are kept, unlike in ReadOwnedList, so users
// of such a list must test for them.
template <class T> std::vector<T*> ReadReferenceList(CArchive& ar)
{
    const std::uint32_t n = ar.ReadCount(kMinReferenceBytes);
    std::vector<T*> list;
    list.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        list.push_back(ar.ReadObjectT<T>());
    return list;
}

} // namespace

CClassTable& BoardwrightClasses()
{
    // Built on the first call, so the table exists for a registration that runs during static
    // initialisation, whatever the order.
    static CClassTable table;
    return table;
}

// Each entry gives the class, its base, the schema number and the table. CRuler alone has schema
// 0; the others have 1.
TAVO_IMPLEMENT_SERIAL_IN(CFPoint, CObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CFRect, CObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CDrawObject, CObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CRectangle, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CArc, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CPad, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CSquarePad, CPad, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(COctPad, CPad, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CSMTPad, CPad, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CDILPad, CPad, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CTrackPin, CPad, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CRuler, CDrawObject, 0, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CTextBox, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CIDBox, CTextBox, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CComponent, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CTrackNode, CFPoint, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CTrack, CDrawObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CPolygon, CTrack, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CCopperFill, CPolygon, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CPolyGrid, CPolygon, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CGridPlane, CPolyGrid, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CNetConnection, CObject, 1, BoardwrightClasses())
TAVO_IMPLEMENT_SERIAL_IN(CNet, CObject, 1, BoardwrightClasses())

std::int32_t ToMicrons(float v)
{
    // Halves round upward for negative values too: 0.125 gives 13 and -0.125 gives -12. Double
    // keeps single micrometres exact where a float product would lose them, and at kMaxLength the
    // result is 1,000,000,000, inside the 32-bit range.
    return static_cast<std::int32_t>(std::floor(static_cast<double>(v) * 100.0 + 0.5));
}

float ReadLength(CArchive& ar)
{
    float v = 0;
    ar >> v;
    // NaN compares false with any limit, so the range test alone would let it through. Exactly
    // kMaxLength is accepted.
    if (!std::isfinite(v) || std::fabs(static_cast<double>(v)) > kMaxLength)
        Fail("length out of range");
    return v;
}

FontRecord ReadFont16(CArchive& ar)
{
    FontRecord font;
    // Read as signed 16-bit values, so that negative heights and angles stay negative when
    // widened.
    std::int16_t w[5] = {};
    for (std::int16_t& v : w)
        ar >> v;
    font.lfHeight = w[0];
    font.lfWidth = w[1];
    font.lfEscapement = w[2];
    font.lfOrientation = w[3];
    font.lfWeight = w[4];
    // This array is in stored order; changing it would put the bytes into the wrong fields.
    std::uint8_t* bytes[8] = {&font.lfItalic,  &font.lfUnderline,     &font.lfStrikeOut,
                              &font.lfCharSet, &font.lfOutPrecision,  &font.lfClipPrecision,
                              &font.lfQuality, &font.lfPitchAndFamily};
    for (std::uint8_t* p : bytes)
        ar >> *p;
    ar.Read(font.lfFaceName, FontRecord::kFaceSize);
    return font;
}

void CFPoint::Serialize(CArchive& ar)
{
    x = ReadLength(ar);
    y = ReadLength(ar);
}

CPoint CFPoint::ToPoint() const
{
    return {ToMicrons(x), ToMicrons(y)};
}

void CFRect::Serialize(CArchive& ar)
{
    left = ReadLength(ar);
    top = ReadLength(ar);
    bottom = ReadLength(ar);
    right = ReadLength(ar);
}

// The common start of every drawn object, 26 bytes: four floats, two floats and a WORD. Bounds and
// origin are read in place, without an object tag, and derived classes must call this before
// reading their own fields.
void CDrawObject::Serialize(CArchive& ar)
{
    m_bounds.Serialize(ar);
    m_origin.Serialize(ar);
    m_layer = ReadWord(ar);
    m_selected = false;
}

void CRectangle::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    m_width = ReadLength(ar);
}

void CArc::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    m_start.Serialize(ar);
    m_end.Serialize(ar);
    m_width = ReadLength(ar);
}

// Kept apart from CPad::Serialize so that CTrackPin can read the list without the four fields that
// follow it in other pads.
void CPad::SerializeTrackList(CArchive& ar)
{
    m_tracks = ReadReferenceList<CTrack>(ar);
}

void CPad::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    SerializeTrackList(ar);
    m_plating = ReadLength(ar);
    m_hole = ReadLength(ar);
    m_layerMask = ReadWord(ar);
    m_plane = ReadWord(ar);
}

// Skips CPad::Serialize on purpose: plating, hole, layer mask and plane are not stored for this
// class and keep their zero defaults.
void CTrackPin::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    SerializeTrackList(ar);
}

void CRuler::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    m_end.Serialize(ar);
    m_font = ReadFont16(ar);
    m_style = ReadWord(ar);
    m_offset = ReadLength(ar);
}

void CTextBox::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    m_font = ReadFont16(ar);
    m_mirror = ReadWord(ar);
    ar >> m_text;
}

// Gives a plain CTextBox even when called on a CIDBox, so the copy has no link to a component. The
// selection is not copied.
std::unique_ptr<CTextBox> CTextBox::CopyAsText() const
{
    auto p = std::make_unique<CTextBox>();
    p->m_bounds = m_bounds;
    p->m_origin = m_origin;
    p->m_layer = m_layer;
    p->m_font = m_font;
    p->m_mirror = m_mirror;
    p->m_text = m_text;
    return p;
}

void CComponent::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    // A child may itself be a component, so this can call back into this method for each level of
    // nesting.
    m_children = ReadOwnedList<CDrawObject>(ar);
    m_description.Serialize(ar);
    // The labels are members read in place, so the link to their owner is set here and not by the
    // archive. It holds the component's address, so the component must not be moved in memory.
    m_description.m_pComponent = this;
    m_id.Serialize(ar);
    m_id.m_pComponent = this;

    // An entry takes at least 5 bytes, a DWORD and the length byte of its name. The number is
    // stored before the name, the reverse of the pair in m_pins.
    const std::uint32_t pins = ReadBounded(ar, ReadWord(ar), kMaxPins, 4 + kMinTextBytes);
    m_pins.reserve(pins);
    for (std::uint32_t i = 0; i < pins; ++i) {
        const std::uint32_t number = ReadDword(ar);
        QByteArray name;
        ar >> name;
        m_pins.emplace_back(std::move(name), number);
    }
    const std::uint32_t attributes =
        ReadBounded(ar, ReadWord(ar), kMaxAttributes, 2 * kMinTextBytes);
    m_attributes.reserve(attributes);
    for (std::uint32_t i = 0; i < attributes; ++i) {
        QByteArray name;
        QByteArray value;
        ar >> name >> value;
        m_attributes.emplace_back(std::move(name), std::move(value));
    }
    // The value is dropped, but it must be read to reach the flags that follow.
    ReadWord(ar);
    m_showDescription = ReadWord(ar);
    m_showId = ReadWord(ar);
    m_prefix = ReadDword(ar);
}

// Reaches nested components through their own override, down to the innermost level.
void CComponent::SetSelected(bool selected)
{
    CDrawObject::SetSelected(selected);
    m_description.SetSelected(selected);
    m_id.SetSelected(selected);
    for (const auto& pChild : m_children)
        pChild->SetSelected(selected);
}

QByteArray CComponent::PrefixText() const
{
    QByteArray text;
    // The low byte is the first character and a zero byte ends the text: 0x4349 gives "IC" and
    // 0x0052 gives "R".
    for (int shift : {0, 8}) {
        const char c = static_cast<char>((m_prefix >> shift) & 0xFF);
        if (c == 0)
            break;
        text.append(c);
    }
    return text;
}

void CTrackNode::Serialize(CArchive& ar)
{
    CFPoint::Serialize(ar);
    m_pPad = ar.ReadObjectT<CPad>();
}

CPoint CTrackNode::ToPoint() const
{
    // A node on a pad takes the pad's origin, so the track end meets the pad exactly even if the
    // stored position differs.
    return m_pPad ? m_pPad->OriginPoint() : CFPoint::ToPoint();
}

void CTrack::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    m_pins = ReadReferenceList<CPad>(ar);
    m_width = ReadLength(ar);
    ReadWord(ar);
    // The count is checked before resize, which creates all the nodes at once; they are then read
    // in place, without tags of their own.
    const std::uint32_t nodes = ReadBounded(ar, ReadWord(ar), kMaxNodes, kNodeBytes);
    m_nodes.resize(nodes);
    for (CTrackNode& node : m_nodes)
        node.Serialize(ar);
}

// Selection passes from a track to its pads. CPad does not pass it back to its tracks, so this
// cannot loop.
void CTrack::SetSelected(bool selected)
{
    CDrawObject::SetSelected(selected);
    for (CPad* pPin : m_pins)
        if (pPin)
            pPin->SetSelected(selected);
}

void CCopperFill::Serialize(CArchive& ar)
{
    CPolygon::Serialize(ar);
    m_clearance = ReadLength(ar);
}

void CPolyGrid::Serialize(CArchive& ar)
{
    CPolygon::Serialize(ar);
    for (float& v : m_grid)
        v = ReadLength(ar);
}

// The fields after the net name are not kept, but all must be read so that the archive stands at
// the next object.
void CGridPlane::Serialize(CArchive& ar)
{
    CPolyGrid::Serialize(ar);
    m_clearance = ReadLength(ar);
    ar >> m_netName;
    ReadWord(ar);
    // The inner read takes the length, at most 1,048,576 bytes, before Skip passes over the data
    // itself.
    Skip(ar, ReadBounded(ar, ReadDword(ar), kMaxSkippedBytes, 1));
    const std::uint32_t pairs = ReadBounded(ar, ReadWord(ar), kMaxSkippedStrings, 4);
    for (std::uint32_t i = 0; i < pairs; ++i)
        SkipStringPair(ar);
}

void CNetConnection::Serialize(CArchive& ar)
{
    ar >> m_component;
    m_pinNumber = ReadWord(ar);
    ar >> m_pinName;
}

// A null connection fails the load, so m_connections holds no empty entries.
void CNet::Serialize(CArchive& ar)
{
    ar >> m_name;
    m_connections = ReadOwnedList<CNetConnection>(ar);
}

} // namespace boardwright
