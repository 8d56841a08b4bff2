#pragma once

#include "model/cPCBObject.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

// An item loaded from a library: its objects, owned until a caller takes them over.
class CLibraryItem {
public:
    using ObjectList = std::vector<std::unique_ptr<cPCBObject>>;

    // Hands the objects to the caller and leaves the item empty.
    ObjectList Detach();

    std::int32_t m_type = 0; // CLibraryRecordKind
    ObjectList m_objects;
    QByteArray m_name;
    QByteArray m_description;
};
