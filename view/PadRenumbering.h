#pragma once

#include "model/BoardCoord.h"

#include <QString>

#include <cstdint>
#include <vector>

class cPad;

// How the footprint view's Renumber Pads orders the pads. The signs are the dialog's orders:
// +1 for Decreasing, -1 for Increasing.
struct PadSortSettings {
    // Linear: X primary (else Y). Radial: angle primary (else radius).
    bool primaryIsFirstAxis = true;
    int s1 = -1; // primary order
    int s2 = -1; // secondary order
    // Radial only: the centre (the design origin) and the start angle, tenths of a degree.
    CPoint centre{0, 0};
    std::int32_t start = 0;
};

// What the Renumber Pads dialog asks: the first name, the arrangement and the two orders.
struct PadRenumberChoice {
    QString start = QStringLiteral("1");
    bool radial = false;
    // Linear: X primary (else Y). Radial: angle primary (else radius).
    bool primaryIsFirstAxis = true;
    bool primaryDecreasing = false;
    bool secondaryDecreasing = false;
    std::int32_t startAngle = 0; // degrees, radial only
    // Offered by the dialog; the numbering does not depend on it.
    bool alphanumericGrid = false;

    // The sort settings of the choice; the radial centre is left to the caller.
    PadSortSettings SortSettings() const;
};

// Negative, 0 or positive, as p sorts before, with or after q.
int ComparePadsByPosition(const cPad& p, const cPad& q, const PadSortSettings& settings);
int ComparePadsByAngle(const cPad& p, const cPad& q, const PadSortSettings& settings);

// Sorts the pads into numbering order; pads that compare equal keep no particular order.
void SortPadsForRenumbering(std::vector<cPad*>& pads, bool radial, const PadSortSettings& settings);

// The pin names of count pads from the start text: trailing digits count up behind their
// prefix ("A1": A1, A2 ...); a text without them steps its letters with a carry that wraps
// within Z/A and z/a and never makes the text longer ("AZ": AZ, BA, BB).
std::vector<QString> RenumberNames(const QString& start, std::size_t count);
