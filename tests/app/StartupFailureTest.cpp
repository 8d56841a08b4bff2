#include "app/CSplashWnd.h"
#include "platform/CQtUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/app/MessageBoxWatch.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StartupFailure : public AppShellFixture {
protected:
    CQtUiServices m_services;
    CUiServicesScope m_scope{&m_services};
};

// The box saying that the board named at the start could not be opened was the splash's
// child when the splash had the activation (offscreen), and went with the splash when its time
// was up while the box waited: a stack object freed by its parent. Fixture: a start naming a
// file that is no board, with the program's own message boxes.
TEST_F(StartupFailure, TheBoxOutlivesTheSplashAndItsAnswerEndsTheStart)
{
    ClearTestSettings();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.pcb"));
    ASSERT_TRUE(WriteTestFile(path, QByteArrayLiteral("garbage\n")));
    m_app = std::make_unique<CTavopcbApp>();
    m_shell = std::make_unique<CAppShell>(*m_app, BoardKinds());
    QString shown;
    bool splashGone = false;
    bool answered = false;
    // The start enters the box's loop only once it has failed.
    const MessageBoxWatch watch(
        [&](const QPointer<QMessageBox>& pBox) {
            shown = pBox->text();
            // The splash's time runs out while the box waits, and the splash is deleted.
            splashGone = WaitUntil([] { return CSplashWnd::Current() == nullptr; },
                                   CSplashWnd::kTimeoutMs + 10000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (!pBox) {
                ADD_FAILURE() << "the box went with the splash";
                return;
            }
            QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
            answered = true;
        },
        false);
    EXPECT_FALSE(m_app->InitInstance({path}));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Failed to open document.")))
        << shown.toStdString();
    EXPECT_TRUE(splashGone);
    EXPECT_TRUE(answered);
}

} // namespace
