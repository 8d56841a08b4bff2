#include "model/CLinkArray.h"
#include "model/cPCBObject.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// An object with two link slots, recorded as kinds 0 and 1 the way a track records its ends:
// only links to objects that are not marked are collected.
class CLinker : public cPCBObject {
public:
    cPCBObject* m_slots[2] = {nullptr, nullptr};

    void CollectLinks(CLinkArray& links) override
    {
        for (std::int32_t k = 0; k < 2; ++k)
            if (m_slots[k] && !(m_slots[k]->GetFlags() & kFlagMark))
                links.Add({this, k, m_slots[k], nullptr});
    }
    void BreakLink(const LinkRecord& link) override { m_slots[link.kind] = nullptr; }
    void RestoreLink(const LinkRecord& link) override
    {
        m_slots[link.kind] = static_cast<cPCBObject*>(link.pTarget);
    }
};

TEST(LinkArrayTest, CollectRecordsALinkBetweenListedObjectsOnceAndExternalNone)
{
    CLinker a, b;
    a.m_slots[1] = &b; // a's end at b's start
    b.m_slots[0] = &a;
    std::vector<cPCBObject*> list{&a, &b};

    CLinkArray all;
    all.Collect(list);
    ASSERT_EQ(all.GetCount(), 1);
    EXPECT_EQ(all[0].pObject, &a);
    EXPECT_EQ(all[0].kind, 1);
    EXPECT_EQ(all[0].pTarget, &b);

    CLinkArray external;
    external.CollectExternal(list);
    EXPECT_EQ(external.GetCount(), 0);
    // Marks are cleared again either way.
    EXPECT_FALSE(a.GetFlags() & cPCBObject::kFlagMark);
    EXPECT_FALSE(b.GetFlags() & cPCBObject::kFlagMark);
}

TEST(LinkArrayTest, CapacityGrowsInStepsOfGrowBy)
{
    CLinker a;
    CLinkArray links(10);
    EXPECT_EQ(links.GetCapacity(), 0);
    for (int i = 0; i < 10; ++i)
        links.Add({&a, i, nullptr, nullptr});
    EXPECT_EQ(links.GetCapacity(), 10);
    links.Add({&a, 10, nullptr, nullptr});
    EXPECT_EQ(links.GetCapacity(), 20);
    EXPECT_EQ(links.GetCount(), 11);
    // Records keep their order across growth, and appending an array to itself doubles it.
    links.Append(links);
    ASSERT_EQ(links.GetCount(), 22);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(links[i].kind, i % 11);
    EXPECT_EQ(links.GetCapacity(), 30);

    // A grow-by of 0 or less was guarded by an assert alone: the first record was written
    // past an empty array in a release build. It grows by one record at a time.
    for (const std::int32_t growBy : {0, -5}) {
        SCOPED_TRACE(growBy);
        CLinkArray odd(growBy);
        for (int i = 0; i < 3; ++i)
            odd.Add({&a, i, nullptr, nullptr});
        EXPECT_EQ(odd.GetCount(), 3);
        EXPECT_EQ(odd.GetCapacity(), 3);
        EXPECT_EQ(odd[2].kind, 2);
    }
}

// A set {inner1, inner2} linked to outside objects and to each other.
struct LinkedSet {
    CLinker outside1, outside2, inner1, inner2;
    LinkedSet()
    {
        inner1.m_slots[0] = &outside1;
        inner1.m_slots[1] = &inner2;
        inner2.m_slots[0] = &outside2;
        inner2.m_slots[1] = &outside1;
        outside1.m_slots[0] = &inner1; // not listed: its own link is not touched
    }
    std::vector<cPCBObject*> List() { return {&inner1, &inner2}; }
    bool Intact() const
    {
        return inner1.m_slots[0] == &outside1 && inner1.m_slots[1] == &inner2 &&
               inner2.m_slots[0] == &outside2 && inner2.m_slots[1] == &outside1 &&
               outside1.m_slots[0] == &inner1;
    }
};

TEST(LinkArrayTest, BreakAndRestoreCyclesGiveEveryLinkBack)
{
    LinkedSet set;
    CLinkArray links;
    links.CollectAndBreak(set.List());
    ASSERT_EQ(links.GetCount(), 3);
    EXPECT_EQ(set.inner1.m_slots[0], nullptr);
    EXPECT_EQ(set.inner1.m_slots[1], &set.inner2); // internal link stays
    EXPECT_EQ(set.inner2.m_slots[0], nullptr);
    EXPECT_EQ(set.inner2.m_slots[1], nullptr);
    for (int cycle = 0; cycle < 3; ++cycle) {
        links.RestoreAll();
        EXPECT_TRUE(set.Intact());
        links.BreakAll();
        EXPECT_EQ(set.inner2.m_slots[0], nullptr);
    }
    links.RestoreAll();
    EXPECT_TRUE(set.Intact());
}

TEST(LinkArrayTest, ScopedBreakRestoresWhenTheWorkInBetweenFails)
{
    LinkedSet set;
    try {
        CLinkArray::ScopedBreak broken(set.List());
        EXPECT_EQ(broken.Links().GetCount(), 3);
        EXPECT_EQ(set.inner2.m_slots[0], nullptr);
        throw std::runtime_error("write failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(set.Intact());
    {
        CLinkArray::ScopedBreak broken(set.List());
    }
    EXPECT_TRUE(set.Intact());
}

} // namespace
