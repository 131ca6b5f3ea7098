// Building creatures from their files in the real application: placement
// values, the loaders run after the reader, the constitution and death
// rules, portraits, nightmare mode and re-loading a live creature.

#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <gtest/gtest.h>

#include <cstring>

using datakit::CreatureFile;

namespace {

// Adds script files to the creature fixture. Files written through Script, Table or Item have to
// exist before the first Game() or Build() call, because the application finds its resources when
// it starts. The tests below keep that order.
class CGameSpriteConstructionTest : public CreatureAppTest {
protected:
    // Writes a compiled script with the given number of identical blocks. Zero gives a file that
    // exists but holds no blocks, which the script slot test needs to tell apart from a name
    // without a file.
    void Script(const std::string& name, int blocks)
    {
        datakit::CompiledScriptWriter writer;
        for (int i = 0; i < blocks; ++i)
            writer.Block(datakit::CompiledBlock{{}, {datakit::CompiledResponse{10, {}}}});
        Override(name + ".qsc", writer.Build());
    }
};

// Goes into the same 64-bit argument of Build that carries the facing, above its low 32 bits. The
// cast comes first because shifting a 32-bit value by 32 is undefined.
constexpr uint64_t kLoadScripts = uint64_t(1) << 32;

// Returns -1 for an empty slot, so that a missing script and a loaded script with 0 blocks give
// different answers.
int Blocks(const CAIScript* script)
{
    return script != nullptr ? int(script->m_blocks.GetCount()) : -1;
}

} // namespace

TEST_F(CGameSpriteConstructionTest, FacingFlatAnimationsAndTheFirstSequence)
{
    // Facing 21 wraps around sixteen directions to 5, and the first sequence then makes it 4. The
    // values for 0xD000 fit rounding to the nearest multiple of four already in the reader: 5
    // gives 4, 7 gives 8, and 15 goes up to 16, which is 0 again.
    const struct {
        uint32_t animation;
        uint64_t facing;
        int16_t read;  // the facing the reader takes
        int16_t built; // after the first sequence, which keeps even facings
    } cases[] = {
        {0x6000, 21, 5, 4}, {0x6000, 6, 6, 6}, {0xD000, 5, 4, 4}, {0xD000, 7, 8, 8}, {0xD000, 15, 0, 0},
    };
    for (const auto& k : cases) {
        CreatureFile file;
        file.animation = k.animation;
        CGameSprite* sprite = Build(file, k.facing);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_nDirection, k.built) << std::hex << k.animation << " " << k.facing;
        EXPECT_EQ(sprite->m_nTargetDirection, k.built);
        // A flyer has no head turn: its body answers with standing.
        EXPECT_EQ(sprite->m_nSequence, k.animation == 0xD000 ? CGameSprite::kSeqReady : CGameSprite::kSeqHeadTurn);
        ASSERT_NE(sprite->m_pAnimation, nullptr);
        EXPECT_EQ(sprite->m_pAnimation->GetListType(), k.animation == 0xD000 ? 2 : 0);

        // The built sprite has already started its first sequence, so the facing as read is no
        // longer visible there. A second object only reads the same image, left in m_image by
        // Build, and shows the value before that step.
        CGameSprite reader;
        ASSERT_TRUE(reader.Unmarshal(m_image.data(), uint32_t(m_image.size()), int(k.facing), "R"));
        EXPECT_EQ(reader.m_nDirection, k.read);
    }
    // Family 15 has no animation; the creature is built without one.
    CreatureFile none;
    none.animation = 0xF123;
    CGameSprite* sprite = Build(none);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_pAnimation, nullptr);
    EXPECT_EQ(sprite->m_bAnimate, 1);
}

