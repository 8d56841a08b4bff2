#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// Input through the X server, so the window manager sees it as it sees the user's: xdotool
// moves the pointer and presses and releases the button there. The program learns of it
// through its event loop; callers wait for what it brings about.
inline void RealClickAt(QPoint global, int button = 1)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(global.x()),
                   QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

inline void RealClick(const QWidget* pWidget, QPoint point, int button = 1)
{
    RealClickAt(pWidget->mapToGlobal(point), button);
}
