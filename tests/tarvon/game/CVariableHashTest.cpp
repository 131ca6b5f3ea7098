#include "tarvon/game/CVariableHash.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

CVariable Var(const char* name, int32_t value)
{
    CVariable v;
    memset(&v, 0, sizeof v);
    v.SetName(name);
    v.m_intValue = value;
    return v;
}

int32_t ValueOf(const CVariableHash& hash, const char* name)
{
    const CVariable* v = hash.Find(name);
    return v ? v->m_intValue : -999;
}

int UsedEntries(const CVariableHash& hash)
{
    int used = 0;
    for (int32_t i = 0; i < hash.GetEntryCount(); ++i)
        used += hash.GetEntry(i).IsFree() ? 0 : 1;
    return used;
}

} // namespace

TEST(CVariableTest, RecordHasTheStoredLayout)
{
    EXPECT_EQ(sizeof(CVariable), 84u);
    EXPECT_EQ(offsetof(CVariable, m_name), 0u);
    EXPECT_EQ(offsetof(CVariable, m_type), 32u);
    EXPECT_EQ(offsetof(CVariable, m_resRefType), 34u);
    EXPECT_EQ(offsetof(CVariable, m_dwValue), 36u);
    EXPECT_EQ(offsetof(CVariable, m_intValue), 40u);
    EXPECT_EQ(offsetof(CVariable, m_floatValue), 44u);
    EXPECT_EQ(offsetof(CVariable, m_stringValue), 52u);
}

TEST(CVariableHashTest, HashFollowsThePrimeWeightsInUnsigned32Bits)
{
    const struct {
        std::string name;
        int32_t count;
        uint32_t expected;
    } cases[] = {
        // (65 % 47) x 2 = 36, (66 % 47) x 3 = 57: (93 + 36 x 57) % 512.
        {"AB", 512, 97},
        // A byte above 127 is a negative signed byte widened: -61 is
        // 28 modulo 47, so 56 (the unsigned byte would give 14).
        {"\xC3", 512, 112},
        // Twenty-six letters reach the weights 91 and 93: 18 x 1147 = 20646;
        // the weight 5 makes the product 0; 20646 % 5 = 1 (the plain primes
        // up to 101 would give 3).
        {std::string(26, 'A'), 5, 1},
        // No characters: the product's start, 1.
        {"", 512, 1},
        {"", 1, 0},
    };
    for (const auto& c : cases) {
        CVariableHash hash(c.count);
        char name[CVariable::kNameLength] = {};
        memcpy(name, c.name.data(), c.name.size());
        EXPECT_EQ(hash.Hash(name), c.expected) << c.name;
    }
}

TEST(CVariableHashTest, NamesAreFoundWithoutBlanksOrCase)
{
    CVariableHash hash(512);
    CVariable v = Var("my var", 7);
    EXPECT_EQ(hash.Add(v), 1);
    // The caller's record gets the normalised name.
    EXPECT_STREQ(std::string(v.m_name, 32).c_str(), "MYVAR");
    EXPECT_EQ(ValueOf(hash, "my var"), 7);
    EXPECT_EQ(ValueOf(hash, "MYVAR"), 7);
    EXPECT_EQ(ValueOf(hash, " M y V a R "), 7);
    EXPECT_EQ(hash.Find("MYVAR2"), nullptr);
    EXPECT_EQ(hash.Find(""), nullptr);
}

TEST(CVariableHashTest, AddingAPresentNameReplacesTheWholeRecord)
{
    CVariableHash hash(16);
    CVariable first = Var("CHAPTER", 1);
    strcpy(first.m_stringValue, "OLD");
    hash.Add(first);
    CVariable second = Var("chapter", 2);
    second.m_floatValue = 2.5;
    EXPECT_EQ(hash.Add(second), 1);
    const CVariable* stored = hash.Find("Chapter");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_intValue, 2);
    const double stored_float = stored->m_floatValue;  // packed: no reference
    EXPECT_EQ(stored_float, 2.5);
    EXPECT_EQ(stored->m_stringValue[0], 0);
    EXPECT_EQ(UsedEntries(hash), 1);
}

