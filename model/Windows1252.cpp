/*
 * Converts single-byte text to UTF-16 and back through one 32-entry table for the bytes 0x80 to
 * 0x9F; other bytes equal their code points. Decoding indexes the table and encoding searches it,
 * so its entries must stay distinct and in byte order for the round trip to hold.
 */
#include "model/Windows1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; the five unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // miss the table.
        const auto b = static_cast<unsigned char>(c);
        s.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return s;
}

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // This goes by UTF-16 unit, so a surrogate pair becomes two question marks.
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<char>(u);
        } else {
            for (std::size_t i = 0; i < kHigh.size(); ++i) {
                if (kHigh[i] == u) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out.append(b);
    }
    return out;
}
