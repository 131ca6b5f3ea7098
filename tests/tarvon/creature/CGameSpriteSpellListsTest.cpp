// Spell-list entries by position, spells made castable again, specialist
// schools and quick-button counts, over creatures from creature files.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameContext.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

class CGameSpriteSpellListsTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(const CreatureFile& file = CreatureFile{})
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    static CButtonData Button(uint16_t kind, int16_t slot, int16_t ability, const char* name, uint16_t count)
    {
        CButtonData button;
        button.m_nKind = kind;
        button.m_nSlot = slot;
        button.m_nAbility = ability;
        button.m_resRef = CResRef(name);
        button.m_nCount = count;
        return button;
    }
};

std::string Name(const char (&id)[8])
{
    return std::string(id, strnlen(id, 8));
}

} // namespace

TEST_F(CGameSpriteSpellListsTest, EntriesByPositionAndCastableAgain)
{
    CreatureFile file;
    file.knownSpells = {{"SPPR101", 0, 0}, {"SPPR102", 0, 0}, {"SPWI301", 2, 1}};
    file.memorizationLevels = {{0, 1, 1, 0, 0, 2}, {2, 2, 2, 1, 2, 3}, {0, 0, 0, 2, 5, 2}};
    file.memorizedSpells = {{"SPPR101", 0}, {"SPPR102", 0}, {"SPWI301", 0}, {"SPWI302", 0},
                            {"SPWI303", 0}, {"SPIN101", 0}, {"SPIN102", 0}};
    CGameSprite& sprite = Creature(file);

    ASSERT_NE(sprite.GetKnownSpellPriest(0, 1), nullptr);
    EXPECT_EQ(Name(sprite.GetKnownSpellPriest(0, 1)->m_spellId), "SPPR102");
    EXPECT_EQ(sprite.GetKnownSpellPriest(0, 2), nullptr);
    EXPECT_EQ(Name(sprite.GetKnownSpellMage(2, 0)->m_spellId), "SPWI301");
    EXPECT_EQ(Name(sprite.GetMemorizedSpellMage(2, 2)->m_spellId), "SPWI303");
    EXPECT_EQ(Name(sprite.GetMemorizedSpellInnate(0, 1)->m_spellId), "SPIN102");
    // Past the end, or outside the levels, there is none.
    for (CCreatureFileMemorizedSpell* none :
         {sprite.GetMemorizedSpellMage(2, 3), sprite.GetMemorizedSpellMage(9, 0), sprite.GetMemorizedSpellPriest(-1, 0),
          sprite.GetMemorizedSpellPriest(7, 0), sprite.GetMemorizedSpellInnate(1, 0)})
        EXPECT_EQ(none, nullptr);
    EXPECT_EQ(sprite.GetKnownSpellMage(0, -1), nullptr);

    // The first entries up to each level's slot count, every innate one.
    sprite.RestoreMemorizedSpells();
    std::vector<uint32_t> flags = {sprite.GetMemorizedSpellPriest(0, 0)->m_flags & 1,
                                   sprite.GetMemorizedSpellPriest(0, 1)->m_flags & 1};
    for (int n = 0; n < 3; ++n)
        flags.push_back(sprite.GetMemorizedSpellMage(2, n)->m_flags & 1);
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 0, 1, 1, 0}));
    EXPECT_EQ(sprite.GetMemorizedSpellInnate(0, 0)->m_flags & 1, 1u);
    EXPECT_EQ(sprite.GetMemorizedSpellInnate(0, 1)->m_flags & 1, 1u);
}

TEST_F(CGameSpriteSpellListsTest, SchoolKits)
{
    const struct {
        uint32_t kit;
        int32_t school;
        bool has;
    } cases[] = {
        {0x40, 1, true}, {0x40, 2, false}, {0x4000, 9, true}, {0x4000, 8, false},
        {0x80000000, 10, true}, {0x40, 10, false}, {0xFFFFBFFF, 0, false}, {0xFFFFBFFF, 11, false},
    };
    for (const auto& c : cases) {
        CGameSprite& sprite = Creature();
        sprite.m_baseKit = c.kit;
        EXPECT_EQ(sprite.HasSchoolKit(c.school), c.has) << std::hex << c.kit << " " << std::dec << c.school;
    }
}

