#pragma once

#include "interchange/CNetlistReader.h"

// Format 7: after a header that ends with a line holding ";", net records: a net line
// "name component pin" and continuation lines that begin with white space, one more
// "component pin" each. Further ";" lines between records are passed over; a record needs
// none of its own. A name may come back in a later record; its pins join the same net.
class CEagleNetlistReader : public CNetlistReader {
public:
    bool Parse(std::ostream& out) override;
    QString GetName() const override;

private:
    // The "component pin" of a net line or a continuation line, which begins on the line
    // given. False for a file of script commands, which is not read at all.
    bool ParsePinLine(std::ostream& out, const QString& netName, std::int32_t line);
};
