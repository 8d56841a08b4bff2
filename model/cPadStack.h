#pragma once

#include "platform/CReferencedObject.h"

// A small object pads may share by counted reference: a copy of a pad shares its source's
// stack, and the last pad to let go deletes it. It carries no data of its own (its record is
// empty), so a stack read from a file is written back as an empty record.
class cPadStack : public CReferencedObject {
    TAVO_DECLARE_SERIAL(cPadStack)

public:
    cPadStack() = default;

    void Serialize(CArchive& ar) override;
};
