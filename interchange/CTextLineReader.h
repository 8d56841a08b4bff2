#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class QIODevice;

// Lines of a text file, held in memory or read from a device as they are needed. Files come
// from other programs on any system, so LF, CRLF and a lone CR all end a line; the last line
// may lack its line break. A line longer than kMaxLineLength ends the reading: no text format
// read through it holds one (their longest lines are strings of a few hundred characters and
// DXF values of at most 2,049), so such a line is damage, and it is refused as soon as it is
// seen, without holding or scanning the rest of it. Formats that switch to binary records get
// the file's bytes whole.
class CTextLineReader {
public:
    static constexpr qsizetype kMaxLineLength = 65536;
    // What one read of a device asks for.
    static constexpr qsizetype kDevicePiece = 1 << 20;

    explicit CTextLineReader(QByteArray text);
    // Reads the device from where it stands, a piece at a time.
    explicit CTextLineReader(QIODevice& device);

    // The next line without its line end; false at the end of the text and at a line longer
    // than kMaxLineLength.
    bool ReadLine(QByteArray& line);
    // Whether the reading stopped at a line longer than kMaxLineLength; it is line
    // LineNumber() + 1.
    bool LineTooLong() const { return m_tooLong; }
    // Lines read so far.
    std::int32_t LineNumber() const { return m_line; }

    // Every byte of the file, wherever the reading stands.
    QByteArray AllBytes();
    // Ends the reading: ReadLine gives no more lines.
    void SkipToEnd();

    // Every CRLF and lone CR made a LF.
    static QByteArray NormalizeLineEnds(QByteArray text);

private:
    // Drops what was read from the buffer (the read position becomes 0, and end, a position
    // in it, moves along) and appends the next piece of the device; false at the end of the
    // device (or without one).
    bool Fill(qsizetype& end);

    QIODevice* m_pDevice = nullptr;
    QByteArray m_buffer; // the whole text, or the device's bytes not read yet
    qsizetype m_pos = 0; // in m_buffer
    std::int32_t m_line = 0;
    bool m_tooLong = false;
    bool m_ended = false;
};