TEST_F(CGameSpriteSpellListsTest, QuickButtonCountsFollowUse)
{
    CGameSprite& sprite = Creature();
    const CButtonData spell = Button(1, -1, -1, "SPWI101", 1);
    const CButtonData potion = Button(2, 15, 0, "POTION", 1);
    const CButtonData sword = Button(2, 35, 0, "SWORD", 1);
    auto fill = [&] {
        sprite.m_quickSpells[0] = spell;
        sprite.m_quickSpells[2] = spell;
        sprite.m_quickItems[1] = potion;
        sprite.m_quickWeapons[0] = sword;
    };

    // Neither global nor a familiar: nothing changes.
    fill();
    sprite.UpdateQuickSlotCount(spell, -1, 0, 0);
    sprite.UpdateQuickSlotCount(potion, -1, 0, 0);
    EXPECT_EQ(sprite.m_quickSpells[0].m_nCount, 1);
    EXPECT_EQ(sprite.m_quickItems[1].m_nCount, 1);

    sprite.m_bGlobal = 1;
    // A spell's last copy used: every button of it stays with 0 ...
    fill();
    sprite.UpdateQuickSlotCount(spell, -1, 0, 0);
    for (int i : {0, 2}) {
        EXPECT_EQ(sprite.m_quickSpells[i].m_nCount, 0) << i;
        EXPECT_EQ(sprite.m_quickSpells[i].m_resRef, CResRef("SPWI101")) << i;
    }
    // ... unless asked to go when empty; counts never go below 0.
    sprite.UpdateQuickSlotCount(spell, -1, 0, 1);
    EXPECT_TRUE(sprite.m_quickSpells[0].IsEmpty());
    EXPECT_TRUE(sprite.m_quickSpells[2].IsEmpty());
    // An item or weapon used up becomes the default button.
    sprite.UpdateQuickSlotCount(potion, -1, 0, 0);
    EXPECT_TRUE(sprite.m_quickItems[1].IsEmpty());
    // Kind 2 matches without the name; more of it raises the count.
    CButtonData renamed = sword;
    renamed.m_resRef = CResRef("OTHER");
    sprite.UpdateQuickSlotCount(renamed, 2, 0, 0);
    EXPECT_EQ(sprite.m_quickWeapons[0].m_nCount, 3);
    // A spell of another name, or another slot, matches nothing.
    CButtonData other = spell;
    other.m_resRef = CResRef("SPWI102");
    fill();
    sprite.UpdateQuickSlotCount(other, -1, 1, 1);
    EXPECT_EQ(sprite.m_quickSpells[0].m_nCount, 1);
    // Clear always empties the matching buttons whatever the count.
    sprite.UpdateQuickSlotCount(spell, 5, 1, 0);
    EXPECT_TRUE(sprite.m_quickSpells[0].IsEmpty());

    // A familiar counts too.
    sprite.m_bGlobal = 0;
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(sprite.m_id)));
    fill();
    sprite.UpdateQuickSlotCount(potion, -1, 0, 0);
    EXPECT_TRUE(sprite.m_quickItems[1].IsEmpty());
    Game().m_lstFamiliars.RemoveAll();
}

