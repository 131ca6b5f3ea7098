// The live effect against its two stored forms: the 48-byte record in and
// out, the 264-byte record in and out, copies, comparisons and the class
// test of the creature's object type.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/effects/EffectsProtectiveStates.h"
#include "tarvon/effects/EffectsStatistics.h"
#include "tarvon/effects/EffectsSummoning.h"
#include "tarvon/script/CAIObjectType.h"
#include "tools/datakit/EffectFileWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

CItemEffectRecord Record(uint16_t opcode)
{
    CItemEffectRecord record;
    record.InitForOpcode(opcode);
    return record;
}

std::unique_ptr<CGameEffect> Make(CItemEffectRecord record)
{
    return std::unique_ptr<CGameEffect>(
        CGameEffect::CreateFromItemEffect(&record, CPoint(3, 4), 77, CPoint(5, 6), 88));
}

std::string Bytes(const CGameEffectBase& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A 264-byte record with every field set to a value of its own, written by
// the data kit, as a creature file or an effect file holds it.
CGameEffectBase FullRecord(uint32_t opcode)
{
    datakit::EffectFileData e;
    e.tags = "TAG1TAG2";
    e.opcode = opcode;
    e.targetType = 2;
    e.power = 3;
    e.param1 = 0x11111111;
    e.param2 = 0x22;
    e.timing = 4096;
    e.duration = 12345;
    e.probabilityHigh = 70;
    e.probabilityLow = 20;
    e.resource = "spwi1";
    e.diceCount = 4;
    e.diceSize = 6;
    e.saveType = 0x10;
    e.saveBonus = -3;
    e.special = 9;
    e.school = 5;
    e.areaHitKind = 2;
    e.minLevel = 1;
    e.maxLevel = 12;
    e.flags = 0x80000003;
    e.param3 = 31;
    e.param4 = 41;
    e.param5 = 51;
    e.timeApplied = 999;
    e.resource2 = "res2x";
    e.resource3 = "Res3";
    e.sourceX = 10;
    e.sourceY = 20;
    e.targetX = 30;
    e.targetY = 40;
    e.sourceType = 1;
    e.sourceResource = "sOurce";
    e.sourceFlags = 0x400;
    e.projectileType = 66;
    e.sourceSlot = 9;
    e.variableName = "SOME_VARIABLE_NAME_OF_32_LETTERS";
    e.casterLevel = 11;
    e.firstCall = 0;
    e.secondaryType = 7;
    e.reserved = std::string(60, '\x5A');
    const std::string bytes = datakit::EffectRecord264(e);
    CGameEffectBase record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

std::string Upper8(const char* text)
{
    std::string name(text);
    for (char& c : name)
        c = char(std::toupper(uint8_t(c)));
    name.resize(8, '\0');
    return name;
}

TEST(CGameEffectTest, FortyEightByteRecordInAndOut)
{
    struct Case {
        uint16_t opcode;
        uint16_t timing;
        uint32_t count;
        uint32_t size;
        int32_t expectMode;
        uint32_t expectFlags;
        bool dice;
    };
    const Case cases[] = {
        {0, 0x0301, 5, 2, 1, 0x3, false},  // both resistance bits, levels
        {0, 0x0100, 0, 0, 0, 0x1, false},  // dispellable only
        {0, 0x0402, 0, 0, 0x402, 0, false}, // high bits stay in the mode
        {12, 0x0000, 5, 2, 0, 0, true},    // damage keeps its dice
        {17, 0x0200, 2, 6, 0, 0x2, true},  // heal keeps its dice
    };
    for (const Case& c : cases) {
        CItemEffectRecord record = Record(c.opcode);
        record.m_durationType = c.timing;
        record.m_numDice = c.count;
        record.m_diceSize = c.size;
        record.m_duration = 0x01020304;
        record.m_effectAmount = 0xFFFFFFF6;
        record.m_probabilityUpper = 90;
        record.m_probabilityLower = 10;
        std::memcpy(record.m_res, "spwi1\0zz", 8);
        record.m_saveMod = -2;
        const auto effect = Make(record);
        ASSERT_NE(effect, nullptr) << c.opcode;
        EXPECT_EQ(effect->m_durationType, c.expectMode) << c.timing;
        EXPECT_EQ(effect->m_flags, c.expectFlags) << c.timing;
        EXPECT_EQ(effect->m_duration, 0x01020304u);
        EXPECT_EQ(effect->m_durationInitial, 0x01020304u);
        EXPECT_EQ(effect->m_effectAmount, -10);
        EXPECT_EQ(effect->m_probabilityUpper, 90);
        EXPECT_EQ(effect->m_probabilityLower, 10);
        EXPECT_EQ(std::memcmp(effect->m_res.GetResRef(), "SPWI1\0\0\0", 8), 0) << "upper-cased, zeros after the NUL";
        EXPECT_EQ(effect->m_numDice, c.dice ? int32_t(c.count) : 0) << c.opcode;
        EXPECT_EQ(effect->m_diceSize, c.dice ? int32_t(c.size) : 0) << c.opcode;
        EXPECT_EQ(effect->m_maxLevel, c.dice ? 0 : int32_t(c.count)) << c.opcode;
        EXPECT_EQ(effect->m_minLevel, c.dice ? 0 : int32_t(c.size)) << c.opcode;
        EXPECT_EQ(effect->m_source, CPoint(3, 4));
        EXPECT_EQ(effect->m_target, CPoint(5, 6));
        EXPECT_EQ(effect->m_sourceId, 77);
        EXPECT_EQ(effect->m_originatorId, 88);

        // Back out: the same 48 bytes, but for the resource's case and the
        // bytes after its NUL.
        const CItemEffectRecord back = effect->CreateItemEffectRecord();
        CItemEffectRecord expected = record;
        std::memcpy(expected.m_res, "SPWI1\0\0\0", 8);
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << "opcode " << c.opcode << " timing " << c.timing;
    }
}

TEST(CGameEffectTest, InitForOpcodeAndTheDefaultRecord)
{
    uint8_t raw[CItemEffectRecord::kSize];
    std::memset(raw, 0xEE, sizeof raw);
    CItemEffectRecord::InitForOpcode(raw, 0x0143);
    for (int i = 0; i < CItemEffectRecord::kSize; ++i)
        EXPECT_EQ(raw[i], i == 0 ? 0x43 : i == 1 ? 0x01 : i == 0x12 ? 100 : 0) << i;

    const CGameEffect effect;
    std::string expected(264, '\0');
    expected[0x24] = 100;
    for (int at : {0x78, 0x7C, 0x80, 0x84, 0x9C})
        expected.replace(size_t(at), 4, "\xFF\xFF\xFF\xFF");
    expected[0xC4] = 1;
    EXPECT_EQ(Bytes(effect), expected);
    EXPECT_EQ(effect.m_sourceId, -1);
    EXPECT_EQ(effect.m_originatorId, -1);
    EXPECT_EQ(effect.m_done + effect.m_bRecompute + int32_t(effect.m_durationInitial), 0);
    EXPECT_EQ(effect.m_compareIdOnly + effect.m_compareIdAndFlagsOnly + effect.m_compareIdAndEffectAmountOnly
                  + effect.m_compareIdAndResrefOnly,
              0);
}

TEST(CGameEffectTest, TheFullRecordCarriedThroughAnEffect)
{
    const CGameEffectBase stored = FullRecord(12);
    std::unique_ptr<CGameEffect> effect(CGameEffect::CreateFromEffectRecord(stored));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(typeid(*effect), typeid(CGameEffectDamage));
    // Written back: byte for byte the same, but for the area-hit kind and the
    // reserved bytes (0), and the three resource names (upper-cased).
    std::string expected = Bytes(stored);
    expected.replace(0x48, 4, 4, '\0');
    expected.replace(0xCC, 60, 60, '\0');
    expected.replace(0x28, 8, Upper8("spwi1"));
    expected.replace(0x68, 8, Upper8("res2x"));
    expected.replace(0x70, 8, Upper8("Res3"));
    EXPECT_EQ(Bytes(*effect), expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(effect->m_tags), 8), "TAG1TAG2");
    EXPECT_EQ(std::memcmp(effect->m_sourceRes.GetResRef(), "sOurce\0\0", 8), 0) << "kept as it stands";
    // The record's probabilities, dice and levels, not the temporary's.
    EXPECT_EQ(effect->m_probabilityUpper, 70);
    EXPECT_EQ(effect->m_numDice, 4);
    EXPECT_EQ(effect->m_maxLevel, 12);
    EXPECT_EQ(effect->m_timeApplied, 999u) << "the stored time stays";
    EXPECT_EQ(effect->m_sourceId, -1);
    EXPECT_EQ(effect->m_originatorId, -1);
    EXPECT_EQ(effect->m_durationInitial, 0u);

    // Setting from a record leaves the run-time fields alone.
    effect->m_sourceId = 5;
    effect->m_done = 1;
    effect->m_originatorId = 6;
    effect->SetFromEffectRecord(FullRecord(12));
    EXPECT_EQ(effect->m_sourceId, 5);
    EXPECT_EQ(effect->m_done, 1);
    EXPECT_EQ(effect->m_originatorId, 6);

    // No class, no effect: a gap of the table, one past its end, and an
    // opcode that the 48-byte form cannot hold.
    for (uint32_t opcode : {350u, 368u, 0x10000u + 12u})
        EXPECT_EQ(std::unique_ptr<CGameEffect>(CGameEffect::CreateFromEffectRecord(FullRecord(opcode))), nullptr)
            << opcode;
}

// The operations of every effect class stand in the class in one order:
// the two destructors, Copy, ApplyEffect, ProcessTiming, SendHitTriggers,
// OnAddSpecific, OnReload, CheckSave, UsesDice, DisplayString, OnRemove,
// and only then what the program adds (CopyOnto). The place of a virtual
// operation is read from its member pointer, which holds one more than its
// byte offset in the class's table.
template <class Member>
std::ptrdiff_t SlotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    return (words[0] - 1) / std::ptrdiff_t(sizeof(void*));
}

