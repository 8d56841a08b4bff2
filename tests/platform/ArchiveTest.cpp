#include "platform/CArchive.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A small object graph: a node owns its children and points (not owning) at a peer.
class CTestNode : public CObject {
    TAVO_DECLARE_SERIAL(CTestNode)
public:
    std::int32_t m_value = 0;
    QString m_name;
    CTestNode* m_peer = nullptr;
    std::vector<std::unique_ptr<CTestNode>> m_children;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_name;
            ar.WriteObject(m_peer);
            ar.WriteCount(static_cast<std::uint32_t>(m_children.size()));
            for (const auto& c : m_children)
                ar.WriteObject(c.get());
        } else {
            ar >> m_value >> m_name;
            m_peer = ar.ReadObjectT<CTestNode>();
            const std::uint32_t n = ar.ReadCount(2);
            for (std::uint32_t i = 0; i < n; ++i)
                m_children.push_back(ar.ReadOwnedObjectT<CTestNode>());
        }
    }
};
TAVO_IMPLEMENT_SERIAL(CTestNode, CObject, 3)

class CTestLeaf : public CObject {
    TAVO_DECLARE_SERIAL(CTestLeaf)
public:
    double m_d = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_d;
        else
            ar >> m_d;
    }
};
TAVO_IMPLEMENT_SERIAL(CTestLeaf, CObject, 1)

// A class of a foreign format, known only to its own table.
CClassTable& ForeignClasses()
{
    static CClassTable table;
    return table;
}

class CForeignLeaf : public CObject {
    TAVO_DECLARE_SERIAL(CForeignLeaf)
public:
    std::uint16_t m_w = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_w;
        else
            ar >> m_w;
    }
};
TAVO_IMPLEMENT_SERIAL_IN(CForeignLeaf, CObject, 1, ForeignClasses())

QByteArray Store(const std::vector<const CObject*>& roots)
{
    CArchive ar;
    for (const CObject* o : roots)
        ar.WriteObject(o);
    return ar.TakeBuffer();
}

std::unique_ptr<CTestNode> MakeGraph()
{
    auto root = std::make_unique<CTestNode>();
    root->m_value = -7;
    root->m_name = QStringLiteral("r\xe9sum\xe9");
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<CTestNode>();
        c->m_value = i;
        c->m_name = QString(300 * i, QChar('x')); // lengths 0, 300, 600: short and WORD forms
        c->m_peer = root.get();                   // back reference to an object being written
        root->m_children.push_back(std::move(c));
    }
    root->m_children[2]->m_peer = root->m_children[1].get();
    root->m_peer = root->m_children[0].get(); // forward reference resolved by the later record
    return root;
}

QByteArray Hex(const char* s)
{
    return QByteArray::fromHex(s);
}

} // namespace

TEST(Archive, GraphRoundTripsByteIdentical)
{
    auto root = MakeGraph();
    const QByteArray first = Store({root.get()});

    CArchive in(first);
    auto loaded = in.ReadOwnedObjectT<CTestNode>();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.UnclaimedCount(), 0u);
    EXPECT_EQ(loaded->m_name, root->m_name);
    ASSERT_EQ(loaded->m_children.size(), 3u);
    EXPECT_EQ(loaded->m_peer, loaded->m_children[0].get());
    EXPECT_EQ(loaded->m_children[0]->m_peer, loaded.get());
    EXPECT_EQ(loaded->m_children[2]->m_peer, loaded->m_children[1].get());
    EXPECT_EQ(loaded->m_children[2]->m_name.size(), 600);

    EXPECT_EQ(Store({loaded.get()}), first);
}