TEST(CVariableHashTest, EmptyNameStoresNothing)
{
    CVariableHash hash(8);
    CVariable blank = Var("   ", 3);
    EXPECT_EQ(hash.Add(blank), 0);
    EXPECT_EQ(UsedEntries(hash), 0);
}

TEST(CVariableHashTest, FullTableDoublesKeepsEveryVariableAndAnswersZero)
{
    CVariableHash hash(4);
    const char* names[] = {"ONE", "TWO", "THREE", "FOUR"};
    for (int i = 0; i < 4; ++i) {
        CVariable v = Var(names[i], i + 1);
        EXPECT_EQ(hash.Add(v), 1) << names[i];
    }
    CVariable fifth = Var("FIVE", 5);
    EXPECT_EQ(hash.Add(fifth), 0);
    EXPECT_EQ(hash.GetEntryCount(), 8);
    EXPECT_EQ(UsedEntries(hash), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ValueOf(hash, names[i]), i + 1) << names[i];
    EXPECT_EQ(ValueOf(hash, "FIVE"), 5);
    // Searching a full table for a missing name ends after one pass.
    CVariableHash full(2);
    CVariable a = Var("A", 1), b = Var("B", 2);
    full.Add(a);
    full.Add(b);
    EXPECT_EQ(full.Find("C"), nullptr);
}

TEST(CVariableHashTest, NamesAreCutToThirtyTwoCharacters)
{
    const std::string longName(33, 'Q');
    CVariableHash hash(64);
    CVariable v;
    memset(&v, 0, sizeof v);
    v.SetName(longName.c_str());
    EXPECT_EQ(v.GetName(), CString(std::string(32, 'Q').c_str()));
    // Blanks do not count against the 32 characters.
    CVariable spaced = Var("A B C D E F G H I J K L M N O P", 4);
    hash.Add(spaced);
    EXPECT_EQ(ValueOf(hash, "ABCDEFGHIJKLMNOP"), 4);
    v.m_intValue = 9;
    hash.Add(v);
    EXPECT_EQ(ValueOf(hash, longName.c_str()), 9);
}

TEST(CVariableHashTest, RemoveAllKeepsTheSizeAndForgetsEveryName)
{
    CVariableHash hash(32);
    CVariable a = Var("ALPHA", 1), b = Var("BETA", 2);
    hash.Add(a);
    hash.Add(b);
    hash.RemoveAll();
    EXPECT_EQ(hash.GetEntryCount(), 32);
    EXPECT_EQ(hash.Find("ALPHA"), nullptr);
    EXPECT_EQ(hash.Find("BETA"), nullptr);
    EXPECT_EQ(UsedEntries(hash), 0);
}

TEST(CVariableHashTest, ExportCopiesTheUsedEntriesInTableOrder)
{
    CVariableHash hash(64);
    CVariable* out = reinterpret_cast<CVariable*>(1);
    uint16_t count = 77;
    hash.ExportVariables(&out, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out, nullptr);

    const char* names[] = {"GOLD", "CHAPTER", "MET_GUARD"};
    for (int i = 0; i < 3; ++i) {
        CVariable v = Var(names[i], 10 * i);
        hash.Add(v);
    }
    hash.ExportVariables(&out, &count);
    ASSERT_EQ(count, 3);
    ASSERT_NE(out, nullptr);
    int next = 0;
    for (int32_t i = 0; i < hash.GetEntryCount(); ++i) {
        if (!hash.GetEntry(i).IsFree()) {
            EXPECT_EQ(memcmp(&out[next++], &hash.GetEntry(i), sizeof(CVariable)), 0) << i;
        }
    }
    delete[] out;
}

TEST(CVariableHashTest, ResizeAndTinyTablesKeepEveryVariable)
{
    // A count below 1 makes one entry, which grows as usual.
    CVariableHash tiny(0);
    EXPECT_EQ(tiny.GetEntryCount(), 1);
    CVariable a = Var("A", 1), b = Var("B", 2);
    EXPECT_EQ(tiny.Add(a), 1);
    EXPECT_EQ(tiny.Add(b), 0);
    EXPECT_EQ(tiny.GetEntryCount(), 2);

    CVariableHash hash(8);
    for (int i = 0; i < 6; ++i) {
        CVariable v = Var(("NAME" + std::to_string(i)).c_str(), i);
        hash.Add(v);
    }
    hash.Resize(100);
    EXPECT_EQ(hash.GetEntryCount(), 100);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ValueOf(hash, ("NAME" + std::to_string(i)).c_str()), i);
    // Shrinking below the number held grows again on the way.
    hash.Resize(3);
    EXPECT_GE(hash.GetEntryCount(), 6);
    EXPECT_EQ(UsedEntries(hash), 6);
}

