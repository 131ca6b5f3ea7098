/*
 * Checks the doubly linked lists: pointer, typed, string, object and value versions. Nodes are
 * taken from blocks of ten, and the blocks are freed together when the list becomes empty, which
 * the Blocks helper makes visible. Elements and E turn list contents into something easy to
 * compare: E supplies distinct addresses and Elements copies the list out in order. Positions come
 * from the list and are advanced by GetNext and GetPrev.
 */
#include "pellix/base/CPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Blocks(const CPtrList& list)
{
    return CMemBlock::CountChain(list.GetBlocks());
}

std::vector<void*> Elements(const CPtrList& list)
{
    std::vector<void*> out;
    // GetNext returns the current element and advances p, so the loop header has no step of its
    // own.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        out.push_back(list.GetNext(p));
    return out;
}

// Gives a distinct, non-null address for each n from 0 to 31. The array is static, so the same n
// yields the same pointer in every call; the lists only store and compare it.
void* E(int n)
{
    static char slots[32];
    return &slots[n];
}

} // namespace

TEST(CPtrListTest, NodesComeInBlocksOfTenAndAllBlocksGoWhenTheListEmpties)
{
    CPtrList list;
    EXPECT_EQ(Blocks(list), 0);
    list.AddTail(E(0));
    EXPECT_EQ(Blocks(list), 1);
    for (int i = 1; i < 10; ++i)
        list.AddTail(E(i));
    EXPECT_EQ(Blocks(list), 1);
    // The eleventh node no longer fits in the first block.
    list.AddTail(E(10));
    EXPECT_EQ(Blocks(list), 2);
    while (!list.IsEmpty())
        list.RemoveHead();
    EXPECT_EQ(Blocks(list), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(E(1));
    EXPECT_EQ(Blocks(list), 1);
}

TEST(CPtrListTest, InsertWithNullPositionAddsAtTheEnds)
{
    CPtrList list;
    list.AddTail(E(1));
    list.AddTail(E(2));
    // With a null position InsertBefore adds at the head and InsertAfter at the tail.
    list.InsertBefore(nullptr, E(0));
    list.InsertAfter(nullptr, E(3));
    EXPECT_EQ(Elements(list), (std::vector<void*>{E(0), E(1), E(2), E(3)}));
    // Index 1 holds E(1), so E(9) lands right behind it. Index 0 is looked up afresh on the next
    // line.
    list.InsertAfter(list.FindIndex(1), E(9));
    list.InsertBefore(list.FindIndex(0), E(8));
    EXPECT_EQ(Elements(list), (std::vector<void*>{E(8), E(0), E(1), E(9), E(2), E(3)}));
}

TEST(CPtrListTest, StringListDestroysItsStringsWithTheNodes)
{
    CStringList list;
    list.AddTail("alpha");
    CString shared("beta");
    list.AddHead(shared);
    // The list's string shares the buffer with the local one, which gives two references. Removing
    // the node must destroy its string, or the count would stay at 2.
    EXPECT_EQ(shared.GetData()->nRefs, 2);
    EXPECT_STREQ(list.GetHead(), "beta");
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(shared.GetData()->nRefs, 1);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

// Derives from CObject so that the same type can also be used with the CObList version.
struct Thing : CObject {
    int id = 0;
};

TEST(CPtrListTest, TypedListGivesTypedElements)
{
    Thing a, b;
    a.id = 1;
    b.id = 2;
    CTypedPtrList<CPtrList, Thing*> list;
    list.AddTail(&a);
    list.AddTail(&b);
    POSITION p = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(p)->id, 1);
    EXPECT_EQ(list.GetNext(p)->id, 2);
    // Removing returns the pointer without deleting the object; the Things live on the stack.
    EXPECT_EQ(list.RemoveTail(), &b);
    CTypedPtrList<CObList, Thing*> obs;
    obs.AddHead(&a);
    EXPECT_EQ(obs.Find(&a), obs.GetHeadPosition());
}

TEST(CPtrListTest, ValueListsKeepOrder)
{
    CList<int, int> ints;
    ints.AddTail(2);
    ints.AddHead(1);
    EXPECT_EQ(ints.GetHead(), 1);
    EXPECT_EQ(ints.RemoveTail(), 2);
    // The argument type is a non-const reference, so AddTail and Find need a variable; a literal 7
    // would not compile.
    CList<unsigned int, unsigned int&> words;
    unsigned int w = 7;
    words.AddTail(w);
    EXPECT_NE(words.Find(w), nullptr);
}

TEST(CPtrListTest, FindIndexAndFindStayInsideTheList)
{
    CPtrList list;
    list.AddTail(E(1));
    list.AddTail(E(2));
    list.AddTail(E(1));
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    // Three elements have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), E(2));
    POSITION first = list.Find(E(1));
    EXPECT_EQ(first, list.GetHeadPosition());
    // A search with a start position begins behind it. From the first E(1) it finds the one at the
    // tail, and from E(2) it finds no other E(2).
    EXPECT_EQ(list.Find(E(1), first), list.GetTailPosition());
    EXPECT_EQ(list.Find(E(2), list.FindIndex(1)), nullptr);
    EXPECT_EQ(list.Find(E(7)), nullptr);
}

TEST(CPtrListTest, AddingAnotherListKeepsItsOrder)
{
    CPtrList other;
    other.AddTail(E(0));
    other.AddTail(E(1));
    CPtrList list;
    list.AddTail(E(2));
    // The other list goes in front as a whole, in its own order; adding its elements one by one at
    // the head would reverse them.
    list.AddHead(&other);
    EXPECT_EQ(Elements(list), (std::vector<void*>{E(0), E(1), E(2)}));
    list.AddTail(&other);
    EXPECT_EQ(Elements(list), (std::vector<void*>{E(0), E(1), E(2), E(0), E(1)}));
    EXPECT_EQ(Elements(other), (std::vector<void*>{E(0), E(1)}));
}

TEST(CPtrListTest, RemovingRelinksHeadTailAndNeighbours)
{
    CPtrList list;
    for (int i = 0; i < 5; ++i)
        list.AddTail(E(i));
    // Takes out the middle, then the head, then the tail, so each way of relinking is used; E(1)
    // and E(3) must end up as neighbours.
    list.RemoveAt(list.FindIndex(2));
    EXPECT_EQ(list.RemoveHead(), E(0));
    EXPECT_EQ(list.RemoveTail(), E(4));
    EXPECT_EQ(Elements(list), (std::vector<void*>{E(1), E(3)}));
    POSITION tail = list.GetTailPosition();
    // GetPrev returns the element at the position and then steps back. Stepping back from the head
    // gives null.
    EXPECT_EQ(list.GetPrev(tail), E(3));
    EXPECT_EQ(list.GetAt(tail), E(1));
    list.GetPrev(tail);
    EXPECT_EQ(tail, nullptr);
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(Blocks(list), 0);
}
