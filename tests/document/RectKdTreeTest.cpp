#include "document/CRectKdTree.h"
#include "model/cRect.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <tuple>

namespace {

constexpr std::int32_t kLimit = 2000000;

using Hit = std::tuple<const cPCBObject*, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

bool Collect(cPCBObject* pObject, const CRect& r, void* pContext)
{
    static_cast<std::vector<Hit>*>(pContext)->emplace_back(pObject, r.left, r.top, r.right,
                                                           r.bottom);
    return true;
}

// Rectangles over the whole coordinate range: free ones of every size, and ones whose edges
// sit on, or one unit off, the splits of the first levels (the middles of the range's halves,
// quarters and eighths), so that items straddle and touch splits.
class RectSource {
public:
    explicit RectSource(std::uint32_t seed) : m_random(seed) {}

    std::int32_t Coordinate()
    {
        if (Pick(3) == 0) {
            const std::int32_t level = Pick(4);
            const std::int32_t step = (2 * kLimit) >> level;
            const std::int32_t split = -kLimit + step / 2 + step * Pick(1 << level);
            return split + Pick(3) - 1;
        }
        return std::uniform_int_distribution<std::int32_t>(-kLimit, kLimit)(m_random);
    }
    CRect Rect()
    {
        const std::int32_t x = Coordinate(), y = Coordinate();
        // Sizes from a few micrometres to the whole range.
        const std::int32_t w = std::int32_t(std::exp2(Pick(22))) + Pick(1000);
        const std::int32_t h = std::int32_t(std::exp2(Pick(22))) + Pick(1000);
        switch (Pick(3)) {
        case 0: // the corner on the coordinate
            return CRect{x, y, std::min(x + w, kLimit), std::min(y + h, kLimit)}.Normalized();
        case 1: // the far edges on it
            return CRect{std::max(x - w, -kLimit), std::max(y - h, -kLimit), x, y}.Normalized();
        default:
            return CRect{std::max(x - w / 2, -kLimit), std::max(y - h / 2, -kLimit),
                         std::min(x + w / 2, kLimit), std::min(y + h / 2, kLimit)}
                .Normalized();
        }
    }

private:
    std::mt19937 m_random;
    std::int32_t Pick(std::int32_t n)
    {
        return std::uniform_int_distribution<std::int32_t>(0, n - 1)(m_random);
    }
};

struct Stored {
    CRect rect;
    const cPCBObject* pObject;
};

std::vector<Hit> BruteForce(const std::vector<Stored>& items, const CRect& q)
{
    std::vector<Hit> hits;
    for (const Stored& s : items)
        if (s.rect.Overlaps(q)) {
            const CRect r = s.rect.Intersected(q);
            hits.emplace_back(s.pObject, r.left, r.top, r.right, r.bottom);
        }
    std::sort(hits.begin(), hits.end());
    return hits;
}

std::vector<Hit> Queried(const CRectKdTree& tree, const CRect& q)
{
    std::vector<Hit> hits;
    tree.Query(q, &Collect, &hits);
    std::sort(hits.begin(), hits.end());
    return hits;
}

// Every item lies inside its node's bounds; below the top node only items that straddle or
// touch a node's split stay in it, unless the node took one as its first.
void CheckNode(const CRectKdTree& node, int& items)
{
    items += node.GetCount();
    const CRect& b = node.GetBounds();
    for (const auto& item : node.GetItems()) {
        EXPECT_GE(item.rect.left, b.left);
        EXPECT_LE(item.rect.right, b.right);
        EXPECT_GE(item.rect.top, b.top);
        EXPECT_LE(item.rect.bottom, b.bottom);
    }
    for (const CRectKdTree* pChild : {node.GetLow(), node.GetHigh()})
        if (pChild) {
            EXPECT_EQ(pChild->GetAxis(), 1 - node.GetAxis());
            CheckNode(*pChild, items);
        }
}

TEST(RectKdTreeTest, QueryFindAndRemoveAtAgreeWithABruteForceSearch)
{
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        RectSource source(seed);
        std::vector<std::unique_ptr<cRect>> objects;
        std::vector<Stored> items;
        CRectKdTree tree;
        tree.Init(-kLimit, -kLimit, kLimit, kLimit, CRectKdTree::kAxisX);
        for (int i = 0; i < 3000; ++i) {
            objects.push_back(std::make_unique<cRect>());
            const CRect r = source.Rect();
            CRectKdTree::Location at;
            tree.Insert(r, objects.back().get(), &at);
            ASSERT_NE(at.pNode, nullptr);
            EXPECT_EQ(at.pNode->GetItems()[std::size_t(at.index)].pObject, objects.back().get());
            items.push_back({r, objects.back().get()});
        }
        int count = 0;
        CheckNode(tree, count);
        EXPECT_EQ(count, 3000);
        for (int round = 0; round < 3; ++round) {
            for (int q = 0; q < 300; ++q) {
                const CRect query = source.Rect();
                ASSERT_EQ(Queried(tree, query), BruteForce(items, query));
            }
            // A third of what is left goes, each found first.
            for (std::size_t i = 0; i < items.size(); i += 2) {
                CRectKdTree::Location at;
                ASSERT_TRUE(tree.Find(items[i].pObject, at));
                EXPECT_EQ(at.pNode->RemoveAt(at.index), items[i].pObject);
                EXPECT_FALSE(tree.Find(items[i].pObject, at));
                items.erase(items.begin() + std::ptrdiff_t(i));
            }
        }
        for (const Stored& s : items) {
            CRectKdTree::Location at;
            ASSERT_TRUE(tree.Find(s.pObject, at));
            EXPECT_EQ(at.pNode->GetItems()[std::size_t(at.index)].rect, s.rect);
        }
    }
}