TEST_F(CGameSpriteSpellListsTest, MakeGlobalRegistersOnceAndTakesOverTheName)
{
    Table("Portrait", datakit::TwoDAWriter("*").Columns({"REPLACEMENT"}).Row("HERO", {"STRANGER"}));
    CreatureFile heroFile;
    heroFile.portraitSmall = "HEROS";
    heroFile.portraitLarge = "HERO";
    CGameSprite& hero = Creature(heroFile);
    CVasGame& game = Game();
    game.m_characterPortraits[0] = game.m_characters[0] = hero.m_id;
    game.m_nCharacters = 1;

    CreatureFile twinFile;
    twinFile.scriptName = "Twin";
    twinFile.portraitSmall = "heros";
    twinFile.portraitLarge = "HERO";
    CGameSprite& first = Creature(twinFile);
    CGameSprite& second = Creature(twinFile);
    const uint32_t before = m_app->m_router.GetPostedCount();
    first.MakeGlobal(0);
    EXPECT_EQ(first.m_bGlobal, 1);
    EXPECT_TRUE(game.m_lstGlobals.Find(reinterpret_cast<void*>(intptr_t(first.m_id))));
    ASSERT_NE(game.m_namedCreatures.Find(CString("Twin")), nullptr);
    EXPECT_EQ(game.m_namedCreatures.Find(CString("Twin"))->m_intValue, first.m_id);
    // The leader's faces are replaced by the table's, whatever the case.
    EXPECT_EQ(std::string(first.m_baseStats.m_portraitLarge, strnlen(first.m_baseStats.m_portraitLarge, 8)), "STRANGER");
    EXPECT_EQ(m_app->m_router.GetPostedCount(), before + 1);
    // A second call changes nothing and posts nothing.
    first.MakeGlobal(1);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), before + 1);
    EXPECT_EQ(game.m_lstGlobals.GetCount(), 1);

    // With bit 0 the second twin takes the name; the first stops being
    // global and is set to leave its area.
    game.AddFamiliar(first.m_id);
    second.MakeGlobal(1);
    EXPECT_EQ(first.m_bGlobal, 0);
    EXPECT_FALSE(game.m_lstGlobals.Find(reinterpret_cast<void*>(intptr_t(first.m_id))));
    EXPECT_FALSE(game.m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(first.m_id))));
    EXPECT_EQ(first.m_expiryTime, 0);
    EXPECT_EQ(game.m_namedCreatures.Find(CString("Twin"))->m_intValue, second.m_id);
    game.m_characterPortraits[0] = game.m_characters[0] = -1;
    game.m_nCharacters = 0;
}

TEST_F(CGameSpriteSpellListsTest, MakeGlobalLeavesTheFaceAloneWhereItMayKeepIt)
{
    Table("Portrait", datakit::TwoDAWriter("*").Columns({"REPLACEMENT"}).Row("HERO", {"STRANGER"}));
    CreatureFile heroFile;
    heroFile.portraitLarge = "HERO";
    CGameSprite& hero = Creature(heroFile);
    CVasGame& game = Game();
    game.m_characterPortraits[0] = game.m_characters[0] = hero.m_id;
    game.m_nCharacters = 1;

    enum Kind { Dead, KeepsFlag, Member, EngineMode2, OtherMachine, Plain };
    const struct {
        Kind kind;
        const char* face;
        bool posted;
    } cases[] = {
        {Dead, "HERO", true},       {KeepsFlag, "HERO", true},    {Member, "HERO", true},
        {EngineMode2, "HERO", true}, {OtherMachine, "STRANGER", false}, {Plain, "STRANGER", true},
    };
    for (const auto& c : cases) {
        CreatureFile file;
        file.portraitLarge = "HERO";
        file.scriptName = "Copy" + std::to_string(int(c.kind));
        if (c.kind == Dead)
            file.state = CGameSprite::kStateDead;
        if (c.kind == KeepsFlag)
            file.flags = CGameSprite::kFlagKeepPortrait;
        CGameSprite& copy = Creature(file);
        // Construction has its own face rule; this is MakeGlobal's.
        std::memcpy(copy.m_baseStats.m_portraitLarge, "HERO\0\0\0\0", 8);
        if (c.kind == Member)
            game.m_characterPortraits[1] = game.m_characters[1] = copy.m_id;
        if (c.kind == EngineMode2)
            g_engineIdentity.engineMode = 2;
        if (c.kind == OtherMachine) {
            m_app->m_network.m_nSessionState = 1;
            copy.m_controllerPlayer = int32_t(GameLocalPlayerId()) + 1;
        }
        const uint32_t posted = m_app->m_router.GetPostedCount();
        copy.MakeGlobal(0);
        g_engineIdentity.engineMode = 0;
        m_app->m_network.m_nSessionState = 0;
        game.m_characterPortraits[1] = game.m_characters[1] = -1;

        EXPECT_EQ(copy.m_bGlobal, 1) << int(c.kind);
        EXPECT_EQ(std::string(copy.m_baseStats.m_portraitLarge, strnlen(copy.m_baseStats.m_portraitLarge, 8)), c.face)
            << int(c.kind);
        EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, c.posted ? 1u : 0u) << int(c.kind);
    }
    game.m_characterPortraits[0] = game.m_characters[0] = -1;
    game.m_nCharacters = 0;
}

