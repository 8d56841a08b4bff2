#pragma once

#include "model/BoardCoord.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

// Little-endian bytes built by hand from the record tables, independent of the archive.
class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t v) { return Raw(&v, 1); }
    ByteWriter& U16(std::uint16_t v) { return Raw(&v, 2); }
    ByteWriter& U32(std::uint32_t v) { return Raw(&v, 4); }
    ByteWriter& I32(std::int32_t v) { return Raw(&v, 4); }
    ByteWriter& F64(double v) { return Raw(&v, 8); }
    ByteWriter& Chars(const char* s) { return Raw(s, std::strlen(s)); }
    // A short 8-bit string: one length byte, then the bytes.
    ByteWriter& Str(const char* s)
    {
        U8(static_cast<std::uint8_t>(std::strlen(s)));
        return Chars(s);
    }
    // A new class tag with schema and name.
    ByteWriter& NewClass(const char* name, std::uint16_t schema = 1)
    {
        U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(std::strlen(name)));
        return Chars(name);
    }
    // The base and box-shape part of a record with an identity Matrix.
    ByteWriter& BoxPart(std::uint32_t flags, std::int32_t layer, CRect box, std::int32_t kind)
    {
        U32(flags).I32(layer).I32(box.left).I32(box.top).I32(box.right).I32(box.bottom);
        for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
            F64(v);
        return I32(kind);
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    ByteWriter& Raw(const void* p, std::size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), static_cast<qsizetype>(n));
        return *this;
    }
    QByteArray m_bytes;
};
