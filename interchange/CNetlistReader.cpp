/*
 * Parses netlist text held whole in memory and collects component and net records, which the Take
 * methods then turn into model objects. ReadText resets the state and runs Parse, which checks how
 * the text starts, reads components until something other than "[" turns up, and then reads nets
 * to the end. Position and line number have to move together, so that messages name the right
 * line. Entries that cannot be used are reported and counted as skipped lines, and reading goes on
 * where it can.
 */
#include "interchange/CNetlistReader.h"

#include "interchange/CTextLineReader.h"
#include "model/cCompData.h"
#include "platform/CUiServices.h"

#include <QFile>

#include <cstring>

namespace {

// A connection line of the Protel grammar: component before the first "-", pin after it;
// Tango's own form splits at the last ",", and lines written as "C32-1" (no comma) at the
// first "-" as Protel does.
bool SplitAt(const QString& line, qsizetype at, cNet::Connection& pin)
{
    // "C32-1" split at 3 gives component C32 and pin 1. "C32-" has nothing after the separator and
    // is refused, as is a line without one (at is -1).
    if (at < 0 || at + 1 >= line.size())
        return false;
    pin.componentId = line.left(at);
    pin.pin = line.mid(at + 1);
    return true;
}

} // namespace

bool CNetlistReader::Read(const QString& path, std::ostream& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        GetUiServices().MessageBox(QStringLiteral("Error - could not open file %1").arg(path),
                                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    return ReadText(file.readAll(), out);
}

bool CNetlistReader::ReadText(const QByteArray& text, std::ostream& out)
{
    m_text = CTextLineReader::NormalizeLineEnds(text);
    m_pos = 0;
    m_line = 1;
    // A last line without a line break counts too: "a\nb" and "a\nb\n" both give 2.
    m_lastLine = static_cast<std::int32_t>(m_text.count('\n')) + (m_text.endsWith('\n') ? 0 : 1);
    m_skippedLines = 0;
    m_components.clear();
    m_nets.clear();
    m_mapNets.clear();
    m_netIndex.clear();
    bool ok = Parse(out);
    if (ok && IsEmpty()) {
        out << "Error - no components or nets found.\n";
        ok = false;
    }
    out.flush();
    m_text.clear();
    return ok;
}

QString CNetlistReader::GetName() const
{
    return QStringLiteral("Protel");
}

std::vector<std::unique_ptr<cCompData>> CNetlistReader::TakeComponents()
{
    std::vector<std::unique_ptr<cCompData>> result;
    result.reserve(m_components.size());
    for (const ComponentRecord& c : m_components)
        result.push_back(std::make_unique<cCompData>(c.id, c.footprint, c.value));
    m_components.clear();
    return result;
}

std::vector<std::unique_ptr<cNet>> CNetlistReader::TakeNets()
{
    std::vector<std::unique_ptr<cNet>> result;
    result.reserve(m_nets.size());
    // The pins are moved out of the records, so a second call returns an empty list until the next
    // read.
    for (NetRecord& n : m_nets) {
        auto pNet = std::make_unique<cNet>(n.name);
        pNet->SetConnections(std::move(n.pins));
        result.push_back(std::move(pNet));
    }
    m_nets.clear();
    return result;
}

int CNetlistReader::Get()
{
    if (m_pos >= m_text.size())
        return kEnd;
    // The cast keeps bytes of 128 and up, as in UTF-8 text, from turning negative where char is
    // signed.
    const int c = static_cast<unsigned char>(m_text[m_pos++]);
    if (c == '\n')
        ++m_line;
    return c;
}

// Takes back one Get, line count included. Get does not move at the end of the text, so after a
// kEnd this steps back over the last real byte.
void CNetlistReader::Unget()
{
    if (m_pos == 0)
        return;
    if (m_text[--m_pos] == '\n')
        --m_line;
}

bool CNetlistReader::IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void CNetlistReader::SkipWhite()
{
    while (IsWhite(Peek()))
        Get();
}

void CNetlistReader::SkipBlanks()
{
    while (IsBlank(Peek()))
        Get();
}

QString CNetlistReader::ReadToken()
{
    const qsizetype start = m_pos;
    // Moving m_pos without Get is enough here: the token stops before white space, so no line
    // break is passed that m_line would have to count.
    while (!AtEnd() && !IsWhite(Peek()))
        ++m_pos;
    return QString::fromUtf8(m_text.constData() + start, m_pos - start);
}

QString CNetlistReader::ReadUntil(const char* delimiters, bool stopAtLine)
{
    const qsizetype start = m_pos;
    for (int c = Peek(); c != kEnd; c = Peek()) {
        // strchr also finds the zero that ends delimiters, so without the test for 0 a zero byte
        // in the file would end the field.
        if ((c == '\n' && stopAtLine) || (c != 0 && std::strchr(delimiters, c)))
            break;
        Get();
    }
    return QString::fromUtf8(m_text.constData() + start, m_pos - start);
}

void CNetlistReader::SkipLine()
{
    for (int c = Get(); c != kEnd && c != '\n'; c = Get()) {
    }
}

void CNetlistReader::Error(std::ostream& out, std::int32_t line, const char* text)
{
    out << "Error: line " << line << " - " << text << "\n";
}

void CNetlistReader::Skipped(std::int32_t firstLine, std::int32_t lastLine)
{
    // At the end of the file the line count stands one past a final line break.
    m_skippedLines += std::max(1, std::min(lastLine, m_lastLine) - firstLine + 1);
}

// The footprint comes before the ID here but after it in the record; swapped strings would still
// compile.
void CNetlistReader::AddComponent(const QString& footprint, const QString& id, const QString& value)
{
    m_components.push_back({id, footprint, value});
}

// Nets keep the order in which they first appear: pins for A, B and A again give A with two pins,
// then B. The index holds positions, not pointers, as m_mapNets may move its records when it
// grows.
void CNetlistReader::AddPinToNet(const QString& netName, const QString& pin,
                                 const QString& componentId)
{
    auto it = m_netIndex.constFind(netName);
    std::size_t index;
    if (it == m_netIndex.cend()) {
        index = m_mapNets.size();
        m_netIndex.insert(netName, index);
        m_mapNets.push_back({netName, {}});
    } else {
        index = *it;
    }
    m_mapNets[index].pins.push_back({componentId, pin});
}

// AddPinToNet gathers in m_mapNets but TakeNets reads m_nets, so a grammar using the former must
// call this before the nets are taken.
void CNetlistReader::BuildNetsFromMap()
{
    for (NetRecord& net : m_mapNets)
        m_nets.push_back(std::move(net));
    m_mapNets.clear();
    m_netIndex.clear();
}

bool CNetlistReader::StartsWithRecords(std::ostream& out)
{
    SkipWhite();
    if (AtEnd())
        return true;
    std::int32_t line = Line();
    bool ours = Peek() == '[' || Peek() == '(';
    if (Peek() == '[') {
        // The later form of the Protel netlist names each field on a line of its own
        // ("DESIGNATOR", then the ID), which this grammar would take for components.
        const qsizetype pos = m_pos;
        const std::int32_t posLine = m_line;
        Get();
        SkipWhite();
        line = Line();
        ours = ReadUntil("]").trimmed() != QStringLiteral("DESIGNATOR");
        // The look ahead may have crossed line breaks, so position and line go back together and
        // the component is then read from its "[".
        m_pos = pos;
        m_line = posLine;
    }
    if (!ours)
        out << "Error: line " << line << " - not a " << GetName().toStdString() << " netlist.\n";
    return ours;
}

bool CNetlistReader::Parse(std::ostream& out)
{
    if (!StartsWithRecords(out))
        return false;
    // A dropped component (Stop) keeps the loop going as Next does; only one that the file ends in
    // fails the whole read.
    for (;;) {
        const Status status = ParseComponent(out);
        if (status == Status::Failed)
            return false;
        if (status == Status::End)
            break;
    }
    // Nets cannot fail the read: one cut off by the end of the file ends the loop, and what came
    // before it stays.
    while (ParseNet(out) != Status::End) {
    }
    return true;
}

CNetlistReader::Status CNetlistReader::ParseComponent(std::ostream& out)
{
    SkipWhite();
    if (Peek() != '[')
        return Status::End;
    const std::int32_t first = Line();
    Get();
    SkipWhite();
    // Three lines: ID, footprint, value. A "]" ends the entry at once; the value is kept as
    // written, blanks included.
    QString fields[3];
    // The start values serve fields that are never reached: when "R1]" closes the entry, the
    // missing footprint is reported on R1's line.
    std::int32_t fieldLines[3] = {Line(), Line(), Line()};
    bool closed = false;
    for (int i = 0; i < 3 && !closed && !AtEnd(); ++i) {
        fieldLines[i] = Line();
        fields[i] = ReadUntil("]");
        closed = Get() == ']';
    }
    while (!closed) {
        const int c = Get();
        if (c == kEnd) {
            Error(out, first, "Unexpected end of file in component");
            Skipped(first, Line());
            return Status::Failed;
        }
        closed = c == ']';
    }
    const char* problem = nullptr;
    std::int32_t problemLine = first;
    if (fields[0].isEmpty()) {
        problem = "Missing component identifier";
        problemLine = fieldLines[0];
    } else if (fields[1].isEmpty()) {
        problem = "Missing component footprint name";
        problemLine = fieldLines[1];
    }
    if (problem) {
        Error(out, problemLine, problem);
        Skipped(first, Line());
        return Status::Stop;
    }
    AddComponent(fields[1], fields[0], fields[2]);
    return Status::Next;
}

CNetlistReader::Status CNetlistReader::ParseNet(std::ostream& out)
{
    return ParseNetRecord(out, false);
}

CNetlistReader::Status CNetlistReader::ParseNetRecord(std::ostream& out, bool tango)
{
    SkipWhite();
    if (AtEnd())
        return Status::End;
    // Failed becomes End here, so the nets already read are kept when the file ends inside a late
    // component.
    if (Peek() == '[') {
        // A component after the nets is read as one.
        return ParseComponent(out) == Status::Failed ? Status::End : Status::Stop;
    }
    if (Peek() != '(') {
        // Neither a net nor a component where nets are read: the line is dropped and
        // reading goes on with the next one.
        Error(out, Line(), "Unexpected text");
        Skipped(Line(), Line());
        SkipLine();
        return Status::Stop;
    }
    const std::int32_t first = Line();
    Get();
    SkipWhite();
    NetRecord net;
    const std::int32_t nameLine = Line();
    net.name = ReadUntil(")");
    bool closed = Get() == ')';
    if (net.name.isEmpty())
        Error(out, nameLine, "Missing net name");
    // Lines already counted as skipped, which the whole net's lines include when the file
    // ends inside it.
    std::int32_t droppedLines = 0;
    while (!closed) {
        SkipWhite();
        const std::int32_t line = Line();
        const QString text = ReadUntil(")").trimmed();
        const int end = Get();
        closed = end == ')';
        if (end == kEnd) {
            Error(out, first, "Unexpected end of file in net");
            m_skippedLines -= droppedLines;
            Skipped(first, Line());
            return Status::End;
        }
        if (text.isEmpty())
            continue;
        cNet::Connection pin;
        // In Tango form "U1-A,3" is pin 3 of U1-A; splitting at the first "-" would give pin "A,3"
        // of U1.
        qsizetype at = tango ? text.lastIndexOf(QLatin1Char(',')) : -1;
        if (at < 0)
            at = text.indexOf(QLatin1Char('-'));
        if (!SplitAt(text, at, pin)) {
            Error(out, line, "Missing pin name");
            // A bad pin costs only its own line; the net is still added with its other pins.
            Skipped(line, line);
            ++droppedLines;
            continue;
        }
        net.pins.push_back(std::move(pin));
    }
    AddNet(std::move(net));
    return droppedLines ? Status::Stop : Status::Next;
}
