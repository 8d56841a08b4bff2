#pragma once

#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

// The programs of other makers that tests read our files with, or compare our reading of their
// files with (gerbv, pcb-rnd: Debian packages that scripts/setup.sh installs).

// The program's path, or empty when it is not installed.
inline QString PeerProgram(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Whether a test that needs a peer fails without it rather than skipping: TAVO_REQUIRE_PEERS=1,
// which scripts/test.sh sets, so that the full suite never passes with a check left out.
inline bool PeersRequired()
{
    return qEnvironmentVariable("TAVO_REQUIRE_PEERS") == QLatin1String("1");
}

// In a test's body or SetUp: without the peer the test ends there, failed when peers are
// required and skipped otherwise.
#define TAVO_REQUIRE_PEER(name)                                                                    \
    if (PeerProgram(name).isEmpty()) {                                                             \
        if (PeersRequired()) {                                                                     \
            FAIL() << name << " is not installed, and TAVO_REQUIRE_PEERS=1 requires it";           \
        } else {                                                                                   \
            GTEST_SKIP() << name << " is not installed";                                           \
        }                                                                                          \
    }
