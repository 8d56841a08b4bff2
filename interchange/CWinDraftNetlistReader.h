#pragma once

#include "interchange/CNetlistReader.h"

// Format 5: a part line "`Mfootprint,x,value,x,ID," followed by its pin lines "(pin net)";
// every other line is passed over.
class CWinDraftNetlistReader : public CNetlistReader {
public:
    bool Parse(std::ostream& out) override;
    QString GetName() const override;

private:
    QString m_componentId;

    bool ParsePart(std::ostream& out);
    void ParsePins(std::ostream& out);
    // Pin lines of a part that was dropped.
    void SkipPins();
};
