// Class abilities, class and alignment innates, proficiency ratings and
// thief skills of creatures built from their files over the real
// application: the class ability tables and spells written by the data kit,
// the rolls scripted, effect messages read from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CRuleTables.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Spell types as Spell() below writes them into a spell file.
constexpr uint16_t kInnate = 4;
constexpr uint16_t kPriest = 2;

// A class ability table of five level columns; each row is given by its
// cells, "" for the default.
datakit::TwoDAWriter AbilityTable(const std::vector<std::vector<std::string>>& rows)
{
    datakit::TwoDAWriter table("****");
    table.Columns({"1", "2", "3", "4", "5"});
    // Rows are named ABILITY1, ABILITY2 and so on, in the order given.
    int index = 1;
    for (const auto& cells : rows) {
        std::vector<std::string> filled;
        for (const std::string& cell : cells)
            filled.push_back(cell.empty() ? "****" : cell);
        // Short rows are padded to the five columns: {"", "AP_SPCLMA02"} becomes ****,
        // AP_SPCLMA02, ****, ****, ****, so the ability sits at level 2.
        while (filled.size() < 5)
            filled.push_back("****");
        table.Row("ABILITY" + std::to_string(index++), filled);
    }
    return table;
}

// Fixture for abilities granted from tables. A test writes the tables and spells, builds a
// creature and calls it; the helpers then read the outcome from the casts, the innate list, the
// effect lists or the router's queue. Several helpers return pointers or names straight from live
// lists, so the order of calls and reads matters.
class CGameSpriteClassAbilitiesTest : public CreatureAppTest {
protected:
    void Spell(const std::string& name, uint16_t type, uint32_t level)
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    // The three levels belong to the parts of a multi-class in the file's order; a single class
    // uses the first. Flags and kit matter to the fallen paladins and rangers.
    CGameSprite& Creature(uint8_t klass, std::array<uint8_t, 3> levels, uint32_t flags = 0, uint32_t kit = 0)
    {
        CreatureFile file;
        file.klass = klass;
        file.levels = levels;
        file.flags = flags;
        file.kit = kit;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_bGlobal = 1;
        return *sprite;
    }
    void SetUp() override
    {
        // The base fixture comes first, since the spells below are added to what it sets up.
        CreatureAppTest::SetUp();
        // The spells the tables below grant by casting.
        for (const char* name : {"SPCLMA02", "SPCLTH02", "SPCLFI02", "SPPA0101", "SPPA0501", "SPRN0101", "SPRN0501",
                                 "SPL1", "SPL2", "SPL3", "SPL4", "SPL5", "SPWI101"})
            CastableSpell(name);
    }
    // The spells the creature cast, each at itself.
    std::vector<std::string> Fired(const CGameSprite& sprite)
    {
        std::vector<std::string> names;
        for (const Cast& cast : Casts()) {
            // Loops in the tests build a new creature per case, so casts are told apart by their
            // caster.
            if (cast.caster != sprite.m_id)
                continue;
            EXPECT_EQ(cast.target, sprite.m_id) << cast.spell;
            names.push_back(cast.spell);
        }
        return names;
    }
    static std::vector<std::string> Innates(CGameSprite& sprite)
    {
        std::vector<std::string> names;
        for (POSITION at = sprite.m_memorizedSpellsInnate.GetHeadPosition(); at;) {
            const auto* entry = sprite.m_memorizedSpellsInnate.GetNext(at);
            // Names take up to eight characters and a full one has no terminator, so the length is
            // bounded: SPIN101 ends at 7, SPCLMA02 at 8.
            names.emplace_back(entry->m_spellId, strnlen(entry->m_spellId, 8));
        }
        return names;
    }
    static void Memorize(CGameSprite& sprite, const std::vector<const char*>& names)
    {
        for (const char* name : names) {
            // The braces zero the whole entry, so fields not set here start from a known value.
            auto* entry = new CCreatureFileMemorizedSpell{};
            // strncpy fills the rest of a shorter name with zeros and leaves an eight-letter one
            // unterminated, which is what Innates() allows for.
            std::strncpy(entry->m_spellId, name, 8);
            // Bit 1 is set and bit 2, which marks an innate as disabled, is clear.
            entry->m_flags = 1;
            sprite.m_memorizedSpellsInnate.AddTail(entry);
        }
    }
    template <class T>
    std::vector<T*> Queued()
    {
        // The messages still belong to the queue, so the result has to be read before the router
        // is emptied again.
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    static CGameEffect* Effect(uint16_t opcode, int32_t param2, const char* source)
    {
        uint8_t record[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(record, opcode);
        // The second parameter lies at byte 8 of the raw record; memcpy writes it there without
        // relying on the buffer's alignment.
        std::memcpy(record + 0x08, &param2, 4);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        // Removal of abilities goes by this source name, so it is what decides whether a planted
        // effect stays or goes.
        effect->m_sourceRes = CResRef(source);
        return effect;
    }
    static std::vector<std::string> Sources(const CGameEffectList& list)
    {
        std::vector<std::string> sources;
        for (POSITION at = list.GetHeadPosition(); at;)
            sources.emplace_back(list.GetNext(at)->m_sourceRes.GetResRefStr().GetString());
        return sources;
    }
};

} // namespace

TEST_F(CGameSpriteClassAbilitiesTest, EachComponentReadsItsTableInTheClassOrderForTheLevelsGained)
{
    // The three tables have their ability in the level 2 column, so a rise from 1 to 2 reaches
    // exactly one cell in each.
    Table("CLABMA01", AbilityTable({{"", "AP_SPCLMA02"}}));
    Table("CLABTH01", AbilityTable({{"", "AP_SPCLTH02"}}));
    Table("CLABFI01", AbilityTable({{"", "AP_SPCLFI02"}}));
    // A fighter/mage/thief of levels 2, 2, 2 measured against 1, 1, 1.
    CGameSprite& sprite = Creature(10, {2, 2, 2});
    CEffectiveStats older;
    older = sprite.m_derivedStats;
    // The copy differs from the creature's present stats in its levels, which makes every
    // component one level gained.
    older.m_level1 = older.m_level2 = older.m_level3 = 1;
    sprite.AddClassAbilities(older, 0);
    // The order is mage, thief, fighter, not the order in which the class is named.
    EXPECT_EQ(Fired(sprite), (std::vector<std::string>{"SPCLMA02", "SPCLTH02", "SPCLFI02"}));

    // Not above the older levels: nothing granted and nothing taken.
    m_app->m_router.DiscardMessages();
    // The effect is planted by hand, with the mage ability as its source, to show below whether a
    // removal took place.
    sprite.m_timedEffectList.AddEffect(Effect(0, 0, "SPCLMA02"));
    // Measured against its own stats the creature has gained 2 - 2 = 0 levels, so neither call has
    // a column to visit.
    sprite.AddClassAbilities(sprite.m_derivedStats, 0);
    sprite.RemoveClassAbilities(sprite.m_derivedStats);
    EXPECT_TRUE(Fired(sprite).empty());
    EXPECT_EQ(Sources(sprite.m_timedEffectList), std::vector<std::string>{"SPCLMA02"});
    // The same levels taken away remove that source.
    sprite.RemoveClassAbilities(older);
    EXPECT_TRUE(sprite.m_timedEffectList.IsEmpty());
}

TEST_F(CGameSpriteClassAbilitiesTest, FallenPaladinsAndRangersReadTheFallenTablesWhateverTheirKit)
{
    // Each class has a plain table ending in 01 and a fallen one ending in 05, with different
    // spells, so the spell cast tells which table was read.
    Table("CLABPA01", AbilityTable({{"AP_SPPA0101"}}));
    Table("CLABPA05", AbilityTable({{"AP_SPPA0501"}}));
    Table("CLABRN01", AbilityTable({{"AP_SPRN0101"}}));
    Table("CLABRN05", AbilityTable({{"AP_SPRN0501"}}));
    // Flag 0x200 marks the fallen paladin and 0x400 the fallen ranger. The third case adds a kit
    // to the flag and still expects the fallen table.
    struct Case {
        uint8_t klass;
        uint32_t flags, kit;
        const char* expected;
    } cases[] = {
        {6, 0, 0, "SPPA0101"},           {6, 0x200, 0, "SPPA0501"},  {6, 0x200, 0x40000000, "SPPA0501"},
        {12, 0, 0, "SPRN0101"},          {12, 0x400, 0, "SPRN0501"},
        {12, 0x200, 0, "SPRN0101"}, // the paladin's flag does not touch a ranger
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(c.klass, {1, 0, 0}, c.flags, c.kit);
        // With -1 all columns up to the creature's level are visited, here the first alone.
        sprite.AddClassAbilitiesOfTable(c.klass, -1, 0);
        EXPECT_EQ(Fired(sprite), std::vector<std::string>{c.expected}) << int(c.klass) << " " << c.flags;
    }
}

TEST_F(CGameSpriteClassAbilitiesTest, TheColumnsVisitedFollowTheLevelAndTheLevelsGiven)
{
    // One spell per column, so the names cast show which columns were visited and in what order.
    Table("CLABMA01", AbilityTable({{"AP_SPL1", "AP_SPL2", "AP_SPL3", "AP_SPL4", "AP_SPL5"}}));
    // The columns run from level - levels + 1 to level, cut at the table's last. Level 5 with 2
    // gives 4 and 5; level 7 with 3 gives 5 to 7, of which 5 exists; 0 gives none.
    struct Case {
        uint8_t level;
        int32_t levels;
        std::vector<std::string> expected;
    } cases[] = {
        {5, 2, {"SPL4", "SPL5"}},
        {5, -1, {"SPL1", "SPL2", "SPL3", "SPL4", "SPL5"}},
        {7, 3, {"SPL5"}}, // beyond the last column: up to it
        {7, -1, {"SPL1", "SPL2", "SPL3", "SPL4", "SPL5"}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(1, {c.level, 0, 0});
        sprite.AddClassAbilitiesOfTable(1, c.levels, 0);
        EXPECT_EQ(Fired(sprite), c.expected) << int(c.level) << " " << c.levels;
    }
    // A creature whose type lacks the class has level 0 there: the columns
    // before the first are skipped, not read.
    CGameSprite& fighter = Creature(2, {5, 0, 0});
    // With level 0 and two levels the range is -1 to 0, wholly before the first column.
    fighter.AddClassAbilitiesOfTable(1, 2, 0);
    EXPECT_TRUE(Fired(fighter).empty());
}

TEST_F(CGameSpriteClassAbilitiesTest, CellsCastLearnOrAreIgnoredByPrefixAndRemovalUndoesBoth)
{
    // The taught spell is written as a priest spell of level 1 and is looked for below in the
    // known list (0, 0).
    Spell("SPPR101", kPriest, 1);
    // AP_ casts the spell and GA_ teaches it; an unknown prefix and an empty cell do nothing.
    Table("CLABMA01", AbilityTable({{"AP_SPWI101"}, {"GA_SPPR101"}, {"XX_SPWI102"}, {""}}));
    CGameSprite& sprite = Creature(1, {1, 0, 0});
    sprite.AddClassAbilitiesOfTable(1, -1, 1);
    EXPECT_EQ(Fired(sprite), std::vector<std::string>{"SPWI101"});
    // The list must exist before its count can be read, so a null ends the test here.
    ASSERT_NE(sprite.GetKnownSpellList(0, 0), nullptr);
    ASSERT_EQ(sprite.GetKnownSpellList(0, 0)->GetCount(), 1);

    // The spell's effects leave both lists; others stay; the taught spell is
    // forgotten.
    sprite.m_timedEffectList.AddEffect(Effect(0, 0, "SPWI101"));
    // SPWI102 does appear in the table, but under the ignored prefix, so removal must leave its
    // effect alone.
    sprite.m_timedEffectList.AddEffect(Effect(0, 0, "SPWI102"));
    // The same source in the equipment list shows that removal goes through both lists.
    sprite.m_equipedEffectList.AddEffect(Effect(0, 0, "SPWI101"));
    sprite.RemoveClassAbilitiesOfTable(1, -1);
    EXPECT_EQ(Sources(sprite.m_timedEffectList), std::vector<std::string>{"SPWI102"});
    EXPECT_TRUE(sprite.m_equipedEffectList.IsEmpty());
    EXPECT_EQ(sprite.GetKnownSpellList(0, 0)->GetCount(), 0);
}

TEST_F(CGameSpriteClassAbilitiesTest, AFistFighterRenewsItsFistAfterTheTable)
{
    CGameSprite& monk = Creature(20, {6, 0, 0});
    // Cleared by hand so that the value found afterwards can come from the call alone.
    monk.m_baseStats.m_armorClassModifiers[1] = 0;
    monk.AddClassAbilitiesOfTable(20, 1, 0);
    // Level 6: the fist's missile armour class of the level.
    EXPECT_EQ(monk.m_baseStats.m_armorClassModifiers[1], -2);
    // The thief is the counterpart: same level, same cleared modifier and same call, but no fist
    // to renew.
    CGameSprite& thief = Creature(4, {6, 0, 0});
    thief.m_baseStats.m_armorClassModifiers[1] = 0;
    thief.AddClassAbilitiesOfTable(4, 1, 0);
    EXPECT_EQ(thief.m_baseStats.m_armorClassModifiers[1], 0);
}

TEST_F(CGameSpriteClassAbilitiesTest, ClassInnatesAreEnabledOnlyForTheirClass)
{
    struct Case {
        uint8_t klass;
        const char* enabled; // one letter per innate below: e enabled, d disabled
    } cases[] = {
        {11, "eeeddee"}, {16, "eeeddee"}, // a fighter/druid has the druid's
        {12, "dddedee"}, {6, "ddddeee"}, {2, "dddddee"},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(c.klass, {3, 3, 0});
        // The order matches the letters above. The first three are the druid's, SPIN108 the
        // ranger's, SPIN109 the paladin's; SPIN101 and SPCL900 stay enabled for all the classes
        // tried.
        Memorize(sprite, {"SPIN107", "SPIN110", "SPIN111", "SPIN108", "SPIN109", "SPIN101", "SPCL900"});
        // A disabled one comes back when it may be used.
        sprite.m_memorizedSpellsInnate.GetTail()->m_flags |= 2;
        sprite.UpdateClassInnates();
        std::string flags;
        for (POSITION at = sprite.m_memorizedSpellsInnate.GetHeadPosition(); at;)
            flags += (sprite.m_memorizedSpellsInnate.GetNext(at)->m_flags & 2) ? 'd' : 'e';
        EXPECT_EQ(flags, c.enabled) << int(c.klass);
    }
}

TEST_F(CGameSpriteClassAbilitiesTest, AlignmentInnatesKeepTwoOfEachPairAndFillTheRestByAlignment)
{
    for (const char* name : {"SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106", "SPIN200", "SPIN201",
                             "SPIN202", "SPIN203", "SPCL900", "SPPR731", "SPIN999"})
        Spell(name, kInnate, 1);
    // Lawful evil (0x13): 80 in a hundred for the better variant.
    CGameSprite& sprite = Creature(2, {1, 0, 0});
    sprite.m_aiObjectType.m_alignment = 0x13;
    // SPIN101 with SPIN104, 102 with 105 and 103 with 106 are the lesser and better variants of
    // three powers. The first already has its two, so the second SPIN101 goes, as does SPIN999;
    // SPCL900 and SPPR731 stay.
    Memorize(sprite, {"SPIN101", "SPIN104", "SPIN101", "SPCL900", "SPIN999", "SPPR731", "SPIN102"});
    // Rolls 0 (better), 99 (lesser), 79 (better).
    Rand({0, 32767, 26214});
    sprite.ResetAlignmentInnates(0);
    EXPECT_EQ(Innates(sprite), (std::vector<std::string>{"SPIN101", "SPIN104", "SPCL900", "SPPR731", "SPIN102",
                                                         "SPIN105", "SPIN103", "SPIN106"}));

    // With every pair complete nothing is drawn.
    Rand({0});
    sprite.ResetAlignmentInnates(0);
    // Had anything been drawn, the list would have grown beyond the eight entries of the first
    // call.
    EXPECT_EQ(Innates(sprite).size(), 8u);

    // Chaotic good (0x33) always takes the better one, lawful good (0x11)
    // never; the flag chooses the second-series names of the first two.
    struct Case {
        uint8_t alignment;
        int32_t variant;
        std::vector<std::string> expected;
    } cases[] = {
        {0x33, 1, {"SPIN202", "SPIN202", "SPIN203", "SPIN203", "SPIN106", "SPIN106"}},
        {0x11, 0, {"SPIN101", "SPIN101", "SPIN102", "SPIN102", "SPIN103", "SPIN103"}},
        {0x11, 1, {"SPIN200", "SPIN200", "SPIN201", "SPIN201", "SPIN103", "SPIN103"}},
    };
    for (const Case& c : cases) {
        CGameSprite& fresh = Creature(2, {1, 0, 0});
        fresh.m_aiObjectType.m_alignment = c.alignment;
        // 16384 is 50 in a hundred, a roll that an even chance would turn on, while these two
        // alignments are fixed at one end or the other.
        Rand({16384});
        fresh.ResetAlignmentInnates(c.variant);
        EXPECT_EQ(Innates(fresh), c.expected) << int(c.alignment) << " " << c.variant;
    }
}

// A rating pair is packed into one effect amount, the first rating in the low three bits and the
// second in the next three: 3 and 2 make 3 + 2 * 8 = 0x13. The steps build on each other, so their
// order matters.
TEST_F(CGameSpriteClassAbilitiesTest, ProficiencyRatingsLiveInPermanentEffects)
{
    CreatureFile file;
    file.effects.push_back({233, 1, 0, 0x10, 89, 9, 0, ""}); // second rating 2
    CGameSprite* built = Build(file);
    ASSERT_NE(built, nullptr);
    CGameSprite& sprite = *built;
    sprite.m_bGlobal = 1;
    // The stats are marked as changed and refreshed so that the effect from the file shows in them
    // before they are read.
    sprite.m_bStatsChanged = 1;
    sprite.RefreshDerivedStats(1);
    ASSERT_EQ(sprite.GetActiveStats().GetStat(89), 0x10);
    EXPECT_EQ(sprite.GetProficiencyHigh(89), 2);
    // 88 and 135 lie outside the proficiency stats on either side and answer -1, which tells them
    // from a rating of 0.
    EXPECT_EQ(sprite.GetProficiencyHigh(88), -1);
    EXPECT_EQ(sprite.GetProficiencyHigh(135), -1);

    // An existing rating changes its effect, the second rating kept.
    m_app->m_router.DiscardMessages();
    sprite.SetProficiency(89, 3, 0);
    // The effect is found by its opcode and the stat it serves. The pointer is kept, and the later
    // checks through it show that ratings are changed in place.
    CGameEffect* stored = sprite.m_timedEffectList.FindEffect(233, 89);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_effectAmount, 0x13);
    EXPECT_EQ(sprite.m_timedEffectList.GetCount(), 1);

    // Without one: nothing for rating 0, a message with a permanent effect
    // otherwise, or the effect itself at once.
    sprite.SetProficiency(90, 0, 0);
    // A rating of 2 would otherwise post a message; 88 is no proficiency, so nothing is queued.
    sprite.SetProficiency(88, 2, 0);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    sprite.SetProficiency(90, 2, 0);
    const auto posted = Queued<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->m_pEffect->m_effectId, 233);
    EXPECT_EQ(posted[0]->m_pEffect->m_effectAmount, 2);
    // The effect carries the stat number in its flags field and the rating in its amount.
    EXPECT_EQ(posted[0]->m_pEffect->m_dWFlags, 90);
    EXPECT_EQ(posted[0]->m_pEffect->m_durationType, 9);
    // The last argument 1 applies the effect without a message, so the stat can be read on the
    // next line. With no first rating, 4 in the second gives 4 * 8 = 0x20.
    sprite.SetProficiencyHigh(91, 4, 1);
    EXPECT_EQ(sprite.GetActiveStats().GetStat(91), 0x20);
    EXPECT_EQ(sprite.GetProficiencyHigh(91), 4);

