#pragma once

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>
#include <string>

// The pixels in which two pictures differ; -1 when their sizes do.
inline int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    if (a == b)
        return 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// For the message of a failed picture comparison: writes the picture the test got and the
// one it expected into the build folder's test-pictures/, as <test>-<what>-<n>-actual.png
// and -expected.png beside it (n counts the calls of the run, so a loop keeps every pair),
// and returns a text naming both files and the box of the pixels that differ. What follows
// << in an assertion runs only when it fails:
//   EXPECT_EQ(DifferingPixels(actual, expected), 0) << KeepPictures(actual, expected, "fit");
inline std::string KeepPictures(const QImage& actual, const QImage& expected, const char* what)
{
    static int calls = 0;
    QString test = QStringLiteral("picture");
    if (const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info())
        test = QStringLiteral("%1.%2").arg(QString::fromUtf8(pInfo->test_suite_name()),
                                           QString::fromUtf8(pInfo->name()));
    QString stem = QStringLiteral("%1-%2-%3").arg(test, QString::fromUtf8(what)).arg(++calls);
    for (QChar& c : stem)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    const QDir dir(QStringLiteral(TAVO_BUILD_DIR "/test-pictures"));
    dir.mkpath(QStringLiteral("."));
    const QString actualPath = dir.filePath(stem + QStringLiteral("-actual.png"));
    const QString expectedPath = dir.filePath(stem + QStringLiteral("-expected.png"));
    const bool saved = actual.save(actualPath) && expected.save(expectedPath);
    std::string text;
    if (actual.size() != expected.size()) {
        text = "the sizes differ";
    } else {
        QRect where;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if (actual.pixel(x, y) != expected.pixel(x, y))
                    where |= QRect(x, y, 1, 1);
        text = where.isEmpty() ? std::string("the pixels agree, the formats differ")
                               : QStringLiteral("pixels (%1, %2) to (%3, %4) differ")
                                     .arg(where.left())
                                     .arg(where.top())
                                     .arg(where.right())
                                     .arg(where.bottom())
                                     .toStdString();
    }
    if (!saved)
        return text + "; the pictures could not be written to " + dir.path().toStdString();
    return text + "; actual picture " + actualPath.toStdString() + ", expected " +
           expectedPath.toStdString();
}
