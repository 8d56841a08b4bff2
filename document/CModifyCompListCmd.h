#pragma once

#include "document/CCommand.h"

#include <cstdint>

// Changes one text of a component-list entry; Do and Undo are the same swap.
class CModifyCompListCmd : public CCommand {
public:
    // Field numbers as the Netlist page's columns give them.
    static constexpr std::int32_t kFieldId = 0;
    static constexpr std::int32_t kFieldDescription = 1;
    static constexpr std::int32_t kFieldFootprint = 2;

    CModifyCompListCmd(std::int32_t index, const QString& value, std::int32_t field)
        : m_index(index), m_value(value), m_field(field)
    {
    }

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    std::int32_t m_index;
    QString m_value;
    std::int32_t m_field;
};
