/*
 * Turns a board file of text records, or of binary records that follow a "yy" line, into document
 * objects. Parse hands each record to a reader that picks out its fields; pads, texts, arcs and
 * tracks of both forms then meet in the same Make methods, which check and convert the values and
 * pass the object to Place. Footprints and nets come into being when their number is first
 * mentioned, so records may refer to a component listed later. Nothing is added to the document
 * until Finish, which has to run last because it resolves those numbers.
 */
#include "interchange/CTangoReader.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"

#include <array>
#include <cmath>

namespace {

// Record layer 0..29 to board layer.
constexpr std::array<std::int32_t, 30> kLayerTable = {
    // record layers 0..9
    kLayerTop, kLayerBottom, 5, 6, 7, 8, 9, 10, kLayerTopOverlay, kLayerBottomOverlay,
    // 10..19
    kLayerTopSolderMask, kLayerBottomSolderMask, kLayerMechanical, 14, kLayerDrawing,
    kLayerMechanical, 16, 15, kLayerDimensioning, 17,
    // 20..29
    18, 19, 20, kLayerTopPasteMask, kLayerBottomPasteMask, kLayerDrawingBottom, kLayerKeepOutTop,
    kLayerKeepOutBottom, kLayerDrawing, kLayerAll};

// Radians in one degree, for the cos and sin calls on the records' angles.
constexpr double kDegrees = 0.017453292;

// Fields of a text record: a double-quoted string (quotes removed) or a run of non-white
// characters.
std::vector<QByteArray> Tokens(const QByteArray& text)
{
    // Callers address tokens by place, so a quoted empty string still yields an empty token and
    // the later fields keep their places. The text "U 1" 5, with its quotes, gives the two tokens
    // U 1 and 5.
    std::vector<QByteArray> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        if (text[i] == '"') {
            const qsizetype end = text.indexOf('"', i + 1);
            // Without a closing quote the token runs to the end of the text, and the scan ends
            // there.
            const qsizetype stop = end < 0 ? n : end;
            tokens.push_back(text.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != ' ' && text[i] != '\t')
                ++i;
            tokens.push_back(text.mid(start, i - start));
        }
    }
    return tokens;
}

// The tokens at the given 1-based places as integers.
bool IntTokens(const std::vector<QByteArray>& tokens, std::initializer_list<int> places,
               std::int32_t* values)
{
    // Values are stored in the order of the places, not at them: places {2, 3, 5, 6} fill
    // values[0] to values[3]. On failure the values before the bad one are already written, so
    // callers must not use the array after false.
    for (int place : places) {
        if (place > static_cast<int>(tokens.size()) ||
            !ParseInt(tokens[static_cast<std::size_t>(place - 1)], *values++))
            return false;
    }
    return true;
}

} // namespace

// Checked little-endian reads of the binary records: a read past the end fails and leaves the
// reader failed, so a truncated record ends the section cleanly.
class CTangoReader::CBinary {
public:
    // Keeps a reference to the bytes, not a copy, so the array must outlive the reader;
    // ParseBinary holds it in a local for that reason.
    CBinary(const QByteArray& data, qsizetype pos) : m_data(data), m_pos(pos) {}
    bool AtEnd() const { return m_pos >= m_data.size(); }
    qsizetype Position() const { return m_pos; }
    bool Byte(std::uint8_t& v)
    {
        if (m_pos + 1 > m_data.size())
            return false;
        v = static_cast<std::uint8_t>(m_data[m_pos++]);
        return true;
    }
    bool Word(std::int16_t& v)
    {
        std::uint16_t u = 0;
        if (!UWord(u))
            return false;
        // Same 16 bits read as signed: 0xFFFF becomes -1.
        v = static_cast<std::int16_t>(u);
        return true;
    }
    bool UWord(std::uint16_t& v)
    {
        if (m_pos + 2 > m_data.size())
            return false;
        // Low byte first: 0x34 0x12 gives 0x1234. Each byte is made unsigned before widening,
        // since a signed char of 0x80 or more would otherwise spread its sign into the high byte.
        v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_data[m_pos]) |
                                       (static_cast<std::uint8_t>(m_data[m_pos + 1]) << 8));
        m_pos += 2;
        return true;
    }
    // A WORD length, then that many bytes; a zero byte among them ends the text.
    bool String(QByteArray& text)
    {
        std::uint16_t length = 0;
        if (!UWord(length) || m_pos + length > m_data.size())
            return false;
        text = m_data.mid(m_pos, length);
        m_pos += length;
        // The position has already moved past the full length, so cutting the text at a zero byte
        // does not shift the field that follows.
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        return true;
    }
    // A fixed block of n bytes.
    bool Block(QByteArrayView& block, qsizetype n)
    {
        if (m_pos + n > m_data.size())
            return false;
        // The block is a view into the file's bytes and lasts only as long as they do.
        block = QByteArrayView(m_data.constData() + m_pos, n);
        m_pos += n;
        return true;
    }
    static std::uint8_t ByteAt(QByteArrayView b, qsizetype i)
    {
        // The offset is not checked here: callers must stay below the size they asked Block for,
        // and a two-byte read needs offset + 1 inside it too.
        return static_cast<std::uint8_t>(b[i]);
    }
    static std::uint16_t UWordAt(QByteArrayView b, qsizetype i)
    {
        return static_cast<std::uint16_t>(ByteAt(b, i) | (ByteAt(b, i + 1) << 8));
    }
    static std::int16_t WordAt(QByteArrayView b, qsizetype i)
    {
        return static_cast<std::int16_t>(UWordAt(b, i));
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos;
};

