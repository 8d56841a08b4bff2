#pragma once

#include "interchange/CNetlistReader.h"

// Format 7: after a line holding ";", a net line "name component pin" and continuation lines
// that begin with white space, one more "component pin" each. A name may come back in a
// later record; its pins join the same net.
class CEagleNetlistReader : public CNetlistReader {
public:
    bool Parse(std::ostream& out) override;
    QString GetName() const override;

private:
    void ParsePinLine(std::ostream& out, const QString& netName);
};
