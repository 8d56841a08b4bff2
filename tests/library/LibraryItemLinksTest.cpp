#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "tests/document/DocumentTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

// A library item whose links are recorded on one side only (a track end on a pad that does
// not list the track, a pad listing a track that does not name it) was placed as it stood:
// the board then saved those links once, dropped them while saving, and saved other bytes
// the next time and after reopening. The fixture is a pad with two tracks, one routed from
// the pad and one ending on the first track, with one side of one link left out.

namespace {

struct ItemObjects {
    std::unique_ptr<cPad> pad = std::make_unique<cPad>();
    std::unique_ptr<cTrack> first = std::make_unique<cTrack>();
    std::unique_ptr<cTrack> second = std::make_unique<cTrack>();

    ItemObjects()
    {
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({-700, -700, 700, 700});
        pad->SetHoleSize(400, 400);
        first->SetLayer(kLayerTop);
        first->SetWidth(250);
        first->AddPoint({0, 0}, nullptr);
        first->AddPoint({5000, 0}, nullptr);
        first->RecalcBounds(nullptr);
        second->SetLayer(kLayerTop);
        second->SetWidth(250);
        second->AddPoint({5000, 4000}, nullptr);
        second->AddPoint({0, 0}, nullptr);
        second->RecalcBounds(nullptr);
    }
    QByteArray ItemData() const
    {
        return CLibraryFile::MakeItemData({pad.get(), first.get(), second.get()});
    }
};

struct OneSidedCase {
    const char* title;
    std::function<void(ItemObjects&)> link;
};

const OneSidedCase kCases[] = {
    {"track start on a pad that does not list it",
     [](ItemObjects& o) {
         o.first->SetStart(o.pad.get());
         o.second->SetEnd(o.first.get());
         o.first->AddAttached(o.second.get());
     }},
    {"pad listing a track that does not name it",
     [](ItemObjects& o) {
         o.pad->AddTrack(o.first.get());
         o.second->SetEnd(o.first.get());
         o.first->AddAttached(o.second.get());
     }},
    {"track end on a track that does not list it",
     [](ItemObjects& o) {
         o.first->SetStart(o.pad.get());
         o.pad->AddTrack(o.first.get());
         o.second->SetEnd(o.first.get());
     }},
};

} // namespace

TEST(LibraryItemLinksTest, OneSidedLinksOfAPlacedItemGoSoTheBoardSavesTheSameBytesEachTime)
{
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    for (const OneSidedCase& c : kCases) {
        SCOPED_TRACE(c.title);
        ItemObjects objects;
        c.link(objects);
        CLibraryFile library;
        ASSERT_TRUE(library.CreateMemory(CLibraryFile::NewLibraryDescription()));
        CLibraryItemHeader header("VIAS", "routed pad", kLibraryFragment);
        ASSERT_TRUE(library.AddItemFromMemFile(header, objects.ItemData()));

        CTavopcbDoc doc;
        doc.AddObject(MakeBox(-20000, -20000, -10000, -10000), CTavopcbDoc::kSetDocument);
        CLibraryItem item;
        ASSERT_EQ(library.LoadItem(&doc, 0, item), QString());
        CTavopcbDoc::OwnedObjects placed = item.Detach();
        ASSERT_EQ(placed.size(), 3u);
        const auto& pad = static_cast<const cPad&>(*placed[0]);
        const auto& first = static_cast<const cTrack&>(*placed[1]);
        const auto& second = static_cast<const cTrack&>(*placed[2]);
        // Only links both sides record stay.
        const bool padLink = first.GetStart() == &pad;
        EXPECT_EQ(pad.GetAttachedTracks().size(), padLink ? 1u : 0u);
        const bool trackLink = second.GetEnd() == &first;
        EXPECT_EQ(first.GetAttached().size(), trackLink ? 1u : 0u);
        EXPECT_FALSE(padLink && trackLink);
        ASSERT_TRUE(doc.AddWithUndo(placed));

        const QByteArray saved = doc.StoreToBytes();
        EXPECT_EQ(doc.StoreToBytes(), saved);
        CTavopcbDoc reopened;
        LoadBoard(reopened, saved);
        EXPECT_EQ(reopened.StoreToBytes(), saved);
    }
}