TEST(RectKdTreeTest, ItemsTouchingTheSplitStayAndFalseEndsTheNodesItems)
{
    CRectKdTree tree;
    tree.Init(0, 0, 1000, 1000, CRectKdTree::kAxisX);
    EXPECT_EQ(tree.GetSplit(), 500);
    cRect first, touchLow, touchHigh, low, high;
    tree.Insert({100, 100, 200, 200}, &first);
    tree.Insert({400, 100, 500, 200}, &touchLow);
    tree.Insert({500, 100, 600, 200}, &touchHigh);
    tree.Insert({10, 10, 499, 20}, &low);
    tree.Insert({501, 10, 900, 20}, &high);
    ASSERT_EQ(tree.GetCount(), 3);
    ASSERT_NE(tree.GetLow(), nullptr);
    ASSERT_NE(tree.GetHigh(), nullptr);
    EXPECT_EQ(tree.GetLow()->GetBounds(), (CRect{0, 0, 500, 1000}));
    EXPECT_EQ(tree.GetLow()->GetAxis(), CRectKdTree::kAxisY);
    EXPECT_EQ(tree.GetLow()->GetSplit(), 500);
    EXPECT_EQ(tree.GetHigh()->GetBounds(), (CRect{500, 0, 1000, 1000}));
    EXPECT_EQ(tree.GetLow()->GetItems()[0].pObject, &low);
    EXPECT_EQ(tree.GetHigh()->GetItems()[0].pObject, &high);

    // The first answer ends the walk over the top node's items; the children still answer.
    std::vector<const cPCBObject*> seen;
    tree.Query(
        {0, 0, 1000, 1000},
        [](cPCBObject* p, const CRect&, void* c) {
            static_cast<std::vector<const cPCBObject*>*>(c)->push_back(p);
            return false;
        },
        &seen);
    EXPECT_EQ(seen, (std::vector<const cPCBObject*>{&first, &low, &high}));
}

// Equal rectangles pile up where a node grows too narrow to split, not in a chain of nodes.
TEST(RectKdTreeTest, EqualRectanglesStopAtANarrowNode)
{
    CRectKdTree tree;
    tree.Init(0, 0, 1 << 20, 1 << 20, CRectKdTree::kAxisX);
    std::vector<cRect> objects(5000);
    for (cRect& o : objects)
        tree.Insert({7, 7, 8, 8}, &o);
    int depth = 0;
    for (const CRectKdTree* p = &tree; p; p = p->GetLow() ? p->GetLow() : p->GetHigh())
        ++depth;
    EXPECT_LE(depth, 44);
    std::vector<Hit> hits;
    tree.Query({0, 0, 10, 10}, &Collect, &hits);
    EXPECT_EQ(hits.size(), objects.size());
}

} // namespace