TEST_F(CGameSpriteConstructionTest, ActiveHourRegistrationAndRandomValues)
{
    CVasGame& game = Game();
    // Times 0 and 2249 answer to mask bit 0 and time 2250 to bit 1, so the change falls exactly
    // between 2249 and 2250. Each side is tried with the other bit as well, which must give an
    // inactive creature.
    const struct {
        uint32_t time;
        uint32_t mask;
        uint8_t active;
    } cases[] = {{2250, 0x2, 1}, {2250, 0x1, 0}, {2249, 0x1, 1}, {2249, 0x2, 0}, {0, 0x1, 1}};
    for (const auto& k : cases) {
        game.m_worldTime.m_gameTime = k.time;
        CGameSprite* sprite = Build(CreatureFile(), 0, k.mask);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_bActiveNow, k.active) << k.time << " mask " << k.mask;
        EXPECT_EQ(sprite->m_creationTime, k.time);
        CGameObject* found = nullptr;
        // The creature must be found under its own id, as the same object, and its AI type must
        // carry that id as its instance.
        EXPECT_EQ(game.m_objectRegistry.GetShared(uint32_t(sprite->m_id), &found), CGameObjectRegistry::kSuccess);
        EXPECT_EQ(found, sprite);
        EXPECT_EQ(sprite->GetAIType().m_instance, sprite->m_id);
    }
    // The scripted object's two start phases come first, then the nine
    // per-creature values, before any colour roll.
    Rand({32767, 0, 0, 32767, 16384, 0, 0, 32767, 16384, 32767, 0, 0});
    CreatureFile colored;
    colored.colors = {1, 2, 3, 4, 5, 6, 7};
    CGameSprite* sprite = Build(colored);
    ASSERT_NE(sprite, nullptr);
    // The expected rolls fit a scaling of the random number by 32768. For twenty sides, 0 gives 1,
    // 32767 gives 20 and 16384 gives 10 + 1 = 11. For a hundred values counted from 0, 32767 gives
    // 99 and 16384 gives 50.
    EXPECT_EQ(sprite->m_randomRolls20[0], 1);
    EXPECT_EQ(sprite->m_randomRolls20[1], 20);
    EXPECT_EQ(sprite->m_randomRolls20[2], 11);
    EXPECT_EQ(sprite->m_randomRolls100[0], 99);
    EXPECT_EQ(sprite->m_randomRolls100[1], 50);
    EXPECT_EQ(sprite->m_randomRolls19[0], 19);
    EXPECT_EQ(sprite->m_randomRolls19[1], 0);
    EXPECT_EQ(sprite->m_nTicksSinceScripts, 14);
    EXPECT_EQ(sprite->m_nRandomValue, 0);
}

