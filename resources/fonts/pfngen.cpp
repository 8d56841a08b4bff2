// pfngen: builds a stroke font (.pfn) from Hershey vector fonts (.jhf) at build time.
//
//   pfngen <out.pfn> <in.jhf>:<first glyph>:<count>:<first code> ...
//
// Each range maps <count> glyphs of a .jhf file, counted from 1 in file order, to consecutive
// character codes. The first range must hold 'H': its height above the base line is one unit of
// text height, the unit of the .pfn coordinates, and its bottom is the base line.
//
// Hershey coordinates are letters: the value is the letter minus 'R', y grows downwards, the
// first pair gives the left and right edge of the character cell and " R" lifts the pen.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The drawing keeps this many points of a stroke; longer strokes are split, sharing ends.
constexpr std::size_t kMaxStrokePoints = 19;

struct HersheyPoint {
    int x;
    int y;
};

struct HersheyGlyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<HersheyPoint>> strokes;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "pfngen: %s\n", message.c_str());
    std::exit(1);
}

// A glyph entry: 5 columns of number, 3 of vertex count (the edge pair included), then the
// pairs. Entries longer than a line continue on the following lines.
std::vector<HersheyGlyph> ReadJhf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot open " + path);
    std::vector<HersheyGlyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        if (line.size() < 10)
            Fail("short glyph entry in " + path);
        const int count = std::atoi(line.substr(5, 3).c_str());
        std::string pairs = line.substr(8);
        std::string more;
        while (pairs.size() < 2u * count && std::getline(in, more)) {
            while (!more.empty() && (more.back() == '\r' || more.back() == '\n'))
                more.pop_back();
            pairs += more;
        }
        if (count < 1 || pairs.size() < 2u * count)
            Fail("truncated glyph entry in " + path);
        HersheyGlyph glyph;
        glyph.left = pairs[0] - 'R';
        glyph.right = pairs[1] - 'R';
        std::vector<HersheyPoint> stroke;
        for (int i = 1; i < count; ++i) {
            const char cx = pairs[2 * i];
            const char cy = pairs[2 * i + 1];
            if (cx == ' ' && cy == 'R') {
                if (!stroke.empty())
                    glyph.strokes.push_back(std::move(stroke));
                stroke.clear();
                continue;
            }
            stroke.push_back({cx - 'R', cy - 'R'});
        }
        if (!stroke.empty())
            glyph.strokes.push_back(std::move(stroke));
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

void Put16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, static_cast<int>(v & 0xFFFF));
    Put16(out, static_cast<int>(v >> 16));
}

struct Metrics {
    int baseline; // Hershey y of the base line
    int unit;     // Hershey units per text height
};

// A point in units of the text height: numerators over the common denominator.
void PutPoint(std::vector<std::uint8_t>& out, const Metrics& m, int x, int y)
{
    Put16(out, m.unit);
    Put16(out, x);
    Put16(out, m.unit);
    Put16(out, y);
}

std::vector<std::uint8_t> GlyphRecord(int code, const HersheyGlyph& glyph, const Metrics& m)
{
    std::vector<std::vector<HersheyPoint>> strokes;
    for (const auto& stroke : glyph.strokes) {
        if (stroke.size() == 1) {
            // A lone point still marks the board: a zero-length line under the round pen.
            strokes.push_back({stroke[0], stroke[0]});
            continue;
        }
        for (std::size_t start = 0; start + 1 < stroke.size(); start += kMaxStrokePoints - 1) {
            const std::size_t end = std::min(stroke.size(), start + kMaxStrokePoints);
            strokes.emplace_back(stroke.begin() + start, stroke.begin() + end);
        }
    }
    std::vector<std::uint8_t> body;
    for (const auto& stroke : strokes) {
        Put16(body, 0);
        Put16(body, static_cast<int>(stroke.size()));
        for (const HersheyPoint& p : stroke)
            PutPoint(body, m, p.x - glyph.left, m.baseline - p.y);
    }
    std::vector<std::uint8_t> record;
    const std::size_t length = 14 + body.size();
    if (length > 0xFFFF || strokes.size() > 0xFFFF)
        Fail("glyph too large for a record");
    record.push_back(static_cast<std::uint8_t>(code));
    record.push_back(0);
    Put16(record, static_cast<int>(length));
    Put16(record, static_cast<int>(strokes.size()));
    PutPoint(record, m, glyph.right - glyph.left, 0);
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: pfngen <out.pfn> <in.jhf>:<first glyph>:<count>:<first code> ...");
    std::map<int, HersheyGlyph> byCode;
    for (int a = 2; a < argc; ++a) {
        std::string path;
        int first = 0;
        int count = 0;
        int code = 0;
        std::string arg = argv[a];
        const std::size_t colon = arg.find(':');
        if (colon == std::string::npos ||
            std::sscanf(arg.c_str() + colon + 1, "%d:%d:%d", &first, &count, &code) != 3)
            Fail("bad range " + arg);
        path = arg.substr(0, colon);
        const std::vector<HersheyGlyph> glyphs = ReadJhf(path);
        if (first < 1 || count < 1 || first - 1 + count > static_cast<int>(glyphs.size()) ||
            code < 1 || code + count > 256)
            Fail("range outside the file or the 8-bit codes: " + arg);
        for (int i = 0; i < count; ++i)
            byCode[code + i] = glyphs[first - 1 + i];
    }
    const auto h = byCode.find('H');
    if (h == byCode.end() || h->second.strokes.empty())
        Fail("no 'H' to take the text height from");
    int top = h->second.strokes[0][0].y;
    int bottom = top;
    for (const auto& stroke : h->second.strokes) {
        for (const HersheyPoint& p : stroke) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    if (bottom <= top)
        Fail("'H' has no height");
    const Metrics metrics{bottom, bottom - top};

    std::vector<std::uint8_t> file;
    Put16(file, 10);
    Put16(file, 0);
    Put32(file, 0);
    // Records in code order: the lowest code (the space) stands in for missing characters.
    for (const auto& [code, glyph] : byCode) {
        const std::vector<std::uint8_t> record = GlyphRecord(code, glyph, metrics);
        file.insert(file.end(), record.begin(), record.end());
    }
    const auto total = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out)
        Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
