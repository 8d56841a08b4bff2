/*
 * Reads a netlist in which a part line is followed by its pin lines. Parse looks for the part
 * mark, ParsePart checks the line and stores its ID in m_componentId, and ParsePins joins each pin
 * to its net under that ID. A part that is refused has its pin lines consumed by SkipPins, so they
 * cannot land on the part before it.
 */
#include "interchange/CWinDraftNetlistReader.h"

QString CWinDraftNetlistReader::GetName() const
{
    return QStringLiteral("WinDraft");
}

bool CWinDraftNetlistReader::Parse(std::ostream& out)
{
    for (;;) {
        SkipWhite();
        if (AtEnd())
            break;
        const int c = Get();
        if (c == '`') {
            const int next = Get();
            if (next == 'M') {
                const std::int32_t first = Line();
                if (ParsePart(out)) {
                    ParsePins(out);
                } else {
                    // SkipPins stops at the first line that is no pin line, so the range reported
                    // ends one line before it.
                    SkipPins();
                    Skipped(first, Line() - 1);
                }
                continue;
            }
            // The line end goes back so that SkipLine below ends this line and not the following
            // one.
            if (next == '\n')
                Unget();
        }
        if (c != '\n')
            SkipLine();
    }
    // Has to wait until the pins of every part have been through AddPinToNet.
    BuildNetsFromMap();
    return true;
}

// Parse has already taken the "`M". From "DIP8,x,100n,x,C1," fields 0, 2 and 4 give DIP8, 100n and
// C1; the other two are read only to get past them. The comma after the ID may be missing.
bool CWinDraftNetlistReader::ParsePart(std::ostream& out)
{
    // Five comma-separated fields on the line: footprint, -, value, -, ID; fields may hold
    // blanks. A field never runs on past its line: a line that ends early lacks the ID.
    const std::int32_t line = Line();
    QString fields[5];
    bool complete = true;
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0)
            SkipBlanks();
        fields[i] = ReadUntil(",");
        if (Peek() == ',')
            Get();
        else if (i < 4)
            complete = false;
        if (!complete)
            break;
    }
    SkipLine();
    if (fields[0].isEmpty()) {
        Error(out, line, "missing component footprint name.");
        return false;
    }
    if (!complete || fields[4].isEmpty()) {
        Error(out, line, "missing component identifier.");
        return false;
    }
    m_componentId = fields[4];
    AddComponent(fields[0], fields[4], fields[2]);
    return true;
}

void CWinDraftNetlistReader::ParsePins(std::ostream& out)
{
    for (;;) {
        SkipWhite();
        if (Peek() != '(')
            return; // the next part or line is read by Parse
        Get();
        const std::int32_t line = Line();
        const QString pin = ReadUntil(" )");
        // For "(1 GND)" this steps over the blank to the net. For "(1)" the reader stays at the
        // bracket, the net comes out empty and only this pin is dropped.
        if (Peek() == ' ')
            Get();
        const QString net = ReadUntil(" )");
        SkipLine();
        if (pin.isEmpty() || net.isEmpty()) {
            Error(out, line, pin.isEmpty() ? "missing pin name." : "missing net name.");
            Skipped(line, line);
            continue;
        }
        AddPinToNet(net, pin, m_componentId);
    }
}

void CWinDraftNetlistReader::SkipPins()
{
    for (;;) {
        SkipWhite();
        if (Peek() != '(')
            return;
        SkipLine();
    }
}
