#pragma once

#include "library/CLibraryItem.h"
#include "library/CLibraryItemHeader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CTavopcbDoc;
class QFile;

// A parts library (.vlb): a 16-byte header with the library description, then the item
// records back to back in the order they were added. All integers little-endian.
//
// A library lives for one operation: construct, Open or Create, operate, destroy. The stored
// item count is taken as read; walks that go by records stop at the first record that fails
// its checks. Every change writes a complete new library and puts it in place of the old one
// only when all of it was written, so a failed or interrupted change leaves the old bytes.
class CLibraryFile {
public:
    // Open flags. Sharing has no meaning on this platform; the flag is accepted as given.
    static constexpr std::uint32_t kModeRead = 0;
    static constexpr std::uint32_t kModeReadWrite = 2;
    static constexpr std::uint32_t kShareDenyWrite = 0x20;

    // Results of Create besides 0 (success).
    static constexpr int kCreateFailed = 0x100;
    static constexpr int kCreateExists = 0x101;

    // ModifyItem flags and its clash result.
    static constexpr int kModifyName = 1;
    static constexpr int kModifyDescription = 2;
    static constexpr int kModifyReportClash = 4;
    static constexpr int kModifyClash = 4;

    // FindItem when the library header itself cannot be read; callers treat every result
    // other than -1 as a clash, so an add is refused.
    static constexpr int kFindBadLibrary = -2;

    // The bytes 74 34 56 78 that start the header and every record.
    static constexpr std::uint32_t kMagic = 0x78563474;
    static constexpr int kHeaderSize = 16;
    static constexpr int kRecordHeaderSize = 20;
    // The description of a new library; other programs reading our libraries expect it.
    static const QByteArray& NewLibraryDescription();
    // The clipboard format that carries a whole library image between libraries.
    static QString ClipboardFormat();

    CLibraryFile();
    ~CLibraryFile();
    CLibraryFile(const CLibraryFile&) = delete;
    CLibraryFile& operator=(const CLibraryFile&) = delete;

    bool Open(const QString& path, std::uint32_t flags);
    // 0, kCreateExists when the path exists, kCreateFailed when it cannot be written.
    int Create(const QString& path);
    // Puts a library image held in memory in place of a file (clipboard images); Image()
    // gives the bytes back.
    void OpenMemory(const QByteArray& image);
    // A new library image in memory with the description and no items.
    bool CreateMemory(const QByteArray& description);
    QByteArray Image() const;
    bool IsOpen() const;
    void Close();

    bool ReadHeader();
    bool ReadItemHeader(CLibraryItemHeader& header, bool skipData);
    bool SeekItem(int index, CLibraryItemHeader& header);
    int FindItem(CLibraryItemHeader& header, const QByteArray& name);

    // Appends an item whose data are the next length bytes of source; 0 when the name is
    // taken or source holds fewer bytes.
    bool AddItem(CLibraryItemHeader& header, QIODevice& source, std::int64_t length);
    bool AddItemFromMemFile(CLibraryItemHeader& header, const QByteArray& data);
    // Appends the item in place of the item of the same name, if any, in one change: the old
    // item stays until the new one is stored.
    bool ReplaceItem(CLibraryItemHeader& header, const QByteArray& data);
    // Appends the item and drops the records at the indexes in the same change, so a failure
    // keeps every one of them.
    bool ReplaceItems(CLibraryItemHeader& header, const QByteArray& data,
                      const std::vector<int>& dropIndexes);
    bool DeleteItem(int index);
    // An empty description is refused: the header must hold at least one byte of it.
    bool SetDescription(const QByteArray& text);
    int ModifyItem(int index, const CLibraryItemHeader& header, int flags);

    // Loads the data at the current position into objects (for the document pDoc). Archive
    // errors of the object records pass to the caller; objects holds nothing then.
    bool ReadItemData(CTavopcbDoc* pDoc, const CLibraryItemHeader& header,
                      CLibraryItem::ObjectList& objects);
    // Reads item index (for the document pDoc) into item. The error's text when it cannot
    // ("Error reading library item" for a damaged header or index, "Error - could not read
    // library (truncated record)" for damaged records), item then holding nothing; empty
    // when the item was read. Shows nothing: the caller reports it.
    [[nodiscard]] QString LoadItem(CTavopcbDoc* pDoc, int index, CLibraryItem& item);

    // An archived object list: the count, then each object; an empty entry is an error. Read
    // as a paste is: nets the objects name are dropped, other links out of the list are
    // errors. Archive errors pass to the caller, with nothing read kept.
    static CLibraryItem::ObjectList ReadObjectList(CArchive& ar);
    // The data of an item holding objects: the archived object list.
    static QByteArray MakeItemData(const std::vector<const cPCBObject*>& objects);

    const QByteArray& GetDescription() const { return m_description; }
    std::int32_t GetItemCount() const { return m_count; }
    QString GetFilePath() const { return m_path; }
    // The file name without folder, as messages show it.
    QString GetFileName() const;
    std::int64_t Position() const;

private:
    struct Record {
        std::int64_t position = 0;
        std::int64_t size = 0;
    };

    bool ReadExactly(char* data, std::int64_t size);
    // The records of the library from the first until one fails; the header must read.
    bool WalkRecords(std::vector<Record>& records);
    // Writes the image as the library and leaves the position at offset. A file library is
    // replaced as a whole; on failure the old bytes stay and the library stays open on them.
    bool Commit(const QByteArray& image, std::int64_t position);
    // The new image: header for description and count, the records of the old image in order
    // without those at the dropped positions, then the appended bytes; empty when the old
    // image could not be read whole.
    QByteArray Compose(const QByteArray& description, std::int32_t count,
                       const std::vector<Record>& records, const std::vector<std::int64_t>& dropped,
                       const QByteArray& appended);
    bool Append(CLibraryItemHeader& header, const QByteArray& data,
                const std::vector<int>& dropIndexes);
    static QByteArray HeaderBytes(const QByteArray& description, std::int32_t count);
    static QByteArray RecordBytes(const CLibraryItemHeader& header, const QByteArray& data);

    QByteArray m_description;
    std::int32_t m_count = 0;
    QString m_path;
    std::uint32_t m_flags = kModeRead;
    std::unique_ptr<QIODevice> m_pFile;
};
