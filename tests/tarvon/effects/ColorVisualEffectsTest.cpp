// Colour, glow, translucency and visual effects: what they write into the
// statistics being built and the creature's animation, the companions they
// leave, and the projectiles, visuals and messages they make.

#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectileSpellHit.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tests/tarvon/effects/LookEffectsFixture.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tarvon/projectiles/CProjectileFile.h"

namespace {

// Exercises creature effects by offering them, running passes and reading back what changed.
// Effect builds one from an opcode, param1, param2 and a fourth argument, Offer puts it to a
// creature, and Pass applies what the creature holds. Results are then read from the derived
// statistics, the effect and companion lists, the objects Made finds by type and the messages
// Posted finds by type. Both can still show the outcome of an earlier step, so cases that loop or
// continue call DropPosted, and update made objects away, before they count again.
class ColorVisualEffectsTest : public LookEffectsTest {};

// Reads the list from head to tail, so comparing the result with a vector checks the order of the
// entries as well as their values.
std::vector<uint8_t> Locations(const CColorEffects& list)
{
    std::vector<uint8_t> found;
    for (POSITION p = list.GetHeadPosition(); p;)
        found.push_back(list.GetNext(p)->m_location);
    return found;
}

// Builds the 28 location bytes that a param2 of 255 stands for: the layer in the high four bits,
// the range in the low four. Layer 2, range 3 gives 2 * 16 + 3 = 0x23. Layers go on the outside,
// so the order is 0x00 to 0x06, then 0x10 to 0x16, up to 0x36.
std::vector<uint8_t> AllLocations()
{
    std::vector<uint8_t> all;
    for (int layer = 0; layer < 4; ++layer)
        for (int range = 0; range < 7; ++range)
            all.push_back(uint8_t(layer * 16 + range));
    return all;
}

TEST_F(ColorVisualEffectsTest, ColourRangesCoverTheirLocationsInOrder)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(7, 0x2A, 255, 0));
    // The colour is cut to its low byte, so 0x133 is expected as 0x33 at the single location 5.
    Offer(*creature, Effect(7, 0x133, 5, 0));
    CGameEffect* offHand = Effect(7, 9, 0x13, 0);
    // Slot 9 moves the location from layer 1 to layer 2: 0x13 is listed as 0x23. The slot has to
    // be set before Offer and Pass for the move to show.
    offHand->m_slotNum = 9;
    Offer(*creature, offHand);
    Pass(*creature);
    const CColorRanges& ranges = creature->m_derivedStats.m_colorRanges;
    // 28 entries from the first effect and one from each of the other two. The count is asserted
    // because the loop below uses the position as an index into expected.
    ASSERT_EQ(ranges.GetCount(), 30);
    std::vector<uint8_t> expected = AllLocations();
    expected.push_back(5);
    expected.push_back(0x23);
    int i = 0;
    for (POSITION p = ranges.GetHeadPosition(); p; ++i) {
        const CColorRange* range = ranges.GetNext(p);
        EXPECT_EQ(range->m_location, expected[size_t(i)]) << i;
        // Entries 0 to 27 belong to the first effect, 28 to the second and 29 to the slot 9 one,
        // in the order they were offered.
        EXPECT_EQ(range->m_color, i < 28 ? 0x2A : i == 28 ? 0x33 : 9) << i;
    }
    // The colours hold while the effects last, and the pass undoes them first.
    EXPECT_EQ(creature->m_bColorRangesChanged, 1);
}

