/*
 * Stores a graph of objects as tagged bytes and rebuilds it. Classes and objects share one
 * sequence of indices: the first meeting writes the thing out and gives it the next index, later
 * ones write the index, so both directions must number in the same order. WriteObject and
 * ReadObject recurse through each object's Serialize, by way of SerializeNested, which moves deep
 * nesting to further stacks. Loaded objects belong to m_loadMap until they are claimed. Errors are
 * thrown as CArchiveException, and WhereReadingStopped puts a failed load into words.
 */
#include "platform/CArchive.h"

#include "platform/FreshStack.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>

namespace {

// The 16-bit tag before an object: zero is null, 0xFFFF announces a class definition, a set high
// bit gives a known class by index, and other values give an object by index.
constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
// Says that a 32-bit reference follows, so the short form ends at index 0x7FFE. In the long form
// the top bit marks a class.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// The index sequence never grows past what a DWORD reference can name.
constexpr std::uint32_t kMaxIndex = 0x7FFFFFFEu;
// Board files take about 75 bytes per object read (a pad's record and its references); a
// little less keeps the estimate above the count.
constexpr std::size_t kBytesPerObjectEstimate = 64;
// Texts up to this many bytes are read through the text pool; longer ones rarely recur.
constexpr std::size_t kMaxPooledTextLength = 32;
// A power of two, and doubling keeps it one: PooledLatin1 finds slots with a mask.
constexpr std::size_t kMinTextPoolSlots = 1024;
// The least a storing archive's buffer grows by.
constexpr qsizetype kMinWriteReserve = 4096;
// Nesting: the caller's own stack carries the first levels; deeper ones go on in segments
// of their own. The margin leaves room for one record's own frames below the last check.
constexpr std::size_t kCallerStackBudget = 256 * 1024;
#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer follows at most 65,536 nested calls on a thread: its segments end sooner.
constexpr std::size_t kSegmentStackSize = 2 * 1024 * 1024;
#else
constexpr std::size_t kSegmentStackSize = 64 * 1024 * 1024;
#endif
constexpr std::size_t kSegmentMargin = 1024 * 1024;
// A storing archive writes objects that exist, so only the memory bounds its segments. A
// loading archive's nesting cannot pass the number of records its bytes hold; its segments
// are bounded by the input's size as well, so that a crafted file of many tiny nested
// records cannot make it reserve more than a few hundred bytes of stack per input byte.
constexpr std::size_t kMaxStoreSegments = 64;
constexpr std::size_t kStackBytesPerInputByte = 512;

static_assert(std::endian::native == std::endian::little, "archives are little-endian");

} // namespace

CArchiveException::CArchiveException(Cause cause, const std::string& what)
    : std::runtime_error(what), m_cause(cause)
{
}

void CArchive::ThrowError(CArchiveException::Cause cause, const std::string& what)
{
    throw CArchiveException(cause, what);
}

CArchive::CArchive(CDocument* pDocument)
    : m_pDocument(pDocument), m_mode(store), m_maxStackSegments(kMaxStoreSegments)
{
}

CArchive::CArchive(CDocument* pDocument, PieceSink sink, qsizetype pieceBytes)
    : m_pDocument(pDocument), m_mode(store), m_sink(std::move(sink)),
      m_pieceBytes(std::max<qsizetype>(pieceBytes, 1)), m_maxStackSegments(kMaxStoreSegments)
{
    // While storing, the buffer's size is the room available; m_stored counts the bytes really
    // written.
    m_buffer.resize(m_pieceBytes);
}

CArchive::CArchive(const QByteArray& bytes, CDocument* pDocument)
    : m_pDocument(pDocument), m_mode(load), m_buffer(bytes)
{
    m_loadMap.emplace_back(); // index 0: null
    // Room for the objects a file of this size holds, so that the tables do not grow (and
    // the allocator does not gather its free lists at every growth) while a big board loads.
    const auto expected = static_cast<std::size_t>(bytes.size()) / kBytesPerObjectEstimate;
    m_loadMap.reserve(expected + 1);
    // With segments of 64 MiB, one is granted per 131,072 input bytes, plus one: 300,000 bytes
    // give 2 + 1 = 3. The cap of 64 is reached at 63 times 131,072 bytes.
    m_maxStackSegments = std::min<std::size_t>(
        kMaxStoreSegments,
        static_cast<std::size_t>(bytes.size()) / (kSegmentStackSize / kStackBytesPerInputByte) + 1);
}

