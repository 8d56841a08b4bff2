#include "interchange/CEagleNetlistReader.h"

#include <algorithm>

QString CEagleNetlistReader::GetName() const
{
    return QStringLiteral("Eagle");
}

bool CEagleNetlistReader::Parse(std::ostream& out)
{
    while (!AtEnd()) {
        int c = Get();
        while (c != kEnd && c != ';')
            c = Get();
        if (c == kEnd)
            break;
        SkipLine();
        const std::int32_t line = Line();
        const QString name = ReadUntil(" \t");
        if (name.isEmpty()) {
            Error(out, line, "missing net name.");
            Skipped(line, line);
            continue;
        }
        ParsePinLine(out, name);
        // Continuation lines, with empty or blank lines among them; a line that begins with
        // anything else ends the record.
        while (!AtEnd()) {
            const int first = Peek();
            if (first == '\n') {
                Get();
            } else if (IsWhite(first)) {
                while (IsWhite(Peek()) && Peek() != '\n')
                    Get();
                if (!AtEnd() && Peek() != '\n')
                    ParsePinLine(out, name);
            } else {
                break; // left unread: it may be the next record's ";"
            }
        }
    }
    BuildNetsFromMap();
    if (IsEmpty()) {
        Error(out, std::min(Line(), LastLine()), "missing net name.");
        return false;
    }
    return true;
}

void CEagleNetlistReader::ParsePinLine(std::ostream& out, const QString& netName)
{
    SkipBlanks();
    const std::int32_t line = Line();
    const QString component = ReadUntil(" \t");
    SkipBlanks();
    const QString pin = ReadUntil(" \t");
    SkipLine();
    if (pin.isEmpty()) {
        Error(out, line, "missing pin name.");
        Skipped(line, line);
        return;
    }
    AddPinToNet(netName, pin, component);
}
