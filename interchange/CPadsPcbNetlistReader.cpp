/*
 * Reads a netlist divided into sections whose names stand between asterisks. Parse looks for the
 * next "*", reads the name and passes control to ParsePart or ParseSignal by it; text under other
 * names is passed over. Both section readers stop before the next "*" without consuming it,
 * because Parse needs it to recognise the following section. ParsePart is virtual, so a related
 * format can change the part lines and keep the rest.
 */
#include "interchange/CPadsPcbNetlistReader.h"

QString CPadsPcbNetlistReader::GetName() const
{
    return QStringLiteral("PADS PCB");
}

bool CPadsPcbNetlistReader::Parse(std::ostream& out)
{
    for (;;) {
        int c = Get();
        while (c != kEnd && c != '*')
            c = Get();
        if (c == kEnd)
            return true;
        const std::int32_t line = Line();
        const QString name = ReadUntil("*").trimmed();
        if (AtEnd()) {
            Error(out, line, "Unexpected end of file in a section name");
            return false;
        }
        // The name search stops at the line end as well as at "*", so anything but "*" here means
        // the name was not closed on its line.
        if (Peek() != '*') {
            // A lone "*" on the line: not a section name.
            Error(out, line, "Unexpected text");
            Skipped(line, line);
            SkipLine();
            continue;
        }
        Get();
        if (name.compare(QLatin1String("PART"), Qt::CaseInsensitive) == 0) {
            // Drops the rest of the heading line, which would otherwise be read as a part. SIGNAL
            // must not do this, as its net name follows on the same line.
            SkipLine();
            ParsePart(out);
        } else if (name.compare(QLatin1String("SIGNAL"), Qt::CaseInsensitive) == 0) {
            ParseSignal(out);
        } else if (name.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        SkipWhite();
        if (AtEnd())
            return true;
    }
}

void CPadsPcbNetlistReader::ParsePart(std::ostream& out)
{
    for (;;) {
        SkipWhite();
        if (AtEnd() || Peek() == '*')
            return;
        const std::int32_t line = Line();
        const QString id = ReadToken();
        // The rest of the line only: a value may hold blanks, but never a line break.
        const QString rest = ReadUntil("").trimmed();
        SkipLine();
        // "R1 10k 5%@R0805" gives value "10k 5%" and footprint "R0805"; "C1 C0805" has no "@", so
        // the value stays empty.
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        QString value;
        QString footprint;
        if (at >= 0) {
            value = rest.left(at).trimmed();
            footprint = rest.mid(at + 1).trimmed().section(QLatin1Char(' '), 0, 0);
        } else {
            footprint = rest.section(QLatin1Char(' '), 0, 0);
        }
        // The cuts above split at blanks only; this one also drops text that follows a tab.
        footprint = footprint.section(QLatin1Char('\t'), 0, 0);
        if (footprint.isEmpty())
            Error(out, line, "component footprint name missing.");
        AddComponent(footprint, id, value);
    }
}

void CPadsPcbNetlistReader::ParseSignal(std::ostream& out)
{
    SkipBlanks();
    const std::int32_t line = Line();
    NetRecord net;
    net.name = ReadToken();
    if (net.name.isEmpty())
        Error(out, line, "net name missing.");
    else
        SkipLine();
    // A line of several bad tokens is one skipped line.
    std::int32_t lastSkipped = 0;
    for (;;) {
        SkipWhite();
        if (AtEnd() || Peek() == '*')
            break;
        const std::int32_t tokenLine = Line();
        const QString token = ReadToken();
        // The last dot separates, so a component ID may hold dots: "U1.A.3" is pin "3" of "U1.A".
        // Both "R1" and "U2." lack a pin and are refused.
        const qsizetype at = token.lastIndexOf(QLatin1Char('.'));
        if (at < 0 || at + 1 >= token.size()) {
            Error(out, tokenLine, "Missing pin name");
            if (tokenLine != lastSkipped)
                Skipped(tokenLine, tokenLine);
            lastSkipped = tokenLine;
            continue;
        }
        net.pins.push_back({token.left(at), token.mid(at + 1)});
    }
    AddNet(std::move(net));
}