// Compares the current frame's address with the base of the stack in use. Within the budget
// Serialize is called directly; beyond it, the call runs on a new segment with its own base and
// budget.
void CArchive::SerializeNested(CObject* pObject)
{
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // A base of zero means that no record is being serialized. The outermost call sets it and
    // clears it on both ways out, so the next one measures from its own place.
    const bool outermost = m_stackBase == 0;
    if (outermost) {
        m_stackBase = here;
        m_stackBudget = kCallerStackBudget;
    }
    // Stacks grow downwards on every platform this runs on.
    if (outermost || here > m_stackBase || m_stackBase - here < m_stackBudget) {
        try {
            pObject->Serialize(*this);
        } catch (...) {
            if (outermost)
                m_stackBase = 0;
            throw;
        }
        if (outermost)
            m_stackBase = 0;
        return;
    }
    // Counts the segments in use at the same time, not those used so far.
    if (m_stackSegments >= m_maxStackSegments)
        ThrowError(CArchiveException::generic, "records nested too deeply");
    const std::uintptr_t savedBase = m_stackBase;
    const std::size_t savedBudget = m_stackBudget;
    ++m_stackSegments;
    try {
        RunOnFreshStack(kSegmentStackSize, [&] {
            // Taken inside the lambda, since this is the first frame on the new stack. The budget
            // of a 64 MiB segment is 63 MiB.
            m_stackBase = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            m_stackBudget = kSegmentStackSize - kSegmentMargin;
            pObject->Serialize(*this);
        });
    } catch (...) {
        // The old stack is in use again from here, so its base and budget must return after a
        // failure as well as after success.
        --m_stackSegments;
        m_stackBase = savedBase;
        m_stackBudget = savedBudget;
        throw;
    }
    --m_stackSegments;
    m_stackBase = savedBase;
    m_stackBudget = savedBudget;
}

CArchive::~CArchive() = default;

const QByteArray& CArchive::Buffer() const
{
    // Cuts off the unused room. A later write finds none left and grows the buffer again. With a
    // sink, just the bytes not yet handed over are here.
    if (IsStoring())
        m_buffer.resize(m_stored);
    return m_buffer;
}

QByteArray CArchive::TakeBuffer()
{
    if (IsStoring())
        m_buffer.resize(m_stored);
    // The swap gives the bytes away without a copy and leaves an empty buffer; the object indices
    // already given stay.
    QByteArray out;
    out.swap(m_buffer);
    m_stored = 0;
    return out;
}

// Returns where the next size bytes go. The caller fills them and then advances m_stored itself;
// the pointer holds until the buffer is next resized.
char* CArchive::WriteRoom(std::size_t size)
{
    if (!IsStoring())
        ThrowError(CArchiveException::readOnly, "write to a loading archive");
    const auto count = static_cast<qsizetype>(size);
    // With a sink, the gathered bytes leave before the buffer grows. A single write longer than a
    // piece still makes it grow below.
    if (count > m_buffer.size() - m_stored && m_sink && m_stored > 0)
        HandOverPiece();
    if (count > m_buffer.size() - m_stored)
        m_buffer.resize(std::max(2 * m_buffer.size(), m_stored + count + kMinWriteReserve));
    return m_buffer.data() + m_stored;
}

void CArchive::HandOverPiece()
{
    // The sink gets exactly the bytes written. Afterwards the buffer returns to the piece size,
    // even if a long write had enlarged it.
    m_buffer.resize(m_stored);
    m_sink(m_buffer);
    m_stored = 0;
    m_buffer.resize(m_pieceBytes);
}

void CArchive::Flush()
{
    // The last, partly filled piece leaves here; the destructor hands nothing over, so a storing
    // archive with a sink must be flushed after its last write.
    if (m_sink && m_stored > 0)
        HandOverPiece();
}

