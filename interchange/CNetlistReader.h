#pragma once

#include "model/cNet.h"
#include "platform/CObject.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class cCompData;

// Reads one text netlist into plain records: component entries (ID, footprint name, value)
// and nets (name and the (component ID, pin) pairs in file order). The base class holds the
// character-level reading shared by every format and is itself the Protel reader; each other
// format overrides Parse or ParseNet.
//
// Files come from other programs on any system: LF, CRLF and CR all end a line, the last line
// may lack its line break, and no read goes past the end. A damaged record is reported with
// its line number and skipped; reading resumes at the next record, and the lines skipped are
// counted so that the caller can say the read was not clean. Messages go to the output stream
// as UTF-8.
class CNetlistReader : public CObject {
public:
    struct ComponentRecord {
        QString id;
        QString footprint;
        QString value;
        friend bool operator==(const ComponentRecord&, const ComponentRecord&) = default;
    };
    struct NetRecord {
        QString name;
        std::vector<cNet::Connection> pins;
    };
    // Outcome of reading one entry of the Protel and Tango grammars.
    enum class Status { Next, Stop, End, Failed };

    CNetlistReader() = default;
    ~CNetlistReader() override = default;
    CNetlistReader(const CNetlistReader&) = delete;
    CNetlistReader& operator=(const CNetlistReader&) = delete;

    // Reads the file; a file that does not open shows "Error - could not open file %s" and
    // gives false. True when the grammar accepted the file and at least one component or net
    // was read.
    virtual bool Read(const QString& path, std::ostream& out);
    // The same on text already in memory.
    bool ReadText(const QByteArray& text, std::ostream& out);
    virtual bool Parse(std::ostream& out);
    virtual Status ParseNet(std::ostream& out);
    // The format's name as the output window shows it.
    virtual QString GetName() const;

    const std::vector<ComponentRecord>& GetComponentRecords() const { return m_components; }
    const std::vector<NetRecord>& GetNetRecords() const { return m_nets; }
    // Lines of the file that belonged to records dropped as damaged.
    std::int32_t GetSkippedLines() const { return m_skippedLines; }
    bool IsEmpty() const { return m_components.empty() && m_nets.empty(); }
    // The records as board objects, in file order; the reader keeps none.
    std::vector<std::unique_ptr<cCompData>> TakeComponents();
    std::vector<std::unique_ptr<cNet>> TakeNets();

protected:
    static constexpr int kEnd = -1;

    // One character, or kEnd; a line feed read counts a line.
    int Get();
    // Puts the last character read back (one level).
    void Unget();
    int Peek() const
    {
        return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : kEnd;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    std::int32_t Line() const { return m_line; }
    // The number of the file's last line that holds text.
    std::int32_t LastLine() const { return m_lastLine; }

    static bool IsWhite(int c);
    static bool IsBlank(int c) { return c == ' ' || c == '\t'; }
    // White space (line feeds counted), leaving the first other character unread.
    void SkipWhite();
    // Blanks and tabs only.
    void SkipBlanks();
    // Up to the next white-space character, which is left unread.
    QString ReadToken();
    // Up to the next character of the set or the line end (when stopAtLine), left unread.
    QString ReadUntil(const char* delimiters, bool stopAtLine = true);
    // Through the next line feed.
    void SkipLine();

    // "Error: line %d - " and the text.
    void Error(std::ostream& out, std::int32_t line, const char* text);
    // Records a dropped record that covered the lines from first to last.
    void Skipped(std::int32_t firstLine, std::int32_t lastLine);

    // The Protel and Tango grammars: true when the file is empty or its first record is a
    // component or a net of the grammar; otherwise writes why and gives false, so that a file
    // of another form is refused rather than read as damaged records.
    bool StartsWithRecords(std::ostream& out);
    Status ParseComponent(std::ostream& out);
    void AddComponent(const QString& footprint, const QString& id, const QString& value);
    // Nets that a file names once per pin (the map formats): the pin joins the net's list,
    // which is made on the name's first use; nets keep the order of first use.
    void AddPinToNet(const QString& netName, const QString& pin, const QString& componentId);
    void BuildNetsFromMap();
    // Appends a finished net of the record formats.
    void AddNet(NetRecord net) { m_nets.push_back(std::move(net)); }
    // One net of the Protel grammar; Tango splits its connections at the last "," instead.
    Status ParseNetRecord(std::ostream& out, bool tango);

private:
    QByteArray m_text; // line ends made line feeds
    qsizetype m_pos = 0;
    std::int32_t m_line = 0;
    std::int32_t m_lastLine = 0; // the number of the file's last line
    std::int32_t m_skippedLines = 0;
    std::vector<ComponentRecord> m_components;
    std::vector<NetRecord> m_nets;
    std::vector<NetRecord> m_mapNets;
    QHash<QString, std::size_t> m_netIndex; // name -> index in m_mapNets
};
