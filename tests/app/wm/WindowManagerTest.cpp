#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The tests of this binary rely on a real display with a window manager that activates the
// windows they show; without one they would pass or fail for the wrong reason.
TEST(WindowManagerTest, ShownWindowBecomesActiveWithFocus)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    EXPECT_TRUE(edit.hasFocus());
}