CTangoReader::CTangoReader(std::ostream& out) : m_out(out) {}

CTangoReader::~CTangoReader() = default;

// Record layer 0 gives the top layer and 29 kLayerAll. A number outside the table gives
// kLayerHoles instead of reading past its end; ObjectLayer then decides whether the result can
// carry objects.
std::int32_t CTangoReader::MapLayer(std::int32_t recordLayer)
{
    if (recordLayer < 0 || recordLayer >= static_cast<std::int32_t>(kLayerTable.size()))
        return kLayerHoles;
    return kLayerTable[static_cast<std::size_t>(recordLayer)];
}

// Counting goes on after the limit so that Finish can tell the remainder: with 130 problems, 100
// are shown and 30 reported as not shown.
void CTangoReader::Problem(const std::string& text)
{
    // The output window keeps 800 lines: the first problems are shown, the rest counted.
    if (++m_problems <= 100)
        m_out << text;
}

// Reads the file record by record and keeps going after a bad text record, so one error costs that
// record and a false result, not the rest of the board. Finish runs in either case, and the
// document receives whatever could be read.
bool CTangoReader::Parse(CTextLineReader& lines, CTavopcbDoc& doc)
{
    // Has to precede the first record, since positions are converted as they are read.
    m_conversion.SetOrigin(doc.GetOrigin());
    bool result = true;
    QByteArray line;
    while (lines.ReadLine(line)) {
        qsizetype start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        const QByteArray trimmed = line.mid(start);
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;
        if (trimmed.startsWith("yy")) {
            if (!ParseBinary(lines))
                result = false;
            // The binary records run to the end of the file.
            break;
        }
        bool ok = true;
        bool known = true;
        // Keywords carry their trailing blank, which is left out of the rest and also keeps "NET "
        // from matching a "NETFILE " line.
        const auto rest = [&](const char* keyword) {
            return trimmed.mid(qsizetype(std::strlen(keyword)));
        };
        if (trimmed.startsWith("COMP "))
            ok = ReadComp(rest("COMP "));
        else if (trimmed.startsWith("PAD "))
            ok = ReadPad(rest("PAD "));
        else if (trimmed.startsWith("VIA "))
            ok = ReadVia(rest("VIA "));
        else if (trimmed.startsWith("NET "))
            ok = ReadNet(rest("NET "));
        else if (trimmed.startsWith("LINE "))
            ok = ReadTrack(rest("LINE "));
        else if (trimmed.startsWith("TR "))
            ok = ReadTrack(rest("TR "));
        else if (trimmed.startsWith("STR "))
            ok = ReadStr(rest("STR "), false);
        else if (trimmed.startsWith("TEXT "))
            ok = ReadStr(rest("TEXT "), true);
        else if (trimmed.startsWith("POLY "))
            ok = ReadPoly(lines, rest("POLY "));
        else if (trimmed.startsWith("ARC "))
            ok = ReadArc(rest("ARC "));
        else
            known = trimmed.startsWith("BOARD ") || trimmed.startsWith("NETFILE ") ||
                    trimmed.startsWith("VERSION ");
        // BOARD, NETFILE and VERSION lines are accepted unread; any other unknown keyword counts
        // as an error, just like a record whose reader returned false.
        if (!ok || !known) {
            Problem("Error reading line " + std::to_string(lines.LineNumber()) + " : " +
                    trimmed.toStdString() + "\n");
            result = false;
        }
    }
    Finish(doc);
    return result;
}

// Finds the footprint of a component number or creates an empty one, so a pad may come before its
// COMP record. m_objects owns the footprint and m_components only points to it; the pointer stays
// good while m_objects grows, because the footprint itself does not move.
cFootPrint& CTangoReader::Footprint(std::uint32_t number)
{
    if (const auto it = m_components.find(number); it != m_components.end())
        return *it->second;
    auto pFootprint = std::make_unique<cFootPrint>();
    cFootPrint& footprint = *pFootprint;
    m_objects.push_back(std::move(pFootprint));
    m_components.emplace(number, &footprint);
    return footprint;
}

// Component 0 means the object belongs to the board itself; any other number makes it a child of
// that footprint, which is created if need be.
void CTangoReader::Place(std::unique_ptr<cPCBObject> pObject, std::uint32_t component)
{
    if (component == 0)
        m_objects.push_back(std::move(pObject));
    else
        Footprint(component).AddChild(std::move(pObject));
}

CTangoReader::Net& CTangoReader::NetByNumber(std::int32_t number)
{
    // The index offered is the one a new net would get. If the number is known, emplace changes
    // nothing and the stored index is used, so a net mentioned by a pad and later by its NET
    // record is one entry.
    const auto [it, added] = m_netIndex.emplace(number, m_nets.size());
    if (added)
        m_nets.push_back({});
    return m_nets[it->second];
}

