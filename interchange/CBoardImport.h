#pragma once

#include "model/BoardCoord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class CTavopcbDoc;
class CTextLineReader;
class cPCBObject;
class cText;

// The board imports that build a new board document (Protel Autotrax, Protel 2.80 text and
// Tango) and the steps they share: the new board from the board template, the messages in
// the output window, the "_tpcb" title, and the used-layer mask and bounds of what was read.
class CBoardImport {
public:
    enum class Format { Autotrax, ProtelText, Tango };
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;

    // Holes, Top Overlay, Bottom Overlay, both solder masks, both paste masks and Board: the
    // layers every imported board enables.
    static constexpr std::uint32_t kBaseLayerMask = 0x5E00019;
    // Solder and paste masks, left out of the layers the views are asked to show.
    static constexpr std::uint32_t kShownLayerMask = 0xFE1FFFFF;
    static constexpr const char* kTitleSuffix = "_tpcb";

    // The command after its file dialog: a new board from the board template, "\fReading
    // file ..." in the output window, the format's reader, and the title and "OK." or the
    // error message. The new board stays open whatever was read (nullptr when none could be
    // made); no other board changes.
    static CTavopcbDoc* ImportFile(Format format, const QString& path);
    // The format's reader on text in memory into a document; true when the file read clean.
    static bool ReadText(Format format, const QByteArray& text, CTavopcbDoc& doc,
                         std::ostream& out);
    // The same on lines of a file; a line too long for any of the formats ends the reading
    // with a message, and the result is false.
    static bool ReadLines(Format format, CTextLineReader& lines, CTavopcbDoc& doc,
                          std::ostream& out);
    // "Error : line N is longer than ... characters; the file is read no further."
    static void ReportLineTooLong(const CTextLineReader& lines, std::ostream& out);

    // kBaseLayerMask with each object's layers: a surface-mount pad its layer, any other pad
    // Holes, Top and Bottom, other objects their layer mask; a footprint through its children.
    static std::uint32_t UsedLayerMask(const OwnedObjects& objects);
    // The union of the objects' bounding rectangles (an empty one adds nothing).
    static CRect UnitedBounds(const OwnedObjects& objects);
    // A string of the Autotrax, Protel and Tango files: stroke font "standard" of width 1000
    // per mille, height floor(d x 108.5 + 0.5) and the pen width (micrometres) with d the
    // height in units of 0.1 mm; box (0, L) to (pen + extent, L + extent + pen) with
    // L = floor(0.5 - d x 8.5), mirrored by negating its right edge, turned about (0, L) by
    // rotation (tenths of a degree) and moved by position.
    static std::unique_ptr<cText> MakeString(const QByteArray& text, std::int32_t layer, double d,
                                             std::int32_t pen, bool mirrored, std::int32_t rotation,
                                             CPoint position);
    // The file's base name (no folder, no extension) and kTitleSuffix.
    static QString ImportedTitle(const QString& path);
};