TEST_F(CGameSpriteConstructionTest, RefusedImageLeavesNoRegisteredCreature)
{
    CVasGame& game = Game();
    // Counts registry entries in use; a serial of 0xFFFF marks a free one. The highest index is
    // itself a valid entry, so the loop includes it.
    auto registered = [&game] {
        int count = 0;
        for (int32_t index = 0; index <= game.m_objectRegistry.GetHighestIndex(); ++index)
            count += CGameObjectRegistry::GetEntrySerial(index) != 0xFFFF;
        return count;
    };
    // Taken after Game(), so that objects the application registers for itself are part of the
    // starting count.
    const int before = registered();
    LogCapture log;
    // An image of 723 bytes is refused. Create must then return null, name the resource in the log
    // and give back any registry entry it took.
    const std::string shortImage(723, '\0');
    EXPECT_EQ(CGameSprite::Create(shortImage.data(), uint32_t(shortImage.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(),
                                  0, "SHORT"),
              nullptr);
    EXPECT_TRUE(log.Contains("SHORT"));
    EXPECT_EQ(registered(), before);
    // Shows that the count does react to a creature: one that loads raises it by exactly one.
    ASSERT_NE(Build(CreatureFile()), nullptr);
    EXPECT_EQ(registered(), before + 1);
}

TEST_F(CGameSpriteConstructionTest, HitPointsDeathAndConstitution)
{
    // Only constitution 16 has a row. Constitution 10 falls back to the table default "0", so
    // those cases show the death rule without any bonus.
    Table("HPCONBON", datakit::TwoDAWriter("0").Columns({"WARRIOR", "OTHER", "MIN_ROLL"}).Row("16", {"2", "1", "0"}));
    const struct {
        int16_t hp;
        uint32_t state;
        uint8_t con;
        int16_t hpAfter, maxAfter;
        bool dead;
    } cases[] = {
        {0, 0, 10, 0, 10, true},          // no hit points and no statue state: dead
        {0, 0x40, 10, 0, 10, false},      // a statue keeps its state
        {5, 0, 10, 5, 10, false},
        {5, 0, 16, 7, 12, false},         // a fighter's bonus of 2 raises all three
        {5, 0x40, 16, 0, 12, false},      // a statue's current hit points become 0
    };
    for (const auto& k : cases) {
        CreatureFile file;
        file.hitPoints = k.hp;
        file.maxHitPoints = 10;
        file.state = k.state;
        file.con = k.con;
        // Class 2 reads the WARRIOR column. The columns hold different bonuses, 2 and 1, so
        // reading the other one would give 6 of 11 hit points where 7 of 12 are expected.
        file.klass = 2;
        CGameSprite* sprite = Build(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, k.hpAfter) << k.hp << " " << k.state << " " << int(k.con);
        EXPECT_EQ(sprite->m_baseStats.m_maxHitPoints, k.maxAfter);
        EXPECT_EQ(sprite->m_derivedStats.m_maxHitPoints, k.maxAfter);
        // State bit 0x800 and IsAlive must tell the same story. A creature with 0 hit points and
        // state 0x40 gets no death bit and still counts as alive.
        EXPECT_EQ((sprite->m_baseStats.m_generalState & 0x800) != 0, k.dead);
        EXPECT_EQ(sprite->IsAlive() == 0, k.dead);
        // The pending flag must be down after every build, also where the bonus is 0 or the
        // creature is dead.
        EXPECT_EQ(sprite->m_bConstitutionBonusPending, 0);
    }
}

TEST_F(CGameSpriteConstructionTest, ScriptSlotsFollowTheFlagAndTheNoneRule)
{
    Script("HASBLK", 2);
    Script("NOBLK", 0);
    Script("FIFTH", 1);
    CreatureFile file;
    // The five names go to slots 0, 3, 4, 5 and 6 in this order; slots 1 and 2 get none of them.
    // The names cover a script with blocks, the special word, a script without blocks, an empty
    // name and one with trailing spaces.
    file.scripts = {"HASBLK", "none", "NOBLK", "", "FIFTH  "};
    // The script files are already there, so the empty slots come from the missing load flag and
    // not from names that lead nowhere.
    CGameSprite* unloaded = Build(file, 0);
    ASSERT_NE(unloaded, nullptr);
    for (CAIScript* script : unloaded->m_scripts)
        EXPECT_EQ(script, nullptr);

    // The switch is read while a creature is being built, so it has to be set before Build. It
    // decides whether a script without blocks is dropped.
    Game().m_bPlayerScripts = 1;
    CGameSprite* sprite = Build(file, kLoadScripts);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Blocks(sprite->m_scripts[0]), 2);
    EXPECT_EQ(Blocks(sprite->m_scripts[3]), 0); // "none" stays, empty
    EXPECT_EQ(Blocks(sprite->m_scripts[4]), -1); // no blocks: left empty
    EXPECT_EQ(Blocks(sprite->m_scripts[5]), -1);
    EXPECT_EQ(Blocks(sprite->m_scripts[6]), 1);  // the fifth name is trimmed
    EXPECT_EQ(Blocks(sprite->m_scripts[1]), -1);

    // Another name without blocks leaves slot 3 empty under the switch,
    // and stays as an empty script without it.
    file.scripts[1] = "ABSENT";
    EXPECT_EQ(Blocks(Build(file, kLoadScripts)->m_scripts[3]), -1);
    Game().m_bPlayerScripts = 0;
    EXPECT_EQ(Blocks(Build(file, kLoadScripts)->m_scripts[3]), 0);
}

