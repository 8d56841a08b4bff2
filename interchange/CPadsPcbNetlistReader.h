#pragma once

#include "interchange/CNetlistReader.h"

// Format 3: sections named between asterisks ("*PART*", "*SIGNAL* name", "*END*"); a part
// line is "ID value@footprint" or, as current schematic editors write it, "ID footprint";
// connections are "component.pin" tokens, several to a line.
class CPadsPcbNetlistReader : public CNetlistReader {
public:
    bool Parse(std::ostream& out) override;
    QString GetName() const override;
    // The part lines of one "PART" section, up to the next "*".
    virtual void ParsePart(std::ostream& out);

protected:
    void ParseSignal(std::ostream& out);
};
