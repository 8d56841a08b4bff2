// stdlibgen: writes the standard parts library of common footprints at build time, from the
// package dimensions of the usual outline standards. Lengths are micrometres.
//
//   stdlibgen <output.vlb>

#include "library/CLibraryFile.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kPitch100 = 2540;
constexpr std::int32_t kSilkWidth = 150;
// The gap the legend keeps from the pads' copper: a new board's Overlay to Pad rule (200) and
// a margin, so the footprints pass the design-rule check with the default rules.
constexpr std::int32_t kLegendClearance = 250;
constexpr std::int32_t kLayerTopOverlay = 3;
constexpr std::int32_t kLayerTop = 1;
constexpr std::int32_t kLayerHoles = 0;

struct Footprint {
    QString name;
    QString description;
    std::unique_ptr<cFootPrint> pFootprint = std::make_unique<cFootPrint>();
};

void AddPad(cFootPrint& fp, const QString& pin, std::int32_t cx, std::int32_t cy, std::int32_t w,
            std::int32_t h, std::int32_t hole, PadShape shape)
{
    auto pPad = std::make_unique<cPad>();
    pPad->SetPadKind(hole > 0 ? cPad::kThroughHole : cPad::kSurfaceMount);
    pPad->SetShape(shape);
    pPad->SetLayer(hole > 0 ? kLayerHoles : kLayerTop);
    pPad->SetBox({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h});
    if (hole > 0)
        pPad->SetHoleSize(hole, hole);
    pPad->SetPinName(pin);
    fp.AddChild(std::move(pPad));
}

// A silkscreen line, drawn as a thin filled rectangle along an axis.
void AddSilkLine(cFootPrint& fp, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    auto pLine = std::make_unique<cRect>();
    const std::int32_t h = kSilkWidth / 2;
    pLine->SetBox(
        {std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h, std::max(y1, y2) + h});
    pLine->SetLayer(kLayerTopOverlay);
    fp.AddChild(std::move(pLine));
}

void AddSilkBox(cFootPrint& fp, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    AddSilkLine(fp, x1, y1, x2, y1);
    AddSilkLine(fp, x2, y1, x2, y2);
    AddSilkLine(fp, x2, y2, x1, y2);
    AddSilkLine(fp, x1, y2, x1, y1);
}

// A round dot marking pin 1.
void AddPinOneDot(cFootPrint& fp, std::int32_t cx, std::int32_t cy)
{
    auto pDot = std::make_unique<cRect>();
    pDot->SetBox({cx - 300, cy - 300, cx + 300, cy + 300});
    pDot->SetKind(cRect::kEllipse);
    pDot->SetLayer(kLayerTopOverlay);
    fp.AddChild(std::move(pDot));
}

// Dual rows: pins 1..n/2 down the left column from the top, the rest up the right column.
// rowSpan is the distance between the rows' pad centres.
Footprint DualRow(const QString& name, const QString& description, int pins, std::int32_t pitch,
                  std::int32_t rowSpan, std::int32_t padW, std::int32_t padH, std::int32_t hole,
                  std::int32_t bodyW)
{
    Footprint f{name, description};
    cFootPrint& fp = *f.pFootprint;
    const int perSide = pins / 2;
    const std::int32_t top = (perSide - 1) * pitch / 2;
    for (int i = 0; i < perSide; ++i) {
        const std::int32_t y = top - i * pitch;
        AddPad(fp, QString::number(i + 1), -rowSpan / 2, y, padW, padH, hole,
               i == 0 ? PadShape::kRectangular
                      : (hole > 0 ? PadShape::kRound : PadShape::kRectangular));
        AddPad(fp, QString::number(pins - i), rowSpan / 2, y, padW, padH, hole,
               hole > 0 ? PadShape::kRound : PadShape::kRectangular);
    }
    const std::int32_t bodyTop = top + pitch / 2 + 300;
    // The outline's sides run between the pad rows, clear of the pads' inner edges.
    bodyW = std::min(bodyW, rowSpan - padW - 2 * (kSilkWidth / 2 + kLegendClearance));
    AddSilkBox(fp, -bodyW / 2, -bodyTop, bodyW / 2, bodyTop);
    AddPinOneDot(fp, -bodyW / 2 + 700, bodyTop - 700);
    return f;
}

// DIP on 2.54 mm pitch; the 600 mil wide packages carry a W.
Footprint Dip(int pins, std::int32_t rowSpan)
{
    return DualRow(QStringLiteral("DIP%1%2").arg(pins).arg(rowSpan > 7620 ? "W" : ""),
                   QStringLiteral("DIP, %1 pins, %2 mil rows").arg(pins).arg(rowSpan / 254 * 10),
                   pins, kPitch100, rowSpan, 1600, 1600, 800, rowSpan - 1600 - 400);
}