TEST_F(CGameSpriteConstructionTest, StartingSequenceFollowsTheState)
{
    // A tint of 0 stands for no tint, which the body cell reports as 0xFFFFFF. A gradient of 0
    // means that the colour ranges are not checked; any other value must fill all of them.
    const struct {
        uint32_t state;
        int16_t sequence;
        uint32_t tint;
        uint8_t animate;
        uint8_t gradient;
    } cases[] = {
        {0x1, 16, 0, 1, 0}, {0x800, 9, 0, 1, 0}, {0x200, 6, 0x4B4B4B, 1, 0}, {0x80, 5, 0, 0, 72},
        {0x40, 5, 0, 0, 71},
    };
    for (const auto& k : cases) {
        CreatureFile file;
        // Older characters: a plain-coloured body shows a tint on every body
        // cell; a false-colour one takes the colour ranges.
        file.animation = k.gradient != 0 ? 0x6405 : 0x6404;
        file.state = k.state;
        CGameSprite* sprite = Build(file);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->m_pAnimation, nullptr);
        EXPECT_EQ(sprite->m_nSequence, k.sequence) << std::hex << k.state;
        // The cast also checks that both animation numbers lead to the older character type. Only
        // that type has the body cells read below.
        const auto* body = dynamic_cast<const CGameAnimationTypeCharacterOld*>(sprite->m_pAnimation);
        ASSERT_NE(body, nullptr);
        if (k.gradient == 0) {
            EXPECT_EQ(body->m_bodyCells[0].GetTintColor(), k.tint != 0 ? k.tint : 0xFFFFFFu) << std::hex << k.state;
        }
        EXPECT_EQ(sprite->m_bAnimate, k.animate);
        if (k.gradient != 0) {
            // One range is expected for each of the seven locations, in order from 0 to 6, all
            // with the same gradient. GetNext moves the position on, so the loop calls it exactly
            // once per location.
            const CColorRanges& ranges = sprite->m_derivedStats.m_colorRanges;
            ASSERT_EQ(ranges.GetCount(), 7);
            POSITION position = ranges.GetHeadPosition();
            for (int location = 0; location < 7; ++location) {
                const CColorRange* range = ranges.GetNext(position);
                EXPECT_EQ(range->m_location, location);
                EXPECT_EQ(range->m_color, k.gradient);
            }
            EXPECT_EQ(sprite->m_bColorsChanged, 1);
        }
        // Only state 0x1 is checked for this: the creature must already be at the end of its
        // sequence when it is built.
        if (k.state == 0x1) {
            EXPECT_TRUE(sprite->m_pAnimation->IsEndOfSequence());
        }
    }
}

TEST_F(CGameSpriteConstructionTest, DeadCreatureReadsGeneralThreeButKeepsItsLiveType)
{
    CreatureFile file;
    file.state = 0x800;
    file.general = 1;
    file.ea = 255;
    file.scriptName = "corpse";
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    // Death replaces the general value in the current type and in the start type, while the live
    // type keeps the 1 from the file. The other fields, here the allegiance and the name, come
    // through unchanged.
    EXPECT_EQ(sprite->GetAIType().m_general, 3);
    EXPECT_EQ(sprite->m_startType.m_general, 3);
    EXPECT_EQ(sprite->m_liveType.m_general, 1);
    EXPECT_EQ(sprite->GetAIType().m_ea, 255);
    EXPECT_TRUE(sprite->GetAIType().m_name == "corpse");
}

TEST_F(CGameSpriteConstructionTest, PortraitReplacementFromTheLeader)
{
    // ABCDEFGX has no row, so a replacement for it can only come from the leader's row. ABCDEFG
    // does have a row and still keeps its own name, which shows that a creature's own row is not
    // what counts.
    Table("PORTRAIT", datakit::TwoDAWriter("*").Columns({"REPLACEMENT"}).Row("ABCDEFGH", {"NEWPORT"}).Row("ABCDEFG", {"SEVEN"}));
    CVasGame& game = Game();
    CreatureFile leaderFile;
    leaderFile.portraitLarge = "ABCDEFGH";
    CGameSprite* leader = Build(leaderFile);
    ASSERT_NE(leader, nullptr);
    // The replacement looks at the creature in the first character place, so the leader has to be
    // built and entered here before the others are built.
    game.m_characters[0] = leader->m_id;

    // The own name has to share its first seven letters with the leader's: ABCDEFGX is replaced,
    // XBCDEFGH is not. The seven-letter name ABCDEFG also stays, and engine mode 2 turns the
    // replacement off.
    const struct {
        const char* leaderName;
        const char* own;
        int32_t engineMode;
        const char* expected;
    } cases[] = {
        {"ABCDEFGH", "ABCDEFGX", 0, "NEWPORT"}, {"ABCDEFGH", "ABCDEFGH", 0, "NEWPORT"},
        {"ABCDEFGH", "ABCDEFG", 0, "ABCDEFG"},  {"ABCDEFGH", "ABCDEFGX", 2, "ABCDEFGX"},
        {"ABCDEFGH", "XBCDEFGH", 0, "XBCDEFGH"},
    };
    for (const auto& k : cases) {
        // The letters go in without a closing zero, and the checks below read the field through
        // CResRef instead of as a C string.
        std::memcpy(leader->m_baseStats.m_portraitLarge, k.leaderName, std::strlen(k.leaderName));
        g_engineIdentity.engineMode = k.engineMode;
        CreatureFile file;
        file.portraitLarge = k.own;
        file.portraitSmall = "SMALL";
        CGameSprite* sprite = Build(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(sprite->m_baseStats.m_portraitLarge)) == k.expected)
            << k.own << " mode " << k.engineMode;
        // A replacement sets both portraits to the new name. Without one, the small portrait keeps
        // its own name from the file.
        const bool replaced = std::strcmp(k.expected, k.own) != 0;
        EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(sprite->m_baseStats.m_portraitSmall)) ==
                    (replaced ? k.expected : "SMALL"));
    }
    // The engine identity is global and outlives this test, so the mode is put back for whatever
    // runs next.
    g_engineIdentity.engineMode = 0;
}

