/*
 * Runs one of three text-format readers over a file or text in memory to fill a board document,
 * and offers helpers for the layer mask, bounds, strings and title. ImportFile makes the board
 * first and then opens the file; it and ReadText both go through ReadLines, so an overlong line is
 * reported alike in both. Only ImportFile sets the title and prints the closing OK or error
 * message.
 */
#include "interchange/CBoardImport.h"

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CAutotraxReader.h"
#include "interchange/CImportOutput.h"
#include "interchange/CProtelTextReader.h"
#include "interchange/CTangoReader.h"
#include "interchange/CTextLineReader.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cText.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// For a pad that is not surface mount its own layer is ignored: 0x7 is bits 0 to 2, Holes, Top and
// Bottom.
std::uint32_t ObjectLayerMask(const cPCBObject& object)
{
    if (object.ClassType() == cPCBObject::kTypePad) {
        const auto& pad = static_cast<const cPad&>(object);
        if (pad.GetPadKind() == cPad::kSurfaceMount)
            return LayerBit(pad.GetLayer());
        return 0x7;
    }
    return object.GetLayerMask();
}

} // namespace

CTavopcbDoc* CBoardImport::ImportFile(Format format, const QString& path)
{
    CImportOutput output;
    std::ostream& out = output.Stream();
    IDocumentUi* pUi = GetDocumentUi();
    CTavopcbDoc* pDoc = pUi ? pUi->NewBoard() : nullptr;
    if (!pDoc) {
        out << "Error - failed to create new document\n";
        return nullptr;
    }
    const std::string name = path.toStdString();
    out << "\fReading file " << name << "...\n";
    QFile file(path);
    // From here on the new board is returned even on failure; a null result means only that none
    // was made.
    if (!file.open(QIODevice::ReadOnly)) {
        out << "\nError : Could not open file :\n" << name;
        return pDoc;
    }
    CTextLineReader lines(file);
    if (ReadLines(format, lines, *pDoc, out)) {
        pDoc->SetTitle(ImportedTitle(path));
        out << "\nOK.\n";
    } else {
        out << "\nError : File is corrupted or the wrong format.\n";
    }
    return pDoc;
}

bool CBoardImport::ReadText(Format format, const QByteArray& text, CTavopcbDoc& doc,
                            std::ostream& out)
{
    CTextLineReader lines(text);
    return ReadLines(format, lines, doc, out);
}

bool CBoardImport::ReadLines(Format format, CTextLineReader& lines, CTavopcbDoc& doc,
                             std::ostream& out)
{
    bool read = false;
    switch (format) {
    case Format::Autotrax:
        read = CAutotraxReader(out).ImportAutotraxFile(lines, doc);
        break;
    case Format::ProtelText:
        read = CProtelTextReader(out).Import(lines, doc);
        break;
    case Format::Tango:
        read = CTangoReader(out).Parse(lines, doc);
        break;
    }
    // An overlong line overrides whatever the reader returned, so a board cut off there does not
    // count as read.
    if (lines.LineTooLong()) {
        ReportLineTooLong(lines, out);
        return false;
    }
    return read;
}

void CBoardImport::ReportLineTooLong(const CTextLineReader& lines, std::ostream& out)
{
    out << "Error : line " << lines.LineNumber() + 1 << " is longer than "
        << CTextLineReader::kMaxLineLength << " characters; the file is read no further.\n";
}

std::uint32_t CBoardImport::UsedLayerMask(const OwnedObjects& objects)
{
    std::uint32_t mask = kBaseLayerMask;
    for (const auto& pObject : objects) {
        if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
                mask |= ObjectLayerMask(*pChild);
        } else {
            mask |= ObjectLayerMask(*pObject);
        }
    }
    return mask;
}

CRect CBoardImport::UnitedBounds(const OwnedObjects& objects)
{
    CRect bounds;
    // Normalized first, because a mirrored string from MakeString has its right edge to the left
    // of its left one.
    for (const auto& pObject : objects)
        bounds = bounds.United(pObject->GetBoundingRect().Normalized());
    return bounds;
}

std::unique_ptr<cText> CBoardImport::MakeString(const QByteArray& text, std::int32_t layer,
                                                double d, std::int32_t pen, bool mirrored,
                                                std::int32_t rotation, CPoint position)
{
    auto pText = std::make_unique<cText>();
    pText->SetTextBytes(text);
    pText->SetLayer(layer);
    pText->SetFlags(cText::kFlagStroke, cText::kFontFlags);
    FontRecord font;
    font.SetFace("standard");
    font.lfWidth = 1000;
    font.lfWeight = pen;
    font.lfHeight = static_cast<std::int32_t>(std::floor(d * 108.5 + 0.5));
    pText->SetFont(font);
    // Measured only now, since the extent depends on the text and font set above.
    const TextExtent extent = pText->GetTextExtent();
    // With d = 10, a height of 1 mm, lfHeight is 1085 and l is floor(-84.5) = -85. A pen of 200
    // and an extent of 60 by 120 then give the box (0, -85, 800, 1315).
    const auto l = static_cast<std::int32_t>(std::floor(0.5 - d * 8.5));
    // The sums are made in 64 bits and clamped, so a very long text cannot wrap around.
    CRect box{0, l, ClampToInt32(std::int64_t{pen} + 10 * std::int64_t{extent.cx}),
              ClampToInt32(std::int64_t{l} + 10 * std::int64_t{extent.cy} + pen)};
    if (mirrored) {
        box.right = -box.right;
        pText->SetFlags(cText::kFlagMirrored, cText::kFlagMirrored);
    }
    pText->SetBox(box);
    // The turn comes before the move: its pivot (0, l) is in the string's own coordinates and
    // would miss the box's corner after Offset.
    if (rotation != 0)
        pText->Rotate(rotation, 0, l, nullptr);
    pText->Offset(position.x, position.y);
    return pText;
}

QString CBoardImport::ImportedTitle(const QString& path)
{
    // completeBaseName cuts at the last dot only, so "amp.v2.pcb" becomes "amp.v2_tpcb".
    return QFileInfo(path).completeBaseName() + QString::fromLatin1(kTitleSuffix);
}
