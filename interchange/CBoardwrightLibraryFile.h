#pragma once

#include "interchange/CBoardwrightDesignFile.h"

#include <QStringList>

class CLibraryFile;

// A Boardwright library (.lbf): one archive holding the object list, whose components become
// footprint items of a parts library.
class CBoardwrightLibraryFile : public CBoardwrightDesignFile {
public:
    bool LoadBytes(const QByteArray& bytes, const QString& path) override;
    // Stores one footprint item per component that converts into a footprint, named by its
    // ID label; a name the library already holds gets the first free suffix "_2", "_3", ...
    // and is listed in renamed ("old -> new"). False when an item could not be stored.
    bool ImportIntoLibrary(CLibraryFile& library, QStringList* pRenamed = nullptr);
};
