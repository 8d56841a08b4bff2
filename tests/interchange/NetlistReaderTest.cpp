/*
 * Feeds short netlist texts, and damaged copies of them, to the readers that
 * CNetlistImport::MakeReader gives for formats 1 to 7. One table holds each text beside the
 * components, nets, skipped-line count and message it should give. The first test reads each entry
 * under several line ends and compares the results item by item and in order; the parameterized
 * test uses the same texts as raw material for cuts and random byte changes. Texts go through
 * ReadText from memory, and a reader's records are fetched after that call. A new table entry is
 * therefore picked up by both tests.
 */
#include "interchange/CNetlistImport.h"
#include "interchange/CNetlistReader.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where a pin reference is split depends on the format. "U1-A-3" in format 1 is expected as U1 and
// A-3, split at the first dash, while format 2 splits "U1,A,3" at the last comma into U1,A and 3,
// and format 3 splits "U1.1.2" at the last dot into U1.1 and 2.
struct Pin {
    const char* component;
    const char* pin;
};
struct Net {
    const char* name;
    std::vector<Pin> pins;
};
// A part without a value is expected with an empty value, not left out. In format 3 "R1 10k@R0805"
// puts the value before the @ and the footprint after it; without an @, as in "R1 R_0805", the
// word is the footprint and the value is "".
struct Component {
    const char* id;
    const char* footprint;
    const char* value;
};

// The lists are compared by index, so they must stand in the order the reader gives them. They
// count for failed reads too: "orcad unclosed" expects false and still the component U1, which was
// complete before the text ran out.
struct Sample {
    const char* title;
    int format;
    const char* text; // lines end with "\n"
    // Damage alone doesn't make this false. A format 1 text cut inside a net stays true because
    // component C1 was already complete, while one cut inside its only component is false, as
    // nothing usable was read.
    bool ok;
    std::vector<Component> components;
    // A net name that comes up again adds its pins to the first entry. In the windraft sample
    // N00001 is listed under U1 and again under U2, and one net with both pins is expected, placed
    // where the name first appeared.
    std::vector<Net> nets;
    // Counts source lines, not errors. "R1.1 R1 R2 R1.2" holds two bad tokens but counts 1, while
    // a format 1 component without a footprint counts 5, for all lines from its [ to its ].
    int skipped = 0;
    const char* message = ""; // expected in the output, when not empty
};

