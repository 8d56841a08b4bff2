/*
 * Reads part lines whose footprint ends at a comma, while the inherited Parse still finds the
 * sections and reads the nets.
 */
#include "interchange/CPads2000NetlistReader.h"

QString CPads2000NetlistReader::GetName() const
{
    return QStringLiteral("PADS 2000");
}

void CPads2000NetlistReader::ParsePart(std::ostream& out)
{
    for (;;) {
        SkipWhite();
        if (AtEnd() || Peek() == '*')
            return;
        const std::int32_t line = Line();
        const QString id = ReadToken();
        SkipBlanks();
        // The search also stops at the line end, so a missing comma cannot draw in the next part.
        const QString footprint = ReadUntil(",").trimmed();
        if (Peek() != ',') {
            // The line is dropped; the next line may be a good part again.
            Error(out, line, "expected ','.");
            Skipped(line, line);
            SkipLine();
            continue;
        }
        Get();
        SkipBlanks();
        // Only the first comma separates: "C1 C0805,10uF,16V" gives footprint "C0805" and value
        // "10uF,16V".
        const QString value = ReadUntil("").trimmed();
        if (footprint.isEmpty())
            Error(out, line, "component footprint name missing.");
        AddComponent(footprint, id, value);
    }
}
