#pragma once

#include "app/CTavopcbApp.h"
#include "model/CDrawContext.h"
#include "view/CTavopcbView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Whether the view's picture drawn in bands on threads is, pixel for pixel, the one drawn in
// one piece on one thread, for several band counts.
inline bool BandsDrawThePictureOfOnePiece(CTavopcbView& view)
{
    const QSize size = view.viewport()->size();
    QImage whole(size, QImage::Format_RGB32);
    {
        QPainter painter(&whole);
        CDrawContext dc;
        view.RenderBoard(painter, whole.rect(), dc);
    }
    for (const int bands : {2, 5, CTavopcbView::kRenderBands, 17}) {
        QImage banded(size, QImage::Format_RGB32);
        banded.fill(Qt::magenta);
        if (!view.RenderBoardInBands(banded, banded.rect(), bands) || banded != whole)
            return false;
    }
    return true;
}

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