// Real-world and documented forms of every format; each runs with LF, CRLF and CR line ends
// and without its final line break.
const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples = {
        {"protel",
         1,
         "[\nC1\nRAD0.2\n10uF\n\n\n]\n[\nU1\nDIP14\n74LS00\n\n\n]\n(\nGND\nC1-2\nU1-7\n)\n"
         "(\nVCC\nU1-14\n)\n",
         true,
         {{"C1", "RAD0.2", "10uF"}, {"U1", "DIP14", "74LS00"}},
         {{"GND", {{"C1", "2"}, {"U1", "7"}}}, {"VCC", {{"U1", "14"}}}}},
        {"protel pin with dashes, value with blanks",
         1,
         "[\nR1\nAXIAL0.4\n10k 1%\n]\n(\nN1\n  U1-A-3  \nR1-1\n)\n",
         true,
         {{"R1", "AXIAL0.4", "10k 1%"}},
         {{"N1", {{"U1", "A-3"}, {"R1", "1"}}}}},
        {"protel missing pin keeps the later nets",
         1,
         "(\nGND\nC1-2\nR5\nU1-7\n)\n(\nVCC\nU1-14\n)\n",
         true,
         {},
         {{"GND", {{"C1", "2"}, {"U1", "7"}}}, {"VCC", {{"U1", "14"}}}},
         1,
         "Error: line 4 - Missing pin name\n"},
        {"protel bad component keeps the later ones",
         1,
         "[\nC1\n\n10uF\n]\n[\nC2\nRAD0.2\n1uF\n]\n(\nGND\nC2-1\n)\n",
         true,
         {{"C2", "RAD0.2", "1uF"}},
         {{"GND", {{"C2", "1"}}}},
         5,
         "Error: line 3 - Missing component footprint name\n"},
        {"protel truncated in a component",
         1,
         "[\nC1\n",
         false,
         {},
         {},
         2,
         "Error: line 1 - Unexpected end of file in component\n"},
        {"protel truncated in a net",
         1,
         "[\nC1\nRAD\nV\n]\n(\nGND\nC1-1\n",
         true,
         {{"C1", "RAD", "V"}},
         {},
         3,
         "Error: line 6 - Unexpected end of file in net\n"},
        // The bad pin line is one of the net's lines, counted once.
        {"protel bad pin then the end of the file in a net",
         1,
         "[\nC1\nRAD\nV\n]\n(\nGND\nC1\n",
         true,
         {{"C1", "RAD", "V"}},
         {},
         3,
         "Error: line 6 - Unexpected end of file in net\n"},
        {"protel empty file", 1, "", false, {}, {}, 0, "Error - no components or nets found.\n"},
        {"protel 2.0 refused",
         1,
         "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nC1\nFOOTPRINT\nRAD0.2\nPARTTYPE\n10uF\n"
         "DESCRIPTION\nCapacitor\n]\n(\nNET\nGND\nC1-2 CAPACITOR-2 PASSIVE\n)\n",
         false,
         {},
         {},
         0,
         "Error: line 1 - not a Protel netlist.\n"},
        {"protel 2.0 without its title line refused",
         1,
         "[\nDESIGNATOR\nC1\nFOOTPRINT\nRAD0.2\nPARTTYPE\n10uF\n]\n",
         false,
         {},
         {},
         0,
         "Error: line 2 - not a Protel netlist.\n"},
        {"tango",
         2,
         "[\nC32\nC0805\n100n\n]\n(\nN1\nU1,A,3\nC32-1\nC32,2\n)\n",
         true,
         {{"C32", "C0805", "100n"}},
         {{"N1", {{"U1,A", "3"}, {"C32", "1"}, {"C32", "2"}}}}},
        {"pads pcb",
         3,
         "*PADS-PCB*\n*PART*\nR1 10k@R0805\n*NET*\n*SIGNAL* GND\nR1.2 U1.7\n*END*\n",
         true,
         {{"R1", "R0805", "10k"}},
         {{"GND", {{"R1", "2"}, {"U1", "7"}}}}},
        {"pads pcb parts without value, lower case",
         3,
         "*PADS-PCB*\n*part*\nR1 R_0805\nU1 SOIC-14\nC1 100n 50V@C0603\n*net*\n"
         "*signal* VCC\nU1.14 C1.1\n*signal* N$1\nR1.1\nU1.1.2\n*end*\n",
         true,
         {{"R1", "R_0805", ""}, {"U1", "SOIC-14", ""}, {"C1", "C0603", "100n 50V"}},
         {{"VCC", {{"U1", "14"}, {"C1", "1"}}}, {"N$1", {{"R1", "1"}, {"U1.1", "2"}}}}},
        {"pads pcb bad token",
         3,
         "*PART*\nR1 R0805\n*SIGNAL* A\nR1.1 R1 R1.2\n",
         true,
         {{"R1", "R0805", ""}},
         {{"A", {{"R1", "1"}, {"R1", "2"}}}},
         1,
         "Error: line 4 - Missing pin name\n"},
        {"pads pcb two bad tokens on one line",
         3,
         "*PART*\nR1 R0805\n*SIGNAL* A\nR1.1 R1 R2 R1.2\n",
         true,
         {{"R1", "R0805", ""}},
         {{"A", {{"R1", "1"}, {"R1", "2"}}}},
         1,
         "Error: line 4 - Missing pin name"},
        {"pads 2000",
         4,
         "*PADS2000*\n*PART*\nC3 C0603,100nF\nC4 C0603\nC5 C0805,1u F\n"
         "*SIGNAL* N1\nC3.1 C5.2\n*END*\n",
         true,
         {{"C3", "C0603", "100nF"}, {"C5", "C0805", "1u F"}},
         {{"N1", {{"C3", "1"}, {"C5", "2"}}}},
         1,
         "Error: line 4 - expected ','.\n"},
        {"windraft",
         5,
         "header line\n`MDIP14,a,74LS00,b,U1,\n(1 N00001)\n(7 GND)\n"
         "`MDIP8,a,LM358,b,U2,c\n(4 GND)\n( 5 X)\n(1 N00001)\n",
         true,
         {{"U1", "DIP14", "74LS00"}, {"U2", "DIP8", "LM358"}},
         {{"N00001", {{"U1", "1"}, {"U2", "1"}}}, {"GND", {{"U1", "7"}, {"U2", "4"}}}},
         1,
         "Error: line 7 - missing pin name.\n"},
        {"windraft part right after a pin list",
         5,
         "`MR0805,a,10k,b,R1,\n(1 A)\n`MR0805,a,1k,b,R2\n(1 A)\n",
         true,
         {{"R1", "R0805", "10k"}, {"R2", "R0805", "1k"}},
         {{"A", {{"R1", "1"}, {"R2", "1"}}}}},
        {"windraft bad part drops its pins only",
         5,
         "`M,a,10k,b,R1,\n(1 A)\n`MR0805,a,1k,b,R2,\n(2 A)\n",
         true,
         {{"R2", "R0805", "1k"}},
         {{"A", {{"R2", "2"}}}},
         2,
         "Error: line 1 - missing component footprint name.\n"},
        {"orcad",
         6,
         "( {header text}\n ( 00000001 DIP14 U1 74LS00\n  ( 1 N00001 )\n  ( 7 GND )\n )\n"
         " ( 00000002 DIP14 U2 74LS04\n  ( 1 N00001 )\n )\n)\n",
         true,
         {{"U1", "DIP14", "74LS00"}, {"U2", "DIP14", "74LS04"}},
         {{"N00001", {{"U1", "1"}, {"U2", "1"}}}, {"GND", {{"U1", "7"}}}}},
        {"orcad net names with parentheses, comments, no value",
         6,
         "( { EESchema Netlist }\n ( /4C5A $noname R1 {Lib=R}\n  ( 1 Net-(R1-Pad1) )\n"
         "  {(7 X)}\n  ( 2 GND )\n )\n ( /4C5B C_0805 C1\n  ( 1 Net-(R1-Pad1))\n )\n)\n",
         true,
         {{"R1", "$noname", "{Lib=R}"}, {"C1", "C_0805", ""}},
         {{"Net-(R1-Pad1)", {{"R1", "1"}, {"C1", "1"}}}, {"GND", {{"R1", "2"}}}}},
        {"orcad bad component and pin skipped",
         6,
         "(\n ( 1 DIP8\n  ( 1 A )\n )\n ( 2 R0805 R1 1k\n  ( 5 )\n  ( 2 A )\n )\n)\n",
         true,
         {{"R1", "R0805", "1k"}},
         {{"A", {{"R1", "2"}}}},
         4,
         "Error: line 3 - missing component identifier.\n"},
        // KiCad writes an unconnected pin with the net "?": it joins no net.
        {"orcad unconnected pins",
         6,
         "( { EESchema Netlist Version 1.1 }\n ( /5F2A SOIC-8 U1 LM358\n  ( 1 Net-(U1-Pad1) )\n"
         "  ( 5 ? )\n  ( 6 ? )\n )\n ( /5F2B R_0805 R1 10k\n  ( 1 Net-(U1-Pad1) )\n"
         "  ( 2 ? )\n )\n)\n",
         true,
         {{"U1", "SOIC-8", "LM358"}, {"R1", "R_0805", "10k"}},
         {{"Net-(U1-Pad1)", {{"U1", "1"}, {"R1", "1"}}}},
         0,
         "3 unconnected pins (net \"?\") left out of the nets.\n"},
        {"orcad unclosed",
         6,
         "( ( 1 DIP8 U1 x\n ( 1 A )\n",
         false,
         {{"U1", "DIP8", "x"}},
         {},
         0,
         "Unexpected end of file"},
        {"eagle",
         7,
         "Netlist\n;\nGND C1 2\n    U1 7\n\n;\nVCC U1 14\n\n\n   C1 1\n;\nGND R1 2\n",
         true,
         {},
         {{"GND", {{"C1", "2"}, {"U1", "7"}, {"R1", "2"}}}, {"VCC", {{"U1", "14"}, {"C1", "1"}}}}},
        {"eagle bad pin line skipped",
         7,
         ";\nN1 R1 1\n   R2\n   R3 2\n",
         true,
         {},
         {{"N1", {{"R1", "1"}, {"R3", "2"}}}},
         1,
         "Error: line 3 - missing pin name.\n"},
        // One ";" header line, then every record without a separator of its own.
        {"eagle one header line",
         7,
         "; Netlist exported from amp.sch\nGND C1 2\n    U1 7\nVCC U1 14\n\n    C1 1\n"
         "N$1 R1 1\n    U1 3\n; comment\nGND R1 2\n",
         true,
         {},
         {{"GND", {{"C1", "2"}, {"U1", "7"}, {"R1", "2"}}},
          {"VCC", {{"U1", "14"}, {"C1", "1"}}},
          {"N$1", {{"R1", "1"}, {"U1", "3"}}}}},
        // A script of commands for the board editor is not a netlist.
        {"eagle script of commands refused",
         7,
         ";\nADD 'R_0805@resistors' 'R1' R0 (0 0);\nADD 'SO8@ic' 'U1' R0 (0 0);\n"
         "SIGNAL 'GND'\n   'R1' '2'\n   'U1' '4'\n;\nSIGNAL 'VCC'\n   'U1' '8'\n;\n",
         false,
         {},
         {},
         0,
         "Error: line 2 - a script of commands, not a netlist.\n"},
        {"eagle script without quotes refused",
         7,
         ";\nADD R_0805@resistors R1 R0 (0 0);\nSIGNAL GND\n   R1 2\n;\n",
         false,
         {},
         {},
         0,
         "Error: line 2 - a script of commands, not a netlist.\n"},
        {"eagle without separator",
         7,
         "GND C1 2\n",
         false,
         {},
         {},
         0,
         "Error: line 1 - missing net name.\n"},
    };
    return samples;
}