// False means the object is to be left out, not that the record is malformed. Callers therefore do
// not treat it as a read error; the count is reported by Finish.
bool CTangoReader::ObjectLayer(std::int32_t recordLayer, std::int32_t& layer)
{
    layer = MapLayer(recordLayer);
    if (CBoardConversion::IsObjectLayer(layer))
        return true;
    ++m_droppedOnAllLayers;
    return false;
}

bool CTangoReader::ReadComp(const QByteArray& rest)
{
    const std::vector<QByteArray> tokens = Tokens(rest);
    std::int32_t v[8];
    // All 13 tokens must be there, and the sixth to thirteenth must be integers, though only three
    // of those are used: v[0] and v[1] are the origin and v[6], the twelfth token, is the
    // component number.
    if (tokens.size() < 13 || !IntTokens(tokens, {6, 7, 8, 9, 10, 11, 12, 13}, v) || v[6] < 0)
        return false;
    cFootPrint& footprint = Footprint(static_cast<std::uint32_t>(v[6]));
    // Sets components with a record of their own apart from numbers that other records merely
    // mention; MatchBinaryKeys depends on the difference.
    m_recorded.insert(static_cast<std::uint32_t>(v[6]));
    footprint.SetId(QString::fromLatin1(tokens[0]));
    footprint.SetDescription(QString::fromLatin1(tokens[2]));
    footprint.SetName(QString::fromLatin1(tokens[3]));
    CPoint origin;
    // An origin that cannot be converted leaves the footprint's own origin alone, and the record
    // still counts as read.
    if (m_conversion.MilPosition(v[0], v[1], origin))
        footprint.SetOrigin(origin);
    return true;
}

// Builds a pad from its centre and sizes in mils, for text and binary pads and vias alike. It
// returns true even when the values are refused: those pads are counted in m_conversion, so that a
// readable record with unusable values does not end the binary section.
bool CTangoReader::MakePad(double x, double y, double xSize, double ySize, std::int32_t kind,
                           PadShape shape, double hole, std::int32_t layer, const QString& pin,
                           std::uint32_t component, bool holeOnlyPad)
{
    CPoint p1, p2, h1, h2;
    std::int32_t h = 0, xs = 0;
    // A negative size or hole would make an inverted pad box or a negative hole.
    if (xSize < 0 || ySize < 0 || hole < 0) {
        m_conversion.CountNegativeSize();
        return true;
    }
    // The corners are converted, not the centre: x 100 with x size 60 gives edges at 70 and 130
    // mils. Everything is converted before a pad is made, so a value out of range leaves no
    // half-built object.
    if (!m_conversion.MilPosition(x - xSize / 2, y - ySize / 2, p1) ||
        !m_conversion.MilPosition(x + xSize / 2, y + ySize / 2, p2) ||
        !m_conversion.MilPosition(x - hole / 2, y - hole / 2, h1) ||
        !m_conversion.MilPosition(x + hole / 2, y + hole / 2, h2) ||
        !m_conversion.MilLength(hole, h) || !m_conversion.MilLength(xSize, xs)) {
        m_conversion.CountRefusedRecord();
        return true;
    }
    auto pPad = std::make_unique<cPad>();
    pPad->SetPadKind(kind);
    pPad->SetShape(shape);
    pPad->SetBox({p1.x, p1.y, p2.x, p2.y});
    pPad->SetPinName(pin);
    if (kind == cPad::kSurfaceMount) {
        pPad->SetLayer(layer);
    } else if (kind == cPad::kVia) {
        // A via record's hole stands as given.
        pPad->SetHoleSize(h, h);
    } else if (kind != cPad::kHoleOnly || !holeOnlyPad) {
        // A pad without a hole size gets half its x size, so 60 mils wide means a 30 mil hole.
        // Binary hole-only pads skip this branch and get no hole size set; the text form's MH pads
        // go through it.
        const std::int32_t size = h != 0 ? h : xs / 2;
        pPad->SetHoleSize(size, size);
    }
    std::unique_ptr<cPad> pHole;
    // A surface-mount pad is given no hole size above, so a hole in its record becomes a second,
    // round, hole-only pad with the same pin name and centre, placed in the same component.
    if (kind == cPad::kSurfaceMount && h > 0) {
        pHole = std::make_unique<cPad>();
        pHole->SetPadKind(cPad::kHoleOnly);
        pHole->SetShape(PadShape::kRound);
        pHole->SetPinName(pin);
        pHole->SetHoleSize(h, h);
        pHole->SetBox({h1.x, h1.y, h2.x, h2.y});
    }
    Place(std::move(pPad), component);
    if (pHole)
        Place(std::move(pHole), component);
    return true;
}