// Runs each row on a creature of its own, so the list holds entries from one effect. Locations are
// compared in full; kind, colour and period are read from the head entry alone.
TEST_F(ColorVisualEffectsTest, GlowsTintsAndLightsByLocationSlotAndPeriod)
{
    struct Row {
        int32_t opcode;
        int32_t param1;
        int32_t param2;
        int32_t slot;
        std::vector<uint8_t> locations;
        uint8_t kind;
        // Expected as param1 shifted right by eight bits with its sign kept: 0x33221100 becomes
        // 0x332211, while 0x80402000 is negative as a signed value and becomes 0xFF804020.
        uint32_t color;
        // For opcode 9 this is the high word of param2, so 10 << 16 gives 10. A high word of zero
        // gives 1, as the last row shows, and the rows of the other opcodes expect 1 as well.
        uint32_t period;
        // What the effect itself holds after the pass. Opcodes 51 and 52 write the slot 9 location
        // back, turning 0x13 into 0x23; opcode 8 lists 0x23 but keeps 0x13 in the effect.
        int32_t param2After;
    };
    const Row rows[] = {
        {8, 0x33221100, 0x13, 9, {0x23}, 1, 0x332211, 1, 0x13},
        {8, 0x33221100, 0x13, 8, {0x13}, 1, 0x332211, 1, 0x13},
        {51, 0x33221100, 0x13, 9, {0x23}, 0, 0x332211, 1, 0x23},
        {52, 0x33221100, 0x13, 9, {0x23}, 2, 0x332211, 1, 0x23},
        {8, int32_t(0x80402000), 255, -1, AllLocations(), 1, 0xFF804020, 1, 255},
        {9, 0x33221100, 255 | 10 << 16, -1, AllLocations(), 1, 0x332211, 10, 255 | 10 << 16},
        {9, 0x33221100, 0x105 | 10 << 16, -1, {5}, 1, 0x332211, 10, 0x105 | 10 << 16},
        {9, 0x33221100, 3, -1, {3}, 1, 0x332211, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode << " param2 " << row.param2);
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        CGameEffect* effect = Effect(row.opcode, row.param1, row.param2, 0);
        effect->m_slotNum = row.slot;
        Offer(*creature, effect);
        Pass(*creature);
        const CColorEffects& list = creature->m_derivedStats.m_colorEffects;
        EXPECT_EQ(Locations(list), row.locations);
        ASSERT_FALSE(list.IsEmpty());
        EXPECT_EQ(list.GetHead()->m_kind, row.kind);
        EXPECT_EQ(list.GetHead()->m_color, row.color);
        EXPECT_EQ(list.GetHead()->m_parameter, row.period);
        EXPECT_EQ(effect->m_dWFlags, row.param2After);
        EXPECT_EQ(creature->m_bColorsChanged, 1);
    }
}

// A tint that ends leaves the plain colours: the next pass clears the
// animation's colour effects, says so to the other machines, and nothing
// sets the flag again.
TEST_F(ColorVisualEffectsTest, EndedColourEffectIsUndoneAtTheNextPass)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(51, 0x80808000, 255, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_colorEffects.GetCount(), 28);
    DropPosted();
    EXPECT_EQ(creature->m_bColorsChanged, 1);
    // Removing the effect does not clean the statistics by itself here; the pass that follows
    // empties the colour list and drops the changed flag.
    creature->m_timedEffectList.RemoveAllOfType(creature, 51, nullptr);
    Pass(*creature);
    EXPECT_TRUE(creature->m_derivedStats.m_colorEffects.IsEmpty());
    EXPECT_EQ(creature->m_bColorsChanged, 0);
    Pass(*creature);
    EXPECT_EQ(creature->m_bColorsChanged, 0);
}

// A body without colour ranges takes a tint on its cells while the tint
// lasts; the pass after it ends gives the cells their plain colour back.
TEST_F(ColorVisualEffectsTest, TintOnABodyWithoutColourRangesLastsAsLongAsItsEffect)
{
    // Names the ini file and is also the creature's animation number. The two must agree, or the
    // creature would not get the body described below.
    static constexpr uint16_t kPlainMonster = 0x7F0A;
    Game();
    // A false_color of 0 gives the body without colour ranges that the case needs. The file must
    // be written and the overrides scanned before Standing creates the creature, because the
    // animation is built from it.
    Override(datakit::AnimationIniName(kPlainMonster) + ".ini",
             datakit::WriteIni({{"general", {{"move_scale", "7"}}},
                                {"monster", {{"resref", "MPLN"}, {"false_color", "0"}}}}));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CGameSprite* creature = Standing([](datakit::CreatureFile& file) { file.animation = kPlainMonster; });
    ASSERT_NE(creature, nullptr);
    auto* body = dynamic_cast<CGameAnimationTypeMonster*>(creature->m_pAnimation);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->IsFalseColor(), 0);
    // The mask leaves the top byte out of the comparison. It matters for the tint below:
    // 0x80808000 shifted down with its sign is 0xFF808080, and the part compared is 0x808080.
    EXPECT_EQ(body->m_cellG1.GetTintColor() & 0xFFFFFF, 0xFFFFFFu);
    Offer(*creature, Effect(51, int32_t(0x80808000), 255, 0));
    Pass(*creature);
    EXPECT_EQ(body->m_cellG1.GetTintColor() & 0xFFFFFF, 0x808080u);
    // A second pass with the effect still listed shows that undoing and applying again ends on the
    // tint, not on the plain colour.
    Pass(*creature);
    EXPECT_EQ(body->m_cellG1.GetTintColor() & 0xFFFFFF, 0x808080u);
    creature->m_timedEffectList.RemoveAllOfType(creature, 51, nullptr);
    Pass(*creature);
    EXPECT_EQ(body->m_cellG1.GetTintColor() & 0xFFFFFF, 0xFFFFFFu);
}

