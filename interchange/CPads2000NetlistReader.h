#pragma once

#include "interchange/CPadsPcbNetlistReader.h"

// Format 4: the PADS PCB grammar with part lines "ID footprint,value".
class CPads2000NetlistReader : public CPadsPcbNetlistReader {
public:
    void ParsePart(std::ostream& out) override;
    QString GetName() const override;
};
