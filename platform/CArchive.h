#pragma once

#include "platform/CClassTable.h"
#include "platform/CObject.h"
#include "platform/CPointerIndexTable.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

class CDocument;

// The error every archive reader and writer throws. Callers catch it where an operation
// starts (opening a file, pasting) and turn it into a message.
class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none = 0,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };
    CArchiveException(Cause cause, const std::string& what);
    Cause m_cause;
};

// Binary archive in the class library's format: little-endian values, counts, 8-bit strings
// and object references with class and object back references sharing one index sequence.
// A loading archive reads from a byte buffer it holds whole, so every count and length is
// checked against what remains before anything is allocated or followed.
//
// Ownership while loading: every object the archive creates is held by the archive until
// someone claims it with ReadOwnedObject (or Claim). Objects nobody claimed are deleted with
// the archive, so a load that fails half-way frees what it built. A reader that follows
// a pointer it does not own uses ReadObject. The claimer is the object whose record is being
// read (none outside every record). A claim that would close an ownership cycle (an object
// claimed by itself or by an object it owns) or give an object a second owner is an error;
// an object whose record is still being read, reached again through a plain link, may be
// claimed, since writers place an object at its first reference, whichever that is.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Storing archive: appends to an internal buffer, taken with Buffer() / TakeBuffer().
    explicit CArchive(CDocument* pDocument = nullptr);
    // Takes a piece of a storing archive's bytes (the bytes written since the piece before)
    // and leaves in the array a buffer for the archive to go on in, whose contents it drops:
    // one of an earlier piece, so that a big document passes through the same few pages.
    using PieceSink = std::function<void(QByteArray& piece)>;
    // Storing archive that hands its bytes to sink in pieces of about pieceBytes (a single
    // write of more makes a piece of its own size), the last one at Flush. Buffer() and
    // TakeBuffer() hold only what was not handed over yet.
    CArchive(CDocument* pDocument, PieceSink sink, qsizetype pieceBytes);
    // Loading archive over a copy of the bytes.
    explicit CArchive(const QByteArray& bytes, CDocument* pDocument = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CDocument* m_pDocument = nullptr;
    // The document seen through an interface T of a higher layer (nullptr when it has none),
    // cast once per archive rather than once per object read: a cross-cast walks the whole
    // class hierarchy. The caller's file must see the complete CDocument.
    template <class T> T* DocumentAs()
    {
        if (m_documentCast.pType != &typeid(T) || m_documentCast.pDocument != m_pDocument)
            m_documentCast = {&typeid(T), m_pDocument, dynamic_cast<T*>(m_pDocument)};
        return static_cast<T*>(m_documentCast.pCast);
    }

    // The classes a loading archive may create by name: CClassTable::Board() unless the
    // reader of a foreign format gives its own table (not owned; it outlives the archive).
    void SetClassTable(const CClassTable& classes) { m_pClasses = &classes; }

    const QByteArray& Buffer() const;
    QByteArray TakeBuffer();
    // Storing in pieces: hands what was written since the last piece to the sink.
    void Flush();

    // Loading position and what remains of the input.
    qsizetype Position() const { return m_pos; }
    qsizetype BytesRemaining() const { return m_buffer.size() - m_pos; }
    // Why and where a load failed: "Reading stopped at byte N of M in a X record: reason.",
    // naming the record when the failure was inside one. An archive that reads a part of a
    // file, from its byte offset, counts the bytes of the whole file, of fileSize.
    QString WhereReadingStopped(const std::exception& e, qsizetype offset = 0,
                                qsizetype fileSize = -1) const;
    bool AtEnd() const { return BytesRemaining() == 0; }

    // Raw bytes. A record is written a few bytes at a time: each write is a plain copy to the
    // end of the buffer, which grows by doubling.
    void Write(const void* data, std::size_t size)
    {
        if (m_mode == store && size <= static_cast<std::size_t>(m_buffer.size() - m_stored)) {
            std::memcpy(m_buffer.data() + m_stored, data, size);
            m_stored += static_cast<qsizetype>(size);
            return;
        }
        WriteSlow(data, size);
    }
    // Throws endOfFile when short.
    void Read(void* data, std::size_t size)
    {
        if (m_mode == load && size <= static_cast<std::size_t>(m_buffer.size() - m_pos)) {
            std::memcpy(data, m_buffer.constData() + m_pos, size);
            m_pos += static_cast<qsizetype>(size);
            return;
        }
        ReadSlow(data, size);
    }

    CArchive& operator<<(std::uint8_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::int8_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::uint16_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::int16_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::uint32_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::int32_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::uint64_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(std::int64_t v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(float v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(double v)
    {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(const QString& s); // 8-bit string, Latin-1 so bytes survive
    CArchive& operator<<(const QByteArray& s);

    CArchive& operator>>(std::uint8_t& v)
    {
        v = ReadValue<std::uint8_t>();
        return *this;
    }
    CArchive& operator>>(std::int8_t& v)
    {
        v = ReadValue<std::int8_t>();
        return *this;
    }
    CArchive& operator>>(std::uint16_t& v)
    {
        v = ReadValue<std::uint16_t>();
        return *this;
    }
    CArchive& operator>>(std::int16_t& v)
    {
        v = ReadValue<std::int16_t>();
        return *this;
    }
    CArchive& operator>>(std::uint32_t& v)
    {
        v = ReadValue<std::uint32_t>();
        return *this;
    }
    CArchive& operator>>(std::int32_t& v)
    {
        v = ReadValue<std::int32_t>();
        return *this;
    }
    CArchive& operator>>(std::uint64_t& v)
    {
        v = ReadValue<std::uint64_t>();
        return *this;
    }
    CArchive& operator>>(std::int64_t& v)
    {
        v = ReadValue<std::int64_t>();
        return *this;
    }
    CArchive& operator>>(float& v)
    {
        v = ReadValue<float>();
        return *this;
    }
    CArchive& operator>>(double& v)
    {
        v = ReadValue<double>();
        return *this;
    }
    CArchive& operator>>(QString& s);
    CArchive& operator>>(QByteArray& s);
    // length bytes of Latin-1 text, without a length prefix; throws endOfFile when short.
    QString ReadLatin1(std::size_t length);

    // Counts of lists and arrays: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(std::uint32_t count);
    std::uint32_t ReadCount();
    // Reads a count and checks that count items of at least minItemBytes each fit in what
    // remains; throws endOfFile otherwise.
    std::uint32_t ReadCount(std::size_t minItemBytes);
    // Throws endOfFile unless count * itemBytes bytes remain.
    void CheckRemaining(std::uint64_t count, std::uint64_t itemBytes) const;

    void WriteStringBytes(const QByteArray& s);
    QByteArray ReadStringBytes();
    // The text's bytes as QString::toLatin1 gives them ('?' for a character beyond Latin-1),
    // without a length prefix, converted straight into the buffer.
    void WriteLatin1(const QString& s);

    // Storing: room in the index of written objects for this many more, so that a large
    // document's index is made once instead of growing step by step.
    void ReserveStoreIndex(std::size_t count);
    // Storing: room for this many bytes in all, so that a document about as big as a file it
    // was read from or saved to is written without the buffer growing (and being copied and
    // its fresh pages touched again) on the way. Nothing when storing in pieces.
    void ReserveBytes(std::size_t size);

    // Object references.
    void WriteObject(const CObject* pObject);
    // A reference that does not take ownership (back references, links). With a class given,
    // an object of another class is a badClass error.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested = nullptr);
    // A reference whose object the caller owns from now on. Claiming an object twice is
    // an error (a file that makes two owners of one object).
    std::unique_ptr<CObject> ReadOwnedObject(const CRuntimeClass* pClassRefRequested = nullptr);
    template <class T> T* ReadObjectT() { return static_cast<T*>(ReadObject(T::ThisClass())); }
    template <class T> std::unique_ptr<T> ReadOwnedObjectT()
    {
        return std::unique_ptr<T>(static_cast<T*>(ReadOwnedObject(T::ThisClass()).release()));
    }
    // Claims an object that was read with ReadObject.
    std::unique_ptr<CObject> Claim(CObject* pObject);
    // Objects read but not claimed yet (a successful load of a whole file expects none).
    std::size_t UnclaimedCount() const;
    // Every object of the class (or derived) read so far, in the order of their indexes.
    std::vector<CObject*> GetLoadedObjects(const CRuntimeClass* pClass) const;
    // Claims every object of the class (or derived) nobody has claimed yet, in index order.
    std::vector<std::unique_ptr<CObject>> ClaimUnclaimed(const CRuntimeClass* pClass);

    [[noreturn]] static void ThrowError(CArchiveException::Cause cause, const std::string& what);

    // What a reader keeps while the archive is read (records that are settled only once an
    // outer one has been read whole): one T per archive, made on first use and deleted with
    // the archive, so that archives read side by side share nothing.
    template <class T> T& LoadState()
    {
        for (const auto& pState : m_loadStates)
            if (pState->pType == &typeid(T))
                return static_cast<StateOf<T>&>(*pState).value;
        m_loadStates.push_back(std::make_unique<StateOf<T>>());
        return static_cast<StateOf<T>&>(*m_loadStates.back()).value;
    }

private:
    struct State {
        explicit State(const std::type_info& type) : pType(&type) {}
        virtual ~State() = default;
        const std::type_info* pType;
    };
    template <class T> struct StateOf : State {
        StateOf() : State(typeid(T)) {}
        T value;
    };
    std::vector<std::unique_ptr<State>> m_loadStates;

    Mode m_mode;
    const CClassTable* m_pClasses = &CClassTable::Board();
    struct DocumentCast {
        const std::type_info* pType = nullptr;
        const CDocument* pDocument = nullptr;
        void* pCast = nullptr;
    };
    DocumentCast m_documentCast;
    // Loading: the input. Storing: the bytes written so far (m_stored of them) and room
    // after them; Buffer() and TakeBuffer() cut it to what was written.
    mutable QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_stored = 0;
    PieceSink m_sink;
    qsizetype m_pieceBytes = 0;
    void HandOverPiece();

    // Storing: index of every class and object written so far.
    CPointerIndexTable m_storeMap;
    // Loading: entry i is what received index i (0 is the null reference).
    struct LoadEntry {
        const CRuntimeClass* pClass = nullptr; // the class read, or the class of the object
        CObject* pObject = nullptr;            // set for an object entry
        std::unique_ptr<CObject> owned;        // the object while nobody has claimed it
        // The ownership trees of the objects read so far as disjoint sets: the parent entry
        // in the set (0: the entry leads its set) and, for the entry leading a set, the tree's
        // root, the one object of the tree nobody owns yet.
        std::uint32_t set = 0;
        std::uint32_t root = 0;
    };
    std::vector<LoadEntry> m_loadMap;
    // Loading: the entry of every object read, for Claim; built at the first claim of an
    // object that was not the last one read, which most files never make.
    CPointerIndexTable m_loadIndex;
    bool m_loadIndexBuilt = false;
    std::uint32_t FindLoadedIndex(const CObject* pObject);
    std::size_t m_unclaimedCount = 0;
    std::uint32_t m_lastObjectIndex = 0; // entry of the object ReadObject returned last
    // Entries of the objects whose records are being read, innermost last.
    std::vector<std::uint32_t> m_readingStack;
    // After a failure in a record: the class of the innermost record being read and the offset
    // where reading stopped, for the message that says why and where.
    const char* m_failedRecordClass = nullptr;
    qsizetype m_failedAt = -1;
    std::unique_ptr<CObject> ClaimEntry(std::uint32_t index);
    std::uint32_t FindSet(std::uint32_t index);
    std::uint32_t m_nextIndex = 1;

    // Records nest as deep as the objects they hold (every hole of a polygon set is one level
    // further), so a record that would run the current stack low continues on a fresh stack
    // of its own, on the same thread, which needs no thread the system could refuse.
    // m_stackBase is where the current stack segment starts (none outside any record),
    // m_stackBudget what it may use.
    std::uintptr_t m_stackBase = 0;
    std::size_t m_stackBudget = 0;
    std::size_t m_stackSegments = 0; // segments besides the caller's own
    std::size_t m_maxStackSegments = 0;
    void SerializeNested(CObject* pObject);

    void WriteClass(const CRuntimeClass* pClass);
    const CRuntimeClass* ReadClassDefinition();
    template <class T> void WriteValue(T v) { Write(&v, sizeof v); }
    template <class T> T ReadValue()
    {
        T v;
        Read(&v, sizeof v);
        return v;
    }
    void ReadSlow(void* data, std::size_t size);
    // The length prefix of a string; wide is set for 16-bit characters.
    std::uint32_t ReadStringLength(bool& wide);
    // The length prefix of an 8-bit string of len bytes.
    void WriteStringLength(std::uint64_t len);
    // len 16-bit characters, as Latin-1 bytes.
    QByteArray ReadWideString(std::uint32_t len);
    // Loading: the short texts read so far, each once, so that a text met again (pin and
    // component names recur thousands of times on a board) shares the characters of the
    // first instead of taking an allocation of its own. Open addressing over small slots
    // (a text's hash in the high half, its place in m_pooledTexts plus one in the low half;
    // 0 is free), so that a board of many distinct net names keeps the table in the caches
    // and growing it moves no text.
    std::vector<QString> m_pooledTexts;
    std::vector<std::uint64_t> m_textSlots; // a power of two long, at most half full
    QString PooledLatin1(const char* data, std::size_t length);
    void WriteSlow(const void* data, std::size_t size);
    // Storing: where the next size bytes go, the buffer grown as Write grows it; the caller
    // writes them and counts them in m_stored.
    char* WriteRoom(std::size_t size);
};