void CArchive::WriteSlow(const void* data, std::size_t size)
{
    std::memcpy(WriteRoom(size), data, size);
    m_stored += static_cast<qsizetype>(size);
}

void CArchive::WriteLatin1(const QString& s)
{
    // One byte per UTF-16 unit keeps the length written beforehand true: U+00B5 becomes the byte
    // B5, U+03A9 becomes a question mark.
    const auto size = static_cast<std::size_t>(s.size());
    char* pOut = WriteRoom(size);
    const QChar* pIn = s.constData();
    for (std::size_t i = 0; i < size; ++i)
        pOut[i] = pIn[i].unicode() > 0xFF ? '?' : static_cast<char>(pIn[i].unicode());
    m_stored += static_cast<qsizetype>(size);
}

void CArchive::ReserveBytes(std::size_t size)
{
    // Does nothing with a sink, whose buffer keeps to the piece size, and does not shrink the
    // buffer.
    if (IsStoring() && !m_sink && static_cast<qsizetype>(size) > m_buffer.size())
        m_buffer.resize(static_cast<qsizetype>(size));
}

void CArchive::ReserveStoreIndex(std::size_t count)
{
    // The count is of further entries, so the indices already given are added.
    if (IsStoring())
        m_storeMap.Reserve(static_cast<std::size_t>(m_nextIndex) + count);
}

void CArchive::ReadSlow(void*, std::size_t)
{
    // Throws in either mode; the mode decides which error is reported.
    if (!IsLoading())
        ThrowError(CArchiveException::writeOnly, "read from a storing archive");
    ThrowError(CArchiveException::endOfFile, "unexpected end of file");
}

CArchive& CArchive::operator<<(const QString& s)
{
    // One byte a character, as QString::toLatin1 makes them.
    WriteStringLength(static_cast<std::uint64_t>(s.size()));
    WriteLatin1(s);
    return *this;
}

CArchive& CArchive::operator<<(const QByteArray& s)
{
    WriteStringBytes(s);
    return *this;
}

CArchive& CArchive::operator>>(QString& s)
{
    bool wide = false;
    const std::uint32_t len = ReadStringLength(wide);
    // Wide text passes through Latin-1 too, so characters outside it do not survive reading.
    s = wide ? QString::fromLatin1(ReadWideString(len)) : ReadLatin1(len);
    return *this;
}

QString CArchive::ReadLatin1(std::size_t length)
{
    if (!IsLoading())
        ThrowError(CArchiveException::writeOnly, "read from a storing archive");
    CheckRemaining(length, 1);
    QString s = PooledLatin1(m_buffer.constData() + m_pos, length);
    m_pos += static_cast<qsizetype>(length);
    return s;
}

// Gives equal short texts one shared QString. The table uses open addressing: a slot holds the
// hash in its upper 32 bits and the text's position plus one in the lower, so zero means empty.
QString CArchive::PooledLatin1(const char* data, std::size_t length)
{
    if (length == 0 || length > kMaxPooledTextLength)
        return QString::fromLatin1(data, static_cast<qsizetype>(length));
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 16777619u;
    // Keeps at least half the slots empty, so that a search always meets an empty one and ends.
    // With 1024 slots, 512 pooled texts make 2 * 513 = 1026 and the table doubles. This must come
    // before the slot is chosen, as the mask changes.
    if (2 * (m_pooledTexts.size() + 1) > m_textSlots.size()) {
        std::vector<std::uint64_t> old(std::max(kMinTextPoolSlots, 2 * m_textSlots.size()));
        old.swap(m_textSlots);
        const std::size_t mask = m_textSlots.size() - 1;
        for (const std::uint64_t slot : old) {
            if (!slot)
                continue;
            // The stored hash is enough to place a slot again, and the pooled texts are known to
            // differ, so none is compared.
            std::size_t i = (slot >> 32) & mask;
            while (m_textSlots[i])
                i = (i + 1) & mask;
            m_textSlots[i] = slot;
        }
    }
    const QLatin1String bytes(data, static_cast<qsizetype>(length));
    const std::size_t mask = m_textSlots.size() - 1;
    std::size_t i = hash & mask;
    for (; m_textSlots[i]; i = (i + 1) & mask) {
        const std::uint64_t slot = m_textSlots[i];
        // Different texts can have the same hash, so a match is confirmed on the characters.
        if (static_cast<std::uint32_t>(slot >> 32) == hash) {
            const QString& text = m_pooledTexts[static_cast<std::uint32_t>(slot) - 1];
            if (text == bytes)
                return text;
        }
    }
    m_pooledTexts.emplace_back(bytes);
    // The text was appended just before, so size() is its position plus one: the first text stores
    // 1 and is found at position 0.
    m_textSlots[i] = (std::uint64_t{hash} << 32) | m_pooledTexts.size();
    return m_pooledTexts.back();
}