TEST(CGameEffectTest, TheVirtualOperationsKeepTheirOrder)
{
    const std::vector<std::pair<const char*, std::ptrdiff_t>> slots = {
        {"Copy", SlotOf(&CGameEffect::Copy)},
        {"ApplyEffect", SlotOf(&CGameEffect::ApplyEffect)},
        {"ProcessTiming", SlotOf(&CGameEffect::ProcessTiming)},
        {"SendHitTriggers", SlotOf(&CGameEffect::SendHitTriggers)},
        {"OnAddSpecific", SlotOf(&CGameEffect::OnAddSpecific)},
        {"OnReload", SlotOf(&CGameEffect::OnReload)},
        {"CheckSave", SlotOf(&CGameEffect::CheckSave)},
        {"UsesDice", SlotOf(&CGameEffect::UsesDice)},
        {"DisplayString", SlotOf(&CGameEffect::DisplayString)},
        {"OnRemove", SlotOf(&CGameEffect::OnRemove)},
        {"CopyOnto", SlotOf(&CGameEffect::CopyOnto)},
    };
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].second, std::ptrdiff_t(i) + 2) << slots[i].first;
}

TEST(CGameEffectTest, CopiesKeepTheirClassAndRecord)
{
    struct Case {
        uint16_t opcode;
        const std::type_info& type;
    };
    // One class of each kind of copy: plain levels, dice, the hit-point flag,
    // dice by the special value, dice by param2.
    const Case cases[] = {
        {44, typeid(CGameEffectSTR)},         {0, typeid(CGameEffectAC)},
        {12, typeid(CGameEffectDamage)},      {18, typeid(CGameEffectHitPoints)},
        {331, typeid(CGameEffectRandomSummon)}, {127, typeid(CGameEffectRandomSummon)},
        {218, typeid(CGameEffectStoneSkins)},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // And one class of every family, checked against its own class.
    for (uint16_t opcode : {96, 13, 39, 25, 7, 53, 187, 151, 146, 206, 58, 232, 122, 124, 338, 126, 32, 17})
        all.push_back({opcode, typeid(void)});
    for (const Case& c : all) {
        for (uint32_t param2 : {0u, 1u}) {
            CItemEffectRecord record = Record(c.opcode);
            record.m_dWFlags = param2;
            record.m_numDice = 3;
            record.m_diceSize = 8;
            record.m_durationType = CGameEffect::kTimingDelayedSeconds;
            record.m_duration = 10;
            const auto effect = Make(record);
            ASSERT_NE(effect, nullptr);
            // A delayed effect waiting: its duration is now the absolute end of
            // the delay.
            effect->m_durationType = CGameEffect::kTimingWaitingSeconds;
            effect->m_duration = 4567;
            effect->m_param3 = 33;
            effect->m_done = 1;
            effect->m_bRecompute = 1;
            effect->m_compareIdOnly = 1;
            effect->m_compareIdAndResrefOnly = 1;
            const std::unique_ptr<CGameEffect> copy(effect->Copy());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(typeid(*copy), typeid(*effect)) << c.opcode;
            if (c.type != typeid(void)) {
                EXPECT_EQ(typeid(*copy), c.type) << c.opcode;
            }
            EXPECT_EQ(Bytes(*copy), Bytes(*effect)) << c.opcode;
            EXPECT_EQ(copy->m_sourceId, 77);
            EXPECT_EQ(copy->m_done + copy->m_bRecompute + copy->m_compareIdOnly + copy->m_compareIdAndResrefOnly, 0);
            EXPECT_EQ(copy->m_originatorId, -1);
            EXPECT_EQ(copy->m_durationInitial, 4567u) << c.opcode;
            EXPECT_EQ(copy->GetSound(), nullptr) << "silent";
            EXPECT_EQ(copy->UsesDice(), effect->UsesDice()) << c.opcode;
            if (c.opcode == 18) {
                EXPECT_EQ(static_cast<CGameEffectHitPoints&>(*copy).m_bFirstApply, 1);
            }
        }
    }
}

TEST(CGameEffectTest, DiceUseByClass)
{
    struct Case {
        uint16_t opcode;
        uint32_t param2;
        bool dice;
    };
    const Case cases[] = {{12, 0, true},   {17, 0, true},  {18, 0, true},  {331, 0, true}, {333, 0, true},
                          {127, 0, false}, {218, 0, false}, {218, 1, true}, {0, 0, false},  {44, 1, false}};
    for (const Case& c : cases) {
        CItemEffectRecord record = Record(c.opcode);
        record.m_dWFlags = c.param2;
        record.m_numDice = 2;
        record.m_diceSize = 6;
        const auto effect = Make(record);
        ASSERT_NE(effect, nullptr) << c.opcode;
        EXPECT_EQ(effect->UsesDice(), c.dice) << c.opcode;
        EXPECT_EQ(effect->m_numDice, c.dice ? 2 : 0) << c.opcode;
        EXPECT_EQ(effect->m_maxLevel, c.dice ? 0 : 2) << c.opcode;
        EXPECT_EQ(effect->m_minLevel, c.dice ? 0 : 6) << c.opcode;
    }
}

TEST(CGameEffectTest, CompareAndIsSameEffect)
{
    CGameEffect a(12, 5, 1);
    a.m_duration = 100;
    // Compare: the durations count for every timing mode but 1, 2, 7, 8, 9.
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4096}) {
        CGameEffect b(12, 5, 1);
        a.m_durationType = b.m_durationType = mode;
        b.m_duration = 200;
        const bool ignored = mode == 1 || mode == 2 || mode == 7 || mode == 8 || mode == 9;
        EXPECT_EQ(a.Compare(b, false), ignored) << mode;
    }
    a.m_durationType = 0;
    // The strict form adds the source point, id, type and resource.
    auto strictCase = [&](auto change) {
        CGameEffect b(12, 5, 1);
        b.m_duration = 100;
        change(b);
        return std::make_pair(a.Compare(b, false), a.Compare(b, true));
    };
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_source = CPoint(1, 1); }), std::make_pair(true, false));
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_sourceId = 3; }), std::make_pair(true, false));
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_sourceType = 2; }), std::make_pair(true, false));
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_sourceRes = "SPWI1"; }), std::make_pair(true, false));
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_res = "OTHER"; }), std::make_pair(true, true));
    EXPECT_EQ(strictCase([](CGameEffect& b) { b.m_targetType = 2; }), std::make_pair(false, false));

    // IsSameEffect: each of its twelve fields on its own turns it false;
    // the resource alone does not.
    using Change = void (*)(CGameEffect&);
    const Change changes[] = {
        [](CGameEffect& e) { e.m_effectId = 13; },       [](CGameEffect& e) { e.m_effectAmount = 6; },
        [](CGameEffect& e) { e.m_dWFlags = 2; },         [](CGameEffect& e) { e.m_durationType = 1; },
        [](CGameEffect& e) { e.m_duration = 1; },        [](CGameEffect& e) { e.m_source.x = 9; },
        [](CGameEffect& e) { e.m_source.y = 9; },        [](CGameEffect& e) { e.m_sourceId = 9; },
        [](CGameEffect& e) { e.m_targetType = 9; },      [](CGameEffect& e) { e.m_probabilityUpper = 9; },
        [](CGameEffect& e) { e.m_probabilityLower = 9; }, [](CGameEffect& e) { e.m_spellLevel = 9; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        CGameEffect b(12, 5, 1);
        b.m_duration = 100;
        ASSERT_TRUE(a.IsSameEffect(b));
        changes[i](b);
        EXPECT_FALSE(a.IsSameEffect(b)) << i;
    }
    CGameEffect b(12, 5, 1);
    b.m_duration = 100;
    b.m_res = "OTHER";
    EXPECT_TRUE(a.IsSameEffect(b));
}

