#pragma once

#include "app/CTavopcbApp.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main of a benchmark that needs widgets: an offscreen application whose settings live in
// a temporary folder (the view writes its grid flags on exit; they stay out of the user's
// settings). releaseBoards frees what the benchmarks kept, while the application still exists.
template <class Release> int RunViewBenchmarks(int argc, char** argv, Release releaseBoards)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    CTavopcbApp tavo;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseBoards();
    return 0;
}