// Both effects leave the timed list in the pass that applies them, and a companion in
// m_persistantEffects carries the colour on. Head and tail follow the order of the offers, which
// is how the two companions are told apart.
TEST_F(ColorVisualEffectsTest, PulsesHandTheirColourToACompanionAndEnd)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(50, 0x30201000, 0, 0));
    Offer(*creature, Effect(61, 0x30201000, 6 << 16, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    ASSERT_EQ(creature->m_persistantEffects.GetCount(), 2);
    auto* pulse = dynamic_cast<CPersistantEffectColorEffect*>(creature->m_persistantEffects.GetHead());
    auto* fading = dynamic_cast<CPersistantEffectColorEffect*>(creature->m_persistantEffects.GetTail());
    ASSERT_NE(pulse, nullptr);
    ASSERT_NE(fading, nullptr);
    // Opcode 50 was given a zero high word in param2 and gets a period of 1; opcode 61 was given 6
    // << 16 and gets 6.
    EXPECT_EQ(pulse->m_period, 1);
    EXPECT_EQ(pulse->m_colorKind, 1);
    EXPECT_EQ(pulse->m_bClearWhenFinished, 1u);
    // The colour 0x302010 is stored lowest byte first, so index 0 holds 0x10 and index 2 holds
    // 0x30.
    EXPECT_EQ(pulse->m_target[0], 0x10);
    EXPECT_EQ(pulse->m_target[2], 0x30);
    // The two start from opposite ends: the pulse has its current colour at zero with the target
    // still to reach, while the fading one already holds the full colour, 0x20 at index 1.
    EXPECT_EQ(pulse->m_current[2], 0);
    EXPECT_EQ(fading->m_period, 6);
    EXPECT_EQ(fading->m_colorKind, 3);
    EXPECT_EQ(fading->m_current[1], 0x20);
}

TEST_F(ColorVisualEffectsTest, TranslucencyPermanentTimedAndFading)
{
    CGameSprite* permanent = Make();
    CGameSprite* timed = Make();
    ASSERT_NE(permanent, nullptr);
    ASSERT_NE(timed, nullptr);
    // The fourth argument separates the two: with 1 the value goes into the base statistics and
    // the effect is used up, with 0 it stays listed and shows in the derived statistics, leaving
    // the base at 0.
    Offer(*permanent, Effect(66, 128, 0, 1));
    Offer(*timed, Effect(66, 128, 0, 0));
    Pass(*permanent);
    Pass(*timed);
    EXPECT_EQ(permanent->m_baseStats.m_translucency, 128);
    EXPECT_EQ(permanent->m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(timed->m_baseStats.m_translucency, 0);
    Pass(*timed);
    EXPECT_EQ(timed->m_derivedStats.GetStat(60), 128);
    EXPECT_EQ(timed->m_timedEffectList.GetCount(), 1);

    // Fades rise or fall by param1 a tick and stop at the bound.
    struct Row {
        uint8_t start;
        int32_t step;
        int32_t direction;
        uint8_t end;
    };
    // Direction 2 rises and 1 falls. Both rows overshoot on purpose: 250 + 10 is 260 and must stop
    // at 255, 5 - 10 is -5 and must stop at 0. In a plain byte these would wrap to 4 and 251.
    for (const Row& row : {Row{250, 10, 2, 255}, Row{5, 10, 1, 0}}) {
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        // The fade takes its starting value from the creature, so this has to be set before the
        // pass that makes the companion.
        creature->m_baseStats.m_translucency = row.start;
        Offer(*creature, Effect(66, row.step, row.direction, 0));
        Pass(*creature);
        ASSERT_EQ(creature->m_persistantEffects.GetCount(), 1);
        auto* fade = dynamic_cast<CPersistantEffectFadeEffect*>(creature->m_persistantEffects.GetHead());
        ASSERT_NE(fade, nullptr);
        // The pass only sets the fade up, with its value still at the start. The explicit Update
        // makes the first step, and as that step reaches the bound it also marks the fade
        // finished.
        EXPECT_EQ(fade->m_value, row.start);
        EXPECT_EQ(fade->m_stepPerTick, row.step);
        fade->Update(creature, 1);
        EXPECT_EQ(fade->m_value, row.end);
        EXPECT_EQ(fade->m_bFinished, 1u);
    }
}

TEST_F(ColorVisualEffectsTest, SpellHitsByNumber)
{
    struct Row {
        int32_t param2;
        const char* animation;
        const char* palette;
        const char* sound;
        // The projectile type, one less than the id in the message: type 128 is sent as 129. Rows
        // 3, 0 and 42 share 118 although their animations and palettes differ.
        uint16_t type;
    };
    const Row rows[] = {
        {13, "SHEARTH", "SHEARTH3", "", 128}, {3, "", "", "", 118},        {37, "SHAIR", "SHAIR7", "", 147},
        {39, "SPFDEATH", "", "EFF_P17", 207}, {0, "SHAIR", "", "", 118},   {30, "SHWATER", "SHWATER7", "", 141},
        {42, "SHWATER", "SHWATER:", "", 118},
    };
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "param2 " << row.param2);
        CGameEffect* effect = Effect(141, 0, row.param2, 0);
        Offer(*creature, effect);
        Pass(*creature);
        const std::vector<CProjectileSpellHit*> hits = Made<CProjectileSpellHit>();
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_TRUE(hits[0]->m_animation == row.animation) << hits[0]->m_animation.GetResRefStr().GetString();
        EXPECT_TRUE(hits[0]->m_paletteName == row.palette) << hits[0]->m_paletteName.GetResRefStr().GetString();
        EXPECT_TRUE(hits[0]->m_travelSound == row.sound);
        // The hit sits one pixel below the creature's own point, so its y is the creature's plus
        // 1.
        EXPECT_EQ(hits[0]->m_position, CPoint(creature->m_position.x, creature->m_position.y + 1));
        const auto fired = Posted<CMessageFireProjectile>();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0]->m_projectileId, row.type + 1);
        EXPECT_EQ(fired[0]->m_projectileTargetId, creature->m_id);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
        // Updating the hit takes it out of what Made finds, and DropPosted does the same for its
        // message. Without both, the next row would count two and fail its size checks.
        hits[0]->AIUpdate();
        DropPosted();
    }
}

