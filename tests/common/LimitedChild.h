#pragma once

#include "tests/common/Sanitizers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstddef>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

// What the program does when the system refuses it threads: the test runs again in a child
// process of the same binary (kChildVariable marks it), which limits its own address space
// once it has built what it needs, so that no new thread stack fits.
namespace limited {

inline constexpr const char* kChildVariable = "TAVO_LIMITED_CHILD";

// Sanitizers map their shadow memory as they go, which an address-space limit breaks.
inline constexpr bool kSupported = !kUnderSanitizer;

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
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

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

// Waits up to ten seconds for threads that have ended to leave, their stacks with them, until
// no more than count are left; false when some stay.
inline bool WaitForThreadCount(int count)
{
    QDeadlineTimer deadline(10000);
    while (ThreadCount() > count) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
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

} // namespace limited
