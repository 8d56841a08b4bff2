/*
 * Turns the keyword records of an Autotrax text board into board objects and hands them to a
 * document. ImportAutotraxFile looks for body start lines; ReadAutotraxBody then gathers free
 * objects, footprints and labels in one owning list and adds that list to the document when it is
 * not empty. Keywords choose the record readers, which scan integers, convert mils through
 * m_conversion and return null for a dropped record or for a track segment joined to an earlier
 * one. Virtual hooks let a derived reader replace the steps where its format differs. The merge
 * track pointer and the counters are shared state: the pointer owns nothing and must be reset
 * before its track can go away, and the counters feed the messages written at the end.
 */
#include "interchange/CAutotraxReader.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "model/cTrack.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// File layer 0..29 to board layer.
constexpr std::array<std::int32_t, 30> kLayerTable = {
    // file layers 0..9
    kLayerDrawing, kLayerTop, 5, 6, 7, 8, kLayerBottom, kLayerTopOverlay, kLayerBottomOverlay, 9,
    // 10..19
    10, kLayerDrawing, kLayerMechanical, kLayerAll, 11, 12, 13, 14, 15, 16,
    // 20..29
    17, 18, 19, 20, kLayerTopPasteMask, kLayerBottomPasteMask, kLayerDrawingBottom,
    kLayerKeepOutTop, kLayerKeepOutBottom, kLayerDimensioning};

// Start and end angle (degrees) of an arc by the low four bits of its quadrant number.
constexpr std::array<std::array<std::int32_t, 2>, 16> kQuadrants = {{{180, 90},
                                                                     {0, 90},
                                                                     {90, 180},
                                                                     {0, 180},
                                                                     {180, 270},
                                                                     {0, 270},
                                                                     {90, 270},
                                                                     {0, 270},
                                                                     {270, 360},
                                                                     {270, 90},
                                                                     {90, 180},
                                                                     {90, 180},
                                                                     {180, 360},
                                                                     {180, 90},
                                                                     {90, 180},
                                                                     {0, 360}}};

// The point of the circle at a multiple of 90 degrees.
CPoint CirclePoint(CPoint centre, std::int32_t r, std::int32_t degrees)
{
    // Degrees must be a non-negative multiple of 90. The modulo makes 360 the same point as 0:
    // centre (100, 100) with radius 50 gives (150, 100) for both, and 270 gives (100, 50). The
    // sums are made in 64 bits and clamped, so a far centre cannot overflow.
    switch ((degrees / 90) % 4) {
    case 1:
        return {centre.x, ClampToInt32(std::int64_t{centre.y} + r)};
    case 2:
        return {ClampToInt32(std::int64_t{centre.x} - r), centre.y};
    case 3:
        return {centre.x, ClampToInt32(std::int64_t{centre.y} - r)};
    default:
        return {ClampToInt32(std::int64_t{centre.x} + r), centre.y};
    }
}

