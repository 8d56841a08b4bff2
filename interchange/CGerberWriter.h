#pragma once

#include "interchange/CGerberAperture.h"
#include "model/BoardCoord.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPointArray;
struct Matrix;

// Receives the lines a writer reports (each ending "\n"); the export hands them on to the
// output window.
using CamMessageSink = std::function<void(const QString&)>;

// Writes one Gerber RS-274X photoplot file. The whole file is built in memory, the header
// (format statements and aperture definitions, which are only known while drawing) apart
// from the drawing commands, and written to disk in one piece on Close. D-codes are given
// on Close, to the definitions and to the selections the body marks, so a file may be drawn
// before the files ahead of it have counted their apertures. Coordinates reaching
// the writer are micrometres in design space (y up); the origin is subtracted and the value
// scaled to the file's units. Every line ends CR LF except the RECT macro line, which other
// programs have been reading with a bare LF.
class CGerberWriter {
public:
    // Option bits; the same word is the output device's option word.
    static constexpr std::uint32_t kModal = 0x4;
    // Digits either side of the point that a Gerber file may have (drill files take more).
    static constexpr std::int32_t kMaxDigits = 6;
    static constexpr std::uint32_t kLeadingZeros = 0x8;   // leading zeros suppressed
    static constexpr std::uint32_t kTrailingZeros = 0x10; // trailing zeros suppressed (without 0x8)
    static constexpr std::uint32_t kMetric = 0x20;
    static constexpr std::uint32_t kDrill = 0x80;
    static constexpr std::uint32_t kRegions = 0x200;
    static constexpr std::uint32_t kRectMacroWritten = 0x800;
    static constexpr std::uint32_t kOctagonPolygons = 0x2000;

    // Plot operations.
    static constexpr int kMove = 0;
    static constexpr int kDraw = 1;
    static constexpr int kFlash = 2;

    // Polygon flags.
    static constexpr int kFill = 1;
    static constexpr int kOutline = 2;

    CGerberWriter();
    virtual ~CGerberWriter();
    CGerberWriter(const CGerberWriter&) = delete;
    CGerberWriter& operator=(const CGerberWriter&) = delete;

    // Starts the file at path: the four header statements go into memory. False, with a
    // message, when the file's folder does not exist.
    virtual bool Open(const QString& path);
    // Ends the drawing and writes the file atomically. False, with a message, when the file
    // could not be written or a coordinate did not fit the number format (the file is then
    // not written at all). While staging, the file is written beside its path and left there
    // for TakeStagedFile.
    virtual bool Close();
    // Close leaves the files written beside their paths, for a caller that puts several in
    // place together, instead of putting each there itself.
    void SetStaging(bool staging) { m_staging = staging; }
    // The file the last Close wrote while staging; null when it wrote none.
    std::unique_ptr<CStagedFile> TakeStagedFile() { return std::move(m_pStaged); }
    // Why the last Close wrote no file; empty when it did.
    const QString& GetError() const { return m_error; }
    virtual std::int32_t SelectAperture(std::int32_t index);
    // Finds or makes the aperture of a shape under the transform and makes it current; its
    // index, or -1 for a shape of no size (skipped and reported on Close).
    virtual std::int32_t GetAperture(std::int32_t kind, std::int32_t width, std::int32_t height,
                                     const Matrix* pMatrix);
    virtual void Plot(std::int32_t x, std::int32_t y, int operation);
    virtual void Polygon(const CPoint* pPoints, std::int32_t count, int flags);
    virtual void PolygonWithHoles(CPointArray& polygon, int flags);
    // Polygon for each of the shapes in order, shape i the next counts[i] points with flags
    // flags[i], each point placed by the matrix first (none: as they are), with the same
    // result. Many region fills and outlines are written on several threads, each from the
    // modal state the shapes before it leave.
    void Polygons(const CPoint* pPoints, const std::uint32_t* pCounts, const int* pFlags,
                  std::size_t shapes, const Matrix* pMatrix = nullptr);

    // The file's bytes once Close has built them, whether or not they could be written.
    const QByteArray& GetContents() const;

    // The number a design coordinate becomes on the axis with the given origin.
    std::int64_t ConvertCoordinate(std::int32_t v, std::int32_t origin) const;
    // One coordinate number in the file's zero suppression.
    QByteArray FormatCoordinate(std::int64_t value) const;
    // The axis letter and the number, appended.
    void AppendCoordinate(QByteArray& out, char axis, std::int64_t value) const;
    // The same written at p, at most kCoordinateChars; the end of what was written.
    static constexpr int kCoordinateChars = 40;
    char* WriteCoordinate(char* p, char axis, std::int64_t value) const;
    // A size or diameter: millimetres with three decimals or inches with four.
    QByteArray FormatSize(double micrometres) const;