TEST(Archive, ReferenceTagsFollowTheSharedIndexSequence)
{
    // class CTestLeaf gets index 1, the first leaf 2, the second leaf 3.
    CTestLeaf a, b;
    a.m_d = 1.0;
    b.m_d = -2.5;
    const QByteArray bytes = Store({&a, &b, &a, nullptr, &b});
    QByteArray expected;
    expected += Hex("ffff") + Hex("0100") + Hex("0900") + QByteArray("CTestLeaf");
    expected += Hex("000000000000f03f");
    expected += Hex("0180") + Hex("00000000000004c0"); // class back reference 0x8000 + 1
    expected += Hex("0200");                           // object 2
    expected += Hex("0000");                           // null
    expected += Hex("0300");                           // object 3
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST(Archive, CountsAndStringLengthForms)
{
    struct Case {
        std::uint32_t count;
        const char* hex;
    };
    for (const Case& c : {Case{0, "0000"}, Case{0xFFFE, "feff"}, Case{0xFFFF, "ffffffff0000"},
                          Case{0x12345, "ffff45230100"}}) {
        SCOPED_TRACE(c.count);
        CArchive ar;
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Buffer().toHex(), QByteArray(c.hex));
        CArchive in(ar.Buffer());
        EXPECT_EQ(in.ReadCount(), c.count);
    }
    struct SCase {
        int len;
        const char* prefix;
    };
    for (const SCase& c : {SCase{254, "fe"}, SCase{255, "ffff00"}, SCase{0xFFFD, "fffdff"},
                           SCase{0xFFFE, "ffffff feff0000"}, SCase{0x10000, "ffffff00000100"}}) {
        SCOPED_TRACE(c.len);
        const QByteArray s(c.len, 'a');
        CArchive ar;
        ar << s;
        const QByteArray prefix = QByteArray::fromHex(QByteArray(c.prefix).replace(' ', ""));
        EXPECT_EQ(ar.Buffer().left(prefix.size()).toHex(), prefix.toHex());
        EXPECT_EQ(ar.Buffer().size(), prefix.size() + c.len);
        CArchive in(ar.Buffer());
        QByteArray back;
        in >> back;
        EXPECT_EQ(back, s);
    }
}

TEST(Archive, EightBitStringsSurviveLosslessly)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    CArchive ar;
    ar << QString::fromLatin1(all);
    CArchive in(ar.Buffer());
    QString s;
    in >> s;
    CArchive again;
    again << s;
    EXPECT_EQ(again.Buffer(), ar.Buffer());
}

// A text is written as the bytes QString::toLatin1 gives it, '?' for each UTF-16 unit beyond
// Latin-1, with the length prefix of those bytes: the length forms on both sides of their
// limits, and texts that outgrow the archive's buffer half-way.
TEST(Archive, TextsWriteTheBytesOfTheirLatin1Form)
{
    const QString mixed = QString::fromUtf8("Ω≈ r\xc3\xa9sum\xc3\xa9 \xf0\x9f\x98\x80 ");
    const std::vector<QString> texts = {QString(),
                                        QStringLiteral("GND"),
                                        mixed,
                                        QString(254, QChar(0xe9)),
                                        QString(255, QChar(0x3a9)),
                                        QString(0xFFFD, QChar('a')),
                                        QString(0xFFFE, QChar(0x2248)),
                                        mixed.repeated(1000)};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.size());
        CArchive written;
        written << std::uint8_t{7} << text;
        written.WriteLatin1(text);
        CArchive expected;
        expected << std::uint8_t{7} << text.toLatin1();
        expected.Write(text.toLatin1().constData(), static_cast<std::size_t>(text.size()));
        EXPECT_EQ(written.Buffer(), expected.Buffer());
    }
}

// Texts that recur (pin and component names) and texts met once, as a board's records hold
// them: enough distinct ones that the reader's table of recurring texts grows several times,
// texts on both sides of the length it keeps, empty ones, eight-bit characters, and texts
// with or without a length prefix. Each reads back as written.
TEST(Archive, RecurringAndDistinctTextsReadBackAsWritten)
{
    std::vector<QString> written;
    for (int i = 0; i < 6000; ++i) {
        written.push_back(QString::number(i % 16 + 1));
        written.push_back(QStringLiteral("N%1_%2").arg(i).arg(i % 7));
        if (i % 500 == 0) {
            written.push_back(QString());
            written.push_back(QString(32, QChar('p')));
            written.push_back(QString(33, QChar('p')));
            written.push_back(QString::fromLatin1("r\xe9sum\xe9 %1").arg(i % 3));
        }
    }
    CArchive ar;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (i % 3 == 0) {
            ar << written[i];
            continue;
        }
        const QByteArray bytes = written[i].toLatin1();
        ar << static_cast<std::uint32_t>(bytes.size());
        ar.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    CArchive in(ar.Buffer());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        QString s;
        if (i % 3 == 0) {
            in >> s;
        } else {
            std::uint32_t length = 0;
            in >> length;
            s = in.ReadLatin1(length);
        }
        ASSERT_EQ(s, written[i]);
    }
    EXPECT_TRUE(in.AtEnd());
    // A text without a prefix longer than what remains is refused.
    CArchive cut(Hex("414243"));
    EXPECT_THROW(cut.ReadLatin1(4), CArchiveException);
}

