#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// One item the library search found: where it was and what it was called then.
struct LibrarySearchResult {
    QString library;         // the library file's path
    QByteArray name;         // the item's name as stored
    std::int32_t index = -1; // its record index at the time of the search
};