TEST_F(ColorVisualEffectsTest, SpellHitCloudsStrikesAndNamedVisuals)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    // Outside a session the 32 is a mushroom of gradient 67 two pixels up;
    // clouds and strikes are made here only.
    Offer(*creature, Effect(141, 0, 32, 0));
    Offer(*creature, Effect(141, 0, 34, 0));
    Offer(*creature, Effect(141, 0, 36, 0));
    Pass(*creature);
    const auto clouds = Made<CProjectileMushroom>();
    ASSERT_EQ(clouds.size(), 2u);
    // The sum, 136, is the same whichever cloud comes first, so the gradients are checked without
    // relying on the order of Made.
    EXPECT_EQ(clouds[0]->m_gradient + clouds[1]->m_gradient, 67 + 69);
    EXPECT_EQ(clouds[0]->m_position, CPoint(200, 198));
    const auto strikes = Made<CProjectileSkyStrike>();
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_TRUE(strikes[0]->m_animation == "HLYMITE");
    EXPECT_EQ(strikes[0]->m_bright, 1);
    EXPECT_EQ(strikes[0]->m_life, 30);
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    EXPECT_TRUE(Posted<CMessageStartVEF>().empty());
    // The casts give the list one element type, which a braced range needs. One update each is
    // enough to remove them, as the empty result below confirms for the clouds.
    for (CProjectile* made : {static_cast<CProjectile*>(clouds[0]), static_cast<CProjectile*>(clouds[1]),
                              static_cast<CProjectile*>(strikes[0])})
        made->AIUpdate();
    EXPECT_TRUE(Made<CProjectileMushroom>().empty());

    // 38 starts its visual at the target point of a non-zero param1.
    Visual("SPDIMNDR");
    // The target differs from the creature's own (200, 200), so the position below shows which of
    // the two points was used.
    CGameEffect* named = Effect(141, 1, 38, 0);
    named->m_target = CPoint(240, 180);
    Offer(*creature, named);
    Pass(*creature);
    const auto started = Made<CVisualEffect>();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->m_position, CPoint(240, 180));
    EXPECT_EQ(started[0]->m_height, 0);

    // Outside an area the effect waits.
    CGameSprite* away = Make();
    ASSERT_NE(away, nullptr);
    for (int32_t opcode : {140, 141, 215, 327, 336})
        Offer(*away, Effect(opcode, 1, 0, 0, {.res = "SPWARD"}));
    Pass(*away);
    Pass(*away);
    EXPECT_EQ(away->m_timedEffectList.GetCount(), 5);
}