CArchive& CArchive::operator>>(QByteArray& s)
{
    s = ReadStringBytes();
    return *this;
}

void CArchive::WriteCount(std::uint32_t count)
{
    // 65,534 takes two bytes. 65,535 is itself the mark for the long form, so from there on the
    // mark and four more bytes are written.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << count;
    }
}

std::uint32_t CArchive::ReadCount()
{
    const auto w = ReadValue<std::uint16_t>();
    if (w != 0xFFFF)
        return w;
    return ReadValue<std::uint32_t>();
}

std::uint32_t CArchive::ReadCount(std::size_t minItemBytes)
{
    const std::uint32_t count = ReadCount();
    // Checked before the caller can reserve memory for it: with 100 bytes left and items of at
    // least 4, a count above 25 is refused.
    CheckRemaining(count, minItemBytes);
    return count;
}

void CArchive::CheckRemaining(std::uint64_t count, std::uint64_t itemBytes) const
{
    // Dividing avoids the overflow a product of count and size could have. An item size of zero
    // skips the check.
    if (itemBytes && count > static_cast<std::uint64_t>(BytesRemaining()) / itemBytes)
        ThrowError(CArchiveException::endOfFile, "count runs past the end of the file");
}

void CArchive::WriteStringBytes(const QByteArray& s)
{
    const auto len = static_cast<std::uint64_t>(s.size());
    WriteStringLength(len);
    Write(s.constData(), static_cast<std::size_t>(len));
}

void CArchive::WriteStringLength(std::uint64_t len)
{
    // 254 is the byte FE; 300 is FF 2C 01. 65,534 would read as the mark for wide text, so it
    // takes the longest form, FF FF FF and four bytes.
    if (len < 255) {
        *this << static_cast<std::uint8_t>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(len);
    } else {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(len);
    }
}

std::uint32_t CArchive::ReadStringLength(bool& wide)
{
    // 0xFF 0xFFFE announces 16-bit characters, the length coded again.
    wide = false;
    // The bytes FF FE FF 03 mean three wide characters: the mark sets the flag and the second turn
    // reads the length. The length counts characters, not bytes.
    for (;;) {
        const auto b = ReadValue<std::uint8_t>();
        if (b < 0xFF)
            return b;
        const auto w = ReadValue<std::uint16_t>();
        if (w == 0xFFFE) {
            // The mark may come once; a second one is an error.
            if (wide)
                ThrowError(CArchiveException::generic, "malformed string length");
            wide = true;
            continue;
        }
        return (w == 0xFFFF) ? ReadValue<std::uint32_t>() : w;
    }
}

QByteArray CArchive::ReadStringBytes()
{
    bool wide = false;
    const std::uint32_t len = ReadStringLength(wide);
    if (!wide) {
        CheckRemaining(len, 1);
        // Copies the bytes, so the result does not depend on the archive's buffer.
        QByteArray s(m_buffer.constData() + m_pos, static_cast<qsizetype>(len));
        m_pos += static_cast<qsizetype>(len);
        return s;
    }
    return ReadWideString(len);
}

QByteArray CArchive::ReadWideString(std::uint32_t len)
{
    // Checked at two bytes a character before the memory is taken, so a false length cannot cause
    // a huge allocation.
    CheckRemaining(len, 2);
    QString text(static_cast<qsizetype>(len), Qt::Uninitialized);
    for (std::uint32_t i = 0; i < len; ++i)
        text[static_cast<qsizetype>(i)] = QChar(ReadValue<std::uint16_t>());
    return text.toLatin1();
}