TEST_F(CGameSpriteConstructionTest, NightmareAdjustmentOnRead)
{
    CVasGame& game = Game();
    // With the mode on, allegiance 255 goes from 10 to 110 hit points and 5 from 10 to 40.
    // Allegiance 3 changes only with an experience value of 0, and 2 does not change. Flag
    // 0x400000 exempts a creature. The marker stops a second raise, and with the mode off it
    // brings 110 back to 10. At 0 hit points neither the number nor the marker changes.
    const struct {
        bool mode;
        uint8_t ea;
        uint32_t xpValue, flags;
        int16_t hp;
        uint8_t marker;
        int16_t hpAfter;
        uint8_t markerAfter;
    } cases[] = {
        {true, 255, 100, 0, 10, 0, 110, 1},     {true, 5, 100, 0, 10, 0, 40, 1},
        {true, 3, 0, 0, 10, 0, 40, 1},          {true, 2, 0, 0, 10, 0, 10, 0},
        {true, 3, 100, 0, 10, 0, 10, 0},        {true, 255, 100, 0x400000, 10, 0, 10, 0},
        {true, 255, 100, 0, 110, 1, 110, 1},    {false, 255, 100, 0, 110, 1, 10, 0},
        {false, 255, 100, 0, 0, 1, 0, 1},       {true, 255, 100, 0, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        game.m_options.m_bNightmareMode = k.mode;
        CreatureFile file;
        file.ea = k.ea;
        file.xpValue = k.xpValue;
        file.flags = k.flags;
        file.hitPoints = k.hp;
        file.maxHitPoints = k.hp;
        file.nightmareMarker = k.marker;
        // Only the reader runs here, not the whole build, so the numbers show the adjustment
        // without the steps that follow it.
        CGameSprite sprite;
        m_image = datakit::WriteCreatureFile(file);
        ASSERT_TRUE(sprite.Unmarshal(m_image.data(), uint32_t(m_image.size()), 0));
        EXPECT_EQ(sprite.m_baseStats.m_hitPoints, k.hpAfter) << k.mode << " ea " << int(k.ea) << " hp " << k.hp;
        EXPECT_EQ(sprite.m_baseStats.m_nightmareMarker, k.markerAfter);
    }
    // Every number the adjustment touches, with both bonuses on.
    game.m_options.m_bNightmareMode = 1;
    game.m_options.m_bNightmareBonusXP = 1;
    game.m_options.m_bNightmareBonusGold = 1;
    CreatureFile file;
    file.ea = 255;
    file.xpValue = 100;
    file.gold = 10;
    file.thac0 = 15;
    file.naturalArmorClass = 5;
    // The 0 in the middle checks that an unused class stays unused: 3 becomes 15 and 2 becomes 14,
    // a gain of 12 each, but 0 remains 0.
    file.levels = {3, 0, 2};
    file.attacks = 2;
    CGameSprite sprite;
    m_image = datakit::WriteCreatureFile(file);
        ASSERT_TRUE(sprite.Unmarshal(m_image.data(), uint32_t(m_image.size()), 0));
    EXPECT_EQ(sprite.m_baseStats.m_xpValue, 1200u);
    EXPECT_EQ(sprite.m_baseStats.m_gold, 85u);
    EXPECT_EQ(sprite.m_baseStats.m_thac0, 10);
    EXPECT_EQ(sprite.m_baseStats.m_armorClass, -6);
    EXPECT_EQ(sprite.m_baseStats.m_saveDeath, 19);
    EXPECT_EQ(sprite.m_baseStats.m_level[0], 15);
    EXPECT_EQ(sprite.m_baseStats.m_level[1], 0);
    EXPECT_EQ(sprite.m_baseStats.m_level[2], 14);
    // Under the marker the attack code rises by one step.
    EXPECT_EQ(sprite.m_derivedStats.m_attacks, 3);
    // Taken back with the mode off, the numbers return.
    game.m_options.m_bNightmareMode = 0;
    CGameSprite back;
    // Starts from the same creature with the marker set and the raised numbers filled in. With the
    // mode off, 1200, 85, 10 and 110 must come back as 100, 10, 15 and 10. The two bonus options
    // are still on.
    CreatureFile marked = file;
    marked.nightmareMarker = 1;
    marked.xpValue = 1200;
    marked.gold = 85;
    marked.thac0 = 10;
    marked.hitPoints = 110;
    marked.maxHitPoints = 110;
    m_image = datakit::WriteCreatureFile(marked);
        ASSERT_TRUE(back.Unmarshal(m_image.data(), uint32_t(m_image.size()), 0));
    EXPECT_EQ(back.m_baseStats.m_xpValue, 100u);
    EXPECT_EQ(back.m_baseStats.m_gold, 10u);
    EXPECT_EQ(back.m_baseStats.m_thac0, 15);
    EXPECT_EQ(back.m_baseStats.m_hitPoints, 10);
}

TEST_F(CGameSpriteConstructionTest, ReloadingKeepsTheAnimationAndReadsNoSpellsItemsOrEffects)
{
    CreatureFile first;
    first.animation = 0x6000;
    CGameSprite* sprite = Build(first);
    ASSERT_NE(sprite, nullptr);
    CGameAnimationType* animation = sprite->m_pAnimation;
    // Gives the live creature a spell of its own, so that the empty list after the load shows two
    // things: the old spell is gone and the one in the new file was not taken.
    sprite->AddKnownSpell(CResRef("SPWI101"), 1, 0);

    // Differs from the live creature in everything the load must skip, such as the animation,
    // spells and effects, and in what it must take over: 33 hit points and allegiance 200.
    CreatureFile form;
    form.animation = 0x7000;
    form.knownSpells = {{"SPWI102", 0, 1}};
    form.memorizationLevels = {{0, 2, 2, 1, 0, 1}};
    form.memorizedSpells = {{"SPWI102", 1}};
    form.effects = {datakit::CreatureEffect{}};
    form.hitPoints = 33;
    form.ea = 200;
    const std::string image = datakit::WriteCreatureFile(form);
    ASSERT_TRUE(sprite->LoadFromCreatureData(image.data(), uint32_t(image.size())));
    // Comparing the pointer shows that the animation object itself survived, and the number that
    // it was not switched to 0x7000.
    EXPECT_EQ(sprite->m_pAnimation, animation);
    EXPECT_EQ(sprite->m_pAnimation->m_animationID, 0x6000);
    EXPECT_TRUE(sprite->m_knownSpellsMage[0].IsEmpty());
    EXPECT_TRUE(sprite->m_memorizedSpellsMage[0].IsEmpty());
    EXPECT_EQ(sprite->m_memorizedSpellsLevelMage[0].m_nMemorizableSpells, 0);
    EXPECT_TRUE(sprite->m_equipedEffectList.IsEmpty());
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 33);
    EXPECT_EQ(sprite->GetAIType().m_ea, 200);
    EXPECT_EQ(sprite->m_nHitPoints, 33);

    LogCapture log;
    // 100 bytes are too few for a creature. The load must refuse them and leave the 33 hit points
    // from the load before.
    EXPECT_FALSE(sprite->LoadFromCreatureData(image.data(), 100));
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 33);
}