TEST_F(ColorVisualEffectsTest, CastingGlowAndNumberedHitsFireTheirProjectiles)
{
    struct Row {
        int32_t opcode;
        int32_t param1;
        int32_t param2;
        uint16_t id;
        CPoint at;
    };
    const Row rows[] = {
        {140, 0, 12, 114, CPoint(200, 200)},
        {140, 77, 20, 78, CPoint(200, 200)},
        {327, 0, 0x3005, 0x1006, CPoint(200, 201)},
    };
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode << " param2 " << row.param2);
        Offer(*creature, Effect(row.opcode, row.param1, row.param2, 0));
        Pass(*creature);
        const auto fired = Posted<CMessageFireProjectile>();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0]->m_projectileId, row.id);
        EXPECT_EQ(fired[0]->m_targetPoint, row.at);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
        DropPosted();
    }
}

// The glow a casting shows is a projectile of the glow's file that lives
// as long as the effect had left, and keeps pace with a slowed or hasted
// caster.
TEST_F(ColorVisualEffectsTest, CastingGlowLivesTheEffectsTimeAtTheCastersPace)
{
    Visual("GLOWCEL");
    datakit::ProjectileFileData glow;
    glow.kind = 2;
    glow.cell = "GLOWCEL";
    glow.extendedFlags = ProjectileFile::kExtArriveAtOnce;
    Override("GLOWPRO.pro", datakit::WriteProjectileFile(glow));
    // Entry 113 ties the glow file to the projectile that a param2 of 12 picks; the message id for
    // it is 114, one more. The list is loaded again after the override scan so that it reads this
    // version.
    Override("PROJECTL.ids", datakit::IdsWriter().Entry(0, "NONE").Entry(113, "GLOWPRO").Build());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Game().m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    Game().GetWorldTimer()->m_active = 1;

    const struct {
        const char* name;
        int32_t pace;  // the opcode that slows or hastes, 0 none
        // The expected update mask: 1 normally, 3 when slowed, 0 when hasted. The duration is 60
        // in all three cases, so the caster's pace shows in the mask and not in the length of
        // life.
        uint8_t mask;
    } cases[] = {{"at its own pace", 0, 1}, {"slowed", 40, 3}, {"hasted", 16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* caster = Standing();
        ASSERT_NE(caster, nullptr);
        SetTime(3000);
        if (c.pace != 0)
            Offer(*caster, Effect(c.pace, 0, 0, 1));
        // Four seconds from the pass that applies it.
        CGameEffect* casting = Effect(140, 0, 12, 0, {.duration = 4});
        Offer(*caster, casting);
        Pass(*caster);
        // Glows from earlier cases still had 50 ticks left and may be found too. The search
        // therefore matches type and area and keeps the last one that fits.
        CProjectile* fired = nullptr;
        for (CProjectile* projectile : Made<CProjectile>())
            if (projectile->GetProjectileType() == 113 && projectile->m_area == caster->m_area)
                fired = projectile;
        ASSERT_NE(fired, nullptr);
        // Four seconds at 15 ticks a second.
        EXPECT_EQ(fired->m_duration, 60);
        EXPECT_EQ(fired->m_updateMask, c.mask);
        // Its own steps spend that life one tick at a time.
        for (int step = 0; step < 10; ++step)
            fired->AIUpdate();
        EXPECT_EQ(fired->m_duration, 50);
        DropPosted();
    }
}

TEST_F(ColorVisualEffectsTest, VisualEffectModesAndTheDeadBody)
{
    Visual("SPHEAL");
    Visual("SPGLOW");
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    // Counted before the offers, so the check below measures what the pass adds: one free-standing
    // visual from mode 0. Mode 1 goes to the creature's own visual and mode 7 makes none.
    const size_t before = Made<CVisualEffect>().size();
    Offer(*creature, Effect(215, 0, 0, 0, {.res = "SPHEAL"}));
    CGameEffect* attached = Effect(215, 0, 1, 0, {.res = "SPGLOW"});
    Offer(*creature, attached);
    Offer(*creature, Effect(215, 0, 7, 0, {.res = "SPNONE"}));
    Pass(*creature);
    // Free-standing visuals, the creature's own attached one aside.
    auto freeStanding = [&] {
        std::vector<CVisualEffect*> found;
        for (CVisualEffect* visual : Made<CVisualEffect>())
            if (visual != creature->GetVisualEffect())
                found.push_back(visual);
        return found;
    };
    const auto started = freeStanding();
    ASSERT_EQ(started.size(), before + 1);
    // Looks through all of them because the order is not relied on. The height of 32 sets this
    // visual apart from the one of opcode 141, which starts at 0.
    bool found = false;
    for (const CVisualEffect* visual : started)
        found = found || (visual->m_height == 32 && visual->m_position == creature->m_position);
    EXPECT_TRUE(found);
    // The attached one and the unknown mode stay.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 2);
    Pass(*creature);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 2);
    EXPECT_EQ(attached->m_done, 0);
    // Attached once however many passes it is applied in.
    ASSERT_NE(creature->GetVisualEffect(), nullptr);
    EXPECT_EQ(creature->GetVisualEffect()->GetCells().GetCount(), 1);

    const size_t shown = freeStanding().size();
    creature->m_baseStats.m_generalState |= 0x800;
    creature->m_derivedStats.m_stateFlags |= 0x800;
    creature->m_nDeathCountdown = 1;
    CGameEffect* late = Effect(215, 0, 0, 0, {.res = "SPHEAL"});
    // Put straight into the list because a dead creature would not take it through Offer.
    // ApplyEffect is then called directly, so its result and the done flag can be read: the effect
    // ends as handled, yet no visual is added.
    creature->m_timedEffectList.AddTail(late);
    creature->m_previousStats.m_stateFlags |= 0x800;
    EXPECT_EQ(late->ApplyEffect(creature), 1);
    EXPECT_EQ(late->m_done, 1);
    EXPECT_EQ(freeStanding().size(), shown);
}

