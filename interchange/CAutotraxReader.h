#pragma once

#include "interchange/CBoardConversion.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class CTavopcbDoc;
class CTextLineReader;
class cArc;
class cFootPrint;
class cPCBObject;
class cPad;
class cRect;
class cText;
class cTrack;

// Reads a Protel Autotrax ASCII board ("PCB FILE 4", Easytrax "PCB FILE 5") into a board:
// keyword lines, each followed by its data lines, in mils. A keyword line may also carry its
// numbers after the keyword, as other writers put pad records ("CP 175 4825 80 80 2 39 1 13").
// The Protel 2.80 text reader derives from it and overrides where its records differ.
class CAutotraxReader {
public:
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;

    // File layer 13: multi-layer for pads; the table gives All Layers, which is no layer other
    // objects can lie on.
    static constexpr std::int32_t kMultiLayer = 13;

    explicit CAutotraxReader(std::ostream& out);
    virtual ~CAutotraxReader();
    CAutotraxReader(const CAutotraxReader&) = delete;
    CAutotraxReader& operator=(const CAutotraxReader&) = delete;

    // Every "PCB FILE" line starts a body; the result is the last body's, false without one.
    bool ImportAutotraxFile(CTextLineReader& lines, CTavopcbDoc& doc);

    // The board layer of a file layer (30 and above, and negative numbers, give Holes).
    static std::int32_t MapLayer(std::int32_t fileLayer);
    // The first file layer that maps to the board layer other than 13, or -1 when none does.
    static std::int32_t FileLayerOf(std::int32_t boardLayer);

protected:
    // The record loop after the header line.
    bool ReadAutotraxBody(CTextLineReader& lines, CTavopcbDoc& doc);

    // One keyword line: the keyword, and in rest what follows it on the line (trimmed).
    static void SplitKeyword(const QByteArray& line, QByteArray& keyword, QByteArray& rest);
    // The data line of a record: rest when the keyword line carried it, else the next line.
    static bool DataLine(CTextLineReader& lines, const QByteArray& rest, QByteArray& data);
    // The next line that is not blank; false at the end.
    static bool NextLine(CTextLineReader& lines, QByteArray& line);

    // The data line and the text line of a string record.
    static bool StringLines(CTextLineReader& lines, const QByteArray& rest, QByteArray& data,
                            QByteArray& text);
    // "FA", "FF", "FT", "FS" (first 'F') and "CA", "CF", "CT", "CS" (first 'C').
    static bool IsPrimitive(const QByteArray& keyword, char first);
    // An arc, fill, track or string record by the keyword's second letter.
    std::unique_ptr<cPCBObject> ReadPrimitive(CTextLineReader& lines, char kind,
                                              const QByteArray& rest);

    std::unique_ptr<cArc> ReadAutotraxArc(const QByteArray& data);
    std::unique_ptr<cRect> ReadAutotraxFill(const QByteArray& data);
    std::unique_ptr<cPad> ReadAutotraxVia(const QByteArray& data);
    // A track, or nullptr when the segment merged into the merge track (or was dropped).
    std::unique_ptr<cTrack> ReadAutotraxTrack(const QByteArray& data);
    // Appends the pad, and the hole-only pad of a surface-mount pad with a hole, to the list.
    // False only for a short data line.
    bool ReadAutotraxPad(CTextLineReader& lines, const QByteArray& rest, OwnedObjects& list,
                         cFootPrint* pOwner);
    std::unique_ptr<cText> ReadAutotraxString(const QByteArray& data, const QByteArray& text);
    // The footprint and its labels go to the list; false for a component without primitives
    // (its labels stay as free texts) or one cut off by the end of the file.
    bool ReadAutotraxComponent(CTextLineReader& lines, OwnedObjects& list);

    // Where the formats differ.
    // The data and name lines of a pad: numbers from data, the pin name from name.
    virtual bool ReadPadLines(CTextLineReader& lines, const QByteArray& rest, QByteArray& data,
                              QByteArray& name);
    // A string record's data and text lines made a text.
    virtual std::unique_ptr<cText> ReadStringRecord(CTextLineReader& lines, const QByteArray& rest);
    // The lines after "COMP" up to the records; labels go to the list.
    virtual bool ReadComponentHeader(CTextLineReader& lines, cFootPrint& footprint,
                                     OwnedObjects& list);
    // A coordinate of an arc, fill or track record as a board position.
    virtual bool RecordPosition(double x, double y, CPoint& out);
    // Whether the line starts a body.
    virtual bool IsBodyStart(const QByteArray& line) const;
    // Lines after the body's start line that belong to its header.
    virtual void SkipBodyHeader(CTextLineReader& lines) { (void)lines; }
    // A line read outside any body.
    virtual void OnLineOutsideBody(const QByteArray& line) { (void)line; }

    // The board layer of a file layer, or false (and counted) for one no object may lie on.
    bool ObjectLayer(std::int32_t fileLayer, std::int32_t& layer);
    // Counts a record dropped for a value beyond the board's limits.
    void Refused() { m_conversion.CountRefusedRecord(); }

    std::ostream& m_out;
    CBoardConversion m_conversion;
    // Segments that continue the merge track are added to it; the last track made, reset at
    // the start and end of each component so free tracks and a footprint's tracks stay apart.
    cTrack* m_pMergeTrack = nullptr;
    std::int32_t m_droppedOnAllLayers = 0;
    std::int32_t m_negativePadSizes = 0; // pads read at their sizes' magnitudes
    QByteArray m_bodyEnd;                // the keyword line that ended the last body
};