// A long record of values of every width and strings of every length up to a few thousand
// bytes, as a big board writes them: the bytes are the values one after another in order.
TEST(Archive, ManyWritesGiveTheValuesInOrder)
{
    CArchive ar;
    QByteArray expected;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        const auto word = static_cast<std::uint16_t>(i * 31);
        ar << i << word << static_cast<std::uint8_t>(i);
        for (const int shift : {0, 8, 16, 24})
            expected.append(static_cast<char>((i >> shift) & 0xFF));
        expected.append(static_cast<char>(word & 0xFF)).append(static_cast<char>(word >> 8));
        expected.append(static_cast<char>(i & 0xFF));
        if (i % 997 == 0) {
            const QByteArray text(static_cast<qsizetype>(i % 5000), 'a');
            const char raw[] = "xyz";
            ar.Write(text.constData(), static_cast<std::size_t>(text.size()));
            ar.Write(raw, 3);
            expected.append(text).append("xyz");
        }
    }
    EXPECT_EQ(ar.Buffer(), expected);
    EXPECT_EQ(ar.TakeBuffer(), expected);
}

// A storing archive that hands its bytes over in pieces, as a save writes them to the file,
// must hand over exactly the bytes it would have kept, whatever buffer the sink hands back
// (a fresh one, or one still holding an earlier piece) and wherever the pieces are cut.
TEST(Archive, StoringInPiecesHandsOverTheBytesOfOneBuffer)
{
    const auto root = MakeGraph();
    const auto write = [&](CArchive& ar) {
        ar.WriteObject(root.get());
        for (std::uint32_t i = 0; i < 3000; ++i)
            ar << i << static_cast<std::uint8_t>(i);
        ar << QByteArray(9000, 'b'); // longer than most pieces
    };
    CArchive whole;
    write(whole);
    const QByteArray expected = whole.TakeBuffer();

    for (const qsizetype pieceBytes :
         {qsizetype(1), qsizetype(7), qsizetype(64), qsizetype(4096), qsizetype(1) << 20}) {
        for (const bool reuse : {false, true}) {
            SCOPED_TRACE(testing::Message() << pieceBytes << (reuse ? " reused" : " fresh"));
            QByteArray joined;
            QByteArray spare;
            int pieces = 0;
            CArchive ar(
                nullptr,
                [&](QByteArray& piece) {
                    EXPECT_FALSE(piece.isEmpty());
                    joined += piece;
                    ++pieces;
                    if (reuse)
                        std::swap(piece, spare);
                    else
                        piece = QByteArray();
                },
                pieceBytes);
            write(ar);
            ar.Flush();
            EXPECT_EQ(joined, expected);
            EXPECT_EQ(pieces > 1, pieceBytes < expected.size());
            EXPECT_TRUE(ar.Buffer().isEmpty());
        }
    }
}

TEST(Archive, ReadsSixteenBitStrings)
{
    // 0xFF, WORD 0xFFFE, then the length in characters and UTF-16 code units.
    CArchive in(Hex("fffeff03") + Hex("41004200e900"));
    QString s;
    in >> s;
    EXPECT_EQ(s, QString::fromLatin1("AB\xe9"));
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, MalformedInputFailsWithTheRightCause)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        CArchiveException::Cause cause;
    };
    const QByteArray leafClass = Hex("ffff01000900") + QByteArray("CTestLeaf");
    const std::vector<Case> cases = {
        {"unknown class", Hex("ffff01000700") + QByteArray("CNoSuch"), CArchiveException::badClass},
        {"wrong schema", Hex("ffff02000900") + QByteArray("CTestLeaf") + QByteArray(8, 0),
         CArchiveException::badSchema},
        {"back reference to nothing", Hex("0500"), CArchiveException::badIndex},
        {"class reference to nothing", Hex("0180"), CArchiveException::badIndex},
        {"big class reference to nothing", Hex("ff7f09000080"), CArchiveException::badIndex},
        {"object index names a class", leafClass + QByteArray(8, 0) + Hex("0100"),
         CArchiveException::badIndex},
        {"class index names an object", leafClass + QByteArray(8, 0) + Hex("0280"),
         CArchiveException::badIndex},
        {"name runs past the end", Hex("ffff0100ff00") + QByteArray("CTest"),
         CArchiveException::endOfFile},
        {"record cut short", leafClass + QByteArray(3, 0), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes);
        try {
            std::vector<std::unique_ptr<CObject>> read;
            while (!in.AtEnd())
                read.push_back(in.ReadOwnedObject());
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << e.what();
        }
    }
}