bool IsBlank(const QByteArray& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

CAutotraxReader::CAutotraxReader(std::ostream& out) : m_out(out) {}

CAutotraxReader::~CAutotraxReader() = default;

std::int32_t CAutotraxReader::MapLayer(std::int32_t fileLayer)
{
    // The range is tested before the cast, because a negative number would become a huge index.
    if (fileLayer < 0 || fileLayer >= static_cast<std::int32_t>(kLayerTable.size()))
        return kLayerHoles;
    return kLayerTable[static_cast<std::size_t>(fileLayer)];
}

std::int32_t CAutotraxReader::FileLayerOf(std::int32_t boardLayer)
{
    // The lowest file layer wins where the table repeats a board layer: kLayerDrawing stands at 0
    // and 11, and 0 is returned.
    for (std::size_t i = 0; i < kLayerTable.size(); ++i) {
        if (kLayerTable[i] == boardLayer && static_cast<std::int32_t>(i) != kMultiLayer)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool CAutotraxReader::IsBodyStart(const QByteArray& line) const
{
    // A prefix test, so the version number after it is not looked at. The line is not trimmed
    // first: leading blanks prevent a match.
    return line.startsWith("PCB FILE");
}

// Walks the lines outside bodies and leaves each body to ReadAutotraxBody. The messages come after
// the loop, so they cover the whole file.
bool CAutotraxReader::ImportAutotraxFile(CTextLineReader& lines, CTavopcbDoc& doc)
{
    m_pMergeTrack = nullptr;
    bool result = false;
    std::int32_t netsNotRead = 0;
    QByteArray line;
    // Nets are counted in two places because the line that ends a body has already been consumed
    // by the body loop. With three nets after a body, the first is found through m_bodyEnd and the
    // other two by the test in this loop, which reports 3.
    while (lines.ReadLine(line)) {
        OnLineOutsideBody(line);
        if (line.trimmed() == "NETDEF") {
            ++netsNotRead;
            continue;
        }
        if (!IsBodyStart(line))
            continue;
        // Cleared because a body that runs to the end of the file sets no end line; a NETDEF left
        // from an earlier body would be counted again.
        m_bodyEnd.clear();
        SkipBodyHeader(lines);
        result = ReadAutotraxBody(lines, doc);
        if (m_bodyEnd == "NETDEF")
            ++netsNotRead;
    }
    if (m_droppedOnAllLayers > 0)
        m_out << m_droppedOnAllLayers
              << " tracks, arcs, fills or strings on layer 13 (all layers) were dropped.\n";
    if (netsNotRead > 0)
        m_out << netsNotRead << (netsNotRead == 1 ? " net was" : " nets were")
              << " not read (NETDEF sections are not imported).\n";
    if (m_negativePadSizes > 0)
        m_out << m_negativePadSizes
              << (m_negativePadSizes == 1
                      ? " pad with a negative size was read at its magnitude"
                      : " pads with negative sizes were read at their magnitudes")
              << ".\n";
    m_conversion.Report(m_out);
    return result;
}

// The keyword ends at the first space or tab: " FT 10 20" gives "FT" and "10 20". Without a
// separator the rest is empty, which tells DataLine to read the next line.
void CAutotraxReader::SplitKeyword(const QByteArray& line, QByteArray& keyword, QByteArray& rest)
{
    const QByteArray trimmed = line.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end] != ' ' && trimmed[end] != '\t')
        ++end;
    keyword = trimmed.left(end);
    rest = trimmed.mid(end).trimmed();
}

// For keyword and data lines only. Pad names, string texts and component headers are read with
// ReadLine directly, since a blank line there is a value.
bool CAutotraxReader::NextLine(CTextLineReader& lines, QByteArray& line)
{
    while (lines.ReadLine(line)) {
        if (!IsBlank(line))
            return true;
    }
    return false;
}

bool CAutotraxReader::DataLine(CTextLineReader& lines, const QByteArray& rest, QByteArray& data)
{
    if (!rest.isEmpty()) {
        data = rest;
        return true;
    }
    return NextLine(lines, data);
}

bool CAutotraxReader::ReadAutotraxBody(CTextLineReader& lines, CTavopcbDoc& doc)
{
    // Set before the first record, since the record readers convert positions through
    // m_conversion.
    m_conversion.SetOrigin(doc.GetOrigin());
    bool status = true;
    OwnedObjects list;
    QByteArray line, keyword, rest, data;
    // A null object does not end the loop: the record was dropped or its segment was merged. Only
    // a failed component or free pad clears status; later ones are then not read, but what is
    // already in the list still reaches the document.
    while (NextLine(lines, line)) {
        SplitKeyword(line, keyword, rest);
        std::unique_ptr<cPCBObject> pObject;
        if (IsPrimitive(keyword, 'F')) {
            pObject = ReadPrimitive(lines, keyword[1], rest);
        } else if (keyword == "FV") {
            // Vias and free pads leave the merge track alone, so a track may continue after them.
            if (DataLine(lines, rest, data))
                pObject = ReadAutotraxVia(data);
        } else if (keyword == "COMP" && rest.isEmpty()) {
            if (status)
                status = ReadAutotraxComponent(lines, list);
        } else if (keyword == "FP") {
            if (status)
                status = ReadAutotraxPad(lines, rest, list, nullptr);
        } else {
            // Any other keyword ends the body. Its line is kept because the caller cannot read it
            // again and needs to know whether it was a NETDEF.
            m_bodyEnd = line.trimmed();
            break;
        }
        if (pObject)
            list.push_back(std::move(pObject));
    }
    // The merge track belongs to the list from here on.
    m_pMergeTrack = nullptr;
    // With no objects the document is left as it was, apart from nothing being added, and the
    // import counts as failed.
    if (list.empty())
        return false;
    // Bounds and layer mask are taken before the list is handed to the document, while it still
    // surely holds the objects.
    const CRect bounds = CBoardImport::UnitedBounds(list);
    const std::uint32_t mask = CBoardImport::UsedLayerMask(list);
    doc.AddWithUndo(list);
    doc.SetEnabledLayers(mask);
    doc.SetBoardRect(bounds);
    doc.BuildComponentList();
    doc.Hint(UpdateHint::EnabledLayers);
    doc.Hint(UpdateHint::AddVisibleLayers, UpdateArg::Mask(mask & CBoardImport::kShownLayerMask));
    doc.Hint(UpdateHint::ZoomAll);
    // Can be false although objects were added, when a component or pad failed along the way.
    return status;
}

// The layer is written even when the result is false, so callers must test the result before they
// use it.
bool CAutotraxReader::ObjectLayer(std::int32_t fileLayer, std::int32_t& layer)
{
    layer = MapLayer(fileLayer);
    if (CBoardConversion::IsObjectLayer(layer))
        return true;
    ++m_droppedOnAllLayers;
    return false;
}

// Used by arcs, fills and tracks. Vias, pads, strings and component origins call MilPosition
// directly, so an override does not affect them.
bool CAutotraxReader::RecordPosition(double x, double y, CPoint& out)
{
    return m_conversion.MilPosition(x, y, out);
}

// The numbers are centre x and y, radius, quadrant number, width and layer. The layer is tested
// first, so a record on a dropped layer with a negative size is counted once, as a layer drop.
std::unique_ptr<cArc> CAutotraxReader::ReadAutotraxArc(const QByteArray& data)
{
    std::int32_t v[6];
    if (ScanInts(data, v, 6) != 6)
        return nullptr;
    std::int32_t layer = 0;
    if (!ObjectLayer(v[5], layer))
        return nullptr;
    // A negative radius or width would make an inverted box or a negative width.
    if (v[2] < 0 || v[4] < 0) {
        m_conversion.CountNegativeSize();
        return nullptr;
    }
    CPoint centre;
    std::int32_t r = 0, width = 0;
    if (!RecordPosition(v[0], v[1], centre) || !m_conversion.MilLength(v[2], r) ||
        !m_conversion.MilLength(v[4], width)) {
        Refused();
        return nullptr;
    }
    auto pArc = std::make_unique<cArc>();
    // The box encloses the full circle even for a partial arc: centre x 1000 and radius 200 give
    // 800 to 1200. The start and end points choose the part.
    pArc->SetBox(
        {ClampToInt32(std::int64_t{centre.x} - r), ClampToInt32(std::int64_t{centre.y} - r),
         ClampToInt32(std::int64_t{centre.x} + r), ClampToInt32(std::int64_t{centre.y} + r)});
    // The mask keeps the index within 0 to 15 for any number, negative ones included. Number 3
    // gives 0 to 180, from the right point to the left one; 9 gives 270 to 90, passing through 0;
    // 15 gives 0 to 360, where both points coincide.
    const auto& angles = kQuadrants[static_cast<std::size_t>(v[3] & 15)];
    pArc->SetStart(CirclePoint(centre, r, angles[0]));
    pArc->SetEnd(CirclePoint(centre, r, angles[1]));
    pArc->SetWidth(width);
    pArc->SetLayer(layer);
    return pArc;
}

// Two opposite corners in any order, then the layer. Corners (300, 100) and (100, 200) become 100
// to 300 by 100 to 200.
std::unique_ptr<cRect> CAutotraxReader::ReadAutotraxFill(const QByteArray& data)
{
    std::int32_t v[5];
    if (ScanInts(data, v, 5) != 5)
        return nullptr;
    std::int32_t layer = 0;
    if (!ObjectLayer(v[4], layer))
        return nullptr;
    // Normalised; the corners are the fill's own, as the programs that write the format
    // (pcb-rnd among them) read and write them.
    const double x1 = std::min(v[0], v[2]), x2 = std::max(v[0], v[2]);
    const double y1 = std::min(v[1], v[3]), y2 = std::max(v[1], v[3]);
    CPoint p1, p2;
    if (!RecordPosition(x1, y1, p1) || !RecordPosition(x2, y2, p2)) {
        Refused();
        return nullptr;
    }
    auto pFill = std::make_unique<cRect>();
    pFill->SetKind(cRect::kRectangle);
    pFill->SetBox({p1.x, p1.y, p2.x, p2.y});
    pFill->SetLayer(layer);
    return pFill;
}

// The numbers are centre x and y, diameter and hole. The record has no layer number, so
// ObjectLayer is not asked.
std::unique_ptr<cPad> CAutotraxReader::ReadAutotraxVia(const QByteArray& data)
{
    std::int32_t v[4];
    if (ScanInts(data, v, 4) != 4)
        return nullptr;
    if (v[2] < 0 || v[3] < 0) {
        m_conversion.CountNegativeSize();
        return nullptr;
    }
    // Halved as a double so that odd diameters keep their size: 25 at x 100 spans 87.5 to 112.5,
    // where integer halving would lose a mil.
    const double half = v[2] / 2.0;
    CPoint p1, p2;
    std::int32_t hole = 0;
    if (!m_conversion.MilPosition(v[0] - half, v[1] - half, p1) ||
        !m_conversion.MilPosition(v[0] + half, v[1] + half, p2) ||
        !m_conversion.MilLength(v[3], hole)) {
        Refused();
        return nullptr;
    }
    auto pVia = std::make_unique<cPad>();
    pVia->SetPadKind(cPad::kVia);
    pVia->SetShape(PadShape::kRound);
    pVia->SetBox({p1.x, p1.y, p2.x, p2.y});
    pVia->SetHoleSize(hole, hole);
    return pVia;
}

// Two end points, width and layer; a seventh number must be present but is not used. Null can mean
// a merged segment as well as a dropped one, so callers cannot take it as an error.
std::unique_ptr<cTrack> CAutotraxReader::ReadAutotraxTrack(const QByteArray& data)
{
    std::int32_t v[7];
    if (ScanInts(data, v, 7) != 7)
        return nullptr;
    std::int32_t layer = 0;
    if (!ObjectLayer(v[5], layer))
        return nullptr;
    if (v[4] < 0) {
        m_conversion.CountNegativeSize();
        return nullptr;
    }
    CPoint p1, p2;
    std::int32_t width = 0;
    if (!RecordPosition(v[0], v[1], p1) || !RecordPosition(v[2], v[3], p2) ||
        !m_conversion.MilLength(v[4], width)) {
        Refused();
        return nullptr;
    }
    // Only the latest track is tried, and width and layer must match after conversion. With a
    // track from (0, 0) to (100, 0), the segment (100, 0) to (100, 50) appends (100, 50), while
    // (50, 50) to (0, 0) puts (50, 50) in front. Touching an inner point does not merge.
    if (cTrack* pMerge = m_pMergeTrack;
        pMerge && pMerge->GetWidth() == width && pMerge->GetLayer() == layer) {
        const CPoint first = pMerge->PointAt(0);
        const CPoint last = pMerge->PointAt(pMerge->GetCount() - 1);
        bool merged = true;
        if (p1 == first)
            pMerge->InsertPoint(0, p2.x, p2.y);
        else if (p2 == first)
            pMerge->InsertPoint(0, p1.x, p1.y);
        else if (p1 == last)
            pMerge->AddPoint(p2, nullptr);
        else if (p2 == last)
            pMerge->AddPoint(p1, nullptr);
        else
            merged = false;
        if (merged) {
            // The track is already owned by the list or a footprint, so it is changed in place and
            // its bounds must follow the new point.
            pMerge->RecalcBounds(nullptr);
            return nullptr;
        }
    }
    auto pTrack = std::make_unique<cTrack>();
    pTrack->SetWidth(width);
    pTrack->SetLayer(layer);
    const CPoint points[2] = {p1, p2};
    pTrack->SetPoints(points);
    pTrack->RecalcBounds(nullptr);
    // The pointer stays valid when ownership moves to the caller and when the list grows, because
    // only the unique_ptr moves, not the track.
    m_pMergeTrack = pTrack.get();
    return pTrack;
}

// Only the data line may follow blank lines. Skipping a blank name line would take the next
// record's keyword as the pin name.
bool CAutotraxReader::ReadPadLines(CTextLineReader& lines, const QByteArray& rest, QByteArray& data,
                                   QByteArray& name)
{
    if (!DataLine(lines, rest, data))
        return false;
    // The name line may be empty: an unnamed pad.
    if (!lines.ReadLine(name))
        name.clear();
    name = name.trimmed();
    return true;
}

// The numbers are x, y, x size, y size, shape, hole, one unused, and layer. "175 4825 80 80 2 39 1
// 13" gives a rectangular through-hole pad, 135 to 215 by 4785 to 4865 mils, with a 39 mil hole.
bool CAutotraxReader::ReadAutotraxPad(CTextLineReader& lines, const QByteArray& rest,
                                      OwnedObjects& list, cFootPrint* pOwner)
{
    QByteArray data, name;
    if (!ReadPadLines(lines, rest, data, name))
        return false;
    std::int32_t v[8];
    if (ScanInts(data, v, 8) != 8)
        return false;
    // A negative hole drops the pad but returns true, as does a value beyond the limits: the
    // record's lines were consumed, so reading can go on with the next one.
    if (v[5] < 0) {
        m_conversion.CountNegativeSize();
        return true;
    }
    // Writers give a pad's sizes with either sign (pcb-rnd writes its surface-mount pads as
    // "0 -10" and "-24 0"); the pad is as large as their magnitudes, as those writers read it.
    const double xSizeMils = std::abs(double(v[2])), ySizeMils = std::abs(double(v[3]));
    if (v[2] < 0 || v[3] < 0)
        ++m_negativePadSizes;
    const double halfX = xSizeMils / 2.0, halfY = ySizeMils / 2.0, halfHole = v[5] / 2.0;
    CPoint p1, p2, h1, h2;
    std::int32_t hole = 0, xSize = 0;
    if (!m_conversion.MilPosition(v[0] - halfX, v[1] - halfY, p1) ||
        !m_conversion.MilPosition(v[0] + halfX, v[1] + halfY, p2) ||
        !m_conversion.MilPosition(v[0] - halfHole, v[1] - halfHole, h1) ||
        !m_conversion.MilPosition(v[0] + halfHole, v[1] + halfHole, h2) ||
        !m_conversion.MilLength(v[5], hole) || !m_conversion.MilLength(xSizeMils, xSize)) {
        Refused();
        return true;
    }
    auto pPad = std::make_unique<cPad>();
    pPad->SetFootprint(pOwner);
    pPad->SetBox({p1.x, p1.y, p2.x, p2.y});
    pPad->SetPinName(QString::fromLatin1(name));
    // Shape numbers other than 2 and 3 give a round pad.
    pPad->SetShape(v[4] == 2   ? PadShape::kRectangular
                   : v[4] == 3 ? PadShape::kOctagonal
                               : PadShape::kRound);
    std::unique_ptr<cPad> pHole;
    // Compares the file's layer number, not the mapped one, because 13 has its own meaning for
    // pads.
    if (v[7] == kMultiLayer) {
        pPad->SetPadKind(cPad::kThroughHole);
        // A through-hole pad must have a hole: when the file gives 0, half the x size is used, so
        // a 60 mil pad gets 30 mils.
        const std::int32_t h = hole != 0 ? hole : xSize / 2;
        pPad->SetHoleSize(h, h);
    } else {
        pPad->SetPadKind(cPad::kSurfaceMount);
        pPad->SetLayer(MapLayer(v[7]));
        // A surface-mount pad lies on one layer, so its hole becomes a second, round, hole-only
        // object with the same pin name and centre.
        if (hole > 0) {
            pHole = std::make_unique<cPad>();
            pHole->SetPadKind(cPad::kHoleOnly);
            pHole->SetShape(PadShape::kRound);
            pHole->SetPinName(pPad->GetPinName());
            pHole->SetHoleSize(hole, hole);
            pHole->SetBox({h1.x, h1.y, h2.x, h2.y});
        }
    }
    list.push_back(std::move(pPad));
    if (pHole)
        list.push_back(std::move(pHole));
    return true;
}

// Unlike a pad's name, the text is not trimmed, so its leading and trailing spaces reach the
// string.
bool CAutotraxReader::StringLines(CTextLineReader& lines, const QByteArray& rest, QByteArray& data,
                                  QByteArray& text)
{
    if (!DataLine(lines, rest, data))
        return false;
    // The text line may be empty: an empty string.
    if (!lines.ReadLine(text))
        text.clear();
    return true;
}

bool CAutotraxReader::IsPrimitive(const QByteArray& keyword, char first)
{
    // The length is tested first, so the two index reads are always in range.
    return keyword.size() == 2 && keyword[0] == first &&
           (keyword[1] == 'A' || keyword[1] == 'F' || keyword[1] == 'T' || keyword[1] == 'S');
}

std::unique_ptr<cPCBObject> CAutotraxReader::ReadPrimitive(CTextLineReader& lines, char kind,
                                                           const QByteArray& rest)
{
    // Strings go first because they take two lines and go through a virtual reader; the other
    // kinds need one data line. The kind must have passed IsPrimitive, since whatever is not S, A
    // or F is read as a track.
    if (kind == 'S')
        return ReadStringRecord(lines, rest);
    QByteArray data;
    if (!DataLine(lines, rest, data))
        return nullptr;
    if (kind == 'A')
        return ReadAutotraxArc(data);
    if (kind == 'F')
        return ReadAutotraxFill(data);
    return ReadAutotraxTrack(data);
}

std::unique_ptr<cText> CAutotraxReader::ReadStringRecord(CTextLineReader& lines,
                                                         const QByteArray& rest)
{
    QByteArray data, text;
    if (!StringLines(lines, rest, data, text))
        return nullptr;
    return ReadAutotraxString(data, text);
}

// The numbers are x, y, height, orientation, pen width and layer. Also makes component labels,
// whose text comes from other header lines.
std::unique_ptr<cText> CAutotraxReader::ReadAutotraxString(const QByteArray& data,
                                                           const QByteArray& text)
{
    std::int32_t v[6];
    if (ScanInts(data, v, 6) != 6)
        return nullptr;
    std::int32_t layer = 0;
    if (!ObjectLayer(v[5], layer))
        return nullptr;
    if (v[2] < 0 || v[4] < 0) {
        m_conversion.CountNegativeSize();
        return nullptr;
    }
    CPoint position;
    std::int32_t pen = 0, height = 0;
    // The converted height serves only as a limit check; MakeString gets the height through
    // FromDisplayUnits.
    if (!m_conversion.MilPosition(v[0], v[1], position) || !m_conversion.MilLength(v[4], pen) ||
        !m_conversion.MilLength(v[2], height)) {
        Refused();
        return nullptr;
    }
    // The low three bits give the rotation in steps of 900, and values above 3 count as none.
    // Orientation 18 has 2 in the low bits, so 1800, and bit 16 set, so the flag is true.
    const std::int32_t turn = v[3] & 7;
    std::unique_ptr<cText> pText = CBoardImport::MakeString(
        text, layer, FromDisplayUnits(v[2], kUnitsMil), pen, (v[3] & 16) != 0,
        turn >= 1 && turn <= 3 ? turn * 900 : 0, position);
    // Tested on the finished text because its extent depends on the characters and height: a
    // position within the limits can still start a text that runs beyond them.
    if (!CBoardConversion::WithinObjectLimits(pText->GetBoundingRect())) {
        Refused();
        return nullptr;
    }
    return pText;
}

// Six lines in fixed order: id, name, description, the description label's numbers, the id label's
// numbers, and placement. False only when the file ends within them.
bool CAutotraxReader::ReadComponentHeader(CTextLineReader& lines, cFootPrint& footprint,
                                          OwnedObjects& list)
{
    QByteArray header[6];
    // Read without skipping blanks, as an empty description must still hold its place or the later
    // lines would shift.
    for (QByteArray& line : header) {
        if (!lines.ReadLine(line))
            return false;
    }
    const QByteArray id = header[0].trimmed();
    footprint.SetId(QString::fromLatin1(id));
    footprint.SetName(QString::fromLatin1(header[1].trimmed()));
    const QByteArray description = header[2].trimmed();
    footprint.SetDescription(QString::fromLatin1(description));
    cText* labels[2] = {nullptr, nullptr};
    const int slots[2] = {cFootPrint::kLabelDescription, cFootPrint::kLabelId};
    const QByteArray* texts[2] = {&description, &id};
    for (int i = 0; i < 2; ++i) {
        if (texts[i]->isEmpty())
            continue;
        if (std::unique_ptr<cText> pLabel = ReadAutotraxString(header[3 + i], *texts[i])) {
            // The list owns the label, while the footprint and this array only point to it.
            labels[i] = pLabel.get();
            footprint.SetLabel(slots[i], labels[i]);
            list.push_back(std::move(pLabel));
        }
    }
    std::int32_t v[5];
    // A short placement line does not fail the component: it keeps its labels, and the placement
    // settings below are not made.
    if (ScanInts(header[5], v, 5) != 5)
        return true;
    CPoint origin;
    if (m_conversion.MilPosition(v[0], v[1], origin))
        footprint.SetOrigin(origin);
    footprint.SetLayer(kLayerTop);
    // 2 hides a label: it is not made.
    const int hidden[2] = {v[3], v[2]};
    // The two flags are stored in the opposite order to the labels. Placement "1000 2000 2 1 2"
    // hides the id label, keeps the description label and locks the footprint.
    for (int i = 0; i < 2; ++i) {
        if (hidden[i] != 2 || !labels[i])
            continue;
        // The link is cleared before the label is destroyed, so the footprint never points to a
        // deleted text.
        footprint.SetLabel(slots[i], nullptr);
        std::erase_if(list, [&](const auto& p) { return p.get() == labels[i]; });
    }
    if (v[4] == 2)
        footprint.SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    return true;
}

// Labels enter the list while the header is read, ahead of the footprint itself, which is added
// only once it proves complete.
bool CAutotraxReader::ReadAutotraxComponent(CTextLineReader& lines, OwnedObjects& list)
{
    m_pMergeTrack = nullptr;
    auto pFootprint = std::make_unique<cFootPrint>();
    bool whole = ReadComponentHeader(lines, *pFootprint, list);
    bool ended = false;
    QByteArray line, keyword, rest;
    OwnedObjects pads;
    // Unknown keywords are passed over here, unlike in the body loop, where they end the body.
    while (whole && NextLine(lines, line)) {
        SplitKeyword(line, keyword, rest);
        std::unique_ptr<cPCBObject> pChild;
        if (keyword == "ENDCOMP") {
            ended = true;
            break;
        }
        if (IsPrimitive(keyword, 'C')) {
            pChild = ReadPrimitive(lines, keyword[1], rest);
        } else if (keyword == "CP") {
            // Cleared for each pad, because the previous pointers were moved into the footprint
            // and are null. The reader's result is ignored, so a bad pad costs only itself, not
            // the component.
            pads.clear();
            ReadAutotraxPad(lines, rest, pads, pFootprint.get());
            for (auto& pPad : pads)
                pFootprint->AddChild(std::move(pPad));
        }
        if (pChild)
            pFootprint->AddChild(std::move(pChild));
    }
    // Also needed when the component is dropped: its tracks are destroyed with the footprint, and
    // the next free track would otherwise be compared with a deleted one.
    m_pMergeTrack = nullptr;
    if (ended && !pFootprint->GetChildren().empty()) {
        // Bounds are computed once all records are in, since a child track can still grow by
        // merging after it was added.
        pFootprint->RecalcBounds();
        list.push_back(std::move(pFootprint));
        return true;
    }
    // Its labels are in the list already: they stay as free texts, linked to nothing.
    for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
        pFootprint->SetLabel(slot, nullptr);
    return false;
}