// Reads the fifth token as the layer code and the first as the shape. A layer code other than AL,
// TL or BL fails the record, while an unknown shape code simply leaves the pad round. MH replaces
// the kind chosen by the layer code.
bool CTangoReader::ReadPad(const QByteArray& rest)
{
    const std::vector<QByteArray> tokens = Tokens(rest);
    std::int32_t v[8];
    if (tokens.size() < 12 || !IntTokens(tokens, {2, 3, 4, 8, 9, 10, 11, 12}, v))
        return false;
    const QByteArray& code = tokens[4];
    std::int32_t kind = cPad::kSurfaceMount, layer = kLayerTop;
    if (code == "AL")
        kind = cPad::kThroughHole;
    else if (code == "BL")
        layer = kLayerBottom;
    else if (code != "TL") {
        Problem("Error : pad layer code \"" + code.toStdString() + "\" is not AL, TL or BL.\n");
        return false;
    }
    const QByteArray& shapeCode = tokens[0];
    PadShape shape = PadShape::kRound;
    if (shapeCode == "MH")
        kind = cPad::kHoleOnly;
    else if (shapeCode == "SQ" || shapeCode == "RR")
        shape = PadShape::kRectangular;
    else if (shapeCode == "TG")
        shape = PadShape::kOctagonal;
    // v: x size, y size, hole, x, y, net number, component number, one not used.
    const std::int32_t component = v[6];
    const QString pin = QString::fromLatin1(tokens[6]);
    // The connection keeps the component's number because its ID may not have been read yet;
    // Finish looks it up. Net numbers of 0 or less, and pads without a component, make no
    // connection.
    if (v[5] > 0 && component >= 1)
        NetByNumber(v[5]).connections.push_back({static_cast<std::uint32_t>(component), pin});
    // A component number below 1 is passed as 0, which puts the pad on the board itself.
    return MakePad(v[3], v[4], v[0], v[1], kind, shape, v[2], layer, pin,
                   component >= 1 ? static_cast<std::uint32_t>(component) : 0, false);
}

bool CTangoReader::ReadVia(const QByteArray& rest)
{
    const std::vector<QByteArray> tokens = Tokens(rest);
    std::int32_t v[4];
    if (tokens.size() < 8 || !IntTokens(tokens, {2, 3, 5, 6}, v))
        return false;
    // One size serves for both axes, as a via is round. The layer argument of 0 has no effect,
    // since MakePad sets a layer only on surface-mount pads.
    return MakePad(v[2], v[3], v[0], v[0], cPad::kVia, PadShape::kRound, v[1], 0, {}, 0, false);
}

bool CTangoReader::ReadNet(const QByteArray& rest)
{
    const std::vector<QByteArray> tokens = Tokens(rest);
    std::int32_t number = 0;
    if (tokens.size() < 6 || !IntTokens(tokens, {2}, &number))
        return false;
    // Going through NetByNumber keeps the connections already collected by pads that came before
    // this record.
    NetByNumber(number).name = QString::fromLatin1(tokens[0]);
    return true;
}

// Builds a string for STR, TEXT and binary text records; textRules selects how the flags are read.
// Like MakePad it returns true for a string it drops, after counting it.
bool CTangoReader::MakeText(const QByteArray& text, double height, std::int32_t flags, double pen,
                            std::int32_t recordLayer, double x, double y, std::uint32_t component,
                            bool textRules)
{
    std::int32_t layer = 0;
    if (!ObjectLayer(recordLayer, layer))
        return true;
    CPoint position;
    std::int32_t penWidth = 0, h = 0;
    if (pen < 0 || height < 0) {
        m_conversion.CountNegativeSize();
        return true;
    }
    if (!m_conversion.MilPosition(x, y, position) || !m_conversion.MilLength(pen, penWidth) ||
        !m_conversion.MilLength(height, h)) {
        m_conversion.CountRefusedRecord();
        return true;
    }
    // With textRules, 16 mirrors and the low three bits are the turn; otherwise 4 mirrors and the
    // low two bits are. Turns 1 to 3 are quarter turns in tenths of a degree and any other value
    // is 0. Flags 18 under textRules, or 6 without, both mean mirrored and turned by 1800.
    const bool mirrored = (flags & (textRules ? 16 : 4)) != 0;
    const std::int32_t turn = flags & (textRules ? 7 : 3);
    std::unique_ptr<cText> pText =
        CBoardImport::MakeString(text, layer, FromDisplayUnits(height, kUnitsMil), penWidth,
                                 mirrored, turn >= 1 && turn <= 3 ? turn * 900 : 0, position);
    // Measures the string as it stands when called. For a label that must be after SetText, since
    // the component's ID or description takes the place of the text in the record.
    const auto refused = [&] {
        if (CBoardConversion::WithinObjectLimits(pText->GetBoundingRect()))
            return false;
        m_conversion.CountRefusedRecord();
        return true;
    };
    if (component == 0) {
        if (!refused())
            m_objects.push_back(std::move(pText));
        return true;
    }
    cFootPrint& footprint = Footprint(component);
    const QByteArray lower = text.toLower();
    // These two names, in any letter case, stand for the component's ID and description. Such a
    // text becomes the footprint's label.
    if (lower == ".refdes" || lower == ".type") {
        const bool id = lower == ".refdes";
        pText->SetText((id ? footprint.GetId() : footprint.GetDescription()).toLatin1());
        if (refused())
            return true;
        // The footprint only points to its label while m_objects owns it, so Finish has to unlink
        // labels before it lets a footprint go.
        footprint.SetLabel(id ? cFootPrint::kLabelId : cFootPrint::kLabelDescription, pText.get());
        m_objects.push_back(std::move(pText));
    } else if (!refused()) {
        footprint.AddChild(std::move(pText));
    }
    return true;
}