TEST_F(ColorVisualEffectsTest, OneShotsEndAndShakeCarriesItsAmplitudes)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    SetTime(1000);
    // Two seconds become a duration of 30 ticks, and the amplitude 6 is sent as 6 across and -6
    // down. The six effects offered in this case all have to be gone after one pass.
    Offer(*creature, Effect(269, 6, 1, 0, {.duration = 2}));
    for (int32_t param2 : {1, 7, 11})
        Offer(*creature, Effect(170, 0, param2, 0));
    // Sparks of type 1 are thrown; type 2 makes none.
    Offer(*creature, Effect(41, 3, 1, 0));
    Offer(*creature, Effect(41, 3, 2, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(Made<CSparkleCluster>().size(), 1u);
    const auto shakes = Posted<CMessageScreenShake>();
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_EQ(shakes[0]->m_duration, 30);
    EXPECT_EQ(shakes[0]->m_x, 6);
    EXPECT_EQ(shakes[0]->m_y, -6);
    EXPECT_EQ(shakes[0]->m_force, 1);
}

TEST_F(ColorVisualEffectsTest, PortraitIconsTheirRemovalAndTheMarkers)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    // Icon 79 is accepted and stays in the list, but is not reported as a portrait icon; 5 and 6
    // are the ordinary cases beside it.
    Offer(*creature, Effect(142, 0, 79, 0));
    Offer(*creature, Effect(142, 0, 5, 0));
    Offer(*creature, Effect(142, 0, 6, 0));
    Pass(*creature);
    EXPECT_FALSE(creature->HasPortraitIcon(79));
    EXPECT_TRUE(creature->HasPortraitIcon(5));
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 3);
    // Removal goes by param2. Afterwards the effect for icon 5 and the remover itself are both
    // gone, which leaves two of the four: icons 79 and 6.
    Offer(*creature, Effect(240, 0, 5, 0));
    Pass(*creature);
    Pass(*creature);
    EXPECT_FALSE(creature->HasPortraitIcon(5));
    EXPECT_TRUE(creature->HasPortraitIcon(6));
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 2);

    // Each marker refuses later effects of its value only.
    Offer(*creature, Effect(169, 0, 9, 0));
    Offer(*creature, Effect(267, 4444, 0, 0));
    Offer(*creature, Effect(296, 0, 0, 0, {.res = "SPBAD"}));
    Pass(*creature);
    // Taken after the markers are applied. The checks below run straight after Offer with no pass
    // between, so they show refusal at the door; a pass would also use up the 139 and spoil the
    // count.
    const int before = int(creature->m_timedEffectList.GetCount());
    Offer(*creature, Effect(142, 0, 9, 0));
    Offer(*creature, Effect(139, 4444, 0, 0));
    Offer(*creature, Effect(215, 0, 1, 0, {.res = "SPBAD"}));
    EXPECT_EQ(int(creature->m_timedEffectList.GetCount()), before);
    // The same three opcodes with a value next to the marked one. Each must get in, which shows
    // that the markers match the value and not just the opcode.
    Offer(*creature, Effect(142, 0, 10, 0));
    Offer(*creature, Effect(139, 4445, 0, 0));
    Offer(*creature, Effect(215, 0, 1, 0, {.res = "SPGOOD"}));
    EXPECT_EQ(int(creature->m_timedEffectList.GetCount()), before + 3);
}

