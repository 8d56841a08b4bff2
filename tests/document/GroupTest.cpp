/*
 * Checks how groups link into trees, share a net and stay alive through reference counts. Union
 * hangs the root of its first argument under the root of its second, so argument order decides
 * which group ends up on top. Most tests keep their groups in Held; the last one counts references
 * by hand to see when deletion happens.
 */
#include "model/CGroup.h"

#include <gtest/gtest.h>

namespace {

// Nets are only compared by address here.
cNet* FakeNet(int i)
{
    // Static storage gives the same address for the same index on each call; i must be 0 to 3, and
    // the result must not be dereferenced.
    static char nets[4];
    return reinterpret_cast<cNet*>(&nets[i]);
}

class CWatchedGroup : public CGroup {
public:
    explicit CWatchedGroup(bool& deleted) : m_deleted(deleted) {}
    ~CWatchedGroup() override { m_deleted = true; }

private:
    // The flag must outlive the group, since the destructor writes to it.
    bool& m_deleted;
};

// Holds one reference for the lifetime of the test, as the document's array does.
struct Held {
    CGroup* p;
    Held() : p(new CGroup) { p->AddRef(); }
    ~Held() { p->Release(); }
};

TEST(GroupTest, NewGroupIsEmptyRoot)
{
    Held g;
    EXPECT_EQ(g.p->GetRefCount(), 1);
    EXPECT_EQ(g.p->m_flags, 0);
    EXPECT_EQ(g.p->m_pNet, nullptr);
    EXPECT_EQ(g.p->m_x1 | g.p->m_y1 | g.p->m_x2 | g.p->m_y2, 0);
    EXPECT_EQ(g.p->Root(), g.p);
}

TEST(GroupTest, UnionOfSharedRootChangesNothingNotEvenNets)
{
    Held a, b, root;
    CGroup::Union(a.p, root.p);
    CGroup::Union(b.p, root.p);
    // Set after the two unions, which could themselves have passed a net on.
    a.p->m_pNet = FakeNet(0);
    b.p->m_pNet = FakeNet(1);
    root.p->m_pNet = nullptr;
    CGroup::Union(a.p, b.p);
    EXPECT_EQ(a.p->m_pNet, FakeNet(0));
    EXPECT_EQ(b.p->m_pNet, FakeNet(1));
    EXPECT_EQ(root.p->m_pNet, nullptr);
    EXPECT_EQ(a.p->GetParent(), root.p);
    EXPECT_EQ(b.p->GetParent(), root.p);
    EXPECT_EQ(root.p->GetParent(), nullptr);
}

TEST(GroupTest, UnionPassesTheNetBetweenRoots)
{
    struct Case {
        int netA, netB; // -1: none
        int expectA, expectB;
    };
    const Case cases[] = {
        {-1, 1, 1, 1}, // only b's root has a net: a's root gets it
        {0, -1, 0, 0}, // only a's root: b's root gets it
        {0, 1, 0, 0},  // both: a's root's net wins
        {-1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.netA << " " << c.netB);
        Held a, childOfA, b;
        // Puts a above childOfA, so the next Union has to climb to a instead of linking childOfA
        // itself. With nets 0 and 1, both a and b then end with net 0.
        CGroup::Union(childOfA.p, a.p);
        a.p->m_pNet = c.netA < 0 ? nullptr : FakeNet(c.netA);
        b.p->m_pNet = c.netB < 0 ? nullptr : FakeNet(c.netB);
        CGroup::Union(childOfA.p, b.p);
        EXPECT_EQ(a.p->m_pNet, c.expectA < 0 ? nullptr : FakeNet(c.expectA));
        EXPECT_EQ(b.p->m_pNet, c.expectB < 0 ? nullptr : FakeNet(c.expectB));
        EXPECT_EQ(a.p->GetParent(), b.p);
        EXPECT_EQ(childOfA.p->Root(), b.p);
    }
}

TEST(GroupTest, SetNetOnChainReachesEveryAncestorAndIgnoresNoNet)
{
    Held leaf, mid, top, other;
    CGroup::Union(leaf.p, mid.p);
    CGroup::Union(mid.p, top.p);
    CGroup::SetNetOnChain(leaf.p, FakeNet(2));
    EXPECT_EQ(leaf.p->m_pNet, FakeNet(2));
    EXPECT_EQ(mid.p->m_pNet, FakeNet(2));
    EXPECT_EQ(top.p->m_pNet, FakeNet(2));
    EXPECT_EQ(other.p->m_pNet, nullptr);
    CGroup::SetNetOnChain(mid.p, nullptr);
    EXPECT_EQ(mid.p->m_pNet, FakeNet(2));
}

TEST(GroupTest, LastReleaseDeletesAndAParentLivesWhileAChildPointsToIt)
{
    bool parentDeleted = false, childDeleted = false;
    CGroup* parent = new CWatchedGroup(parentDeleted);
    CGroup* child = new CWatchedGroup(childDeleted);
    parent->AddRef(); // the document's array
    child->AddRef();  // the document's array
    child->AddRef();  // an object
    CGroup::Union(child, parent);
    // One reference from the array and one from the child's link.
    EXPECT_EQ(parent->GetRefCount(), 2);

    parent->Release(); // the document drops the parent
    EXPECT_FALSE(parentDeleted);
    EXPECT_EQ(child->Root(), parent);

    child->Release();
    EXPECT_FALSE(childDeleted);
    // The child's count goes from 1 to 0; its deletion drops the last reference to the parent,
    // which goes too.
    child->Release();
    EXPECT_TRUE(childDeleted);
    EXPECT_TRUE(parentDeleted);
}

} // namespace