bool CTangoReader::ReadStr(const QByteArray& rest, bool textRules)
{
    const std::vector<QByteArray> tokens = Tokens(rest);
    std::int32_t v[7];
    if (tokens.size() < 13 || !IntTokens(tokens, {2, 3, 4, 5, 6, 7, 12}, v) || v[6] < 0)
        return false;
    // In order: text, height, flags, pen, layer, x, y and component. STR and TEXT records share
    // these places and differ only in the flag rules.
    return MakeText(tokens[0], v[0], v[1], v[2], v[3], v[4], v[5], static_cast<std::uint32_t>(v[6]),
                    textRules);
}

bool CTangoReader::ReadPoly(CTextLineReader& lines, const QByteArray& rest)
{
    std::int32_t v[5];
    // v[0] is the layer, v[1] the number of points, v[3] the component and v[4] the width; v[2] is
    // read but not used.
    if (ScanInts(rest, v, 5) != 5 || v[3] < 0)
        return false;
    if (v[4] < 0) {
        // A negative width is refused as the other records' are; the polygon's lines are
        // still read.
        m_conversion.CountNegativeSize();
    }
    std::int32_t layer = 0;
    // A polygon that will be dropped still has its PNT lines read below; left in place, Parse
    // would report each as an unknown record.
    const bool onLayer = ObjectLayer(v[0], layer) && v[4] >= 0;
    auto pPoly = std::make_unique<cPoly>();
    pPoly->SetLayer(layer);
    const double width = std::floor(FromDisplayUnits(v[4], kUnitsMil) * 100);
    // The range is tested on the double, before the cast, because converting a value that does not
    // fit an int32 is undefined. A width outside the limit becomes 0.
    pPoly->SetWidth(std::isfinite(width) && std::fabs(width) <= CTavopcbDoc::kCoordinateLimit
                        ? static_cast<std::int32_t>(width)
                        : 0);
    std::vector<CPoint> points;
    bool ok = true;
    QByteArray line;
    // A count of 0 or less reads no lines, and the end of the file ends the points early without
    // an error.
    for (std::int32_t i = 0; i < v[1]; ++i) {
        if (!lines.ReadLine(line))
            break;
        if (!line.startsWith("PNT ")) {
            // The polygon is dropped; the line is taken as its end.
            return false;
        }
        std::int32_t xy[2];
        CPoint p;
        // An unreadable point ends the list and makes the record an error, yet the polygon is
        // still placed with the points read so far.
        if (ScanInts(QByteArrayView(line).sliced(4), xy, 2) != 2) {
            ok = false;
            break;
        }
        // A point that cannot be converted is left out and counted; the polygon goes on with its
        // other points.
        if (m_conversion.MilPosition(xy[0], xy[1], p))
            points.push_back(p);
        else
            m_conversion.CountRefusedRecord();
    }
    if (!onLayer)
        return ok;
    pPoly->SetPoints(points);
    pPoly->RecalcBounds(nullptr);
    Place(std::move(pPoly), static_cast<std::uint32_t>(v[3]));
    return ok;
}

// Takes the centre, radius and width in mils and the start and sweep in degrees; the end angle is
// start plus sweep.
bool CTangoReader::MakeArc(double x, double y, double radius, double start, double sweep,
                           double width, std::int32_t recordLayer, std::uint32_t component)
{
    std::int32_t layer = 0;
    if (!ObjectLayer(recordLayer, layer))
        return true;
    CPoint centre;
    std::int32_t r = 0, w = 0;
    if (radius < 0 || width < 0) {
        m_conversion.CountNegativeSize();
        return true;
    }
    if (!m_conversion.MilPosition(x, y, centre) || !m_conversion.MilLength(radius, r) ||
        !m_conversion.MilLength(width, w)) {
        m_conversion.CountRefusedRecord();
        return true;
    }
    // Finds a point on the circle from the converted radius and centre, rounded to the nearest
    // unit by floor(v + 0.5). With centre 0, 0 and r 1000, 90 degrees gives 0, 1000.
    const auto at = [&](double degrees) {
        return CPoint{ClampToInt32(static_cast<std::int64_t>(
                          std::floor(std::cos(degrees * kDegrees) * r + centre.x + 0.5))),
                      ClampToInt32(static_cast<std::int64_t>(
                          std::floor(std::sin(degrees * kDegrees) * r + centre.y + 0.5)))};
    };
    auto pArc = std::make_unique<cArc>();
    // The box is the square around the full circle, whatever the sweep; the start and end points
    // pick out the part to draw. Sums are made in 64 bits and clamped, so a large radius cannot
    // overflow.
    pArc->SetBox(
        {ClampToInt32(std::int64_t{centre.x} - r), ClampToInt32(std::int64_t{centre.y} - r),
         ClampToInt32(std::int64_t{centre.x} + r), ClampToInt32(std::int64_t{centre.y} + r)});
    pArc->SetWidth(w);
    pArc->SetLayer(layer);
    pArc->SetStart(at(start));
    pArc->SetEnd(at(start + sweep));
    Place(std::move(pArc), component);
    return true;
}

bool CTangoReader::ReadArc(const QByteArray& rest)
{
    std::int32_t v[10];
    if (ScanInts(rest, v, 10) != 10 || v[8] < 0)
        return false;
    // The record's order is radius, start, sweep, width, layer, x, y, then one number not used and
    // the component; the tenth number must be present but is not used.
    return MakeArc(v[5], v[6], v[0], v[1], v[2], v[3], v[4], static_cast<std::uint32_t>(v[8]));
}