    void SetOptions(std::uint32_t options) { m_options = options; }
    std::uint32_t GetOptions() const { return m_options; }
    void SetDigits(std::int32_t integerDigits, std::int32_t fractionDigits);
    void SetOrigin(CPoint origin) { m_originX = origin.x, m_originY = origin.y; }
    void SetImageName(const QString& name) { m_imageName = name; }
    void SetFirstDCode(std::int32_t code) { m_firstDCode = code; }
    void SetMessageSink(CamMessageSink sink) { m_sink = std::move(sink); }

    std::int32_t GetApertureCount() const { return static_cast<std::int32_t>(m_apertures.size()); }
    bool IsOpen() const { return m_open; }

    // Header text (for aperture definitions).
    void AppendHeader(const QByteArray& bytes) { m_header += bytes; }

protected:
    void Report(const QString& text) const;
    // Remembers that a coordinate did not fit the number format.
    void CheckRange(std::int64_t value);
    // Keeps the bytes as the file's contents and writes them; the message on failure.
    bool WriteFile(QByteArray bytes);
    // Writes the file made of the parts, which stay the file's contents; the message on
    // failure.
    bool WriteParts(std::vector<QByteArrayView> parts);

    std::vector<std::unique_ptr<CGerberAperture>> m_apertures;
    std::int32_t m_integerDigits = 4;
    std::int32_t m_fractionDigits = 3;
    std::int32_t m_originX = 0; // micrometres
    std::int32_t m_originY = 0;
    std::int32_t m_current = -1;
    // Last coordinate numbers written, unset at the start of a file, so the first coordinate
    // is always written.
    std::optional<std::int64_t> m_lastX;
    std::optional<std::int64_t> m_lastY;
    std::uint32_t m_options = 0x2624;
    QByteArray m_header;
    // The drawing commands: the parts of a body written in parts come before m_body, as they
    // were written, not copied together; m_sealedSize is their size in all.
    std::vector<QByteArray> m_sealed;
    qsizetype m_sealedSize = 0;
    QByteArray m_body;
    // The closed file: whole, or as the parts it was written from, over the header, the
    // body and the selection lines, until GetContents joins them.
    mutable QByteArray m_file;
    mutable std::vector<QByteArrayView> m_fileParts;
    QByteArray m_selectLines;
    bool m_closed = false; // a file was written since the last Open
    QString m_imageName;
    std::int32_t m_firstDCode = 10;
    QString m_path;
    bool m_open = false;
    bool m_overflow = false;
    bool m_staging = false;
    std::unique_ptr<CStagedFile> m_pStaged;
    QString m_error;
    std::int32_t m_skippedShapes = 0;  // shapes of no size
    std::int32_t m_skippedRegions = 0; // fills with fewer than three distinct points

private:
    bool m_linearSet = false; // G01 written
    CamMessageSink m_sink;
    // A selection of the aperture of that index, due before the body byte at offset (counted
    // over the sealed parts and m_body).
    struct Select {
        qsizetype offset;
        std::int32_t index;
    };
    std::vector<Select> m_selects;

    // Appends the bytes from begin to end to the drawing commands.
    void AppendBody(const char* begin, const char* end);
    // Moves bytes, the drawing commands that follow those so far, to the sealed parts as they
    // are; m_body then begins after them.
    void Seal(QByteArray& bytes);
    // Whether Polygon writes anything for the shape, and so leaves the modal state at its
    // first point.
    bool PolygonWrites(const CPoint* pPoints, std::int32_t count, int flags) const;
    // A writer of this one's format and current aperture, for a part of the body.
    std::unique_ptr<CGerberWriter> PartWriter() const;
    void WriteSelect(std::int32_t index);
    void StrokeFill(const CPoint* pPoints, std::int32_t count, int flags);
    // The stroke fill of an outline and its holes, which are not bridged: each ring is
    // inset by half the aperture, the scan lines run between the rings' crossings taken in
    // pairs, the rings are stroked and the tips of sharp corners filled; so it covers what
    // the region covers.
    void StrokeFillRings(const CPointArray& polygon, int flags);
    // Scan lines on the grid of the spacing between the rings' crossings, taken in pairs
    // from the left.
    void HatchRings(const std::vector<CPointArray>& rings, std::int32_t spacing);
    // Move to the first point, draw through the others and back to it.
    void StrokeRing(const CPointArray& ring);
    // A round pen of the radius rounds off the corners of the copper; the tips of the
    // sharper ones are filled with a pen a fifth as wide, so the strokes come within a few
    // micrometres of every corner.
    void FillCornerTips(const std::vector<CPointArray>& rings, std::int32_t radius);
    void HatchEdge(const CPointArray& outline, CPoint q, CPoint p, std::int32_t spacing);
    bool ScanLineCrossing(const CPointArray& outline, std::int32_t x, std::int32_t y,
                          std::int32_t& crossing) const;
};

// Fixed-point text of a double ("%.*f"), independent of the locale.
QByteArray FormatFixed(double v, int decimals);
// A double as "%g" writes it (six significant digits), independent of the locale.
QByteArray FormatGeneral(double v);
