#include "pellix/base/CPtrArray.h"

#include "pellix/base/CRect.h"

#include <gtest/gtest.h>

TEST(CPtrArrayTest, SetSizeGrowsByAnEighthBetweenFourAnd1024)
{
    CPtrArray a;
    a.SetSize(5);
    EXPECT_EQ(a.GetCapacity(), 5);
    a.SetSize(6);
    EXPECT_EQ(a.GetCapacity(), 9);

    const struct {
        int size;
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
    objects.SetAtGrow(2, nullptr);
    EXPECT_EQ(objects.GetSize(), 3);
}