bool CTangoReader::MakeTrack(double width, std::int32_t recordLayer, double x1, double y1,
                             double x2, double y2, std::uint32_t component)
{
    std::int32_t layer = 0;
    if (!ObjectLayer(recordLayer, layer))
        return true;
    CPoint points[2];
    std::int32_t w = 0;
    if (width < 0) {
        m_conversion.CountNegativeSize();
        return true;
    }
    // Both ends must convert, or the whole track is dropped and counted.
    if (!m_conversion.MilPosition(x1, y1, points[0]) ||
        !m_conversion.MilPosition(x2, y2, points[1]) || !m_conversion.MilLength(width, w)) {
        m_conversion.CountRefusedRecord();
        return true;
    }
    auto pTrack = std::make_unique<cTrack>();
    pTrack->SetWidth(w);
    pTrack->SetLayer(layer);
    pTrack->SetPoints(points);
    pTrack->RecalcBounds(nullptr);
    Place(std::move(pTrack), component);
    return true;
}

bool CTangoReader::ReadTrack(const QByteArray& rest)
{
    std::int32_t v[9];
    if (ScanInts(rest, v, 9) != 9 || v[7] < 0)
        return false;
    // LINE and TR records both arrive here: width, layer, the two ends, one number not used and
    // the component in v[7].
    return MakeTrack(v[0], v[1], v[2], v[3], v[4], v[5], static_cast<std::uint32_t>(v[7]));
}

// Walks the binary records from the fixed offset kBinaryStart in the whole file, not from where
// the line reader stands. A one-byte type selects the reader, which must consume its record
// exactly, because the next type byte is expected right after it.
bool CTangoReader::ParseBinary(CTextLineReader& lines)
{
    const QByteArray bytes = lines.AllBytes();
    CBinary in(bytes, kBinaryStart);
    while (!in.AtEnd()) {
        // Taken before the type byte is read, so the message below names the byte where the record
        // begins.
        const qsizetype at = in.Position();
        std::uint8_t type = 0;
        in.Byte(type);
        bool ok = true;
        switch (type) {
        case 3:
            ok = ReadBinaryComp(in);
            break;
        case 4:
            ok = ReadBinaryPad(in);
            break;
        case 5:
            ok = ReadBinaryVia(in);
            break;
        case 6:
            ok = ReadBinaryArc(in);
            break;
        case 7:
            ok = ReadBinaryPoly(in);
            break;
        case 8:
            ok = ReadBinaryText(in);
            break;
        case 9:
            ok = ReadBinaryTrack(in);
            break;
        // Any other type consumes just its own byte, and the next byte is tried as a type.
        default:
            break;
        }
        // The records carry no overall length, so after one that cannot be read there is no way to
        // find the next, and the section ends here. Objects made so far are kept.
        if (!ok) {
            Problem("Error reading binary record of type " + std::to_string(type) + " at byte " +
                    std::to_string(at) + "\n");
            lines.SkipToEnd();
            return false;
        }
    }
    lines.SkipToEnd();
    return true;
}

bool CTangoReader::ReadBinaryComp(CBinary& in)
{
    std::int16_t word = 0;
    QByteArray strings[4];
    std::int16_t w[7];
    std::uint8_t high = 0;
    if (!in.Word(word))
        return false;
    for (QByteArray& s : strings) {
        if (!in.String(s))
            return false;
    }
    for (std::int16_t& v : w) {
        if (!in.Word(v))
            return false;
    }
    if (!in.Byte(high))
        return false;
    // The number is 24 bits wide: the last word holds the low 16 and the extra byte the rest. The
    // word is made unsigned first, so -1 with a high byte of 1 gives 65535 + 65536 = 131071.
    const std::uint32_t number = static_cast<std::uint16_t>(w[6]) + 65536u * high;
    cFootPrint& footprint = Footprint(number);
    // Other binary records hold just 16 bits of a component number, so wider ones are noted, once
    // each, for MatchBinaryKeys.
    if (m_recorded.insert(number).second && number > 0xFFFF)
        m_binaryWide.push_back(number);
    footprint.SetId(QString::fromLatin1(strings[0]));
    footprint.SetDescription(QString::fromLatin1(strings[2]));
    footprint.SetName(QString::fromLatin1(strings[3]));
    CPoint origin;
    if (m_conversion.MilPosition(w[0], w[1], origin))
        footprint.SetOrigin(origin);
    return true;
}

