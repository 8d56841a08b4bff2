/*
 * Reads and changes a parts library through one QIODevice, which is either a file or a memory
 * buffer. Lookups begin with ReadHeader, which leaves the device at the first record, and then
 * step along with ReadItemHeader. The device position is shared state, so reading an item's data
 * depends on where the previous call stopped. A change walks the old records, composes a complete
 * new image and passes it to Commit; the changing method stores its new count or description only
 * after that succeeds. Indexes and positions taken before a change may not hold after it.
 */
#include "library/CLibraryFile.h"

#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "platform/AtomicFile.h"
#include "platform/CArchive.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// "The item %s already exists in library %s.\n\nDo you want to replace the item?"
constexpr std::uint32_t kIdsReplaceItem = 136;

std::int32_t I32At(const char* p)
{
    return qFromLittleEndian<std::int32_t>(p);
}

void PutI32(QByteArray& bytes, std::int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
}

// The sum wraps modulo 256, so the bytes F0 and 20 give 10. Passing an earlier result as sum
// continues it over a second block, which is how ReadHeader covers the header and the description.
std::uint8_t ByteSum(const char* p, qsizetype size, std::uint8_t sum = 0)
{
    for (qsizetype i = 0; i < size; ++i)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(p[i]));
    return sum;
}

QString FormatTwo(const QString& pattern, const QString& a, const QString& b)
{
    QString text = pattern;
    const qsizetype first = text.indexOf(QLatin1String("%s"));
    if (first >= 0)
        text.replace(first, 2, a);
    // The search resumes behind the inserted text, so a "%s" inside a is left alone: for "%s in
    // %s" with a = "x%s" it starts at 3 and finds the placeholder at 7.
    const qsizetype second = text.indexOf(QLatin1String("%s"), first < 0 ? 0 : first + a.size());
    if (second >= 0)
        text.replace(second, 2, b);
    return text;
}

