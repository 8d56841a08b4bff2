/*
 * Holds the origin before and after the change as absolute coordinates; the constructor takes the
 * new point first, while the fields list the old one first.
 */
#pragma once

#include "document/CCommand.h"

#include <cstdint>

// Moves the design origin (micrometres).
class CChangeOriginCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CChangeOriginCmd)
public:
    CChangeOriginCmd(std::int32_t newX, std::int32_t newY, std::int32_t oldX, std::int32_t oldY);

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    std::int32_t m_oldX;
    std::int32_t m_oldY;
    std::int32_t m_newX;
    std::int32_t m_newY;
};