bool CTangoReader::ReadBinaryPad(CBinary& in)
{
    std::int16_t word = 0;
    QByteArray pin;
    QByteArrayView b;
    if (!in.Word(word) || !in.String(pin) || !in.Block(b, 17))
        return false;
    // Shape bytes 1..3 are round, rectangular and octagonal.
    const std::int32_t shapeByte = CBinary::ByteAt(b, 0);
    const std::uint8_t kindByte = CBinary::ByteAt(b, 6);
    // Unlike the other binary records, a pad gives a board layer directly, so it does not go
    // through MapLayer.
    const std::int32_t layer = CBinary::ByteAt(b, 7);
    if (shapeByte < 1 || shapeByte > 3) {
        Problem("Error : binary pad \"" + pin.toStdString() + "\" has shape byte " +
                std::to_string(shapeByte) + "; the pad is skipped.\n");
        // The pad's bytes are already consumed, so skipping it with true leaves the next record in
        // step.
        return true;
    }
    std::int32_t kind = cPad::kHoleOnly;
    if (kindByte == 1) {
        kind = cPad::kSurfaceMount;
        if (!CBoardConversion::IsObjectLayer(layer)) {
            Problem("Error : binary pad \"" + pin.toStdString() + "\" is on layer " +
                    std::to_string(layer) + ", which is no board layer; the pad is skipped.\n");
            return true;
        }
    } else if (kindByte == 2) {
        kind = cPad::kVia;
    } else if (kindByte == 3) {
        kind = cPad::kThroughHole;
    }
    const std::uint32_t component = CBinary::UWordAt(b, 14);
    // The cast needs PadShape to run round, rectangular, octagonal from 0; changing that order
    // would change the shapes read here. No net is recorded for a binary pad.
    return MakePad(CBinary::WordAt(b, 8), CBinary::WordAt(b, 10), CBinary::WordAt(b, 1),
                   CBinary::WordAt(b, 3), kind, static_cast<PadShape>(shapeByte - 1),
                   CBinary::ByteAt(b, 5), layer, QString::fromLatin1(pin), component,
                   kindByte != 2 && kindByte != 3);
}

bool CTangoReader::ReadBinaryVia(CBinary& in)
{
    QByteArrayView b;
    if (!in.Block(b, 15))
        return false;
    // Sizes are unsigned bytes, so a via here is at most 255 mils wide.
    const double size = CBinary::ByteAt(b, 3);
    return MakePad(CBinary::WordAt(b, 6), CBinary::WordAt(b, 8), size, size, cPad::kVia,
                   PadShape::kRound, CBinary::ByteAt(b, 4), 0, {}, 0, false);
}

bool CTangoReader::ReadBinaryArc(CBinary& in)
{
    QByteArrayView b;
    if (!in.Block(b, 19))
        return false;
    return MakeArc(CBinary::WordAt(b, 10), CBinary::WordAt(b, 12), CBinary::WordAt(b, 2),
                   CBinary::WordAt(b, 4), CBinary::WordAt(b, 6), CBinary::ByteAt(b, 8),
                   CBinary::ByteAt(b, 9), CBinary::UWordAt(b, 16));
}

bool CTangoReader::ReadBinaryPoly(CBinary& in)
{
    QByteArrayView b;
    if (!in.Block(b, 10))
        return false;
    const std::uint16_t count = CBinary::UWordAt(b, 3);
    std::vector<CPoint> points;
    // The points are read before the layer is looked at: returning early for a dropped polygon
    // would leave its coordinates to be taken for record types.
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int16_t x = 0, y = 0;
        if (!in.Word(x) || !in.Word(y))
            return false;
        CPoint p;
        if (m_conversion.MilPosition(x, y, p))
            points.push_back(p);
        else
            m_conversion.CountRefusedRecord();
    }
    std::int32_t layer = 0;
    if (!ObjectLayer(CBinary::ByteAt(b, 1), layer))
        return true;
    auto pPoly = std::make_unique<cPoly>();
    pPoly->SetLayer(layer);
    pPoly->SetPoints(points);
    pPoly->RecalcBounds(nullptr);
    Place(std::move(pPoly), CBinary::UWordAt(b, 7));
    return true;
}

bool CTangoReader::ReadBinaryText(CBinary& in)
{
    std::int16_t word = 0, height = 0, x = 0, y = 0, skip = 0;
    std::uint16_t component = 0;
    std::uint8_t flags = 0, pen = 0, layer = 0, last = 0;
    QByteArray text;
    if (!in.Word(word) || !in.String(text) || !in.Word(height) || !in.Byte(flags) ||
        !in.Byte(pen) || !in.Byte(layer) || !in.Word(x) || !in.Word(y))
        return false;
    // Four words are passed over, but they must be there for the component number to be read from
    // the right place.
    for (int i = 0; i < 4; ++i) {
        if (!in.Word(skip))
            return false;
    }
    if (!in.UWord(component) || !in.Byte(last))
        return false;
    // Binary texts follow the flag rules of TEXT records, hence the true.
    return MakeText(text, height, flags, pen, layer, x, y, component, true);
}

bool CTangoReader::ReadBinaryTrack(CBinary& in)
{
    std::int16_t word = 0, c[4] = {}, skip = 0;
    std::uint16_t component = 0;
    std::uint8_t width = 0, layer = 0, last = 0;
    if (!in.Word(word) || !in.Byte(width) || !in.Byte(layer))
        return false;
    for (std::int16_t& v : c) {
        if (!in.Word(v))
            return false;
    }
    if (!in.Word(skip) || !in.UWord(component) || !in.Byte(last))
        return false;
    return MakeTrack(width, layer, c[0], c[1], c[2], c[3], component);
}

