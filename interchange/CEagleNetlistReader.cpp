#include "interchange/CEagleNetlistReader.h"

#include <algorithm>

namespace {

bool IsQuoted(const QString& word)
{
    return word.startsWith(QLatin1Char('\''));
}

} // namespace

QString CEagleNetlistReader::GetName() const
{
    return QStringLiteral("Eagle");
}

bool CEagleNetlistReader::Parse(std::ostream& out)
{
    // Everything before the first ";" line is the file's header.
    int c = Get();
    while (c != kEnd && c != ';')
        c = Get();
    if (c != kEnd)
        SkipLine();
    bool afterSeparator = c != kEnd;
    while (afterSeparator && !AtEnd()) {
        // Between records: empty lines, lines of blanks and further ";" lines.
        const int first = Peek();
        if (first == ';' || first == '\n') {
            SkipLine();
            continue;
        }
        const std::int32_t line = Line();
        if (IsBlank(first)) {
            SkipBlanks();
            if (AtEnd() || Peek() == '\n')
                continue;
        }
        // A line that begins with white space here has pins but no net.
        const QString name = IsBlank(first) ? QString() : ReadUntil(" \t");
        if (name.isEmpty()) {
            Error(out, line, "missing net name.");
            Skipped(line, line);
            SkipLine();
            continue;
        }
        if (!ParsePinLine(out, name, line))
            return false;
        // Continuation lines, with empty or blank lines among them; a line that begins with
        // anything else ends the record and is left for the next one.
        while (!AtEnd()) {
            const int next = Peek();
            if (next == '\n') {
                Get();
            } else if (IsWhite(next)) {
                while (IsWhite(Peek()) && Peek() != '\n')
                    Get();
                if (!AtEnd() && Peek() != '\n' && !ParsePinLine(out, name, Line()))
                    return false;
            } else {
                break;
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

bool CEagleNetlistReader::ParsePinLine(std::ostream& out, const QString& netName, std::int32_t line)
{
    SkipBlanks();
    const QString component = ReadUntil(" \t");
    SkipBlanks();
    const QString pin = ReadUntil(" \t");
    const QString rest = ReadUntil("");
    SkipLine();
    // A script quotes its names and ends each statement with ";".
    if (IsQuoted(netName) || IsQuoted(component) || IsQuoted(pin) ||
        (pin + rest).trimmed().endsWith(QLatin1Char(';'))) {
        Error(out, line, "a script of commands, not a netlist.");
        return false;
    }
    if (pin.isEmpty()) {
        Error(out, line, "missing pin name.");
        Skipped(line, line);
        return true;
    }
    AddPinToNet(netName, pin, component);
    return true;
}
