#include "interchange/CTextLineReader.h"

#include <algorithm>

bool CTextLineReader::ReadLine(QByteArray& line)
{
    if (AtEnd())
        return false;
    const char* data = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype end = m_pos;
    while (end < size && data[end] != '\n' && data[end] != '\r')
        ++end;
    line = m_text.mid(m_pos, end - m_pos);
    if (end < size) {
        const bool cr = data[end] == '\r';
        ++end;
        if (cr && end < size && data[end] == '\n')
            ++end;
    }
    m_pos = end;
    ++m_line;
    return true;
}

void CTextLineReader::Seek(qsizetype pos)
{
    m_pos = std::clamp<qsizetype>(pos, 0, m_text.size());
}

QByteArray CTextLineReader::NormalizeLineEnds(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}