// Joins components numbered above 65535 with the records that could name only the low 16 bits.
// Component 65541 has its pads gathered under 5, since 65541 - 65536 = 5; they move to it if 5 has
// no record of its own. It has to wait until every record is read, as a component 5 might still
// follow.
void CTangoReader::MatchBinaryKeys()
{
    for (const std::uint32_t number : m_binaryWide) {
        const std::uint32_t low = number & 0xFFFF;
        const auto from = m_components.find(low);
        // A low part of 0 has no footprint to take from, because Place put those objects on the
        // board. If two wide numbers share a low part, the first in file order takes everything
        // and the second finds the entry gone.
        if (low == 0 || m_recorded.count(low) != 0 || from == m_components.end())
            continue;
        cFootPrint& records = *from->second;
        cFootPrint& footprint = *m_components.at(number);
        for (auto& pChild : records.TakeChildren())
            footprint.AddChild(std::move(pChild));
        for (int slot = 0; slot < IFootprint::kLabelCount; ++slot) {
            cText* pLabel = records.GetLabel(slot);
            if (!pLabel || footprint.GetLabel(slot))
                continue;
            // The label is unlinked from the old footprint before the new one takes it, so one
            // footprint at a time points to it. Its text is set anew because it was taken from the
            // footprint that had no ID or description.
            records.SetLabel(slot, nullptr);
            pLabel->SetText(
                (slot == cFootPrint::kLabelId ? footprint.GetId() : footprint.GetDescription())
                    .toLatin1());
            footprint.SetLabel(slot, pLabel);
        }
        // Connections must follow the move, or Finish would look up a number that is no longer in
        // m_components and write an empty component ID.
        for (Net& net : m_nets)
            for (Connection& connection : net.connections)
                if (connection.component == low)
                    connection.component = number;
        // The records' footprint is left empty and goes with the other empty ones.
        m_components.erase(from);
        m_out << "Component " << footprint.GetId().toStdString() << " (number " << number
              << ") takes the records numbered " << low
              << ", the low 16 bits of its number that they carry.\n";
    }
}

// Hands the collected objects to the document. The steps depend on their order: numbers are
// matched first, IDs saved before empty footprints go, and nets linked only when objects, nets and
// components are all in place.
void CTangoReader::Finish(CTavopcbDoc& doc)
{
    MatchBinaryKeys();
    if (m_problems > 100)
        m_out << "... " << (m_problems - 100) << " more problems not shown.\n";
    if (m_droppedOnAllLayers > 0)
        m_out << m_droppedOnAllLayers << " objects on layer 29 (all layers) were dropped.\n";
    // Reports come before the early return, so a file that yields no objects still explains itself
    // and leaves the document as it was.
    m_conversion.Report(m_out);
    if (m_objects.empty())
        return;
    // The IDs by component number, taken before footprints without children go.
    std::map<std::uint32_t, QString> ids;
    for (const auto& [number, pFootprint] : m_components)
        ids.emplace(number, pFootprint->GetId());
    // Cleared now because the empty footprints these pointers lead to are destroyed with m_objects
    // below.
    m_components.clear();
    std::vector<std::unique_ptr<cCompData>> entries;
    OwnedObjects kept;
    for (auto& pObject : m_objects) {
        if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            auto& footprint = static_cast<cFootPrint&>(*pObject);
            // An empty footprint is not moved to kept and so goes when m_objects is cleared. Its
            // labels have their own entries in m_objects and must stop being linked to it first.
            if (footprint.GetChildren().empty()) {
                // Its labels stay as free texts.
                for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
                    footprint.SetLabel(slot, nullptr);
                continue;
            }
            // Bounds are worked out here, when the footprint has all its children, including those
            // moved by MatchBinaryKeys.
            footprint.RecalcBounds();
            entries.push_back(std::make_unique<cCompData>(footprint.GetId(), footprint.GetName(),
                                                          footprint.GetDescription()));
        }
        kept.push_back(std::move(pObject));
    }
    m_objects.clear();
    // Connections name their component by the ID it has now that the whole file is read, so
    // pads listed before their component keep their nets.
    std::vector<std::unique_ptr<cNet>> nets;
    for (const Net& net : m_nets) {
        auto pNet = std::make_unique<cNet>(net.name);
        for (const Connection& c : net.connections) {
            const auto it = ids.find(c.component);
            // A number that no footprint carries gives an empty component ID; the pin is kept all
            // the same.
            pNet->AddConnection(it != ids.end() ? it->second : QString(), c.pin);
        }
        nets.push_back(std::move(pNet));
    }
    // The mask and bounds are taken while kept still holds the objects; AddObjects below moves
    // them away.
    const std::uint32_t mask = CBoardImport::UsedLayerMask(kept);
    const CRect bounds = CBoardImport::UnitedBounds(kept);
    // Plain pointers collected before the move, so that net linking can be limited to the objects
    // this import added.
    std::vector<cPCBObject*> added;
    for (const auto& pObject : kept)
        added.push_back(pObject.get());
    doc.SetEnabledLayers(mask);
    doc.SetBoardRect(bounds);
    doc.AddObjects(std::move(kept), CTavopcbDoc::kSetDocument);
    for (auto& pNet : nets)
        doc.AddNet(std::move(pNet));
    for (auto& pEntry : entries)
        doc.AddComponent(std::move(pEntry));
    // Linking needs the objects, nets and component entries in the document, so it follows all
    // three.
    doc.RelinkNets(&added);
    doc.ResolveNets(&added);
    doc.MarkConnectivityDirty();
    // The hints are sent last, once the document is complete.
    doc.Hint(UpdateHint::EnabledLayers);
    doc.Hint(UpdateHint::AddVisibleLayers, UpdateArg::Mask(mask & CBoardImport::kShownLayerMask));
    doc.Hint(UpdateHint::ZoomAll);
}