TEST(Archive, WrongClassWhereAnotherIsExpected)
{
    CTestLeaf leaf;
    CArchive in(Store({&leaf}));
    try {
        in.ReadOwnedObjectT<CTestNode>();
        ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

// A loading archive creates only the classes of its table: the board classes by default, a
// foreign reader's own classes when it gives its table, and neither names the other's.
TEST(Archive, ALoadingArchiveCreatesOnlyTheClassesOfItsTable)
{
    CForeignLeaf foreign;
    foreign.m_w = 0x1234;
    CTestLeaf board;
    EXPECT_EQ(CRuntimeClass::FromName("CForeignLeaf"), nullptr);
    EXPECT_EQ(ForeignClasses().Find("CForeignLeaf"), TAVO_RUNTIME_CLASS(CForeignLeaf));
    EXPECT_EQ(ForeignClasses().Find("CTestLeaf"), nullptr);

    const auto expectBadClass = [](CArchive& ar) {
        try {
            ar.ReadOwnedObject();
            ADD_FAILURE() << "created a class of the other table";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        }
    };
    CArchive boardReader(Store({&foreign}));
    expectBadClass(boardReader);
    CArchive foreignReader(Store({&board}));
    foreignReader.SetClassTable(ForeignClasses());
    expectBadClass(foreignReader);

    CArchive ownReader(Store({&foreign}));
    ownReader.SetClassTable(ForeignClasses());
    const auto pRead = ownReader.ReadOwnedObjectT<CForeignLeaf>();
    ASSERT_TRUE(pRead);
    EXPECT_EQ(pRead->m_w, 0x1234);
}

TEST(Archive, OneObjectCannotHaveTwoOwners)
{
    // The second child is a back reference to the first: two owners of one object.
    CTestNode root;
    auto child = std::make_unique<CTestNode>();
    CTestNode* raw = child.get();
    root.m_children.push_back(std::move(child));
    QByteArray bytes = Store({&root});
    // Patch the count to 2 and append a back reference to the child (index 3).
    const int countPos = bytes.size() - (2 + 4 + 1 + 2 + 2) - 2; // root count before the child
    ASSERT_EQ(bytes.mid(countPos, 2).toHex(), QByteArray("0100"));
    bytes[countPos] = 2;
    bytes.append(Hex("0300"));
    (void)raw;
    CArchive in(bytes);
    EXPECT_THROW(in.ReadOwnedObject(), CArchiveException);
}

// Bytes of CTestNode records by hand: the first record defines the class (index 1), so the
// objects are numbered from 2 in the order their records start.
QByteArray NodeClass()
{
    return Hex("ffff03000900") + QByteArray("CTestNode");
}
QByteArray NodeHead()
{
    return Hex("00000000"
               "00"); // value 0, empty name
}

TEST(Archive, OwnershipCyclesAreRefusedWhereverTheyClose)
{
    const QByteArray kNode = Hex("0180"); // a new record of the class already defined
    const struct {
        const char* name;
        QByteArray bytes;
    } kCases[] = {
        // A node whose child list holds a back reference to the node itself.
        {"node among its own children", NodeClass() + NodeHead() +
                                            Hex("0000"
                                                "0100"
                                                "0200")},
        // A owns B, and B, read inside A's child list, names A among its children.
        {"child owning its parent", NodeClass() + NodeHead() +
                                        Hex("0000"
                                            "0100") +
                                        kNode + NodeHead() +
                                        Hex("0000"
                                            "0100"
                                            "0200")},
        // B is read through A's plain link and owns A; A then names B among its children.
        {"linked node owning its owner", NodeClass() + NodeHead() + kNode + NodeHead() +
                                             Hex("0000"
                                                 "0100"
                                                 "0200") +
                                             Hex("0100"
                                                 "0300")},
        // A owns B owns C owns A.
        {"three-node ring", NodeClass() + NodeHead() +
                                Hex("0000"
                                    "0100") +
                                kNode + NodeHead() +
                                Hex("0000"
                                    "0100") +
                                kNode + NodeHead() +
                                Hex("0000"
                                    "0100"
                                    "0200")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes);
        try {
            in.ReadOwnedObject();
            ADD_FAILURE() << "the cycle was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::generic);
            EXPECT_STREQ(e.what(), "object owns itself");
        }
    }
}

TEST(Archive, AnObjectStillBeingReadCanBeClaimedThroughALink)
{
    // X links to Y, whose record is written inside X's; Y owns X, as a footprint owns the pad
    // whose track led the writer to it. The outside then claims Y.
    const QByteArray bytes = NodeClass() + NodeHead() + Hex("0180") + NodeHead() +
                             Hex("0000"
                                 "0100"
                                 "0200") +
                             Hex("0000") + Hex("0300");
    CArchive in(bytes);
    auto* pX = in.ReadObjectT<CTestNode>();
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(in.UnclaimedCount(), 1u);
    std::unique_ptr<CTestNode> pY = in.ReadOwnedObjectT<CTestNode>();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.UnclaimedCount(), 0u);
    ASSERT_EQ(pY->m_children.size(), 1u);
    EXPECT_EQ(pY->m_children[0].get(), pX);
    EXPECT_EQ(pX->m_peer, pY.get());
    EXPECT_EQ(Store({pX, pY.get()}), bytes);
}

// A chain of records, each written inside the one before; the archive keeps the objects.
class CTestLink : public CObject {
    TAVO_DECLARE_SERIAL(CTestLink)
public:
    std::int32_t m_value = 0;
    CTestLink* m_next = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value;
            ar.WriteObject(m_next);
        } else {
            ar >> m_value;
            m_next = ar.ReadObjectT<CTestLink>();
        }
    }
};
TAVO_IMPLEMENT_SERIAL(CTestLink, CObject, 1)

