/*
 * Parses Tango nets by handing ParseNetRecord the stream and a true flag.
 */
#include "interchange/CTangoNetlistReader.h"

CNetlistReader::Status CTangoNetlistReader::ParseNet(std::ostream& out)
{
    return ParseNetRecord(out, true);
}

QString CTangoNetlistReader::GetName() const
{
    return QStringLiteral("Tango");
}