TEST_F(CGameSpriteConstructionTest, MemorizationSlotsStayWithinTheLevels)
{
    CGameSprite sprite;
    // The arguments are the level, counted from 0, and the number of slots. A call also sets the
    // count after effects and the spell type: 0 for priest, 1 for mage, 2 for innate. Mage level 8
    // is accepted and 9 is not; innate spells have a single record.
    sprite.SetMemorizationSlotsPriest(3, 4);
    sprite.SetMemorizationSlotsMage(8, 2);
    sprite.SetMemorizationSlotsInnate(0, 9);
    sprite.SetMemorizationSlotsMage(9, 2); // no such level: nothing
    EXPECT_EQ(sprite.m_memorizedSpellsLevelPriest[3].m_nMemorizableSpells, 4);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelPriest[3].m_nMemorizableSpellsAfterEffects, 4);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelPriest[3].m_spellType, 0);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelMage[8].m_nMemorizableSpells, 2);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelMage[8].m_spellType, 1);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_nMemorizableSpells, 9);
    EXPECT_EQ(sprite.m_memorizedSpellsLevelInnate.m_spellType, 2);
}

namespace {

// The number of abilities matters to weapon selection below, since an ability index must be less
// than it. The abilities keep their default values.
datakit::ItemFileData WeaponItem(int abilities)
{
    datakit::ItemFileData item;
    item.abilities.resize(size_t(abilities));
    return item;
}

// An empty slot gives an empty string, so the tests can compare names without checking for null
// first.
std::string SlotName(const CGameSprite& sprite, int slot)
{
    return sprite.m_items[slot] != nullptr ? sprite.m_items[slot]->GetResRef().GetResRefStr().GetString() : "";
}

} // namespace

