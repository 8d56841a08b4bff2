/*
 * Reads a netlist held as one nested parenthesised list, using the number of open parentheses to
 * decide what the next text means. Parse walks the characters and hands text at depth 2 to
 * ParseComponent and at depth 3 to ParsePin, which share m_componentId so that a pin is tied to
 * its component. Pins gather under their net names and become net records only after the outer
 * list has closed.
 */
#include "interchange/COrcadNetlistReader.h"

namespace {

// A parenthesis ends a word even without white space: "R1(" gives "R1" and leaves the "(" for
// Parse to count.
bool IsWordDelimiter(int c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\v' || c == '\t' || c == '(' || c == ')';
}

} // namespace

QString COrcadNetlistReader::GetName() const
{
    return QStringLiteral("Orcad");
}

QString COrcadNetlistReader::ReadWord()
{
    QString word;
    QByteArray bytes;
    while (!AtEnd() && !IsWordDelimiter(Peek()))
        bytes.append(static_cast<char>(Get()));
    // Decoding the gathered bytes in one go keeps a multi-byte UTF-8 character from being split.
    return QString::fromUtf8(bytes);
}

QString COrcadNetlistReader::ReadNetName()
{
    QByteArray bytes;
    // Parentheses open inside the name. In "Net-(R1-Pad1))" the first ")" lowers this from 1 to 0
    // and is kept; the second finds 0 and stays unread, since Parse needs it to close the pin.
    int open = 0;
    for (int c = Peek(); c != kEnd && !IsWhite(c); c = Peek()) {
        if (c == '(')
            ++open;
        else if (c == ')' && open-- == 0)
            break;
        bytes.append(static_cast<char>(Get()));
    }
    return QString::fromUtf8(bytes);
}

void COrcadNetlistReader::SkipComment()
{
    for (int c = Get(); c != kEnd && c != '}'; c = Get()) {
    }
}

void COrcadNetlistReader::SkipList(int depth)
{
    // From depth 2, a nested pin list goes to 3 and back to 2; the entry's own ")" then gives 1
    // and ends the loop. Parentheses in comments are not counted.
    const int target = depth - 1;
    while (depth > target) {
        const int c = Get();
        if (c == kEnd)
            return;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '{')
            SkipComment();
    }
}

bool COrcadNetlistReader::Parse(std::ostream& out)
{
    SkipWhite();
    if (Get() != '(') {
        Error(out, Line(), "expected \"(\"");
        return false;
    }
    m_componentId.clear();
    m_unconnectedPins = 0;
    int depth = 1;
    while (!AtEnd()) {
        SkipWhite();
        if (AtEnd())
            break;
        const int c = Get();
        if (c == '(') {
            // Forgetting the previous component here keeps a pin list that precedes its entry's ID
            // from joining the wrong component.
            if (++depth == 2)
                m_componentId.clear();
        } else if (c == ')') {
            --depth;
        } else if (c == '{') {
            SkipComment();
        } else if (depth == 2 || depth == 3) {
            // The character just read starts the first word, so the entry's parser must see it
            // again.
            Unget();
            // A damaged component or pin is passed over whole, through its closing ")".
            const std::int32_t first = Line();
            if (!(depth == 2 ? ParseComponent(out) : ParsePin(out))) {
                SkipList(depth);
                Skipped(first, Line());
                // SkipList has already consumed the closing ")", so the loop will not see it and
                // the depth is lowered here.
                --depth;
            }
        }
        if (depth == 0)
            break;
    }
    if (depth != 0) {
        Error(out, Line(), "Unexpected end of file");
        return false;
    }
    BuildNetsFromMap();
    if (m_unconnectedPins > 0)
        out << m_unconnectedPins
            << (m_unconnectedPins == 1 ? " unconnected pin" : " unconnected pins")
            << " (net \"?\") left out of the nets.\n";
    return true;
}

bool COrcadNetlistReader::ParseComponent(std::ostream& out)
{
    SkipWhite();
    ReadWord(); // time stamp
    SkipWhite();
    const std::int32_t footprintLine = Line();
    const QString footprint = ReadWord();
    if (footprint.isEmpty()) {
        Error(out, footprintLine, "missing component footprint name.");
        return false;
    }
    SkipWhite();
    const std::int32_t idLine = Line();
    const QString id = ReadWord();
    if (id.isEmpty()) {
        Error(out, idLine, "missing component identifier.");
        return false;
    }
    m_componentId = id;
    SkipWhite();
    const QString value = ReadUntil("()");
    AddComponent(footprint, id, value);
    return true;
}

bool COrcadNetlistReader::ParsePin(std::ostream& out)
{
    SkipWhite();
    const std::int32_t line = Line();
    const QString pin = ReadWord();
    if (pin.isEmpty()) {
        Error(out, line, "missing pin name.");
        return false;
    }
    SkipWhite();
    const std::int32_t netLine = Line();
    const QString net = ReadNetName();
    if (net.isEmpty()) {
        Error(out, netLine, "missing net name.");
        return false;
    }
    if (m_componentId.isEmpty()) {
        Error(out, line, "missing component identifier.");
        return false;
    }
    if (net == QStringLiteral("?"))
        ++m_unconnectedPins;
    else
        AddPinToNet(net, pin, m_componentId);
    return true;
}