    // Swap exchanges the two ratings at once; merge keeps the larger.
    sprite.SwapProficiencyRatings(89);
    // 0x13 holds 3 and 2; exchanged they are 2 + 3 * 8 = 0x1A.
    EXPECT_EQ(stored->m_effectAmount, 0x1A);
    EXPECT_EQ(sprite.GetActiveStats().GetStat(89), 0x1A);
    sprite.SwapAllProficiencyRatings();
    // The second exchange brings this pair back to 0x13, while stat 91 goes from 0 and 4 to 4 and
    // 0.
    EXPECT_EQ(stored->m_effectAmount, 0x13);
    EXPECT_EQ(sprite.GetActiveStats().GetStat(91), 0x04);
    sprite.MergeAllProficiencyRatings();
    // The larger of 3 and 2 stays as the first rating and the second becomes 0; for stat 91 it is
    // the larger of 4 and 0.
    EXPECT_EQ(stored->m_effectAmount, 3);
    EXPECT_EQ(sprite.m_timedEffectList.FindEffect(233, 91)->m_effectAmount, 4);
}

TEST_F(CGameSpriteClassAbilitiesTest, ThiefSkillsByIndexWithAndWithoutTheirBonuses)
{
    CreatureFile file;
    file.klass = 4;
    file.race = 1;
    file.dex = 16;
    // Lore, open locks, move silently, find traps, pick pockets.
    file.skills = {5, 20, 31, 40, 50, 0, 0};
    file.hideInShadows = 20;
    file.detectAndTraps = {60, 70};
    CGameSprite& sprite = *Build(file);
    CRuleTables& rules = Game().m_ruleTables;
    const std::string race = CRuleTables::GetRaceString(1).GetString();
    const std::string thief = rules.GetClassString(4, sprite.GetKit()).GetString();
    // In the order of the skill indices 0 to 6, which differs from the order of the file's skills
    // above.
    const std::vector<std::string> keys = {"PICK_POCKETS", "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                           "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};
    datakit::TwoDAWriter racial("0"), dexterity("0"), scale("0");
    // The racial bonus is index + 1 and the dexterity bonus a flat 10, so a mixed-up column would
    // show as a wrong sum.
    racial.Columns(keys).Row(race, {"1", "2", "3", "4", "5", "6", "7"});
    dexterity.Columns(keys).Row("16", {"10", "10", "10", "10", "10", "10", "10"});
    // The class scale is read by class column and skill row.
    scale.Columns({thief});
    for (const std::string& key : keys)
        scale.Row(key, {"100"});
    for (auto [table, writer] : {std::pair{&rules.m_tabSKillRac, &racial}, std::pair{&rules.m_tabSkillDex, &dexterity},
                                 std::pair{&rules.m_tabthiefscl, &scale}}) {
        // The text is held in a local because LoadText is given a bare pointer and length into it.
        const std::string text = writer->Build();
        table->LoadText(text.data(), text.size());
    }
    // Index 7 has no stored value: it is the mean of move silently and hide in shadows, (31 + 20)
    // / 2 = 25 rounded down.
    const int32_t base[8] = {50, 20, 40, 31, 20, 60, 70, 25};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sprite.GetThiefSkill(i, 1), base[i]) << i;
        // Indices 0 to 6 gain (i + 1) + 10. Index 7 averages the two skills with their bonuses
        // already added, (45 + 35) / 2 = 40, so its own gain is 40 - 25 = 15.
        const int32_t bonus = i == 7 ? (31 + 14 + 20 + 15) / 2 - 25 : 11 + i;
        EXPECT_EQ(sprite.GetThiefSkill(i, 0), base[i] + bonus) << i;
    }
    EXPECT_EQ(sprite.GetThiefSkill(8, 1), 0);

    sprite.SetBaseThiefSkill(3, 45);
    // Index 7 is derived and -1 is out of range, so neither call stores anything; the mean below
    // comes from the 45 just set and the unchanged 20.
    sprite.SetBaseThiefSkill(7, 99);
    sprite.SetBaseThiefSkill(-1, 99);
    // Skill index 3 is stored in slot 2, after lore and open locks.
    EXPECT_EQ(sprite.m_baseStats.m_skills[2], 45);
    EXPECT_EQ(sprite.GetThiefSkill(7, 1), (45 + 20) / 2);

    // Name and description references, one pair per skill index; past the last index both lookups
    // answer -1.
    const int32_t texts[8][2] = {{0xF0046E, 0xF001BE}, {0xF0046C, 0xF001B9}, {0xF003EB, 0xF0013A},
                                 {0xF0045A, 0xF001B3}, {0xF003FB, 0xF00172}, {0xF003B2, 0xF00139},
                                 {0xF004A3, 0xF001CA}, {0xF004B3, 0xF001DD}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CGameSprite::GetThiefSkillNameStrref(i), texts[i][0]);
        EXPECT_EQ(CGameSprite::GetThiefSkillDescriptionStrref(i), texts[i][1]);
    }
    EXPECT_EQ(CGameSprite::GetThiefSkillNameStrref(8), -1);
    EXPECT_EQ(CGameSprite::GetThiefSkillDescriptionStrref(8), -1);
}
