/*
 * Checks the growable arrays: pointer, typed pointer, object, word and value versions. Size and
 * capacity are tracked apart, so many checks look at GetCapacity after a size change to pin down
 * when storage is reallocated, kept or freed. The later tests cover what happens to the elements
 * themselves, including clearing on regrowth, shifting on insert and remove, and reference counts
 * of strings held by value.
 */
#include "pellix/base/CPtrArray.h"

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <gtest/gtest.h>

TEST(CPtrArrayTest, SetSizeGrowsByAnEighthBetweenFourAnd1024)
{
    CPtrArray a;
    // The first allocation is exact. Growing past it adds an eighth of the old size, here 5 / 8 =
    // 0, raised to the minimum of 4, giving 9.
    a.SetSize(5);
    EXPECT_EQ(a.GetCapacity(), 5);
    a.SetSize(6);
    EXPECT_EQ(a.GetCapacity(), 9);

    const struct {
        int size;
        // 100 / 8 = 12 gives 112; 16384 / 8 = 2048 is held at 1024 and gives 17408. 31 / 8 = 3 is
        // raised to 4, and 32 / 8 = 4 is the first size to reach the minimum by itself.
        int capacity;
    } cases[] = {{100, 112}, {16384, 17408}, {31, 35}, {32, 36}};
    for (const auto& c : cases) {
        CPtrArray b;
        b.SetSize(c.size);
        b.SetSize(c.size + 1);
        EXPECT_EQ(b.GetCapacity(), c.capacity) << c.size;
        EXPECT_EQ(b.GetSize(), c.size + 1);
    }
}

TEST(CPtrArrayTest, SetAtGrowOnEmptyArrayMakesSizeEightWithNullsBefore)
{
    CPtrArray a;
    int x = 0;
    a.SetAtGrow(7, &x);
    EXPECT_EQ(a.GetSize(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a[i], nullptr);
    EXPECT_EQ(a[7], &x);
}

TEST(CPtrArrayTest, ValueArrayOfRects)
{
    CArray<CRect, const CRect&> rects;
    rects.Add(CRect(1, 2, 3, 4));
    rects.InsertAt(0, CRect(5, 6, 7, 8));
    EXPECT_EQ(rects[0], CRect(5, 6, 7, 8));
    EXPECT_EQ(rects[1], CRect(1, 2, 3, 4));
    rects.RemoveAt(0);
    EXPECT_EQ(rects.GetSize(), 1);
    EXPECT_EQ(rects[0], CRect(1, 2, 3, 4));
}

struct Slot {
    int id;
};

TEST(CPtrArrayTest, TypedAndWordArraysShareTheGrowthRule)
{
    Slot a{1}, b{2};
    CTypedPtrArray<CPtrArray, Slot*> slots;
    slots.Add(&a);
    slots.InsertAt(0, &b);
    EXPECT_EQ(slots[0]->id, 2);
    EXPECT_EQ(slots.GetAt(1)->id, 1);
    CDWordArray words;
    words.SetSize(6);
    words.SetSize(7);
    EXPECT_EQ(words.GetCapacity(), 10);
    CObArray objects;
    // Storing a null still extends the array, so index 2 makes the size 3.
    objects.SetAtGrow(2, nullptr);
    EXPECT_EQ(objects.GetSize(), 3);
}

TEST(CPtrArrayTest, ShrinkingKeepsCapacityAndRegrowingClearsTheOldElements)
{
    CPtrArray a;
    int x = 0;
    a.SetSize(5);
    a.SetSize(6);
    a.SetSize(5);
    ASSERT_EQ(a.GetCapacity(), 9);
    a[3] = &x;
    a[4] = &x;
    a.SetSize(3);
    EXPECT_EQ(a.GetCapacity(), 9);
    EXPECT_EQ(a.GetData()[3], &x); // still in storage behind the size
    // Five elements fit in the kept capacity of 9, so nothing is reallocated. Elements 3 and 4
    // must be cleared explicitly, or the old pointers would reappear.
    a.SetSize(5);
    EXPECT_EQ(a[3], nullptr);
    EXPECT_EQ(a[4], nullptr);
    // Size 0 is the exception to keeping capacity: the storage is freed.
    a.SetSize(0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CPtrArrayTest, StoredGrowByReplacesTheAutomaticStep)
{
    CPtrArray a;
    // The second argument is stored as the growth step. 101 then needs 100 + 2 = 102 and 103 needs
    // 102 + 2 = 104, where the automatic step would have given 112.
    a.SetSize(100, 2);
    a.SetSize(101);
    EXPECT_EQ(a.GetCapacity(), 102);
    a.SetSize(103);
    EXPECT_EQ(a.GetCapacity(), 104);
    EXPECT_EQ(a.GetGrowBy(), 2);
}

TEST(CPtrArrayTest, InsertAndRemoveMoveTheTail)
{
    CDWordArray a;
    for (uint32_t v : {1u, 2u, 3u})
        a.Add(v);
    // Inserts two copies of 9 at index 1; the arguments are index, value, count.
    a.InsertAt(1, 9, 2);
    ASSERT_EQ(a.GetSize(), 5);
    const uint32_t afterInsert[] = {1, 9, 9, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], afterInsert[i]) << i;
    // Index 7 lies past the size of 5, so the array grows to 8 and the gap at 5 and 6 is filled
    // with zeros.
    a.InsertAt(7, 5);
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[7], 5u);
    a.RemoveAt(1, 2);
    const uint32_t afterRemove[] = {1, 2, 3, 0, 0, 5};
    ASSERT_EQ(a.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], afterRemove[i]) << i;
    int capacity = a.GetCapacity();
    a.RemoveAt(4, 2);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetCapacity(), capacity);
}

TEST(CPtrArrayTest, StringValuesSurviveGrowthAndRemoval)
{
    CString kept("kept");
    {
        // The inner scope destroys the array before the last check, so that the count shows
        // whether each element gave up its reference.
        CArray<CString, const CString&> names;
        for (int i = 0; i < 40; ++i)
            names.Add(kept);
        // Forty elements plus kept itself. The array has grown several times on the way, and
        // moving elements must neither add nor lose references.
        EXPECT_EQ(kept.GetData()->nRefs, 41);
        names.RemoveAt(0, 10);
        // Ten of forty were removed, so 30 remain and this makes 31; index 30 below is the last
        // element.
        names.InsertAt(5, CString("new"));
        EXPECT_STREQ(names[5], "new");
        EXPECT_STREQ(names[30], "kept");
        names.SetSize(2);
        names.SetSize(4);
        EXPECT_STREQ(names[3], ""); // regrown elements are empty again
    }
    EXPECT_EQ(kept.GetData()->nRefs, 1);
}