void CArchive::WriteClass(const CRuntimeClass* pClass)
{
    // Find gives zero for a class not yet written, which is free for this because index 0 stands
    // for null.
    if (const std::uint32_t c = m_storeMap.Find(pClass)) {
        // Index 1 is written as 0x8001; index 40,000 as 0x7FFF followed by 0x80009C40.
        if (c < kBigObjectTag) {
            *this << static_cast<std::uint16_t>(kClassTag | c);
        } else {
            *this << kBigObjectTag << static_cast<std::uint32_t>(kBigClassTag | c);
        }
        return;
    }
    // The name goes out with its length and no terminating zero, as ReadClassDefinition expects.
    const std::size_t nameLen = std::strlen(pClass->m_lpszClassName);
    *this << kNewClassTag << pClass->m_wSchema << static_cast<std::uint16_t>(nameLen);
    Write(pClass->m_lpszClassName, nameLen);
    m_storeMap.Insert(pClass, m_nextIndex++);
}

void CArchive::WriteObject(const CObject* pObject)
{
    if (!IsStoring())
        ThrowError(CArchiveException::readOnly, "write to a loading archive");
    if (!pObject) {
        *this << kNullTag;
        return;
    }
    // An object met before is written as its index alone, so shared objects are stored once.
    if (const std::uint32_t i = m_storeMap.Find(pObject)) {
        if (i < kBigObjectTag) {
            *this << static_cast<std::uint16_t>(i);
        } else {
            *this << kBigObjectTag << i;
        }
        return;
    }
    // A class without a create function could not be rebuilt by ReadObject, so it is refused while
    // storing.
    const CRuntimeClass* pClass = pObject->GetRuntimeClass();
    if (!pClass->m_pfnCreateObject)
        ThrowError(CArchiveException::badClass, "class cannot be stored");
    WriteClass(pClass);
    // The index is given before the record is written: a reference back from inside it then
    // becomes an index instead of endless recursion. The class comes first, as in ReadObject.
    m_storeMap.Insert(pObject, m_nextIndex++);
    // The record itself is written through the object's own Serialize.
    SerializeNested(const_cast<CObject*>(pObject));
}

