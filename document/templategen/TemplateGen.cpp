// Writes the board templates the program ships: common board sizes with their outline and
// mounting holes, in the board file layout.
#include "document/CTavopcbDoc.h"
#include "model/cPad.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>

namespace {

struct TemplateBoard {
    const char* folder; // "" for the General tab
    const char* name;
    std::int32_t width; // micrometres
    std::int32_t height;
    std::int32_t holeInset; // mounting holes this far in from each corner; 0: none
};

constexpr TemplateBoard kBoards[] = {
    {"", "Eurocard 160 x 100 mm", 160000, 100000, 4000},
    {"", "Half Eurocard 100 x 80 mm", 100000, 80000, 4000},
    {"", "Credit Card 85 x 54 mm", 85600, 54000, 3500},
    {"Two Layer", "Small 50 x 50 mm", 50000, 50000, 3000},
};

constexpr std::int32_t kMountingPad = 6000; // micrometres
constexpr std::int32_t kMountingHole = 3200;
constexpr std::int32_t kBoardLeft = 5000; // micrometres
constexpr std::int32_t kBoardTop = -5000;

std::unique_ptr<cPad> MountingHole(std::int32_t x, std::int32_t y)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(cPad::kThroughHole);
    pad->SetShape(PadShape::kRound);
    pad->SetBox(
        {x - kMountingPad / 2, y - kMountingPad / 2, x + kMountingPad / 2, y + kMountingPad / 2});
    pad->SetHoleSize(kMountingHole, kMountingHole);
    return pad;
}

bool Write(const QString& folder, const TemplateBoard& t)
{
    const QString dir = QString::fromLatin1(t.folder).isEmpty()
                            ? folder
                            : QDir(folder).filePath(QString::fromLatin1(t.folder));
    if (!QDir().mkpath(dir))
        return false;
    CTavopcbDoc doc;
    // Where a new board and Project Settings put the board: its top edge at y = -5000, its left
    // edge at x = 5000, and the origin at its lower-left corner, so typed positions and the
    // placement reports are measured from the corner.
    const CRect board{kBoardLeft, kBoardTop - t.height, kBoardLeft + t.width, kBoardTop};
    doc.SetOutlineRect(board);
    doc.SetOrigin(board.left, board.top, false);
    if (t.holeInset > 0) {
        CTavopcbDoc::OwnedObjects holes;
        const std::int32_t i = t.holeInset;
        for (const CPoint p :
             {CPoint{board.left + i, board.top + i}, CPoint{board.right - i, board.top + i},
              CPoint{board.right - i, board.bottom - i}, CPoint{board.left + i, board.bottom - i}})
            holes.push_back(MountingHole(p.x, p.y));
        doc.AddObjects(std::move(holes), CTavopcbDoc::kSetDocument);
    }
    doc.RecalcExtents();
    return doc.OnSaveDocument(
        QDir(dir).filePath(QString::fromLatin1(t.name) + QStringLiteral(".btm")));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen <templates folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const TemplateBoard& t : kBoards) {
        if (!Write(folder, t)) {
            std::fprintf(stderr, "templategen: cannot write %s\n", t.name);
            return 1;
        }
    }
    return 0;
}
