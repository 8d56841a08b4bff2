// Pictures of one board under each display flag, made through the view's own commands, and
// the check that every flag changes what is drawn.
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DisplayFlags : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        // The pad labels' stroke font, as the build puts it beside the program.
        SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
        m_pDoc->SetOutlineRect({0, 0, 50000, 40000});
        m_pDoc->SetEnabledLayers(m_pDoc->GetEnabledLayers() | LayerBit(kLayerInner1));
        ASSERT_NO_FATAL_FAILURE(ShowView({640, 480}, false));
        ASSERT_NO_FATAL_FAILURE(BuildBoard());
        m_pView->SetVisibleMask(m_pView->GetVisibleMask() | LayerBit(kLayerInner1));
        // Close enough for the pad labels.
        m_pView->ZoomToRect({8000, 10000, 42000, 32000});
        ASSERT_GE(m_pView->GetZoom(), cPad::kLabelZoom);
    }

    // Two footprints of two pins joined by nets GND and SIG, and a GND plane on Inner 1.
    void BuildBoard()
    {
        for (int i = 0; i < 2; ++i) {
            auto fp = std::make_unique<cFootPrint>();
            fp->SetId(QStringLiteral("U%1").arg(i + 1));
            for (int p = 0; p < 2; ++p) {
                auto pad = std::make_unique<cPad>();
                pad->SetPadKind(cPad::kThroughHole);
                pad->SetBox({-1000, -1000 - p * 5080, 1000, 1000 - p * 5080});
                pad->SetHoleSize(800, 800);
                pad->SetPinName(QString::number(p + 1));
                fp->AddChild(std::move(pad));
            }
            fp->RecalcBounds();
            fp->SetMatrix({1, 0, 12000.0 + i * 25000, 0, 1, 27000});
            m_pDoc->AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
        }
        for (const char* name : {"GND", "SIG"}) {
            auto net = std::make_unique<cNet>(QString::fromLatin1(name));
            const QString pin = QString::fromLatin1(name == QLatin1String("GND") ? "1" : "2");
            net->AddConnection(QStringLiteral("U1"), pin);
            net->AddConnection(QStringLiteral("U2"), pin);
            m_pDoc->AddNet(std::move(net));
        }
        auto plane = std::make_unique<cPlane>();
        plane->SetLayer(kLayerInner1);
        const CPoint ring[4] = {{9000, 11000}, {41000, 11000}, {41000, 17000}, {9000, 17000}};
        plane->SetPoints(ring);
        plane->RecalcBounds(nullptr);
        plane->SetNetName(QStringLiteral("GND"));
        plane->SetFlags(0, cPlane::kRemoveIslands); // no pad reaches it
        auto* pPlane =
            static_cast<cPlane*>(m_pDoc->AddObject(std::move(plane), CTavopcbDoc::kSetDocument));
        m_pDoc->RelinkNets();
        m_pDoc->ResolveNets();
        ASSERT_TRUE(m_pDoc->UpdatePlane(*pPlane));
        ASSERT_NE(pPlane->GetFill(), nullptr);
        m_pDoc->MarkConnectivityDirty();
        while (m_pDoc->ConnectivityIdleStep()) {
        }
    }
    void Send(std::uint32_t id)
    {
        const CCmdTarget::CommandEntry* pEntry = m_pView->FindCommand(id);
        ASSERT_NE(pEntry, nullptr) << id;
        pEntry->handler(id);
    }
    QImage Render(const QString& name)
    {
        if (m_pView->GetViewFlags() & CTavopcbView::kViewCrossHair)
            m_pView->DrawCrossHair(m_pView->viewport()->width() / 2,
                                   m_pView->viewport()->height() / 2);
        QImage image(m_pView->size(), QImage::Format_RGB32);
        m_pView->render(&image);
        EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("view-flags-%1.png").arg(name))));
        return image;
    }
};

TEST_F(DisplayFlags, EveryFlagCommandChangesThePicture)
{
    // From nothing shown, each command in turn: the picture differs from the one before.
    m_pView->SetViewFlags(0);
    QImage before = Render(QStringLiteral("none"));
    const struct {
        std::uint32_t id;
        const char* name;
    } steps[] = {
        // Pad net names take the place of the identifiers of pads on a net.
        {32803, "rats-all"},    {33110, "net-names"},      {33109, "pad-identifiers"},
        {33108, "pad-nets"},    {33130, "planes-hatched"}, {33129, "planes-solid"},
        {33167, "snap-grid"},   {33181, "cross-hair"},     {33107, "rats-none"},
        {33131, "planes-none"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Send(step.id);
        const QImage after = Render(QString::fromLatin1(step.name));
        EXPECT_NE(after, before);
        before = after;
    }
}

} // namespace
