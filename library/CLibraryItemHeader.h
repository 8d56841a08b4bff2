#pragma once

#include <QByteArray>

#include <cstdint>

// Item types as a library record stores them (record byte 10); the item dialog's type choice
// is the same number minus kLibraryPad.
enum CLibraryRecordKind : std::int32_t {
    kLibraryPad = 4,
    kLibraryFootprint = 5,
    kLibraryFragment = 6,
};

// What a library record says about its item, without the item's objects. Names and
// descriptions are the file's single-byte text, kept as bytes so a record read and written
// back is identical.
class CLibraryItemHeader {
public:
    CLibraryItemHeader() = default;
    CLibraryItemHeader(QByteArray name, QByteArray description, std::int32_t type)
        : m_type(type), m_name(std::move(name)), m_description(std::move(description))
    {
    }

    std::int32_t m_type = 0;     // CLibraryRecordKind
    std::int64_t m_position = 0; // file offset of the record, set whenever its header is read
                                 // or written
    QByteArray m_name;
    QByteArray m_description;
    std::int64_t m_dataLength = 0; // bytes of the archived object list
};
