#pragma once

#include "interchange/BoardwrightObjects.h"

#include <QFileDevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CTavopcbDoc;

// Why a Boardwright file could not be read, as ReportLoadError words it.
struct BoardwrightLoadError {
    enum Kind { user, memory, archive, file };
    Kind kind = archive;
    CArchiveException::Cause cause = CArchiveException::generic;
    // File errors: what went wrong with the file itself.
    enum FileCause { otherFile, fileNotFound, accessDenied, diskFull };
    FileCause fileCause = otherFile;
    // What went wrong and where, when it is known: shown after the message and the file.
    QString reason;
};

// Shows the message of a failed load (or save) of path: the exception's own text where the
// kind has one, else defaultText; "%1" becomes the path (at most 260 characters). A reason
// follows on lines of its own, after the file it concerns, as a board's open failure shows
// them. Returns the text shown (empty for a user exception, which shows nothing).
QString ReportLoadError(const QString& path, const BoardwrightLoadError& error, bool saving,
                        const QString& defaultText);

// A Boardwright design (.pcw): two archives back to back. The first holds the drawing
// objects; the second, which starts where the first stopped reading, holds the nets and a
// trailer (version WORD, origin floats) that may be cut short.
class CBoardwrightDesignFile {
public:
    CBoardwrightDesignFile() = default;
    virtual ~CBoardwrightDesignFile() = default;
    CBoardwrightDesignFile(const CBoardwrightDesignFile&) = delete;
    CBoardwrightDesignFile& operator=(const CBoardwrightDesignFile&) = delete;

    // Reads the file; on failure the error has been reported and the result is false.
    bool Load(const QString& path);
    // The same over the file's bytes; path names the file in messages.
    virtual bool LoadBytes(const QByteArray& bytes, const QString& path);
    // Converts the objects into the (new, empty) document with its board, layers, origin and
    // nets. Objects on stored layers without a map entry are skipped and counted in the
    // output window. False, with the damaged file's message and the document left empty, when
    // an object reaches past twice the board's coordinate limit.
    bool ImportIntoDocument(CTavopcbDoc& doc);
    void DeleteContents();

    const std::vector<std::unique_ptr<boardwright::CDrawObject>>& GetObjects() const
    {
        return m_objects;
    }
    float GetOriginX() const { return m_originX; }
    float GetOriginY() const { return m_originY; }
    const QString& GetPath() const { return m_path; }

    // Every object converted into one list, in file order.
    boardwright::ConvertedObjects ConvertAll();

protected:
    // The file's bytes, or false after reporting why they could not be read.
    static bool ReadFile(const QString& path, QByteArray& bytes);
    // Reads the object list from the archive and keeps what the archive made but nobody
    // claimed (pads met only through track nodes), so references stay valid.
    void ReadObjects(CArchive& ar);
    // The error of an exception caught while loading, with where the archive stopped when
    // there is one (it reads from its byte offset of a file of fileSize).
    static BoardwrightLoadError ErrorOf(std::exception_ptr e, const CArchive* pArchive = nullptr,
                                        qsizetype offset = 0, qsizetype fileSize = -1);
    // Runs read on the archive; false, and the error, when it throws.
    template <class Read>
    static bool Reading(CArchive& ar, qsizetype offset, qsizetype fileSize,
                        BoardwrightLoadError& error, Read read)
    {
        try {
            read(ar);
            return true;
        } catch (...) {
            error = ErrorOf(std::current_exception(), &ar, offset, fileSize);
            return false;
        }
    }
    void SerializeTrailer(CArchive& ar);

    std::vector<std::unique_ptr<boardwright::CDrawObject>> m_objects;
    std::vector<std::unique_ptr<boardwright::CNet>> m_nets;
    std::vector<std::unique_ptr<CObject>> m_referenced; // owned, reached only by references
    float m_originX = 0;                                // tenths of a millimetre
    float m_originY = 0;
    QString m_path;
};