const CRuntimeClass* CArchive::ReadClassDefinition()
{
    const auto schema = ReadValue<std::uint16_t>();
    const auto nameLen = ReadValue<std::uint16_t>();
    // Checked before the name is built from the buffer, which has no terminator to stop at.
    CheckRemaining(nameLen, 1);
    const std::string name(m_buffer.constData() + m_pos, nameLen);
    m_pos += nameLen;
    const CRuntimeClass* pClass = m_pClasses->Find(name);
    if (!pClass || !pClass->m_pfnCreateObject)
        ThrowError(CArchiveException::badClass, "unknown class '" + name + "'");
    // The schema must match exactly; neither older nor newer records are accepted.
    if (schema != pClass->m_wSchema)
        ThrowError(CArchiveException::badSchema, "wrong schema for class '" + name + "'");
    return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    if (!IsLoading())
        ThrowError(CArchiveException::writeOnly, "read from a storing archive");
    const auto tag = ReadValue<std::uint16_t>();
    // Both forms end up as the 32-bit one: 0x8005 becomes 0x80000005, 0x0005 stays 5. A class
    // definition is recognized by its tag first, so obTag does not matter there.
    std::uint32_t obTag;
    if (tag == kBigObjectTag)
        obTag = ReadValue<std::uint32_t>();
    else
        obTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag & 0xFFFFu);

    if (tag != kNewClassTag && !(obTag & kBigClassTag)) {
        // Back reference to an object (or null).
        if (obTag == 0)
            return nullptr;
        // Class entries have no object, so an index that leads to one is refused as well.
        if (obTag >= m_loadMap.size() || !m_loadMap[obTag].pObject)
            ThrowError(CArchiveException::badIndex, "reference to an object not yet read");
        // The entry holds the object's class (objects are created as the class read), so
        // that a back reference does not reach into the object itself, which was read long
        // ago on a big board and has left the caches.
        const LoadEntry& entry = m_loadMap[obTag];
        CObject* pObject = entry.pObject;
        if (pClassRefRequested && !entry.pClass->IsDerivedFrom(pClassRefRequested))
            ThrowError(CArchiveException::badClass, "object of an unexpected class");
        // Remembered so that a claim right after the read finds the entry without a search.
        m_lastObjectIndex = obTag;
        return pObject;
    }

    const CRuntimeClass* pClass;
    if (tag == kNewClassTag) {
        pClass = ReadClassDefinition();
        if (m_loadMap.size() > kMaxIndex)
            ThrowError(CArchiveException::badIndex, "too many objects");
        // The definition takes an index of its own: in a new archive the first class gets 1 and
        // its first object 2.
        m_loadMap.push_back({pClass, nullptr, nullptr});
    } else {
        const std::uint32_t c = obTag & ~kBigClassTag;
        // Object entries carry their class too, so an entry counts as a class just when it has no
        // object.
        if (c == 0 || c >= m_loadMap.size() || !m_loadMap[c].pClass || m_loadMap[c].pObject)
            ThrowError(CArchiveException::badIndex, "reference to a class not yet read");
        pClass = m_loadMap[c].pClass;
    }
    // Checked before the object is created, so a record of the wrong class is not begun.
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        ThrowError(CArchiveException::badClass,
                   std::string("object of an unexpected class '") + pClass->m_lpszClassName + "'");
    // Checked again, since a class definition may just have taken the last index.
    if (m_loadMap.size() > kMaxIndex)
        ThrowError(CArchiveException::badIndex, "too many objects");

    std::unique_ptr<CObject> owned(pClass->CreateObject());
    CObject* pObject = owned.get();
    // The object receives its index before its record is read, so references inside the
    // record that lead back to it resolve.
    const auto index = static_cast<std::uint32_t>(m_loadMap.size());
    // The entry starts as the lead and root of its own ownership tree. Nested reads may reallocate
    // m_loadMap, so the code after them goes by index and keeps no reference to the entry.
    m_loadMap.push_back({pClass, pObject, std::move(owned), 0, index});
    // Once FindLoadedIndex has built its index, new objects must be added here or a later search
    // would miss them.
    if (m_loadIndexBuilt)
        m_loadIndex.Insert(pObject, index);
    ++m_unclaimedCount;
    // The top of this stack is the record being read, which ClaimEntry takes as the claimer.
    m_readingStack.push_back(index);
    try {
        SerializeNested(pObject);
    } catch (...) {
        // The innermost record that failed is the one to name.
        if (m_failedAt < 0) {
            m_failedAt = m_pos;
            m_failedRecordClass = pClass->m_lpszClassName;
        }
        m_readingStack.pop_back();
        throw;
    }
    m_readingStack.pop_back();
    // Set after the record, because objects read inside it have set it to their own index.
    // ReadOwnedObject claims by this value.
    m_lastObjectIndex = index;
    return pObject;
}

// Follows the set links to the entry that has none, then points the entries passed straight at it:
// after 5 to 3 to 2, both 5 and 3 lead to 2. This keeps later searches short.
std::uint32_t CArchive::FindSet(std::uint32_t index)
{
    std::uint32_t lead = index;
    while (m_loadMap[lead].set)
        lead = m_loadMap[lead].set;
    while (m_loadMap[index].set) {
        const std::uint32_t next = m_loadMap[index].set;
        m_loadMap[index].set = lead;
        index = next;
    }
    return lead;
}

std::unique_ptr<CObject> CArchive::ClaimEntry(std::uint32_t index)
{
    LoadEntry& entry = m_loadMap[index];
    // Empty when the object was claimed before, so a second owner is refused.
    if (!entry.owned)
        ThrowError(CArchiveException::generic, "object owned twice");
    if (!m_readingStack.empty()) {
        // The claimed object roots its own tree (nobody owns it yet); the claim closes a
        // cycle exactly when that tree holds the claimer.
        const std::uint32_t claimerSet = FindSet(m_readingStack.back());
        // Say object 4, read inside 2, claims 2: the set of 2 now has root 4. When 2 then claims
        // 4, its set's root is 4 itself, and the claim is refused.
        if (m_loadMap[claimerSet].root == index)
            ThrowError(CArchiveException::generic, "object owns itself");
        // The claimer's lead stays the lead, so the joined set keeps the claimer's root, which is
        // the top of the whole tree.
        m_loadMap[FindSet(index)].set = claimerSet;
    }
    --m_unclaimedCount;
    // The entry keeps its plain pointer for later back references, so the new owner must keep the
    // object alive while reading goes on.
    return std::move(entry.owned);
}

