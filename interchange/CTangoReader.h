#pragma once

#include "interchange/CBoardConversion.h"
#include "model/PadShape.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

class CTavopcbDoc;
class CTextLineReader;
class cFootPrint;
class cPCBObject;
class cText;

// Reads a Tango board into a board: text records one per line, and after a line beginning
// "yy" the binary form of the same records from byte 139 of the file. Footprints are keyed
// by component number (32 bits: a binary record gives a WORD and a high byte), nets by net
// number; everything goes into the document at once in Finish, without an undo step.
class CTangoReader {
public:
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;

    // Where the binary records start.
    static constexpr qsizetype kBinaryStart = 139;
    // Record layer 29 maps to All Layers, which no object may lie on.
    static constexpr std::int32_t kAllLayersRecordLayer = 29;

    explicit CTangoReader(std::ostream& out);
    ~CTangoReader();
    CTangoReader(const CTangoReader&) = delete;
    CTangoReader& operator=(const CTangoReader&) = delete;

    // The text loop, then Finish; true when every line read clean.
    bool Parse(CTextLineReader& lines, CTavopcbDoc& doc);
    // The board layer of a record layer (30 and above, and negative numbers, give Holes).
    static std::int32_t MapLayer(std::int32_t recordLayer);

private:
    struct Connection {
        std::uint32_t component = 0;
        QString pin;
    };
    struct Net {
        QString name;
        std::vector<Connection> connections;
    };

    bool ParseBinary(CTextLineReader& lines);
    // The records of a binary file name their component in 16 bits, its COMP record in 32:
    // a component whose number reaches past 16 bits takes the records numbered with its low
    // 16 bits when no component has that number itself. Each such component is reported.
    void MatchBinaryKeys();
    void Finish(CTavopcbDoc& doc);

    bool ReadComp(const QByteArray& rest);
    bool ReadPad(const QByteArray& rest);
    bool ReadVia(const QByteArray& rest);
    bool ReadNet(const QByteArray& rest);
    bool ReadStr(const QByteArray& rest, bool textRules);
    bool ReadPoly(CTextLineReader& lines, const QByteArray& rest);
    bool ReadArc(const QByteArray& rest);
    bool ReadTrack(const QByteArray& rest);

    class CBinary;
    bool ReadBinaryComp(CBinary& in);
    bool ReadBinaryPad(CBinary& in);
    bool ReadBinaryVia(CBinary& in);
    bool ReadBinaryArc(CBinary& in);
    bool ReadBinaryPoly(CBinary& in);
    bool ReadBinaryText(CBinary& in);
    bool ReadBinaryTrack(CBinary& in);

    // The footprint of a component number, made on first use.
    cFootPrint& Footprint(std::uint32_t number);
    // The object to the footprint's children (number above 0) or the object list.
    void Place(std::unique_ptr<cPCBObject> pObject, std::uint32_t component);
    Net& NetByNumber(std::int32_t number);
    // The board layer of a record layer, or false (counted) for All Layers.
    bool ObjectLayer(std::int32_t recordLayer, std::int32_t& layer);
    // A pad or via: box of the size around the centre, kind, shape and hole.
    bool MakePad(double x, double y, double xSize, double ySize, std::int32_t kind, PadShape shape,
                 double hole, std::int32_t layer, const QString& pin, std::uint32_t component,
                 bool holeOnlyPad);
    bool MakeText(const QByteArray& text, double height, std::int32_t flags, double pen,
                  std::int32_t recordLayer, double x, double y, std::uint32_t component,
                  bool textRules);
    bool MakeArc(double x, double y, double radius, double start, double sweep, double width,
                 std::int32_t recordLayer, std::uint32_t component);
    bool MakeTrack(double width, std::int32_t recordLayer, double x1, double y1, double x2,
                   double y2, std::uint32_t component);
    void Problem(const std::string& text);

    std::ostream& m_out;
    CBoardConversion m_conversion;
    OwnedObjects m_objects;
    std::map<std::uint32_t, cFootPrint*> m_components;
    std::set<std::uint32_t> m_recorded;      // numbers a COMP record gave
    std::vector<std::uint32_t> m_binaryWide; // binary COMP numbers past 16 bits, in file order
    std::map<std::int32_t, std::size_t> m_netIndex; // net number -> index in m_nets
    std::vector<Net> m_nets;
    std::int32_t m_droppedOnAllLayers = 0;
    std::int32_t m_problems = 0;
};