bool AskReplace(const QByteArray& name, const QString& fileName)
{
    const QString text =
        FormatTwo(CStringTable::Load(kIdsReplaceItem), QString::fromLatin1(name), fileName);
    return GetUiServices().MessageBox(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

} // namespace

const QByteArray& CLibraryFile::NewLibraryDescription()
{
    static const QByteArray description("Tavo PCB Library");
    return description;
}

QString CLibraryFile::ClipboardFormat()
{
    return QStringLiteral("Tavo Library Items Format");
}

CLibraryFile::CLibraryFile() = default;

CLibraryFile::~CLibraryFile() = default;

bool CLibraryFile::Open(const QString& path, std::uint32_t flags)
{
    Close();
    auto pFile = std::make_unique<QFile>(path);
    // The low two bits hold the access mode and the sharing flag lies above them: 0x22 & 3 is 2,
    // which opens for writing.
    const bool write = (flags & 3) == kModeReadWrite || (flags & 3) == 1;
    if (!pFile->open(write ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return false;
    m_pFile = std::move(pFile);
    m_path = path;
    m_flags = flags;
    return ReadHeader();
}

// Writes a bare header as a complete file first and then opens that file, so the library is usable
// at once with no items. A path that exists is refused before anything is written.
int CLibraryFile::Create(const QString& path)
{
    m_description = NewLibraryDescription();
    m_count = 0;
    Close();
    if (QFileInfo::exists(path))
        return kCreateExists;
    if (!WriteFileAtomically(path, HeaderBytes(m_description, m_count)))
        return kCreateFailed;
    auto pFile = std::make_unique<QFile>(path);
    if (!pFile->open(QIODevice::ReadWrite))
        return kCreateFailed;
    m_pFile = std::move(pFile);
    m_path = path;
    m_flags = kModeReadWrite;
    // The position is left where the first record would go: 16 header bytes plus the 16 of the
    // standard description give 32.
    m_pFile->seek(kHeaderSize + m_description.size());
    return 0;
}

// Does not parse the image: m_description and m_count keep their former values until ReadHeader
// runs, which the lookups and changes do themselves. The path stays empty, as there is no file.
void CLibraryFile::OpenMemory(const QByteArray& image)
{
    Close();
    auto pBuffer = std::make_unique<QBuffer>();
    pBuffer->setData(image);
    pBuffer->open(QIODevice::ReadWrite);
    m_pFile = std::move(pBuffer);
    m_flags = kModeReadWrite;
}

bool CLibraryFile::CreateMemory(const QByteArray& description)
{
    // ReadHeader rejects a header size of just 16, so an image without a description could not be
    // read back.
    if (description.isEmpty())
        return false;
    OpenMemory(HeaderBytes(description, 0));
    return ReadHeader();
}

// Gives bytes only for a memory library; for a file library or a closed one the result is empty.
QByteArray CLibraryFile::Image() const
{
    if (auto* pBuffer = dynamic_cast<QBuffer*>(m_pFile.get()))
        return pBuffer->data();
    return {};
}

bool CLibraryFile::IsOpen() const
{
    return m_pFile && m_pFile->isOpen();
}

void CLibraryFile::Close()
{
    m_pFile.reset();
    m_path.clear();
}

QString CLibraryFile::GetFileName() const
{
    return QFileInfo(m_path).fileName();
}

std::int64_t CLibraryFile::Position() const
{
    return m_pFile ? m_pFile->pos() : 0;
}

// A short read counts as failure. Size 0 succeeds without touching the device, which lets records
// have an empty name or description.
bool CLibraryFile::ReadExactly(char* data, std::int64_t size)
{
    return size == 0 || (m_pFile && m_pFile->read(data, size) == size);
}

// On success the device stands at the first record, which the walks rely on. The description and
// count members change only after every check has passed.
bool CLibraryFile::ReadHeader()
{
    if (!IsOpen() || !m_pFile->seek(0))
        return false;
    char header[kHeaderSize];
    if (!ReadExactly(header, kHeaderSize))
        return false;
    if (static_cast<std::uint32_t>(I32At(header + 4)) != kMagic)
        return false;
    // The stored size includes the 16 fixed bytes, so 17 is the smallest accepted value and means
    // a description of one byte.
    const std::int32_t headerSize = I32At(header);
    // A library without description is not one; the description must lie inside the file.
    if (headerSize <= kHeaderSize || headerSize > m_pFile->size())
        return false;
    QByteArray description(headerSize - kHeaderSize, Qt::Uninitialized);
    if (!ReadExactly(description.data(), description.size()))
        return false;
    const auto stored = static_cast<std::uint8_t>(header[12]);
    // The checksum was computed while its own byte was still zero, so that byte must be cleared
    // before summing again.
    header[12] = 0;
    const std::uint8_t sum =
        ByteSum(description.constData(), description.size(), ByteSum(header, kHeaderSize));
    if (sum != stored)
        return false;
    m_description = description;
    m_count = I32At(header + 8);
    return true;
}

// Layout: total header size at 0, magic at 4, item count at 8, checksum at 12 followed by three
// zero bytes, description from 16. The checksum goes in last because it covers the description
// too.
QByteArray CLibraryFile::HeaderBytes(const QByteArray& description, std::int32_t count)
{
    QByteArray bytes;
    bytes.reserve(kHeaderSize + description.size());
    PutI32(bytes, static_cast<std::int32_t>(kHeaderSize + description.size()));
    PutI32(bytes, static_cast<std::int32_t>(kMagic));
    PutI32(bytes, count);
    bytes.append(4, '\0');
    bytes.append(description);
    bytes[12] = static_cast<char>(ByteSum(bytes.constData(), bytes.size()));
    return bytes;
}

// Layout: record size at 0, magic at 4, header checksum at 8, data checksum at 9, type at 10, a
// zero byte, name length at 12, description length at 16, then name, description and data. A name
// of 3, a description of 5 and 40 data bytes make a record of 68.
QByteArray CLibraryFile::RecordBytes(const CLibraryItemHeader& header, const QByteArray& data)
{
    QByteArray bytes;
    const qsizetype size =
        kRecordHeaderSize + header.m_name.size() + header.m_description.size() + data.size();
    bytes.reserve(size);
    PutI32(bytes, static_cast<std::int32_t>(size));
    PutI32(bytes, static_cast<std::int32_t>(kMagic));
    bytes.append(2, '\0'); // the two checksums, computed below
    bytes.append(static_cast<char>(header.m_type));
    bytes.append('\0');
    PutI32(bytes, static_cast<std::int32_t>(header.m_name.size()));
    PutI32(bytes, static_cast<std::int32_t>(header.m_description.size()));
    // This sum must be taken while bytes 8 and 9 are both zero, since ReadItemHeader clears both
    // before comparing. It covers the 20 fixed bytes, not the name or description.
    bytes[8] = static_cast<char>(ByteSum(bytes.constData(), kRecordHeaderSize));
    bytes[9] = static_cast<char>(ByteSum(data.constData(), data.size()));
    bytes.append(header.m_name);
    bytes.append(header.m_description);
    bytes.append(data);
    return bytes;
}

// Reads the record at the current position. With skipData the device ends at the next record,
// without it at the first byte of this item's data. On failure only m_position may have changed in
// header.
bool CLibraryFile::ReadItemHeader(CLibraryItemHeader& header, bool skipData)
{
    if (!IsOpen())
        return false;
    const std::int64_t position = m_pFile->pos();
    const std::int64_t fileSize = m_pFile->size();
    header.m_position = position;
    char bytes[kRecordHeaderSize];
    if (!ReadExactly(bytes, kRecordHeaderSize))
        return false;
    if (static_cast<std::uint32_t>(I32At(bytes + 4)) != kMagic)
        return false;
    const auto stored = static_cast<std::uint8_t>(bytes[8]);
    const std::uint8_t type = static_cast<std::uint8_t>(bytes[10]);
    bytes[8] = bytes[9] = 0;
    if (ByteSum(bytes, kRecordHeaderSize) != stored)
        return false;
    // Every length must fit in the record and the record in the file, before anything is
    // allocated or skipped; a record holds at least its header, so positions always grow.
    const std::int64_t recordSize = I32At(bytes);
    // The lengths are widened to 64 bits so that adding two large 32-bit values below cannot
    // overflow.
    const std::int64_t nameLength = I32At(bytes + 12);
    const std::int64_t descriptionLength = I32At(bytes + 16);
    if (nameLength < 0 || descriptionLength < 0 ||
        recordSize < kRecordHeaderSize + nameLength + descriptionLength ||
        recordSize > fileSize - position)
        return false;
    QByteArray name(nameLength, Qt::Uninitialized);
    QByteArray description(descriptionLength, Qt::Uninitialized);
    if (!ReadExactly(name.data(), nameLength) ||
        !ReadExactly(description.data(), descriptionLength))
        return false;
    header.m_type = type;
    header.m_name = name;
    header.m_description = description;
    // The data length is not stored but is what remains of the record: size 68 with name 3 and
    // description 5 leaves 68 - 20 - 3 - 5 = 40.
    header.m_dataLength = recordSize - kRecordHeaderSize - nameLength - descriptionLength;
    if (skipData && !m_pFile->seek(position + recordSize))
        return false;
    return true;
}

// Records have no index table, so the headers before the wanted one are read in turn from the
// start. On success the device stands at the item's data, ready for ReadItemData.
bool CLibraryFile::SeekItem(int index, CLibraryItemHeader& header)
{
    if (!ReadHeader() || index < 0 || index > m_count)
        return false;
    for (int i = 0; i < index; ++i)
        if (!ReadItemHeader(header, true))
            return false;
    return ReadItemHeader(header, false);
}

// Compares names byte for byte and returns the zero-based index of the first match, or -1. It
// follows the records themselves, not the stored count. The header argument is left alone when no
// name matches.
int CLibraryFile::FindItem(CLibraryItemHeader& header, const QByteArray& name)
{
    if (!ReadHeader())
        return kFindBadLibrary;
    CLibraryItemHeader walk;
    for (int index = 0; ReadItemHeader(walk, true); ++index) {
        if (walk.m_name == name) {
            // The walk has already skipped past the match, so its header is read again without
            // skipping to leave the device at the item's data.
            m_pFile->seek(walk.m_position);
            if (!ReadItemHeader(header, false))
                return -1;
            return index;
        }
    }
    return -1;
}

// Also refreshes m_count and m_description from the device, so callers compute the new count from
// the value just read.
bool CLibraryFile::WalkRecords(std::vector<Record>& records)
{
    records.clear();
    if (!ReadHeader())
        return false;
    CLibraryItemHeader header;
    while (ReadItemHeader(header, true))
        records.push_back({header.m_position, m_pFile->pos() - header.m_position});
    return true;
}

QByteArray CLibraryFile::Compose(const QByteArray& description, std::int32_t count,
                                 const std::vector<Record>& records,
                                 const std::vector<std::int64_t>& dropped,
                                 const QByteArray& appended)
{
    QByteArray image = HeaderBytes(description, count);
    // The old description's length locates the old records, so m_description must still be the old
    // one here, even when description is a new text.
    const std::int64_t oldRecordsStart = kHeaderSize + m_description.size();
    // Whatever follows the last readable record (a damaged tail) stays behind the records so
    // nothing of the file is lost; new records go after it as they always did.
    std::int64_t tailStart = oldRecordsStart;
    for (const Record& record : records) {
        // Advanced for dropped records as well, otherwise a dropped last record would be copied
        // back as tail. With records at 32 (68 bytes) and 100 (50 bytes) in a file of 160, the
        // tail is the 10 bytes from 150.
        tailStart = record.position + record.size;
        if (std::find(dropped.begin(), dropped.end(), record.position) != dropped.end())
            continue;
        if (!m_pFile->seek(record.position))
            return {};
        const QByteArray bytes = m_pFile->read(record.size);
        // A short read gives an empty image, which Commit refuses, so the old library stays in
        // place.
        if (bytes.size() != record.size)
            return {};
        image.append(bytes);
    }
    const std::int64_t tailSize = m_pFile->size() - tailStart;
    if (tailSize > 0) {
        if (!m_pFile->seek(tailStart))
            return {};
        const QByteArray tail = m_pFile->read(tailSize);
        if (tail.size() != tailSize)
            return {};
        image.append(tail);
    }
    image.append(appended);
    return image;
}

bool CLibraryFile::Commit(const QByteArray& image, std::int64_t position)
{
    // An empty image is a composition that could not read the old library.
    if (image.isEmpty() || !IsOpen() || !m_pFile->isWritable())
        return false;
    if (auto* pBuffer = dynamic_cast<QBuffer*>(m_pFile.get())) {
        pBuffer->buffer() = image;
        return pBuffer->seek(position);
    }
    const QString path = m_path;
    // A failed write does not return at once: the file is reopened either way, and the outcome is
    // returned at the end.
    const bool written = WriteFileAtomically(path, image);
    // The open file still names the replaced library: reopen the one now in place.
    auto pFile = std::make_unique<QFile>(path);
    if (!pFile->open(QIODevice::ReadWrite))
        return false;
    m_pFile = std::move(pFile);
    // The position was computed for the new image, so after a failed write the device goes back to
    // the start instead.
    m_pFile->seek(written ? position : 0);
    return written;
}

// Common last step of adding and replacing. It does not check whether the name is taken; that is
// up to the callers.
bool CLibraryFile::Append(CLibraryItemHeader& header, const QByteArray& data,
                          const std::vector<int>& dropIndexes)
{
    // The record size is stored as a signed 32-bit number, so name, description and data together
    // may take at most 2147483647 - 20 bytes.
    if (header.m_name.size() + header.m_description.size() + data.size() >
        std::numeric_limits<std::int32_t>::max() - kRecordHeaderSize)
        return false;
    const QByteArray description = m_description;
    std::vector<Record> records;
    if (!WalkRecords(records))
        return false;
    std::vector<std::int64_t> dropped;
    // Indexes out of range are ignored and repeated ones count once, because the new count is
    // derived from the size of dropped. With 5 items and the indexes 1, 1 and -1, one record goes
    // and the count stays 5 + 1 - 1 = 5.
    for (int index : dropIndexes)
        if (index >= 0 && index < static_cast<int>(records.size()) &&
            std::find(dropped.begin(), dropped.end(),
                      records[static_cast<std::size_t>(index)].position) == dropped.end())
            dropped.push_back(records[static_cast<std::size_t>(index)].position);
    const QByteArray record = RecordBytes(header, data);
    const std::int32_t count = m_count + 1 - static_cast<std::int32_t>(dropped.size());
    const QByteArray image = Compose(m_description, count, records, dropped, record);
    // The new record is the last thing in the image, behind any tail, so its offset is counted
    // back from the end.
    const std::int64_t recordPosition = image.size() - record.size();
    if (!Commit(image, kHeaderSize + description.size()))
        return false;
    m_count = count;
    header.m_position = recordPosition;
    header.m_dataLength = data.size();
    return true;
}

bool CLibraryFile::AddItem(CLibraryItemHeader& header, QIODevice& source, std::int64_t length)
{
    CLibraryItemHeader found;
    // A library whose header cannot be read gives kFindBadLibrary, which also differs from -1 and
    // so refuses the add.
    if (length < 0 || FindItem(found, header.m_name) != -1)
        return false;
    // Nothing is written unless the source delivers every byte announced.
    if (length > source.size() - source.pos() && !source.isSequential())
        return false;
    const QByteArray data = source.read(length);
    if (data.size() != length)
        return false;
    return Append(header, data, {});
}

bool CLibraryFile::AddItemFromMemFile(CLibraryItemHeader& header, const QByteArray& data)
{
    CLibraryItemHeader found;
    if (FindItem(found, header.m_name) != -1)
        return false;
    return Append(header, data, {});
}

bool CLibraryFile::ReplaceItem(CLibraryItemHeader& header, const QByteArray& data)
{
    CLibraryItemHeader found;
    const int index = FindItem(found, header.m_name);
    if (index == kFindBadLibrary)
        return false;
    // When the name is not found the index is -1, which Append ignores, so the replacement becomes
    // a plain add.
    return Append(header, data, {index});
}

// Does no name lookup of its own. The indexes refer to the library as it stands before the change.
bool CLibraryFile::ReplaceItems(CLibraryItemHeader& header, const QByteArray& data,
                                const std::vector<int>& dropIndexes)
{
    return Append(header, data, dropIndexes);
}

// The index must belong to a record the walk could read. The remaining items keep their order, and
// those behind the deleted one move down by one index.
bool CLibraryFile::DeleteItem(int index)
{
    std::vector<Record> records;
    if (!WalkRecords(records) || index < 0 || index > m_count ||
        index >= static_cast<int>(records.size()))
        return false;
    const std::int32_t count = m_count - 1;
    const QByteArray image =
        Compose(m_description, count, records, {records[static_cast<std::size_t>(index)].position},
                QByteArray());
    if (!Commit(image, kHeaderSize + m_description.size()))
        return false;
    m_count = count;
    return true;
}

bool CLibraryFile::SetDescription(const QByteArray& text)
{
    std::vector<Record> records;
    if (text.isEmpty() || !WalkRecords(records))
        return false;
    const QByteArray image = Compose(text, m_count, records, {}, QByteArray());
    if (!Commit(image, kHeaderSize + text.size()))
        return false;
    // Assigned only now because Compose needs the old length. Going from 16 to 20 description
    // bytes moves the first record from 32 to 36.
    m_description = text;
    return true;
}

// Returns 1 when the item is as requested, including when nothing had to change, kModifyClash when
// a name clash is to be reported, and 0 when flags is 0, the user declines or something fails.
int CLibraryFile::ModifyItem(int index, const CLibraryItemHeader& header, int flags)
{
    if (flags == 0)
        return 0;
    int clash = -1;
    if (flags & kModifyName) {
        CLibraryItemHeader found;
        const int other = FindItem(found, header.m_name);
        if (other == kFindBadLibrary)
            return 0;
        // Finding the item itself is no clash. For another item of that name, kModifyReportClash
        // decides whether the caller is told or the user is asked.
        if (other >= 0 && other != index) {
            if (flags & kModifyReportClash)
                return kModifyClash;
            if (!AskReplace(header.m_name, GetFileName()))
                return 0;
            clash = other;
        }
    }
    std::vector<Record> records;
    if (!WalkRecords(records) || index < 0 || index > m_count ||
        index >= static_cast<int>(records.size()))
        return 0;
    CLibraryItemHeader stored;
    m_pFile->seek(records[static_cast<std::size_t>(index)].position);
    if (!ReadItemHeader(stored, false))
        return 0;
    const bool newName = (flags & kModifyName) && header.m_name != stored.m_name;
    const bool newDescription =
        (flags & kModifyDescription) && header.m_description != stored.m_description;
    // Without a real difference nothing is written, so the item also keeps its place in the
    // library.
    if (!newName && !newDescription)
        return 1;
    // The device stands at the item's data after the header was read; the bytes must be fetched
    // before Compose moves the position.
    QByteArray data(stored.m_dataLength, Qt::Uninitialized);
    if (!ReadExactly(data.data(), data.size()))
        return 0;
    if (flags & kModifyDescription)
        stored.m_description = header.m_description;
    if (flags & kModifyName)
        stored.m_name = header.m_name;
    // The item moves to the end; the clashing one goes in the same change, so a failure keeps
    // both as they were.
    std::vector<std::int64_t> dropped{records[static_cast<std::size_t>(index)].position};
    if (clash >= 0 && clash < static_cast<int>(records.size()))
        dropped.push_back(records[static_cast<std::size_t>(clash)].position);
    // With 5 items a plain rename gives 5 + 1 - 1 = 5; when a clashing item is dropped too, 5 + 1
    // - 2 = 4.
    const std::int32_t count = m_count + 1 - static_cast<std::int32_t>(dropped.size());
    const QByteArray image =
        Compose(m_description, count, records, dropped, RecordBytes(stored, data));
    if (!Commit(image, kHeaderSize + m_description.size()))
        return 0;
    m_count = count;
    return 1;
}

// Counterpart of ReadObjectList. The objects are only read here and stay with the caller.
QByteArray CLibraryFile::MakeItemData(const std::vector<const cPCBObject*>& objects)
{
    CArchive ar;
    ar.WriteCount(static_cast<std::uint32_t>(objects.size()));
    for (const cPCBObject* pObject : objects)
        ar.WriteObject(pObject);
    return ar.TakeBuffer();
}

// Expects the device at the item's data, as ReadItemHeader leaves it without skipping. The length
// is checked against what is left in the library before the read.
bool CLibraryFile::ReadItemData(CTavopcbDoc* pDoc, const CLibraryItemHeader& header,
                                CLibraryItem::ObjectList& objects)
{
    if (!IsOpen() || header.m_dataLength < 0 ||
        header.m_dataLength > m_pFile->size() - m_pFile->pos())
        return false;
    const QByteArray data = m_pFile->read(header.m_dataLength);
    if (data.size() != header.m_dataLength)
        return false;
    // The archive gets only this item's bytes, so damaged object records cannot read on into the
    // next record.
    CArchive ar(data, pDoc);
    objects = ReadObjectList(ar);
    return true;
}

CLibraryItem::ObjectList CLibraryFile::ReadObjectList(CArchive& ar)
{
    return CObjectArchive::ReadList(ar);
}

QString CLibraryFile::LoadItem(CTavopcbDoc* pDoc, int index, CLibraryItem& item)
{
    const QString badHeader = QStringLiteral("Error reading library item");
    if (!ReadHeader() || index < 0 || index > m_count)
        return badHeader;
    CLibraryItemHeader header;
    for (int i = 0; i < index; ++i)
        if (!ReadItemHeader(header, true))
            return badHeader;
    if (!ReadItemHeader(header, false))
        return badHeader;
    // Everything is gathered in a local item and moved out at the end, so a failure partway leaves
    // the caller's item unchanged.
    CLibraryItem read;
    read.m_name = header.m_name;
    read.m_description = header.m_description;
    read.m_type = header.m_type;
    bool complete = false;
    try {
        complete = ReadItemData(pDoc, header, read.m_objects);
    } catch (const std::exception&) {
        complete = false;
    }
    if (!complete)
        return QStringLiteral("Error - could not read library (truncated record)");
    item = std::move(read);
    return QString();
}
