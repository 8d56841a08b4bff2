#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// Input sent through the X server, as the user gives it: the window manager sees it, and a
// window holding the pointer gets the clicks wherever they are.
inline void RealInput(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// A press and release of the left button at a point of the screen.
inline void RealClickAt(QPoint global)
{
    RealInput({QStringLiteral("mousemove"), QString::number(global.x()),
               QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}
