/*
 * Writes a tool's header line: tool 3 gives T03C, then the formatted diameter and CR LF.
 */
#include "interchange/CDrillTool.h"

#include "interchange/CGerberWriter.h"

void CDrillTool::WriteDefinition(CGerberWriter& writer, std::int32_t toolNumber) const
{
    QByteArray number = QByteArray::number(toolNumber);
    if (number.size() < 2)
        number.prepend('0');
    writer.AppendHeader("T" + number + "C" + writer.FormatSize(m_width) + "\r\n");
}