namespace {

const CGameEffect* LocalVariableEffect(const CGameSprite& creature, const char* name)
{
    for (POSITION pos = creature.m_timedEffectList.GetHeadPosition(); pos;) {
        auto* effect = static_cast<const CGameEffect*>(creature.m_timedEffectList.GetNext(pos));
        if (effect->m_effectId == 187 && strncmp(effect->m_variableName, name, 32) == 0)
            return effect;
    }
    return nullptr;
}

} // namespace

TEST(CVariableHashTest, WriteAsEffectsReplacesTheCreaturesLocalVariableEffects)
{
    CGameSprite creature;
    creature.m_timedEffectList.AddEffect(new CGameEffect(187, 1, 0));   // an old copy of the variables
    creature.m_timedEffectList.AddEffect(new CGameEffect(104, 50, 0));  // any other effect stays
    creature.m_equipedEffectList.AddEffect(new CGameEffect(187, 1, 0)); // the equipped list is not touched

    CVariableHash hash(8);
    struct Case {
        const char* name;
        const char* text;
        double real;
        int32_t realAsInteger;
        const char* res;
        const char* res2;
        const char* res3;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "abc", 7.9, 7, "ABC", "", ""},
        {"EIGHT", "12345678", -2.5, -2, "12345678", "", ""},
        {"NINE", "123456789", 0, 0, "12345678", "9", ""},
        {"SEVENTEEN", "abcdefghijklmnopq", 1e20, INT32_MAX, "ABCDEFGH", "IJKLMNOP", "Q"},
        {"FULL", "abcdefghijklmnopqrstuvwxyz", -1e20, INT32_MIN, "ABCDEFGH", "IJKLMNOP", "QRSTUVWX"},
    };
    for (const Case& c : cases) {
        CVariable v = Var(c.name, 6);
        v.m_type = 3;
        v.m_resRefType = 4;
        v.m_dwValue = 5;
        v.m_floatValue = c.real;
        strncpy(v.m_stringValue, c.text, sizeof v.m_stringValue);
        hash.Add(v);
    }
    hash.WriteAsEffects(&creature);

    int localVariables = 0;
    for (POSITION pos = creature.m_timedEffectList.GetHeadPosition(); pos;) {
        auto* effect = static_cast<const CGameEffect*>(creature.m_timedEffectList.GetNext(pos));
        localVariables += effect->m_effectId == 187 ? 1 : 0;
    }
    EXPECT_EQ(localVariables, int(std::size(cases)));
    EXPECT_TRUE(creature.m_timedEffectList.HasEffect(104, 0));
    EXPECT_EQ(creature.m_equipedEffectList.GetCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CGameEffect* effect = LocalVariableEffect(creature, c.name);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_durationType, 9);
        EXPECT_EQ(effect->m_flags & 0xFFFF, 3u);
        EXPECT_EQ(effect->m_param3, 4);
        EXPECT_EQ(effect->m_dWFlags, 5);
        EXPECT_EQ(effect->m_effectAmount, 6);
        EXPECT_EQ(effect->m_param4, c.realAsInteger);
        EXPECT_EQ(effect->m_res, c.res);
        EXPECT_EQ(effect->m_res2, c.res2);
        EXPECT_EQ(effect->m_res3, c.res3);
    }

    // Written again, the table's effects replace the earlier ones.
    hash.RemoveAll();
    CVariable only = Var("ONLY", 1);
    hash.Add(only);
    hash.WriteAsEffects(&creature);
    EXPECT_EQ(creature.m_timedEffectList.GetCount(), 2);
    EXPECT_NE(LocalVariableEffect(creature, "ONLY"), nullptr);
}