struct Result {
    bool ok;
    std::string output;
    std::vector<CNetlistReader::ComponentRecord> components;
    std::vector<CNetlistReader::NetRecord> nets;
    int skipped;
};

// Takes formats 1 to 7; for others MakeReader gives null, and the result is used here without a
// check. Each call makes its own reader, so nothing carries over from one sample to the next.
Result ReadSample(int format, const QByteArray& text)
{
    auto pReader = CNetlistImport::MakeReader(format);
    std::ostringstream out;
    Result r;
    r.ok = pReader->ReadText(text, out);
    r.output = out.str();
    // The records are stored in the Result's own vectors because the reader is destroyed when this
    // function returns.
    r.components = pReader->GetComponentRecords();
    r.nets = pReader->GetNetRecords();
    r.skipped = pReader->GetSkippedLines();
    return r;
}

QByteArray WithLineEnds(const char* text, const char* eol, bool finalBreak)
{
    QByteArray bytes(text);
    // The last break goes before the replacement, while it is still one byte. Done afterwards,
    // chopping one byte of "\r\n" would leave a stray "\r". For example "(\nGND\n" becomes
    // "(\r\nGND". An empty text has no break to remove and stays empty.
    if (!finalBreak && bytes.endsWith('\n'))
        bytes.chop(1);
    bytes.replace("\n", eol);
    return bytes;
}

