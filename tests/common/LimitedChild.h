#pragma once

#include "tests/common/Sanitizers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

// What the program does when the system refuses it threads: the test runs again in a child
// process of the same binary (kChildVariable marks it), which limits its own address space
// once it has built what it needs, so that no new thread stack fits.
namespace limited {

inline constexpr const char* kChildVariable = "TAVO_LIMITED_CHILD";

// Sanitizers map their shadow memory as they go, which an address-space limit breaks.
inline bool Supported()
{
    return !UnderSanitizer();
}

inline bool InChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// In the parent: runs the current test in a child and expects it to pass within the time.
inline void RunInChild(int timeoutMs = 60000)
{
    const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(pInfo->test_suite_name()),
                          QString::fromLatin1(pInfo->name()))});
    ASSERT_TRUE(child.waitForStarted()) << "the child did not start";
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the child did not end within " << timeoutMs / 1000 << " s:\n"
               << child.readAll().constData();
    }
    const QByteArray out = child.readAll();
    // A child that finds the system without what the test needs says so.
    if (out.contains("[  SKIPPED ] 1 test"))
        GTEST_SKIP() << out.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// The start of a test that runs in a child process: in the parent it runs the test there
// (RunInChild) and ends, the child goes on with the test's body.
#define LIMITED_TEST_IN_A_CHILD()                                                                  \
    do {                                                                                           \
        if (!limited::InChild()) {                                                                 \
            limited::RunInChild();                                                                 \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// The same for a test that limits its address space, which a sanitizer build skips.
#define LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT()                                                      \
    do {                                                                                           \
        if (!limited::Supported())                                                                 \
            GTEST_SKIP() << "an address-space limit needs a build without sanitizers";             \
        LIMITED_TEST_IN_A_CHILD();                                                                 \
    } while (false)

// The threads of this process.
inline int ThreadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// In the child: the address space is limited to what is mapped now and headroom bytes more.
inline void LimitAddressSpace(std::size_t headroom)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const std::size_t pages = statm.readAll().split(' ').front().toULongLong();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    limit.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// In the child, under LimitAddressSpace: holds every block the heap of this thread can still
// give but keep bytes, so that whatever this thread next asks for beyond that fails, the freed
// memory the heap keeps included; handed back when it goes. The blocks are chained through
// their own first bytes.
class MemoryBallast {
public:
    explicit MemoryBallast(std::size_t keep)
    {
        for (std::size_t size = std::size_t(1) << 20; size >= sizeof(Block); size /= 4)
            while (void* p = std::malloc(size))
                m_pHead = new (p) Block{m_pHead, size};
        // The last blocks taken are the smallest: enough of them go back for keep.
        for (std::size_t freed = 0; m_pHead && freed < keep;)
            freed += Pop();
    }
    ~MemoryBallast()
    {
        while (m_pHead)
            Pop();
    }
    MemoryBallast(const MemoryBallast&) = delete;
    MemoryBallast& operator=(const MemoryBallast&) = delete;

private:
    struct Block {
        Block* pNext;
        std::size_t size;
    };
    Block* m_pHead = nullptr;
    std::size_t Pop()
    {
        Block* const pBlock = m_pHead;
        m_pHead = pBlock->pNext;
        const std::size_t size = pBlock->size;
        std::free(pBlock);
        return size;
    }
};

// In the child: the address space is no longer limited (the hard limit is left as it is).
inline void LiftAddressSpaceLimit()
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// Runs f while files may grow to bytes only, so that a longer write fails part-way as on a full
// disk (this binds a root user too, unlike a read-only folder). The signal the system sends for
// it is ignored meanwhile, as the program ignores it.
template <class F> auto WithFileSizeLimit(rlim_t bytes, F f)
{
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    const auto result = f();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

} // namespace limited
