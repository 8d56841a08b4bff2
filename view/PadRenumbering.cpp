/*
 * Puts pads into numbering order and separately produces the run of names to give them.
 * PadRenumberChoice::SortSettings turns the dialog's answers into signs, which the two comparison
 * functions multiply into their results, and SortPadsForRenumbering picks one of these for the
 * whole sort. RenumberNames knows nothing of pads, so matching names to sorted pads is up to the
 * caller.
 */
#include "view/PadRenumbering.h"

#include "model/Geometry.h"
#include "model/cPad.h"

#include <algorithm>
#include <cmath>

namespace {

struct Polar {
    std::int32_t angle; // 0..3599 from the start angle
    std::int64_t radius;
};

Polar PolarOf(const cPad& pad, const PadSortSettings& settings)
{
    const CPoint c = pad.GetCenter();
    const double dx = double(c.x) - settings.centre.x;
    const double dy = double(c.y) - settings.centre.y;
    // The angle is rounded by truncating A + 0.5, which raises a negative A by one tenth.
    std::int32_t a = static_cast<std::int32_t>(AngleOf(dy, dx) + 0.5) - settings.start;
    // The remainder of a negative number is negative in C++, so whole turns are added first: -50
    // gains one turn and becomes 3550, -3601 gains two and becomes 3599.
    if (a < 0)
        a += ((-a + 3599) / 3600) * 3600;
    a %= 3600;
    // Rounding to a whole radius lets pads on one circle compare equal despite square root noise,
    // so that the other criterion decides between them.
    return {a, static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy) + 0.5)};
}

template <class T> int Sign(T v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int ComparePadsByPosition(const cPad& p, const cPad& q, const PadSortSettings& settings)
{
    const CPoint P = p.GetCenter();
    const CPoint Q = q.GetCenter();
    // Widened before subtracting, so that coordinates far apart cannot overflow 32 bits.
    const std::int64_t dx = std::int64_t{Q.x} - P.x;
    const std::int64_t dy = std::int64_t{Q.y} - P.y;
    const std::int64_t first = settings.primaryIsFirstAxis ? dx : dy;
    const std::int64_t second = settings.primaryIsFirstAxis ? dy : dx;
    // The difference runs from p to q: with s1 = -1, p at 100 and q at 300 give +1 times -1, so p
    // sorts first.
    if (first != 0)
        return Sign(first) * settings.s1;
    return Sign(second) * settings.s2;
}

int ComparePadsByAngle(const cPad& p, const cPad& q, const PadSortSettings& settings)
{
    Polar P = PolarOf(p, settings);
    Polar Q = PolarOf(q, settings);
    if (settings.primaryIsFirstAxis) {
        // Decreasing counts clockwise from the start: the start angle itself comes first.
        if (settings.s1 > 0) {
            P.angle = P.angle == 0 ? 3600 : P.angle;
            Q.angle = Q.angle == 0 ? 3600 : Q.angle;
        }
        // With s1 = +1 the larger angle sorts first, so angles 0, 900 and 2700 come out as 0 (now
        // 3600), 2700, 900.
        if (P.angle != Q.angle)
            return P.angle > Q.angle ? -settings.s1 : settings.s1;
        return Sign(P.radius - Q.radius) * settings.s2;
    }
    if (P.radius != Q.radius)
        return P.radius > Q.radius ? settings.s1 : -settings.s1;
    // The angle is only the tie-break here, so its order s2, not s1, decides whether 0 counts as a
    // full turn.
    if (settings.s2 > 0) {
        P.angle = P.angle == 0 ? 3600 : P.angle;
        Q.angle = Q.angle == 0 ? 3600 : Q.angle;
    }
    if (P.angle != Q.angle)
        return P.angle > Q.angle ? -settings.s2 : settings.s2;
    return 0;
}

void SortPadsForRenumbering(std::vector<cPad*>& pads, bool radial, const PadSortSettings& settings)
{
    std::stable_sort(pads.begin(), pads.end(), [&](const cPad* p, const cPad* q) {
        // Equal pads give false both ways, as the sort requires, and the stable sort leaves them
        // in their incoming order.
        return (radial ? ComparePadsByAngle(*p, *q, settings)
                       : ComparePadsByPosition(*p, *q, settings)) < 0;
    });
}

std::vector<QString> RenumberNames(const QString& start, std::size_t count)
{
    std::vector<QString> names;
    names.reserve(count);
    qsizetype digits = start.size();
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the number to ASCII
    // ones.
    while (digits > 0 && start[digits - 1].isDigit() && start[digits - 1].unicode() < 128)
        --digits;
    if (digits < start.size()) {
        const QString prefix = start.left(digits);
        bool ok = false;
        // The number is reprinted without leading zeros, so "A09" gives A9, A10. Digits too many
        // for 64 bits fail to convert and counting starts at 1.
        qint64 n = start.mid(digits).toLongLong(&ok);
        if (!ok)
            n = 1;
        for (std::size_t i = 0; i < count; ++i)
            names.push_back(prefix + QString::number(n + static_cast<qint64>(i)));
        return names;
    }
    QString text = start;
    for (std::size_t i = 0; i < count; ++i) {
        // Stored before stepping, so the first name is the start text itself.
        names.push_back(text);
        for (qsizetype k = text.size() - 1; k >= 0; --k) {
            const char16_t c = text[k].unicode();
            if (c == u'Z' || c == u'z') {
                text[k] = QChar(c == u'Z' ? u'A' : u'a');
                continue; // carry into the character before; a carry out of the first is lost
            }
            // Any character other than Z or z just moves to the next code and ends the carry.
            text[k] = QChar(static_cast<char16_t>(c + 1));
            break;
        }
    }
    return names;
}

PadSortSettings PadRenumberChoice::SortSettings() const
{
    PadSortSettings settings;
    settings.primaryIsFirstAxis = primaryIsFirstAxis;
    settings.s1 = primaryDecreasing ? +1 : -1;
    settings.s2 = secondaryDecreasing ? +1 : -1;
    // Degrees become the tenths that PolarOf subtracts: 90 gives 900.
    if (radial)
        settings.start = startAngle * 10;
    return settings;
}