TEST(NetlistReaderTest, SamplesGiveTheirComponentsNetsAndMessages)
{
    for (const Sample& s : Samples()) {
        for (const char* eol : {"\n", "\r\n", "\r"}) {
            for (bool finalBreak : {true, false}) {
                // The sum of the first two characters tells the line ends apart in a failure
                // message: "\n" gives 10 + 0 = 10, "\r\n" gives 13 + 10 = 23 and "\r" gives 13.
                // For the one-character strings the second operand is the terminating zero.
                SCOPED_TRACE(std::string(s.title) + " eol " + std::to_string(eol[0] + eol[1]) +
                             (finalBreak ? "" : " no final break"));
                const Result r = ReadSample(s.format, WithLineEnds(s.text, eol, finalBreak));
                EXPECT_EQ(r.ok, s.ok) << r.output;
                // The size checks are ASSERTs because the loops below index the result with the
                // expected list's positions; a shorter result would be read past its end. A
                // failure here ends the whole test, so later samples are not tried.
                ASSERT_EQ(r.components.size(), s.components.size()) << r.output;
                for (std::size_t i = 0; i < s.components.size(); ++i) {
                    EXPECT_EQ(r.components[i].id, QString::fromUtf8(s.components[i].id));
                    EXPECT_EQ(r.components[i].footprint,
                              QString::fromUtf8(s.components[i].footprint));
                    EXPECT_EQ(r.components[i].value, QString::fromUtf8(s.components[i].value));
                }
                ASSERT_EQ(r.nets.size(), s.nets.size()) << r.output;
                for (std::size_t i = 0; i < s.nets.size(); ++i) {
                    EXPECT_EQ(r.nets[i].name, QString::fromUtf8(s.nets[i].name));
                    ASSERT_EQ(r.nets[i].pins.size(), s.nets[i].pins.size()) << s.nets[i].name;
                    for (std::size_t j = 0; j < s.nets[i].pins.size(); ++j) {
                        EXPECT_EQ(r.nets[i].pins[j].componentId,
                                  QString::fromUtf8(s.nets[i].pins[j].component));
                        EXPECT_EQ(r.nets[i].pins[j].pin, QString::fromUtf8(s.nets[i].pins[j].pin));
                    }
                }
                EXPECT_EQ(r.skipped, s.skipped) << r.output;
                // The message is searched as a part of the output, so an entry may give just a
                // fragment, as "Unexpected end of file" does, and other lines around it do no
                // harm.
                if (*s.message) {
                    EXPECT_NE(r.output.find(s.message), std::string::npos) << r.output;
                }
                // A clean read must also be a quiet one. Notes without the word "Error" are
                // allowed, such as the count of unconnected pins in format 6, which comes with a
                // skipped count of 0.
                if (s.ok && s.skipped == 0) {
                    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
                }
            }
        }
    }
}