std::unique_ptr<CObject> CArchive::Claim(CObject* pObject)
{
    if (!pObject)
        return nullptr;
    // The usual claim concerns the object read or referred to last and needs no search.
    if (m_lastObjectIndex < m_loadMap.size() && m_loadMap[m_lastObjectIndex].pObject == pObject)
        return ClaimEntry(m_lastObjectIndex);
    // Zero means not found; no object has index 0.
    if (const std::uint32_t index = FindLoadedIndex(pObject))
        return ClaimEntry(index);
    ThrowError(CArchiveException::generic, "object not read from this archive");
}

std::uint32_t CArchive::FindLoadedIndex(const CObject* pObject)
{
    // Built at the first claim that needs a search, so archives whose claims directly follow their
    // reads do without it.
    if (!m_loadIndexBuilt) {
        m_loadIndex.Reserve(m_loadMap.capacity());
        for (std::uint32_t i = 0; i < m_loadMap.size(); ++i)
            if (m_loadMap[i].pObject)
                m_loadIndex.Insert(m_loadMap[i].pObject, i);
        m_loadIndexBuilt = true;
    }
    return m_loadIndex.Find(pObject);
}

std::unique_ptr<CObject> CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested)
{
    CObject* pObject = ReadObject(pClassRefRequested);
    // Null leaves m_lastObjectIndex at an earlier object, which must not be claimed in its place.
    if (!pObject)
        return nullptr;
    return ClaimEntry(m_lastObjectIndex);
}

std::size_t CArchive::UnclaimedCount() const
{
    return m_unclaimedCount;
}

std::vector<CObject*> CArchive::GetLoadedObjects(const CRuntimeClass* pClass) const
{
    std::vector<CObject*> objects;
    // Gives the objects in file order, claimed ones included, and takes the class from the entry
    // without touching the object.
    for (const LoadEntry& entry : m_loadMap)
        if (entry.pObject && entry.pClass->IsDerivedFrom(pClass))
            objects.push_back(entry.pObject);
    return objects;
}

std::vector<std::unique_ptr<CObject>> CArchive::ClaimUnclaimed(const CRuntimeClass* pClass)
{
    std::vector<std::unique_ptr<CObject>> claimed;
    // Entries of classes own nothing and are passed over. Going through ClaimEntry keeps the count
    // and the cycle check in force.
    for (std::uint32_t i = 0; i < m_loadMap.size(); ++i)
        if (m_loadMap[i].owned && m_loadMap[i].pClass->IsDerivedFrom(pClass))
            claimed.push_back(ClaimEntry(i));
    return claimed;
}

QString CArchive::WhereReadingStopped(const std::exception& e, qsizetype offset,
                                      qsizetype fileSize) const
{
    // Takes the place where the innermost record failed, or the current position if the failure
    // was outside a record. The offset serves an archive that begins inside a larger file: 120
    // with an offset of 16 is reported as byte 136.
    const qsizetype at = (m_failedAt >= 0 ? m_failedAt : m_pos) + offset;
    const QString where =
        m_failedRecordClass
            ? QStringLiteral(" in a %1 record").arg(QString::fromLatin1(m_failedRecordClass))
            : QString();
    // The two texts are filled in by one call, so that a percent sign and digit in the first is
    // not taken for a placeholder. A negative fileSize gives the buffer's size instead.
    return QStringLiteral("Reading stopped at byte %1 of %2%3: %4.")
        .arg(at)
        .arg(fileSize >= 0 ? fileSize : m_buffer.size())
        .arg(where, QString::fromUtf8(e.what()));
}