TEST_F(ColorVisualEffectsTest, DisplayStringNotOverACopyNorTheDead)
{
    Game().GetOptions()->m_nEffectTextLevel = 0x8;
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(139, 1234, 0, 0));
    Pass(*creature);
    auto shown = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_textRef, 1234u);
    EXPECT_EQ(shown[0]->m_textColor, 0xBED7D7);
    DropPosted();
    // For a copy the effect is used up silently, so the list ends empty. The dead creature further
    // down is the other case: no message either, but the effect stays listed.
    creature->m_bIsCopy = 1;
    Offer(*creature, Effect(139, 1234, 0, 0));
    Pass(*creature);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    creature->m_bIsCopy = 0;
    // A dead creature takes no effects: this one was listed before.
    creature->m_timedEffectList.AddTail(Effect(139, 1234, 0, 0));
    creature->m_derivedStats.m_stateFlags |= 0x800;
    creature->m_baseStats.m_generalState |= 0x800;
    Pass(*creature);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
}

// The source keeps spell state 255 and a chain of delayed copies; each copy
// shows one of the 12 strings from 24916 and schedules the next until the
// source has ended.
TEST_F(ColorVisualEffectsTest, FloatingTextChainRunsWhileItsSourceLasts)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    SetTime(1000);
    CGameEffect* source = Effect(330, 0, 1, 0, {.duration = 600});
    Offer(*creature, source);
    Pass(*creature);
    EXPECT_TRUE(creature->m_derivedStats.HasSpellState(255));
    CGameEffect* copy = nullptr;
    // The copy has the same opcode as its source, so it is found as the 330 that is not the source
    // pointer. Its param2 is 2 where the source has 1.
    for (POSITION p = creature->m_timedEffectList.GetHeadPosition(); p;) {
        CGameEffect* effect = creature->m_timedEffectList.GetNext(p);
        if (effect != source && effect->m_effectId == 330)
            copy = effect;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_dWFlags, 2);
    EXPECT_EQ(copy->m_special, 12u);
    EXPECT_EQ(copy->m_param3, 24916);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());

    // The copy waits 20 to 59 seconds, shows one string and schedules the
    // next, which waits as long again.
    int shownAt = -1;
    // Steps one second, 15 ticks, at a time and stops at the first message. The limit of 62 leaves
    // a little room above the longest wait of 59; if nothing shows, shownAt stays -1 and the
    // checks below fail.
    for (int second = 1; second <= 62 && shownAt == -1; ++second) {
        SetTime(1000 + uint32_t(second) * 15);
        Pass(*creature);
        const auto shown = Posted<CMessageDisplayTextRef>();
        if (shown.empty())
            continue;
        shownAt = second;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_GE(shown[0]->m_textRef, 24916u);
        // The strings run from 24916 to 24916 + 12 - 1 = 24927, so the upper bound is exclusive.
        EXPECT_LT(shown[0]->m_textRef, 24928u);
        EXPECT_EQ(shown[0]->m_textColor, 0xD7C8A0);
    }
    EXPECT_GE(shownAt, 20);
    EXPECT_NE(shownAt, -1);
    EXPECT_NE(Listed(*creature, 330), nullptr);
    DropPosted();
    // One second later is well inside the shortest wait of 20, so the copy just scheduled must
    // still be silent.
    SetTime(1000 + uint32_t(shownAt + 1) * 15);
    Pass(*creature);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());

    // The source gone, the next copy ends without a word.
    DropPosted();
    creature->m_timedEffectList.RemoveAllOfType(creature, 330, nullptr, 1);
    // Runs past two of the longest waits, 2 * 59 = 118 seconds, so a chain that went on would have
    // spoken again. The source's own 600 seconds are not reached here, so it is the removal that
    // ends the chain.
    for (int second = shownAt + 2; second <= shownAt + 130; ++second) {
        SetTime(1000 + uint32_t(second) * 15);
        Pass(*creature);
    }
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(Listed(*creature, 330), nullptr);
}

