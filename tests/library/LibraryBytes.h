#pragma once

#include "tests/common/ByteWriter.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <optional>

// Parts library bytes built by hand from the format's tables, independent of CLibraryFile.
namespace LibraryBytes {

// The bytes 74 34 56 78 that start the header and every record.
inline constexpr std::uint32_t kMagic = 0x78563474;

inline std::uint8_t Sum(const QByteArray& bytes)
{
    std::uint8_t sum = 0;
    for (char c : bytes)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

// A library header built from the format's table.
inline QByteArray HeaderBytes(const char* description, std::int32_t count)
{
    ByteWriter w;
    w.I32(static_cast<std::int32_t>(16 + std::strlen(description))).U32(kMagic).I32(count);
    w.U8(0).U8(0).U8(0).U8(0).Chars(description);
    QByteArray bytes = w.Bytes();
    bytes[12] = static_cast<char>(Sum(bytes));
    return bytes;
}

struct RecordFields {
    std::optional<std::int32_t> size = std::nullopt; // none: the true size
    std::int32_t nameLength = -1000;
    std::int32_t descriptionLength = -1000;
    bool breakChecksum = false;
};

// One record built from the format's table; fields may be given wrong on purpose, with the
// header checksum made to match unless breakChecksum.
inline QByteArray RecordBytes(const char* name, const char* description, std::uint8_t type,
                              const QByteArray& data, RecordFields fields = {})
{
    const auto nameLength = static_cast<std::int32_t>(std::strlen(name));
    const auto descriptionLength = static_cast<std::int32_t>(std::strlen(description));
    ByteWriter w;
    w.I32(fields.size.value_or(20 + nameLength + descriptionLength +
                               static_cast<std::int32_t>(data.size())));
    w.U32(kMagic).U8(0).U8(Sum(data)).U8(type).U8(0);
    w.I32(fields.nameLength != -1000 ? fields.nameLength : nameLength);
    w.I32(fields.descriptionLength != -1000 ? fields.descriptionLength : descriptionLength);
    QByteArray bytes = w.Bytes();
    QByteArray sumBytes = bytes;
    sumBytes[9] = 0;
    bytes[8] = static_cast<char>(Sum(sumBytes) + (fields.breakChecksum ? 1 : 0));
    return bytes + name + description + data;
}

} // namespace LibraryBytes
