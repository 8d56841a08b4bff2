#pragma once

#include "interchange/CNetlistReader.h"

// Format 2: the Protel grammar with connections written "U1,3" (split at the last ",").
class CTangoNetlistReader : public CNetlistReader {
public:
    Status ParseNet(std::ostream& out) override;
    QString GetName() const override;
};