TEST_F(ColorVisualEffectsTest, SevenWardsEyesCountDownAndRepeatsEnd)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    // Each eye carries the spell state it holds in param1, here 70, 71 and 72. The run starts at
    // 3, one for each eye.
    CGameEffect* eye = Effect(335, 70, 0, 0);
    Offer(*creature, eye);
    Offer(*creature, Effect(335, 71, 0, 0));
    Offer(*creature, Effect(335, 72, 0, 0));
    CGameEffect* run = Effect(336, 3, 0, 0, {.res = "SPWARDXX"});
    Offer(*creature, run);
    Pass(*creature);
    EXPECT_TRUE(creature->m_derivedStats.HasSpellState(71));
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 4);
    // One eye ending lowers the run by one at once; the others follow.
    EXPECT_TRUE(creature->m_timedEffectList.RemoveOneOfType(creature, 335, nullptr));
    EXPECT_EQ(run->m_effectAmount, 2);
    // The removal flags the statistics as changed by itself, before any further pass.
    EXPECT_EQ(creature->m_bStatsChanged, 1);
    Pass(*creature);
    EXPECT_NE(Listed(*creature, 336), nullptr);
    // A second eye of a state already held ends at once, and counts as an
    // eye gone.
    Offer(*creature, Effect(335, 71, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 3);
    EXPECT_EQ(run->m_effectAmount, 1);
    creature->m_timedEffectList.RemoveAllOfType(creature, 335, nullptr);
    // The two eyes left each take one off, so the count goes from 1 to -1 and does not stop at
    // zero. The run is still there to be read at this point; the next pass is what removes it.
    EXPECT_EQ(run->m_effectAmount, -1);
    Pass(*creature);
    EXPECT_EQ(Listed(*creature, 336), nullptr);
}

TEST_F(ColorVisualEffectsTest, SequenceDitherAndTheNoOpStay)
{
    CGameSprite* creature = Standing();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(138, 0, 0x106, 0));
    Offer(*creature, Effect(114, 0, 0, 0));
    Offer(*creature, Effect(121, 0, 0, 0));
    Pass(*creature);
    // The sequence is the low byte of param2, so 0x106 gives 6. Two of the three effects are still
    // listed after the pass.
    EXPECT_EQ(creature->m_nSequence, 6);
    EXPECT_EQ(creature->m_derivedStats.GetStat(61), 1);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 2);
}

} // namespace