TEST(NetlistReaderTest, UnknownFormatHasNoReader)
{
    // 0 and 8 are the neighbours of the valid range 1 to 7. A further format moves the upper bound
    // here, and the range of the DamagedNetlist tests has to grow with it.
    EXPECT_EQ(CNetlistImport::MakeReader(0), nullptr);
    EXPECT_EQ(CNetlistImport::MakeReader(8), nullptr);
}

TEST(NetlistReaderTest, MissingFileFails)
{
    auto pReader = CNetlistImport::MakeReader(1);
    std::ostringstream out;
    EXPECT_FALSE(pReader->Read(QStringLiteral("/nonexistent/x.net"), out));
    EXPECT_TRUE(pReader->IsEmpty());
}

// Every prefix of every sample and random byte changes of it: the readers stop at the end of
// what they have, the sanitizers watch every access, and what they report stays consistent.
class DamagedNetlist : public ::testing::TestWithParam<int> {};

TEST_P(DamagedNetlist, TruncatedAndChangedSamplesAreReadSafely)
{
    // With a fixed seed, and an engine whose sequence the C++ standard defines, each run makes the
    // same changes, so a failing round can be repeated. The engine starts anew for each format,
    // but adding a sample shifts the changes made to later samples of that format.
    std::mt19937 random(26);
    // Characters with a meaning in some format, plus line ends, a zero byte and 0xff. The zero
    // byte sits inside the array, so its length must come from sizeof minus 1 for the terminator;
    // strlen would stop before the last two.
    const char interesting[] = "[]()*@,.-;`M{} \t\n\r\x00\xff";
    for (const Sample& s : Samples()) {
        if (s.format != GetParam())
            continue;
        SCOPED_TRACE(s.title);
        const QByteArray text = WithLineEnds(s.text, "\r\n", true);
        // Goes from the empty text to the whole one. With CRLF breaks some cuts fall between "\r"
        // and "\n", which leaves a lone CR at the end.
        for (qsizetype n = 0; n <= text.size(); ++n) {
            const Result r = ReadSample(s.format, text.left(n));
            if (!r.ok) {
                EXPECT_FALSE(r.output.empty());
            }
        }
        // Unlike ReadSample, one reader takes all 10000 texts in turn, so each read also meets
        // whatever the one before left in it.
        auto pReader = CNetlistImport::MakeReader(s.format);
        std::ostringstream out;
        for (int i = 0; i < 10000; ++i) {
            QByteArray damaged = text;
            const int changes = 1 + static_cast<int>(random() % 4);
            // The check for an empty array keeps the modulo below from dividing by zero. Removals
            // can use up a short text, and the sample that is empty from the start is simply read
            // unchanged in each round.
            for (int k = 0; k < changes && !damaged.isEmpty(); ++k) {
                const auto at = static_cast<qsizetype>(random() % damaged.size());
                switch (random() % 4) {
                case 0:
                    damaged[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    damaged[at] = interesting[random() % (sizeof interesting - 1)];
                    break;
                case 2:
                    damaged.remove(at, 1);
                    break;
                default:
                    damaged.insert(at, interesting[random() % (sizeof interesting - 1)]);
                    break;
                }
            }
            // Clears the stream so that the check for a message sees what this read wrote and not
            // what an earlier one left.
            out.str({});
            // Both results carry a promise to the caller: true means there is something to import,
            // and false comes with at least some text that says why.
            if (pReader->ReadText(damaged, out)) {
                EXPECT_FALSE(pReader->IsEmpty());
            } else {
                EXPECT_FALSE(out.str().empty());
            }
        }
    }
}

// Range leaves out its end, so this gives formats 1 to 7, each as a test of its own with the
// number in its name.
INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedNetlist, ::testing::Range(1, 8),
                         ::testing::PrintToStringParamName());

} // namespace
