#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// Lines of a text file held in memory. Files come from other programs on any system, so LF,
// CRLF and a lone CR all end a line; the last line may lack its line break. A line is read
// whole however long it is, and nothing is read past the end. The reader also gives the raw
// bytes after the current position, for formats that switch to binary records.
class CTextLineReader {
public:
    explicit CTextLineReader(QByteArray text) : m_text(std::move(text)) {}

    // The next line without its line end; false at the end of the text.
    bool ReadLine(QByteArray& line);
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Lines read so far.
    std::int32_t LineNumber() const { return m_line; }

    const QByteArray& Text() const { return m_text; }
    // Moves to a byte offset (clamped to the text); the line count stays.
    void Seek(qsizetype pos);

    // Every CRLF and lone CR made a LF.
    static QByteArray NormalizeLineEnds(QByteArray text);

private:
    QByteArray m_text;
    qsizetype m_pos = 0;
    std::int32_t m_line = 0;
};