// SOIC on 1.27 mm pitch (JEDEC MS-012/MS-013): pads 1.55 x 0.6 mm, 5.4 mm between the rows'
// pad centres for the narrow body, 9.4 mm for the wide one.
Footprint Soic(int pins, bool wide)
{
    const std::int32_t span = wide ? 9400 : 5400;
    return DualRow(
        QStringLiteral("SOIC%1%2").arg(pins).arg(wide ? QStringLiteral("W") : QString()),
        QStringLiteral("SOIC, %1 pins, %2 body").arg(pins).arg(wide ? "7.5 mm" : "3.9 mm"), pins,
        1270, span, 1550, 600, 0, wide ? 7500 : 3900);
}

// Two-terminal chip parts: the size code in inches, the pads' size and centre distance from
// the usual reflow land patterns.
struct ChipSize {
    const char* code;
    std::int32_t padW, padH, span;
};
constexpr ChipSize kChips[] = {
    {"0402", 600, 500, 1000},   {"0603", 900, 800, 1600},   {"0805", 1000, 1250, 1900},
    {"1206", 1150, 1800, 2900}, {"1210", 1150, 2700, 2900},
};

Footprint Chip(const char* prefix, const char* kind, const ChipSize& size)
{
    Footprint f{
        QStringLiteral("%1%2").arg(QLatin1String(prefix), QLatin1String(size.code)),
        QStringLiteral("Chip %1, %2 size").arg(QLatin1String(kind), QLatin1String(size.code))};
    cFootPrint& fp = *f.pFootprint;
    AddPad(fp, QStringLiteral("1"), -size.span / 2, 0, size.padW, size.padH, 0,
           PadShape::kRectangular);
    AddPad(fp, QStringLiteral("2"), size.span / 2, 0, size.padW, size.padH, 0,
           PadShape::kRectangular);
    const std::int32_t y = size.padH / 2 + kSilkWidth / 2 + kLegendClearance;
    const std::int32_t x = size.span / 2 - size.padW / 2;
    if (x > 250) {
        AddSilkLine(fp, -x + 150, y, x - 150, y);
        AddSilkLine(fp, -x + 150, -y, x - 150, -y);
    }
    return f;
}

// TO-92: three leads in line on 1.27 mm, obround pads narrow enough to keep clear.
Footprint To92()
{
    Footprint f{QStringLiteral("TO92"), QStringLiteral("TO-92, 3 leads in line, 1.27 mm pitch")};
    cFootPrint& fp = *f.pFootprint;
    for (int i = 0; i < 3; ++i)
        AddPad(fp, QString::number(i + 1), (i - 1) * 1270, 0, 1050, 1500, 750,
               i == 0 ? PadShape::kRectangular : PadShape::kRound);
    AddSilkLine(fp, -2400, -1700, 2400, -1700);
    AddSilkBox(fp, -2400, -1700, 2400, 2600);
    return f;
}

// Single-row pin headers on 2.54 mm, pin 1 square.
Footprint Header(int pins)
{
    Footprint f{QStringLiteral("HDR1X%1").arg(pins),
                QStringLiteral("Pin header, 1 x %1, 2.54 mm pitch").arg(pins)};
    cFootPrint& fp = *f.pFootprint;
    const std::int32_t left = -(pins - 1) * kPitch100 / 2;
    for (int i = 0; i < pins; ++i)
        AddPad(fp, QString::number(i + 1), left + i * kPitch100, 0, 1700, 1700, 1000,
               i == 0 ? PadShape::kRectangular : PadShape::kRound);
    AddSilkBox(fp, left - kPitch100 / 2, -kPitch100 / 2, -left + kPitch100 / 2, kPitch100 / 2);
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stdlibgen <output.vlb>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QFile::remove(out);

    std::vector<Footprint> footprints;
    for (int pins : {8, 14, 16, 18, 20, 24, 28})
        footprints.push_back(Dip(pins, 7620));
    for (int pins : {24, 28, 32, 40})
        footprints.push_back(Dip(pins, 15240));
    for (int pins : {8, 14, 16})
        footprints.push_back(Soic(pins, false));
    for (int pins : {16, 20, 24, 28})
        footprints.push_back(Soic(pins, true));
    for (const ChipSize& size : kChips) {
        footprints.push_back(Chip("R", "resistor", size));
        footprints.push_back(Chip("C", "capacitor", size));
    }
    footprints.push_back(To92());
    for (int pins = 1; pins <= 10; ++pins)
        footprints.push_back(Header(pins));

    CLibraryFile library;
    if (library.Create(out) != 0) {
        std::fprintf(stderr, "stdlibgen: cannot create %s\n", argv[1]);
        return 1;
    }
    for (Footprint& f : footprints) {
        f.pFootprint->SetName(f.name);
        f.pFootprint->SetDescription(f.description);
        f.pFootprint->RecalcBounds();
        CLibraryItemHeader header(f.name.toLatin1(), f.description.toLatin1(), kLibraryFootprint);
        if (!library.AddItemFromMemFile(header, CLibraryFile::MakeItemData({f.pFootprint.get()}))) {
            std::fprintf(stderr, "stdlibgen: cannot add %s\n", qPrintable(f.name));
            library.Close();
            QFile::remove(out);
            return 1;
        }
    }
    return 0;
}