class CGameSpriteRestHealingTest : public CGameSpriteSpellListsTest {
protected:
    // Spells with heals of target types 1 and 2, the stronger ability
    // from caster level 5, written before the application starts.
    void SetUp() override
    {
        CGameSpriteSpellListsTest::SetUp();
        auto heal = [](uint8_t target, uint32_t amount) {
            datakit::EffectRecord effect;
            effect.opcode = 17;
            effect.targetType = target;
            effect.param1 = amount;
            effect.timing = 1;
            return effect;
        };
        datakit::SpellFileData cure;
        cure.spellType = 2;
        datakit::SpellAbilityRecord weak, strong;
        weak.minLevel = 1;
        weak.effects = {heal(2, 10)};
        strong.minLevel = 5;
        strong.effects = {heal(2, 20)};
        cure.abilities = {weak, strong};
        Override("SPCURE.spl", datakit::SpellFile(cure));
        datakit::SpellFileData self;
        self.spellType = 4;
        datakit::SpellAbilityRecord own;
        own.effects = {heal(1, 7)};
        self.abilities = {own};
        Override("SPSELF.spl", datakit::SpellFile(self));
        // Known first at its level, but without a heal worth the name.
        datakit::SpellFileData bless;
        bless.spellType = 2;
        datakit::SpellAbilityRecord plain;
        datakit::EffectRecord other;
        other.opcode = 1;
        plain.effects = {other, heal(2, 0)};
        bless.abilities = {plain};
        Override("SPBLESS.spl", datakit::SpellFile(bless));
    }
    // A cleric of the level with three memorised cures and, unless told
    // otherwise, an innate self-heal.
    CGameSprite& Cleric(uint8_t level, uint32_t castable = 1, bool innate = true)
    {
        CreatureFile file;
        file.klass = 3;
        file.levels = {level, 0, 0};
        file.knownSpells = {{"SPBLESS", 0, 0}, {"SPCURE", 0, 0}, {"SPSELF", 0, 2}};
        file.memorizationLevels = {{0, 3, 3, 0, 0, 3}, {0, 1, 1, 2, 3, 1}};
        file.memorizedSpells = {{"SPCURE", castable}, {"SPCURE", castable}, {"SPCURE", castable}, {"SPSELF", castable}};
        if (!innate) {
            file.memorizationLevels.pop_back();
            file.memorizedSpells.pop_back();
        }
        return Creature(file);
    }
    CGameSprite& Wounded()
    {
        CreatureFile file;
        file.hitPoints = 4;
        file.maxHitPoints = 20;
        return Creature(file);
    }
    static int Castable(CGameSprite& caster)
    {
        int count = 0;
        for (int n = 0; n < 3; ++n)
            count += int(caster.GetMemorizedSpellPriest(0, n)->m_flags & 1);
        return count;
    }
};

TEST_F(CGameSpriteRestHealingTest, CountsInnateHealsAndTheLevelsHealingSpellPerEntry)
{
    // The self-heal counts once, the first known healing spell of the
    // level once per memorised entry, with the ability the level reaches.
    EXPECT_EQ(Cleric(1).CountHealingAvailable(0), 7 + 3 * 10);
    EXPECT_EQ(Cleric(6).CountHealingAvailable(0), 7 + 3 * 20);
    EXPECT_EQ(Creature().CountHealingAvailable(0), 0);
}

