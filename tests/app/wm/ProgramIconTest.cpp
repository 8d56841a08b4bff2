// The program's windows carry its icon on the display: nothing set one, so the window manager
// and the task bar showed a generic picture, the board windows the toolkit's logo and the
// splash and About box none. Here the icon is read back from the main window's _NET_WM_ICON.
#include "resources/ProgramIcon.h"

#include "tests/app/AppShellFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <map>

namespace {

// The images of the window's _NET_WM_ICON by size, as xprop reads the property.
std::map<int, QImage> WindowIcons(WId window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("-f"),
                 QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"), QStringLiteral(" $0+"),
                 QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<quint32> values;
    for (const QString& part : text.section(QLatin1Char(' '), 1).split(QLatin1Char(',')))
        values.append(part.trimmed().toUInt());
    std::map<int, QImage> icons;
    for (qsizetype i = 0; i + 2 <= values.size();) {
        const int width = int(values[i]);
        const int height = int(values[i + 1]);
        i += 2;
        if (width <= 0 || height <= 0 || i + qsizetype(width) * height > values.size())
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, values[i++]);
        icons.emplace(width, image);
    }
    return icons;
}

// The largest difference of one channel between the two images, which have the same size.
int Difference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                most =
                    std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return most;
}

class ProgramIcon : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "xprop is not installed";
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        Frame()->resize(1024, 768);
        Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    }
};

TEST_F(ProgramIcon, TheMainWindowShowsTheProgramsIconAtEverySize)
{
    const std::map<int, QImage> icons = WindowIcons(Frame()->winId());
    for (const int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        const auto it = icons.find(size);
        // The largest size may be left out: the property has to fit one request of the
        // window system.
        if (size > 128 && it == icons.end())
            continue;
        ASSERT_NE(it, icons.end());
        const QImage expected = ProgramIconImage(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(it->second.size(), expected.size());
        // Rounding on the way through the window system's pixmaps only.
        EXPECT_LE(Difference(it->second, expected), 2);
    }
    // The board windows inside the frame take the same icon.
    const QMdiArea* pArea = Frame()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    ASSERT_FALSE(pArea->subWindowList().isEmpty());
    EXPECT_EQ(pArea->subWindowList().front()->windowIcon().cacheKey(),
              QApplication::windowIcon().cacheKey());
}

} // namespace
