#pragma once

#include "app/CSplashWnd.h"
#include "tests/common/WaitUntil.h"

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// Input through the X server, so the window manager sees it as it sees the user's, and a
// window holding the pointer gets the clicks wherever they are. The program learns of it
// through its event loop; callers wait for what it brings about.
inline void RealInput(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// xdotool moves the pointer and presses and releases the button there.
// held: keys held down during the click ("shift").
inline void RealClickAt(QPoint global, int button = 1, const QString& held = QString())
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(global.x()),
                          QString::number(global.y())};
    if (!held.isEmpty())
        arguments << QStringLiteral("keydown") << held;
    arguments << QStringLiteral("click") << QString::number(button);
    if (!held.isEmpty())
        arguments << QStringLiteral("keyup") << held;
    RealInput(arguments);
}

inline void RealClick(const QWidget* pWidget, QPoint point, int button = 1,
                      const QString& held = QString())
{
    RealClickAt(pWidget->mapToGlobal(point), button, held);
}

// The splash window lies over the middle of the main window for a while after the start, and
// takes the first click there: it goes, as a key or click makes it go.
inline void DismissSplash()
{
    if (CSplashWnd* pSplash = CSplashWnd::Current())
        pSplash->close();
    ASSERT_TRUE(WaitUntil([] { return !CSplashWnd::Current(); })) << "the splash stays";
}