TEST(CGameEffectTest, CopyStateTakesAllButInitialDurationResourceMatchAndSound)
{
    const CGameEffectBase stored = FullRecord(44);
    std::unique_ptr<CGameEffect> from(CGameEffect::CreateFromEffectRecord(stored));
    ASSERT_NE(from, nullptr);
    from->m_sourceId = 4;
    from->m_done = 1;
    from->m_bRecompute = 1;
    from->m_compareIdOnly = 1;
    from->m_compareIdAndFlagsOnly = 1;
    from->m_compareIdAndEffectAmountOnly = 1;
    from->m_compareIdAndResrefOnly = 1;
    from->m_originatorId = 8;
    from->m_durationInitial = 55;
    CGameEffect to;
    to.m_durationInitial = 7;
    to.CopyState(*from);
    EXPECT_EQ(Bytes(to), Bytes(*from));
    EXPECT_EQ(to.m_sourceId, 4);
    EXPECT_EQ(to.m_done, 1);
    EXPECT_EQ(to.m_bRecompute, 1);
    EXPECT_EQ(to.m_compareIdOnly + to.m_compareIdAndFlagsOnly + to.m_compareIdAndEffectAmountOnly, 3);
    EXPECT_EQ(to.m_originatorId, 8);
    EXPECT_EQ(to.m_durationInitial, 7u);
    EXPECT_EQ(to.m_compareIdAndResrefOnly, 0);
}

TEST(CGameEffectTest, MatchesTargetClassOfPlainTypes)
{
    struct Case {
        uint8_t creatureClass;
        int32_t param1;
        bool match;
    };
    const Case cases[] = {
        {0, 0, true},     {7, 0, true},   // param1 0: every creature, one without a class too
        {7, 202, true},   {7, 203, true}, // a fighter-mage is in the mage and the fighter groups
        {7, 1, false},    {7, 7, true},   {19, 1, true}, // a sorcerer counts as a mage
        {2, 1, false},    {0, 2, false},
        {7, 0x100 | 7, true}, // only param1's low byte names the class
    };
    for (const Case& c : cases) {
        CAIObjectType type;
        type.m_class = c.creatureClass;
        CGameEffect effect(55, c.param1, 0);
        EXPECT_EQ(effect.MatchesTargetClass(type), c.match) << int(c.creatureClass) << " " << c.param1;
    }
}

} // namespace