TEST_F(CGameSpriteRestHealingTest, CastersSpendHealsUntilTheTargetIsWhole)
{
    // The clock stands, as in a single-player rest at an inn or from the
    // journal or options screen: each cure acts as it is cast, so the loop
    // sees the hit points it has given. (A rest from the world screen lifts
    // a pause first and runs with the clock going.)
    CGameSprite& caster = Cleric(1);
    caster.m_bGlobal = 1;
    caster.m_quickSpells[0].m_nKind = CButtonData::kKindSpell;
    caster.m_quickSpells[0].m_resRef = CResRef("SPCURE");
    caster.m_quickSpells[0].m_nCount = 3;
    CGameSprite& target = Wounded();

    // 4 of 20: two cures of 10 make the target whole and the third is
    // kept; the self-heal is not for it.
    EXPECT_EQ(target.HealWithSpells(caster.m_id, 0, 0), 1);
    EXPECT_EQ(target.m_baseStats.m_hitPoints, 20);
    EXPECT_EQ(Castable(caster), 1);
    EXPECT_EQ(caster.GetMemorizedSpellInnate(0, 0)->m_flags & 1, 1u);
    EXPECT_EQ(caster.m_quickSpells[0].m_nCount, 1);
    EXPECT_EQ(caster.m_statistics.GetFavouriteSpell(), CResRef("SPCURE"));

    // A margin that makes the target whole stops after the first cure; with
    // an innate ability the test after it already ends the call, no heal
    // for the target met.
    CGameSprite& thrifty = Cleric(1, 1, false);
    CGameSprite& second = Wounded();
    EXPECT_EQ(second.HealWithSpells(thrifty.m_id, 16, 0), 1);
    EXPECT_EQ(Castable(thrifty), 2);
    EXPECT_EQ(second.m_baseStats.m_hitPoints, 14);
    CGameSprite& early = Cleric(1);
    EXPECT_EQ(second.HealWithSpells(early.m_id, 16, 0), 0);
    EXPECT_EQ(Castable(early), 3);
    EXPECT_EQ(second.m_baseStats.m_hitPoints, 14);

    // The caster heals itself with its innate ability first.
    CGameSprite& self = Cleric(1);
    self.m_baseStats.m_hitPoints = 1;
    EXPECT_EQ(self.HealWithSpells(self.m_id, 0, 0), 1);
    EXPECT_EQ(self.GetMemorizedSpellInnate(0, 0)->m_flags & 1, 0u);
    EXPECT_GE(self.m_baseStats.m_hitPoints, 8);
}

TEST_F(CGameSpriteRestHealingTest, FailedOrForbiddenCastsHealNothing)
{
    // Spells on a target whose priest spells always fail are spent
    // without effect.
    CGameSprite& caster = Cleric(1);
    CGameSprite& warded = Wounded();
    warded.m_derivedStats.m_spellFailureDivine = 100;
    warded.m_previousStats.m_spellFailureDivine = 100;
    EXPECT_EQ(warded.HealWithSpells(caster.m_id, 0, 0), 0);
    EXPECT_EQ(Castable(caster), 0);
    EXPECT_EQ(warded.m_baseStats.m_hitPoints, 4);

    // A caster outside the player's control, or spells already used,
    // heal nothing.
    CreatureFile hostile;
    hostile.ea = 255;
    CGameSprite& enemy = Creature(hostile);
    CGameSprite& target = Wounded();
    EXPECT_EQ(target.HealWithSpells(enemy.m_id, 0, 0), 0);
    EXPECT_EQ(target.HealWithSpells(Cleric(1, 0).m_id, 0, 0), 0);
    EXPECT_EQ(target.m_baseStats.m_hitPoints, 4);
}
