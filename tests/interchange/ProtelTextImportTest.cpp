#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "model/LayerTable.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/interchange/BoardSamples.h"
#include "tests/interchange/ImportTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

namespace {

using Read = ImportRead;

Read ReadProtel(CTavopcbDoc& doc, const QByteArray& text)
{
    return ReadBoard(CBoardImport::Format::ProtelText, doc, text);
}

TEST(ProtelTextImport, TheSampleAsTheFormatsReaderComputesIt)
{
    CTavopcbDoc doc;
    const Read r = ReadProtel(doc, ProtelTextSample());
    ASSERT_TRUE(r.ok) << r.log;
    // Lines outside the body are echoed, but not the line after the "PCB" line nor the line
    // that ends the body.
    EXPECT_EQ(r.log, "Protel PCB 2.80\nPCB FILE 5\nafter the body\n");
    const auto footprints = OfType<cFootPrint>(doc, cPCBObject::kTypeFootPrint);
    ASSERT_EQ(footprints.size(), 1u);
    const cFootPrint& fp = *footprints[0];
    EXPECT_EQ(fp.GetName(), "DIP8");
    EXPECT_TRUE(fp.GetId().isEmpty());
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelDescription), nullptr);
    ASSERT_EQ(fp.GetChildren().size(), 2u);
    const auto& pad = static_cast<const cPad&>(*fp.GetChildren()[0]);
    EXPECT_EQ(pad.GetPadKind(), cPad::kThroughHole);
    EXPECT_EQ(pad.GetPinName(), "1000 1000 60 60 2 30 0 13");
    EXPECT_EQ(pad.GetHoleWidth(), 762);
    // Track coordinates in thousandths of a mil; merged as Autotrax tracks are.
    const auto tracks = OfType<cTrack>(doc, cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(std::vector<CPoint>(tracks[0]->Points().begin(), tracks[0]->Points().end()),
              (std::vector<CPoint>{{0, 0}, {2540, 0}, {2540, 2540}}));
    EXPECT_EQ(tracks[0]->GetWidth(), 254);
    const auto texts = OfType<cText>(doc, cPCBObject::kTypeText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "TEXT");
    EXPECT_EQ(texts[0]->GetLayer(), kLayerTopOverlay);
    EXPECT_EQ(texts[0]->GetFont().lfWeight, 20);
    // Rotation 45.5 degrees is 455 tenths.
    const double turn = 45.5 * std::numbers::pi / 180.0;
    EXPECT_NEAR(texts[0]->GetMatrix().a, std::cos(turn), 1e-9);
    EXPECT_NEAR(texts[0]->GetMatrix().c, std::sin(turn), 1e-9);
}

// Every line read was echoed, so a large file flooded the output window's 800 lines.
TEST(ProtelTextImport, EchoesUpToALimitThenACount)
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    text += ProtelTextSample();
    CTavopcbDoc doc;
    const Read r = ReadProtel(doc, text);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 301);
    EXPECT_EQ(r.log.substr(r.log.size() - 30), "... 703 more lines not shown.\n");
}

// Later Protel versions write pipe-separated records; such a file is the wrong format.
TEST(ProtelTextImport, APipeSeparatedFileIsRefused)
{
    CTavopcbDoc doc;
    const Read r = ReadProtel(doc, "|RECORD=Board|FILENAME=x.pcb|KIND=Protel_Advanced_PCB|\r\n"
                                   "|RECORD=Track|LAYER=TOP|X1=1000mil|Y1=1000mil|\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(doc.GetObjectCount(), 0u);
}

} // namespace
