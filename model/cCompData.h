#pragma once

#include "platform/CObject.h"

#include <QString>

// One component-list entry of a board: the component identifier that net connections name,
// the library footprint to place for it and a description.
class cCompData : public CObject {
    TAVO_DECLARE_SERIAL(cCompData)

public:
    cCompData() = default;
    cCompData(const QString& id, const QString& footprintName, const QString& description)
        : m_id(id), m_footprintName(footprintName), m_description(description)
    {
    }

    // Three texts: ID, footprint name, description.
    void Serialize(CArchive& ar) override;

    QString m_id;
    QString m_footprintName;
    QString m_description;
};