TEST_F(CGameSpriteConstructionTest, EquipmentTakesTheFileSlotsAndTheDefaultWeapon)
{
    Item("SWORD1", WeaponItem(1));
    Item("BOW1", WeaponItem(2));
    for (const char* name : {"HELM1", "SHIELD1", "ARROW1", "CLOAK1", "POTION1", "FIST"})
        Item(name, WeaponItem(0));
    // Starts the application now that all item files are written.
    Game();
    CreatureFile file;
    file.items = {{"HELM1"}, {"SHIELD1"}, {"SWORD1"}, {"ARROW1"}, {"CLOAK1"}, {"POTION1"}, {"BOW1"}, {""}};
    // File slots 0, 2, 9, 13, 17, 18 and 11; 12 names the missing record 8,
    // 19 the record with an empty name.
    const std::pair<int, uint16_t> placed[] = {{0, 0}, {2, 1}, {9, 2}, {13, 3}, {17, 4}, {18, 5}, {11, 6}, {12, 8}, {19, 7}};
    for (const auto& [fileSlot, index] : placed)
        file.slots[size_t(fileSlot)] = index;
    // A selection counts from slot 35, so 2 means slot 37, the bow. The bow has two abilities, so
    // 1 is taken and 2 is not; the sword has one, so 1 is already too high. An empty slot such as
    // 36, a number out of range or an unknown ability falls back to slot 10 with ability 0.
    const struct {
        uint16_t selected, ability;
        int32_t slot, abilityAfter;
    } selections[] = {
        {1000, 5, 10, 0}, {0, 0, 35, 0}, {2, 1, 37, 1}, {2, 2, 10, 0}, {0, 1, 10, 0},
        {1, 0, 10, 0},    {0xFFFF, 0, 10, 0}, {7, 0, 10, 0},
    };
    for (const auto& k : selections) {
        // The last two entries of the slot table are no item indices: 38 holds the selected weapon
        // and 39 its ability.
        file.slots[38] = k.selected;
        file.slots[39] = k.ability;
        CGameSprite* sprite = Build(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_nSelectedWeaponSlot, k.slot) << k.selected << "/" << k.ability;
        EXPECT_EQ(sprite->m_nSelectedWeaponAbility, k.abilityAfter) << k.selected << "/" << k.ability;
    }
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    // Equipment slots are numbered differently from file slots: 0 goes to 6, 2 to 9, 9 to 35, 13
    // to 11, 17 to 4 and 18 to 15. FIST is in slot 10 although no record names it. The missing
    // record and the empty name leave 38 and 16 free.
    const std::pair<int, const char*> slots[] = {{6, "HELM1"}, {9, "SHIELD1"}, {35, "SWORD1"}, {11, "ARROW1"},
                                                 {4, "CLOAK1"}, {15, "POTION1"}, {37, "BOW1"}, {10, "FIST"},
                                                 {38, ""},      {16, ""}};
    for (const auto& [slot, name] : slots)
        EXPECT_EQ(SlotName(*sprite, slot), name) << slot;

    // Items without a file are dropped.
    file.items[1].name = "NOFILE";
    EXPECT_EQ(SlotName(*Build(file), 9), "");

    // Without item records only the default weapon is there, selected.
    CreatureFile bare;
    // Selection 0 asks for slot 35, which is empty here, so the default weapon in slot 10 must be
    // chosen.
    bare.slots[38] = 0;
    CGameSprite* empty = Build(bare);
    ASSERT_NE(empty, nullptr);
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
        EXPECT_EQ(empty->m_items[slot] != nullptr, slot == 10) << slot;
    EXPECT_EQ(empty->m_nSelectedWeaponSlot, 10);
}

