#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "model/cPlane.h"
#include "platform/HeapSettings.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/Sanitizers.h"

#include <QFile>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A field of /proc/self/status, in KiB.
long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The memory of a fill's work, freed all over the heaps of the threads it ran on, stayed with
// the process, beside the triangulation that comes next. The bench board of N = 24, its plane
// filled twice in a process of its own with the program's heap settings.
TEST(PlaneMemoryTest, AFillGivesTheMemoryOfItsWorkBack)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizers bring their own heap";
    if (!limited::InChild()) {
        limited::RunInChild();
        return;
    }
    ApplyHeapSettings();
    const std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(24);
    doc->MarkConnectivityDirty();
    while (doc->ConnectivityIdleStep()) {
    }
    // A first fill starts the workers, whose stacks and heaps then count before the one
    // measured.
    ASSERT_TRUE(BenchBoardPlane(*doc).ComputeFill());
    const long before = StatusKiB("VmRSS:");
    // The peak the system counts starts again from what the process holds now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1);
    clearRefs.close();
    const std::optional<PlaneFill> fill = BenchBoardPlane(*doc).ComputeFill();
    ASSERT_TRUE(fill && fill->set);
    const long peak = StatusKiB("VmHWM:") - before;
    const long kept = StatusKiB("VmRSS:") - before;
    EXPECT_LT(kept, peak / 3) << "of " << peak << " KiB the fill took, " << kept << " stay";
}

} // namespace