TEST(Archive, DeepNestingReadsAndWritesBackIdentical)
{
    // 100,000 levels, as the contours of a polygon set with many holes or a long chain of
    // objects referring to the next are.
    constexpr int kDepth = 100000;
    std::vector<std::unique_ptr<CTestLink>> chain;
    for (int i = 0; i < kDepth; ++i) {
        chain.push_back(std::make_unique<CTestLink>());
        chain.back()->m_value = i;
        if (i > 0)
            chain[static_cast<std::size_t>(i) - 1]->m_next = chain.back().get();
    }
    const QByteArray bytes = Store({chain[0].get()});
    CArchive in(bytes);
    const CTestLink* first = in.ReadObjectT<CTestLink>();
    EXPECT_TRUE(in.AtEnd());
    int n = 0;
    for (const CTestLink* p = first; p; p = p->m_next, ++n)
        ASSERT_EQ(p->m_value, n);
    EXPECT_EQ(n, kDepth);
    EXPECT_EQ(Store({first}), bytes);

    // An error at the deepest level comes back out as the archive's error. (Unwinding is
    // slow, so a shorter chain, still deeper than the caller's own stack carries.)
    chain[4999]->m_next = nullptr;
    const QByteArray shorter = Store({chain[0].get()});
    CArchive cut(shorter.left(shorter.size() - 3));
    EXPECT_THROW(cut.ReadObject(), CArchiveException);
}

TEST(Archive, CountPastTheEndAllocatesNothing)
{
    CArchive in(Hex("ffffffffff7f"));
    EXPECT_THROW(in.ReadCount(2), CArchiveException);
}

TEST(Archive, EveryTruncationFailsCleanly)
{
    auto root = MakeGraph();
    const QByteArray bytes = Store({root.get()});
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CArchive in(bytes.left(cut));
        EXPECT_THROW(in.ReadOwnedObject(), CArchiveException);
    }
}

TEST(Archive, RandomByteFlipsNeverCrash)
{
    auto root = MakeGraph();
    const QByteArray bytes = Store({root.get()});
    std::uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        QByteArray copy = bytes;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            copy[static_cast<qsizetype>(seed % static_cast<std::uint32_t>(copy.size()))] =
                static_cast<char>(seed >> 24);
        }
        CArchive in(copy);
        try {
            in.ReadOwnedObject();
        } catch (const CArchiveException&) {
        }
    }
}