TEST_F(CGameSpriteConstructionTest, ItemTablesFillTheFirstFreeBackpackSlots)
{
    datakit::TwoDAWriter table("*");
    table.Columns({"ITEM", "U1", "U2", "U3", "EXPIRY", "FLAGS"});
    // More rows than there is room for. The potion holds slot 15, which leaves the nineteen slots
    // 16 to 34 for GEM0 to GEM18.
    for (int row = 0; row < 21; ++row)
        table.Row(std::to_string(row), {"GEM" + std::to_string(row), "3", "0", "0", "0", "1"});
    Table("T2LOOT", table);
    for (int row = 0; row < 21; ++row)
        Item("GEM" + std::to_string(row), WeaponItem(0));
    Item("POTION1", WeaponItem(0));
    Game();
    CreatureFile file;
    // The second record names a table instead of an item. Its lower case letters must still find
    // T2LOOT.
    file.items = {{"POTION1"}, {"t2loot"}};
    file.slots[18] = 0;  // equipment slot 15
    file.slots[20] = 1;  // equipment slot 17: the table's own slot stays empty
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(SlotName(*sprite, 15), "POTION1");
    // Rows in order into 16, 17, 18 ... 34; the twenty-first finds no place.
    EXPECT_EQ(SlotName(*sprite, 16), "GEM0");
    EXPECT_EQ(SlotName(*sprite, 17), "GEM1");
    EXPECT_EQ(SlotName(*sprite, 34), "GEM18");
    // The use count comes from the row's U1 column, so a generated item takes its values from the
    // table.
    EXPECT_EQ(sprite->m_items[17]->m_useCount1, 3);
    for (int slot = 15; slot <= 34; ++slot)
        EXPECT_NE(sprite->m_items[slot], nullptr) << slot;
}

TEST_F(CGameSpriteConstructionTest, TheFirstRecordBecomesTheHeldItem)
{
    Item("GEM1", WeaponItem(0));
    Item("GEM2", WeaponItem(0));
    Game();
    ASSERT_NE(m_app->m_pScreenInventory, nullptr);
    CreatureFile file;
    // With this flag the first item record also becomes the item held on the inventory screen. It
    // is still placed in its own slot.
    file.flags = 0x10000;
    file.items = {{"GEM1"}};
    file.slots[18] = 0;
    ASSERT_NE(Build(file), nullptr);
    ASSERT_NE(m_app->m_pScreenInventory->m_pTempItem, nullptr);
    EXPECT_TRUE(m_app->m_pScreenInventory->m_pTempItem->GetResRef() == "GEM1");
    // A second file replaces it (the first one is deleted with it).
    file.items = {{"GEM2"}};
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(m_app->m_pScreenInventory->m_pTempItem->GetResRef() == "GEM2");
    // The creature keeps no pointer to the held item once the screen has it, while slot 15 still
    // carries GEM2.
    EXPECT_EQ(sprite->m_pHeldItem, nullptr);
    EXPECT_EQ(SlotName(*sprite, 15), "GEM2");
}
