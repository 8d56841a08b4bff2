/*
 * Cuts bytes into lines, either from a buffer held whole in memory or from a device read piece by
 * piece into the same buffer. ReadLine searches from m_pos for a line end and calls Fill whenever
 * the buffered bytes run out. AllBytes and SkipToEnd serve a caller that leaves line reading: one
 * gives the whole input, the other ends it.
 */
#include "interchange/CTextLineReader.h"

#include <QIODevice>

#include <algorithm>

CTextLineReader::CTextLineReader(QByteArray text) : m_buffer(std::move(text)) {}

CTextLineReader::CTextLineReader(QIODevice& device) : m_pDevice(&device) {}

// Drops the bytes already read and appends one piece. end is an index into the buffer, so it moves
// down with it: m_pos 10 and end 15 become 0 and 5.
bool CTextLineReader::Fill(qsizetype& end)
{
    if (!m_pDevice)
        return false;
    end -= m_pos;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + kDevicePiece);
    const qint64 got = m_pDevice->read(m_buffer.data() + kept, kDevicePiece);
    // A failed read gives -1, which counts as no bytes; the unused tail must go or it would be
    // read as text.
    m_buffer.resize(kept + qsizetype(std::max<qint64>(got, 0)));
    return got > 0;
}

bool CTextLineReader::ReadLine(QByteArray& line)
{
    if (m_ended || m_tooLong)
        return false;
    qsizetype end = m_pos;
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        // One byte past the maximum is enough to tell that a line is too long.
        const qsizetype limit = std::min(size, m_pos + kMaxLineLength + 1);
        while (end < limit && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end - m_pos > kMaxLineLength) {
            m_tooLong = true;
            return false;
        }
        if (end < size)
            break;
        if (!Fill(end)) {
            // Bytes left without a line end are the last line; with none left, the text has ended
            // and no extra empty line is given.
            if (end == m_pos) {
                m_ended = true;
                return false;
            }
            break;
        }
    }
    line = m_buffer.mid(m_pos, end - m_pos);
    if (end < m_buffer.size()) {
        const bool cr = m_buffer[end] == '\r';
        ++end;
        // The LF of a CRLF may be the first byte of the next piece.
        if (cr && end == m_buffer.size())
            Fill(end);
        if (cr && end < m_buffer.size() && m_buffer[end] == '\n')
            ++end;
    }
    m_pos = end;
    ++m_line;
    return true;
}

QByteArray CTextLineReader::AllBytes()
{
    if (!m_pDevice)
        return m_buffer;
    // Lines may have been read from the device already, so it goes back to the start first.
    if (!m_pDevice->seek(0))
        return {};
    m_buffer.clear();
    m_pos = 0;
    return m_pDevice->readAll();
}

void CTextLineReader::SkipToEnd()
{
    m_ended = true;
    m_buffer.clear();
    m_pos = 0;
}

QByteArray CTextLineReader::NormalizeLineEnds(QByteArray text)
{
    // CRLF goes first, or each would become two line feeds.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}
