#pragma once

#include "document/CTavopcbDoc.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CArchive;
class cPCBObject;

// The archive form of an object list, as the clipboard carries it: a count, then one object
// reference per object (class tag, schema and name for the first object of each class, then
// the record). No header, nothing after. Links among the listed objects travel with them;
// links to objects outside the list are cut while writing and made again afterwards.
class CObjectArchive {
public:
    // The clipboard format's registered name; other programs find board objects under it.
    static const QString kFormatName;
    // The MIME type the format travels under.
    static const QString kMimeType;

    static QByteArray Write(CTavopcbDoc& doc, const std::vector<cPCBObject*>& objects);
    // Reads the objects with the document as their owner. Bytes from another program are
    // checked as a board file is: a malformed list throws CArchiveException and nothing read
    // survives. Pads keep no net (the document relinks them when they are added); links must
    // stay inside the list.
    static CTavopcbDoc::OwnedObjects Read(const QByteArray& bytes, CTavopcbDoc& doc);
    // Reads a count and that many objects from an archive that may go on with other data
    // (library items, palette buttons), under the same rules: nets the objects bring are
    // dropped, any other link out of the list, or a coordinate out of range, throws
    // CArchiveException with nothing read kept.
    static CTavopcbDoc::OwnedObjects ReadList(CArchive& in);
};
