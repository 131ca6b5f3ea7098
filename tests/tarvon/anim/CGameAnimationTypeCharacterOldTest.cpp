// The older paper-doll character: built-in bodies, its INI section, facings
// from extend files or mirrored under "Sprite Mirror", sequences, dressing
// with the attack styles, layer names, palettes and sounds, over INIs,
// marked cells and rule tables written by the data kit and read through
// the real resource manager.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

namespace {

using OldCharacter = std::unique_ptr<CGameAnimationTypeCharacterOld>;

// In the order of the layer's slots: the tests index it with the slot number, so a change to the
// slot order has to be made here too.
const char* const kOldCharSuffixes[] = {"G1", "W2", "CA", "A1", "A3", "A5"};

// Gives all the values one row, for tests that don't care which range takes which colour.
CEquipColors OldCharColors(uint16_t row)
{
    CEquipColors colors;
    for (uint16_t& value : colors.m_values)
        value = row;
    return colors;
}

} // namespace

class CGameAnimationTypeCharacterOldTest : public MonsterAnimationTest {
protected:
    // The engine mode is a global that outlives the fixture. Resetting it here, and not only at
    // the end of the test that sets it, keeps a test that stops early from changing the speeds in
    // the next one.
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        MonsterAnimationTest::TearDown();
    }
    // prefix + each suffix, and its extend ("E") and mirrored ("X") files:
    // 8 groups of 8 facing pairs, three frames each.
    void Files(const std::string& prefix, std::initializer_list<const char*> suffixes)
    {
        // Three cells for each suffix, each with its own tag: the base file, the extend file and
        // the mirrored one.
        for (const char* suffix : suffixes)
            for (const char* end : {"", "E", "X"})
                Cell(prefix + suffix + end, ++m_tag, {64, 3});
    }
    // The body of 0x5400 (UTAM, height WPM), its shadow and a weapon "SW",
    // shield "SH" and helmet "HM".
    void UtamFiles()
    {
        // The sets differ on purpose. The body has no SA file, the weapon and shield have no CA
        // files, and "WPM" + "SA" is the name a weapon with an empty code leads to. Tests below
        // depend on which names exist and which do not.
        Files("UTAM1", {"G1", "W2", "CA", "A1", "A3", "A5"});
        Files("CSHD", {"G1", "W2", "CA", "A1", "A3", "A5", "SA"});
        Files("WPMSW", {"G1", "W2", "A1", "A2", "A3", "A4", "A5", "A6", "SA"});
        Files("WPMSH", {"G1", "W2", "A1", "A2", "A3", "A4", "A5", "A6"});
        Files("WPMHM", {"G1", "W2", "CA", "A1", "A3", "A5"});
        Files("WPM", {"SA"});
    }
    // The cycle is the group times 8 plus the facing's place within the group, so group 1 and
    // place 5 give 13.
    static int32_t Cycle(const CGameAnimationType& animation)
    {
        int16_t cycle = -1, frame = -1;
        animation.GetFrameAndCycle(cycle, frame);
        return cycle;
    }
    // The cell the layer would draw now. A layer that is not there has a null m_drawn, which shows
    // as "(absent)" instead of crashing the test.
    static std::string Drawn(const CCharacterOldLayer& layer)
    {
        return layer.m_drawn != nullptr ? layer.m_drawn->GetResRef() : "(absent)";
    }
    // The name bound to a slot, whether or not that slot is being drawn. An empty string means
    // that nothing is bound.
    static std::string Slot(const CCharacterOldLayer& layer, int slot, bool extend = false)
    {
        return layer.Cell(slot, extend)->GetResRef();
    }

    int m_tag = 0;
};

TEST_F(CGameAnimationTypeCharacterOldTest, BuiltInRowsAndTheFallback)
{
    Start();
    // 0x5406 repeats 0x5405's body with another death sound and a personal space of 7. In the
    // fallback rows the death sound still differs, FAL_01B for 0x5407 and FAL_02B for 0x6800, so
    // it does not come with the fallback body.
    const struct {
        uint16_t id;
        const char *resRef, *height, *shadow;
        int32_t soundFreq;
        const char *soundRef, *death;
        int32_t falseColor, equipHelmet;
        uint8_t chunks, blood, infravision, canLie, space;
    } cases[] = {
        {0x5400, "UTAM", "WPM", "CSHD", 5, "UTAM", "FAL_02B", 1, 1, 0, 47, 1, 1, 3},
        {0x5401, "UQAL", "WPL", "CSHD", 4, "UQAL", "FAL_02B", 0, 0, 0, 47, 1, 1, 3},
        {0x5402, "CMNK", "WPM", "CSHD", 5, "CMNK", "FAL_01B", 1, 0, 0, 47, 1, 1, 3},
        {0x5403, "MSKL", "WPM", "CSHD", 5, "MSKL", "FAL_01B", 1, 1, 255, 37, 0, 1, 3},
        {0x5404, "UYOT", "WPL", "SSHD", 5, "UYOT", "FAL_01B", 0, 0, 255, 47, 1, 0, 3},
        {0x5405, "MDGU", "WPL", "CSHD", 5, "MDGU", "FAL_02B", 1, 1, 255, 34, 0, 1, 3},
        {0x5406, "MDGU", "WPL", "CSHD", 5, "MDGU", "FAL_01B", 1, 1, 255, 34, 0, 1, 7},
        // No row: the fallback body, without a sound table of its own.
        {0x5407, "UYOT", "WPL", "SSHD", 5, "", "FAL_01B", 0, 0, 255, 47, 1, 0, 3},
        {0x6800, "UYOT", "WPL", "SSHD", 5, "", "FAL_02B", 0, 0, 255, 47, 1, 0, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        OldCharacter c = Make<CGameAnimationTypeCharacterOld>(k.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_resRef, CString(k.resRef));
        EXPECT_EQ(c->m_heightCode, CString(k.height));
        EXPECT_EQ(c->m_heightCodeHelmet, CString(k.height));
        EXPECT_EQ(c->m_resRefShadow, CString(k.shadow));
        EXPECT_EQ(c->GetSoundFreq(), k.soundFreq);
        EXPECT_STREQ(c->m_soundRef.GetResRefStr().GetString(), k.soundRef);
        EXPECT_STREQ(c->GetDeathSound(), k.death);
        EXPECT_EQ(c->IsFalseColor(), k.falseColor);
        EXPECT_EQ(c->m_equipHelmet, k.equipHelmet);
        EXPECT_EQ(c->GetColorChunks(), k.chunks);
        EXPECT_EQ(c->GetColorBlood(), k.blood);
        EXPECT_EQ(c->DetectedByInfravision(), k.infravision);
        EXPECT_EQ(c->CanLieDown(), k.canLie);
        EXPECT_EQ(c->GetPersonalSpace(), k.space);
        EXPECT_EQ(c->m_armorMaxCode, '1');
        // The style of a body without a weapon. It comes back as 28 when a weapon is taken off.
        EXPECT_EQ(c->m_attackStyle, 28);
        EXPECT_FALSE(c->HasWeapon() || c->HasShield() || c->HasHelmet());
    }
    // Personal space 7 gives radius 7 x 8 - 8 = 48, and 48 x 1.4 = 67.2 is cut to 67.
    EXPECT_EQ(Make<CGameAnimationTypeCharacterOld>(0x5406)->GetEllipseRect(), CRect(-67, -39, 67, 39));
}

TEST_F(CGameAnimationTypeCharacterOldTest, SpeedAndTheIniSection)
{
    // The row's label is the id in decimal, 21505 for 0x5401.
    Override("EXTSPEED.2da", datakit::TwoDAWriter().Columns({"SPEED"}).Row(std::to_string(0x5401), {"6"}).Build());
    Ini(0x5402, {{"general", {{"color_blood", "12"}}}});
    // "height" is no key of this section, so "XXX" has to vanish and leave the height code empty,
    // while "height_code_helmet" is taken.
    Ini(0x5403, {{"general", {{"color_blood", "12"}, {"move_scale", "5"}}},
                 {"character_old",
                  {{"resref", "ABCD"}, {"height", "XXX"}, {"height_code_helmet", "HHH"}, {"shadow", "XSHD"},
                   {"hide_weapons", "1"}, {"can_lie_down", "0"}}}});
    UtamFiles();
    Start();
    EXPECT_EQ(Make<CGameAnimationTypeCharacterOld>(0x5400)->GetMoveScale(), 8);
    EXPECT_EQ(Make<CGameAnimationTypeCharacterOld>(0x5401)->GetMoveScale(), 6);
    // The mode counts when a body is made: it raises the built-in speed from 8 to 9, but a speed
    // from the table stays at 6.
    g_engineIdentity.engineMode = 1;
    EXPECT_EQ(Make<CGameAnimationTypeCharacterOld>(0x5400)->GetMoveScale(), 9);
    EXPECT_EQ(Make<CGameAnimationTypeCharacterOld>(0x5401)->GetMoveScale(), 6);
    g_engineIdentity.engineMode = 0;

    // [general] alone: its values stay and the row applies as well.
    OldCharacter general = Make<CGameAnimationTypeCharacterOld>(0x5402);
    EXPECT_EQ(general->GetColorBlood(), 12);
    EXPECT_EQ(general->m_resRef, CString("CMNK"));
    EXPECT_STREQ(general->m_soundRef.GetResRefStr().GetString(), "CMNK");

    // Both sections: no default at all, the level limit defined.
    OldCharacter own = Make<CGameAnimationTypeCharacterOld>(0x5403);
    EXPECT_EQ(own->m_resRef, CString("ABCD"));
    EXPECT_EQ(own->GetMoveScale(), 5);
    EXPECT_EQ(own->GetColorChunks(), 0);
    EXPECT_EQ(own->GetSoundFreq(), 4);
    EXPECT_STREQ(own->m_soundRef.GetResRefStr().GetString(), "");
    EXPECT_EQ(own->m_heightCode, CString());
    EXPECT_EQ(own->m_heightCodeHelmet, CString("HHH"));
    EXPECT_EQ(own->m_resRefShadow, CString("XSHD"));
    EXPECT_EQ(own->CanLieDown(), 0);
    EXPECT_EQ(own->m_armorMaxCode, '1');
    // The codes and colours would do for another body; it is "hide_weapons" that keeps both layers
    // away here. The null attack words are allowed.
    own->EquipWeapon("SW", OldCharColors(1), 0, nullptr);
    own->EquipShield("SH", OldCharColors(1));
    EXPECT_FALSE(own->HasWeapon() || own->HasShield());

    // The shadow and the hidden weapons are not written: read back, the
    // body has the usual shadow.
    const std::string written = Written(*own);
    EXPECT_EQ(OwnSection(written),
              "[character_old]\narmor_max_code=1\ncan_lie_down=0\ndetected_by_infravision=1\nequip_helmet=1\n"
              "false_color=1\nheight_code=\nheight_code_helmet=HHH\nresref=ABCD\n");
    // The text goes under another id, so what is read back cannot come from 0x5403's own INI.
    // Rescan is needed because the file appears after Start.
    Override("6600.ini", written);
    Rescan();
    OldCharacter reread = Make<CGameAnimationTypeCharacterOld>(0x6600);
    EXPECT_EQ(reread->m_resRef, CString("ABCD"));
    EXPECT_EQ(reread->m_resRefShadow, CString("CSHD"));
    EXPECT_EQ(reread->m_hideWeapons, 0);
}

TEST_F(CGameAnimationTypeCharacterOldTest, OverLongNamesAreWrittenCut)
{
    // Either name alone is longer than the 2048 characters the whole text has to stay below, so
    // both have to be cut while the section's heading and first key survive.
    const std::string longName(3000, 'Q');
    Ini(0x5400, {{"general", {}}, {"character_old", {{"resref", longName}, {"height_code", longName}}}});
    Start();
    const std::string written = Written(*Make<CGameAnimationTypeCharacterOld>(0x5400));
    EXPECT_LT(written.size(), 2048u);
    EXPECT_NE(written.find("[character_old]\narmor_max_code=1\n"), std::string::npos);
}

TEST_F(CGameAnimationTypeCharacterOldTest, FacingsFromExtendFilesOrMirrored)
{
    UtamFiles();
    Start();
    using L = CCharacterOldLayer;
    SpriteMirror(true);
    {
        OldCharacter c = Make<CGameAnimationTypeCharacterOld>(0x5400, 12);
        c->EquipWeapon("SW", OldCharColors(1), 0, nullptr);
        // No extend file is bound; the shadow's mirrored files take their place.
        for (int slot = 0; slot < L::kSlots; ++slot) {
            EXPECT_EQ(Slot(c->m_body, slot, true), "");
            EXPECT_EQ(Slot(c->m_shadow, slot, true), std::string("CSHD") + kOldCharSuffixes[slot] + "X");
        }
        EXPECT_EQ(Slot(c->m_weapon, L::kG1, true), "");
        // Walking at facing 12 mirrored takes cycle (16 - 12) / 2 = 2 of the base file. The shadow
        // is not turned round this way: it has files drawn for these facings and uses 12 / 2 = 6.
        EXPECT_EQ(c->SetSequence(10), 10);
        EXPECT_EQ(Drawn(c->m_body), "UTAM1G1");
        EXPECT_EQ(Cycle(*c), 2);
        EXPECT_EQ(c->IsMirrored(), 1);
        EXPECT_EQ(Drawn(c->m_shadow), "CSHDG1X");
        EXPECT_EQ(c->m_shadow.m_drawn->m_nCurrentSequence, 6);
        EXPECT_EQ(Drawn(c->m_weapon), "WPMSWG1");
        EXPECT_EQ(c->m_weapon.m_drawn->m_nCurrentSequence, 2);
        // Outside walking the mirrored facing is one further round.
        c->SetSequence(7);
        // Integer division: 5 / 2 is 2, and group 1 adds 8, which makes 10.
        EXPECT_EQ(Cycle(*c), (17 - 12) / 2 + 8);
    }
    SpriteMirror(false);
    OldCharacter c = Make<CGameAnimationTypeCharacterOld>(0x5400, 11);
    // Walking takes odd facings from the W2 files and even ones from G1. Facing 11 is thus W2,
    // from the extend file, at cycle 11 / 2 = 5.
    EXPECT_EQ(c->SetSequence(10), 10);
    EXPECT_EQ(Drawn(c->m_body), "UTAM1W2E");
    EXPECT_EQ(Cycle(*c), 5);
    EXPECT_EQ(Drawn(c->m_shadow), "CSHDW2E");
    EXPECT_EQ(c->IsMirrored(), 0);
    c->SetDirection(11);
    // Entering the ready group from another one draws a random start frame, so the roll is fixed
    // first.
    Rolls({0});
    EXPECT_EQ(c->SetSequence(7), 7);
    // Outside walking there are only even facings, so 11 becomes 10. The cycle is then 10 / 2 = 5
    // in group 1.
    EXPECT_EQ(c->m_direction, 10);
    EXPECT_EQ(Drawn(c->m_body), "UTAM1G1E");
    EXPECT_EQ(Cycle(*c), 5 + 8);
}

TEST_F(CGameAnimationTypeCharacterOldTest, SequencesChooseFilesGroupsAndLayers)
{
    UtamFiles();
    Start();
    OldCharacter c = Make<CGameAnimationTypeCharacterOld>(0x5400, 4);
    // Three weights that add up to 100, one for each of the A1, A3 and A5 attacks.
    const uint16_t oneHanded[6] = {34, 33, 33, 0, 0, 0};
    c->EquipWeapon("SW", OldCharColors(1), 0, oneHanded);
    c->EquipShield("SH", OldCharColors(1));
    c->EquipHeadgear("HM", OldCharColors(1));

    // Getting up: body and shadow one frame before the first.
    EXPECT_EQ(c->SetSequence(1), 1);
    // 65535 is -1 in an unsigned 16-bit field. The next increment wraps it to 0, so the first
    // frame is shown and not skipped.
    EXPECT_EQ(c->m_body.m_drawn->m_nCurrentFrame, 65535);
    EXPECT_EQ(c->m_shadow.m_drawn->m_nCurrentFrame, 65535);
    EXPECT_EQ(c->m_renderWeapons, 0);
    EXPECT_EQ(c->m_renderHelmet, 0);
    c->IncrementFrame();
    EXPECT_EQ(c->m_body.m_drawn->m_nCurrentFrame, 0);
    EXPECT_EQ(c->m_shadow.m_drawn->m_nCurrentFrame, 0);

    // Casting: the roll's top bits pick the group; weapons hidden, the
    // helmet follows to its CA file.
    const struct {
        int16_t sequence;
        int roll;
        int group;
    } casts[] = {{2, 0, 1}, {2, 8192, 3}, {2, 16384, 5}, {2, 24576, 7}, {3, 0, 0}, {3, 24576, 6}};
    for (const auto& k : casts) {
        Rolls({k.roll});
        EXPECT_EQ(c->SetSequence(k.sequence), k.sequence);
        EXPECT_EQ(c->m_cycleGroup, k.group) << k.roll;
        EXPECT_EQ(Drawn(c->m_body), "UTAM1CA");
        EXPECT_EQ(Drawn(c->m_helmet), "WPMHMCA");
        EXPECT_EQ(Drawn(c->m_weapon), "WPMSWG1");
        EXPECT_EQ(c->m_renderWeapons, 0);
        EXPECT_EQ(c->m_renderHelmet, 1);
    }

    // Attack, shoot and the rest: files, group and the sequence returned.
    const struct {
        int16_t sequence, returned;
        const char *body, *weapon;
        int group;
    } rows[] = {
        {4, 4, "UTAM1G1", "WPMSWG1", 5},  {8, 8, "UTAM1A1", "WPMSWA1", 0},  {9, 9, "UTAM1G1", "WPMSWA1", 7},
        {11, 0, "UTAM1A1", "WPMSWA1", 0}, {12, 0, "UTAM1A3", "WPMSWA3", 0}, {13, 0, "UTAM1A5", "WPMSWA5", 0},
        {14, 7, "UTAM1G1", "WPMSWG1", 1}, {10, 10, "UTAM1G1", "WPMSWG1", 0}, {5, 5, "UTAM1G1", "WPMSWG1", 6},
    };
    for (const auto& k : rows) {
        Rolls({0});
        EXPECT_EQ(c->SetSequence(k.sequence), k.returned) << k.sequence;
        EXPECT_EQ(Drawn(c->m_body), k.body) << k.sequence;
        EXPECT_EQ(Drawn(c->m_weapon), k.weapon) << k.sequence;
        EXPECT_EQ(c->m_cycleGroup, k.group) << k.sequence;
    }

    // Ready from another group starts at a random frame, again in it at 0.
    Rolls({0x7FFF});
    c->SetSequence(7);
    EXPECT_EQ(c->m_body.m_drawn->m_nCurrentFrame, 2);
    EXPECT_EQ(Drawn(c->m_shield), "WPMSHG1");
    c->m_body.m_drawn->FrameSet(1);
    Rolls({0x7FFF});
    c->SetSequence(7);
    EXPECT_EQ(c->m_body.m_drawn->m_nCurrentFrame, 0);

    // Outside the table: no cell changes, the item layers show again.
    for (int16_t outside : {int16_t(0), int16_t(17)}) {
        // Sequence 9 puts the body back into a known state before each value. The name is kept as
        // a string copy, so it does not follow a later change of the cell.
        c->SetSequence(9);
        const std::string body = Drawn(c->m_body);
        const int32_t cycle = Cycle(*c);
        EXPECT_EQ(c->SetSequence(outside), outside);
        EXPECT_EQ(Drawn(c->m_body), body);
        EXPECT_EQ(Cycle(*c), cycle);
        EXPECT_EQ(c->m_renderWeapons, 1);
        EXPECT_EQ(c->m_renderHelmet, 1);
    }
}

TEST_F(CGameAnimationTypeCharacterOldTest, WeaponsChooseTheAttackFiles)
{
    UtamFiles();
    Cell("WPLSSOG1", 90, {64, 3});
    Cell("WPLSSOA1", 91, {64, 3});
    Start();
    using L = CCharacterOldLayer;
    // The words decide the style together with the flags: the fourth word alone makes a missile
    // weapon of style 1, a sixth word next to melee weights gives style 3, and the last table
    // holds the weights that go with bare hands.
    const uint16_t missile[6] = {0, 0, 0, 1, 0, 0};
    const uint16_t withA1[6] = {50, 50, 0, 0, 0, 1};
    const uint16_t unequip[6] = {34, 33, 33, 0, 0, 0};

    // A missile weapon without a code still binds the missile files.
    OldCharacter c = Make<CGameAnimationTypeCharacterOld>(0x5400);
    c->EquipWeapon("", OldCharColors(1), 0, missile);
    // The name is height code, empty weapon code and "SA". The missile files replace A1 in weapon,
    // body and shadow alike; the body's slot ends up empty, while the shadow's file exists.
    EXPECT_EQ(Slot(c->m_weapon, L::kA1), "WPMSA");
    EXPECT_EQ(Slot(c->m_body, L::kA1), "");  // there is no UTAM1SA
    EXPECT_EQ(Slot(c->m_shadow, L::kA1), "CSHDSA");
    EXPECT_EQ(c->m_attackStyle, 1);
    EXPECT_FALSE(c->HasWeapon());
    c->SetSequence(8);
    EXPECT_EQ(c->m_cycleGroup, 0);

    // A later word binds the A1 slots again.
    c->EquipShield("SH", OldCharColors(1));
    c->EquipWeapon("SW", OldCharColors(1), 0, withA1);
    // Slots are rebound on each equip, so nothing of the missile files may stay behind, in the
    // shadow either.
    EXPECT_EQ(Slot(c->m_weapon, L::kA1), "WPMSWA1");
    EXPECT_EQ(Slot(c->m_weapon, L::kA3), "WPMSWA3");
    EXPECT_EQ(Slot(c->m_shield, L::kA3), "WPMSHA3");
    EXPECT_EQ(Slot(c->m_shadow, L::kA1), "CSHDA1");
    EXPECT_EQ(c->m_attackStyle, 3);
    c->SetSequence(8);
    EXPECT_EQ(c->m_cycleGroup, 1);

    // Two-handed: the B family, the shield's attack files untouched.
    OldCharacter two = Make<CGameAnimationTypeCharacterOld>(0x5400);
    two->EquipShield("SH", OldCharColors(1));
    // A name that equipping would not give this slot by itself. If the two-handed weapon rebound
    // the shield's attack files, it would be overwritten and the check below would fail.
    two->m_shield.Cell(L::kA1, false)->SetResRef("WPMSHA6");
    two->EquipWeapon("SW", OldCharColors(1), CGameAnimationTypeCharacterOld::kFlagTwoHanded, unequip);
    // 0xE0 is 28 x 8: the same three attack bits moved up by three for the two-handed files. It
    // also moves the ready group from 1 to 3.
    EXPECT_EQ(two->m_attackStyle, 0xE0);
    EXPECT_EQ(Slot(two->m_weapon, L::kA1), "WPMSWA2");
    EXPECT_EQ(Slot(two->m_weapon, L::kA3), "WPMSWA4");
    EXPECT_EQ(Slot(two->m_weapon, L::kA5), "WPMSWA6");
    EXPECT_EQ(Slot(two->m_shield, L::kA1), "WPMSHA6");
    two->SetSequence(7);
    EXPECT_EQ(two->m_cycleGroup, 3);
    // An empty code takes the weapon off, and style and ready group go back to the bare-handed
    // ones.
    two->EquipWeapon("", OldCharColors(1), 0, unequip);
    EXPECT_EQ(two->m_attackStyle, 28);
    EXPECT_FALSE(two->HasWeapon());
    two->SetSequence(7);
    EXPECT_EQ(two->m_cycleGroup, 1);

    // The off-hand code makes an extend name of nine characters: cut, it
    // names the base file.
    OldCharacter low = Make<CGameAnimationTypeCharacterOld>(0x5401);
    low->EquipWeapon("SSO", OldCharColors(1), CGameAnimationType::kWeaponOffHand, unequip);
    EXPECT_EQ(Slot(low->m_weapon, L::kA1), "WPLSSOA1");
    EXPECT_EQ(Slot(low->m_weapon, L::kA1, true), "WPLSSOA1");

    // Flag 0x80 puts the weapon over the body.
    low->EquipWeapon("SSO", OldCharColors(1), CGameAnimationTypeCharacterOld::kFlagOnTop, unequip);
    EXPECT_EQ(low->m_weaponOnTop, 1);
}

TEST_F(CGameAnimationTypeCharacterOldTest, ArmourAndHelmetFollowTheirLimits)
{
    UtamFiles();
    Files("UTAM2", {"G1", "W2", "CA", "A1", "A3", "A5"});
    Ini(0x6400, {{"general", {}}, {"character_old", {{"resref", "UTAM"}, {"armor_max_code", "4"}}}});
    Start();
    OldCharacter plain = Make<CGameAnimationTypeCharacterOld>(0x5400);
    // The limit here is '1', so level 2 is refused as a whole: neither the code nor the body's
    // files change, although UTAM2 exists.
    plain->EquipArmor('2', OldCharColors(3));
    EXPECT_EQ(plain->m_armorCode, '1');
    EXPECT_EQ(Slot(plain->m_body, CCharacterOldLayer::kG1), "UTAM1G1");

    OldCharacter armoured = Make<CGameAnimationTypeCharacterOld>(0x6400);
    CEquipColors colors;
    // A different value in each place shows where each one goes: rows 0, 4 and 5 take theirs,
    // while row 1 keeps 0 although value 1 was 11.
    for (uint16_t r = 0; r < 7; ++r)
        colors.m_values[r] = uint16_t(10 + r);
    armoured->EquipArmor('2', colors);
    EXPECT_EQ(armoured->m_armorCode, '2');
    for (int slot = 0; slot < CCharacterOldLayer::kSlots; ++slot)
        EXPECT_EQ(Slot(armoured->m_body, slot), std::string("UTAM2") + kOldCharSuffixes[slot]);
    EXPECT_EQ(armoured->m_charPalette.m_rangeRows[4], 14);
    EXPECT_EQ(armoured->m_charPalette.m_rangeRows[5], 15);
    EXPECT_EQ(armoured->m_charPalette.m_rangeRows[0], 10);
    EXPECT_EQ(armoured->m_charPalette.m_rangeRows[1], 0);

    // Bodies without a helmet layer take none.
    OldCharacter monk = Make<CGameAnimationTypeCharacterOld>(0x5402);
    monk->EquipHeadgear("HM", OldCharColors(1));
    EXPECT_FALSE(monk->HasHelmet());
    EXPECT_EQ(monk->m_helmetCode, CString());
}

TEST_F(CGameAnimationTypeCharacterOldTest, LayerNamesPalettesColoursAndSounds)
{
    UtamFiles();
    Ini(0x6603, {{"general", {}}, {"character_old", {{"resref", "UTAM"}, {"height_code", "WPM"},
                                                     {"height_code_helmet", "WQH"}, {"armor_max_code", "4"}}}});
    Start();
    OldCharacter c = Make<CGameAnimationTypeCharacterOld>(0x6603);
    // In these codes the high digit names the layer, 0 for the body, 1 for the weapon, 2 for the
    // shield and 3 for the helmet, and the low digit the colour range. Names and palettes are
    // given for range 0 only, so 0x12 yields nothing although the weapon is there.
    EXPECT_EQ(c->GetLayerResRef(0x00), CString("UTAM1"));
    EXPECT_EQ(c->GetLayerResRef(0x10), CString());
    EXPECT_EQ(c->GetLayerPalette(0x10), nullptr);
    c->EquipWeapon("SW", OldCharColors(1), 0, nullptr);
    c->EquipHeadgear("HM", OldCharColors(1));
    EXPECT_EQ(c->GetLayerResRef(0x10), CString("WPMSW"));
    EXPECT_EQ(c->GetLayerPalette(0x10), &c->m_weaponPalette);
    EXPECT_EQ(c->GetLayerResRef(0x12), CString());
    EXPECT_EQ(c->GetLayerPalette(0x12), nullptr);
    // The paper doll's helmet goes with the plain height code.
    EXPECT_EQ(c->GetLayerResRef(0x30), CString("WPMHM"));
    EXPECT_EQ(c->GetLayerPalette(0x00), &c->m_charPalette);
    OldCharacter yot = Make<CGameAnimationTypeCharacterOld>(0x5404);
    for (int32_t code : {0x00, 0x10, 0x20, 0x30})
        EXPECT_EQ(yot->GetLayerResRef(code), CString()) << code;

    // Colour ranges: a present layer takes the row, an absent one and codes
    // above 63 nothing.
    c->SetColorRange(0x12, 40);
    EXPECT_EQ(c->m_weaponPalette.m_rangeRows[2], 40);
    c->SetColorRange(0x22, 41);
    EXPECT_EQ(c->m_shieldPalette.m_rangeRows[2], 0);
    c->SetColorRange(0x42, 42);
    EXPECT_EQ(c->m_charPalette.m_rangeRows[2], 0);
    EXPECT_EQ(c->m_helmetPalette.m_rangeRows[2], 1);
    c->SetColorRange(0x02, 43);
    EXPECT_EQ(c->m_charPalette.m_rangeRows[2], 43);
    c->EquipWeapon("", OldCharColors(1), 0, nullptr);
    // The weapon's palette outlives the weapon, but with the layer gone the call must not reach
    // it.
    c->SetColorRange(0x13, 44);
    EXPECT_EQ(c->m_weaponPalette.m_rangeRows[3], 1);  // as the weapon left it

    // Colour effects reach the layer named and no other.
    c->EquipWeapon("SW", OldCharColors(1), 0, nullptr);
    // The same code is used twice: effect 0 sets no range flag, effect 3 sets the bit of range 1,
    // 1 << 1 = 0x2.
    c->SetColorEffect(0, 0x11, 0x123456, 0);
    EXPECT_EQ(c->m_weapon.m_drawn->m_rangeEffectFlags, 0);
    c->SetColorEffect(3, 0x11, 0x123456, 2);
    EXPECT_EQ(c->m_weapon.m_drawn->m_rangeEffectFlags, 0x2);
    EXPECT_EQ(c->m_body.m_drawn->m_rangeEffectFlags, 0);
    c->ClearColorEffectsAll();
    EXPECT_EQ(c->m_weapon.m_drawn->m_rangeEffectFlags, 0);
    // This body uses no false colours, so the colour lands in the cell's tint. Clearing goes back
    // to white, the tint that changes nothing.
    yot->SetColorEffectAll(0, 0x405060, 0);
    EXPECT_EQ(yot->m_body.m_drawn->GetTintColor(), 0x405060u);
    yot->ClearColorEffects(0x03);
    EXPECT_EQ(yot->m_body.m_drawn->GetTintColor(), 0xFFFFFFu);

    // Armour sounds: none at the plain level, seven variants above it.
    EXPECT_STREQ(c->GetArmorSound(), "");
    // Level 3 is within this body's limit of '4'. At '1' there was no sound.
    c->EquipArmor('3', OldCharColors(1));
    // The variant is roll x 7 / 32768, cut: 23405 gives 4, the letter e, and 23406 gives 5, the
    // letter f. The seventh variant, 6, is the bare name without a letter.
    const struct {
        int roll;
        const char* name;
    } armour[] = {{0, "ARM_03a"}, {23405, "ARM_03e"}, {23406, "ARM_03f"}, {0x7FFF, "ARM_03"}};
    for (const auto& k : armour) {
        Rolls({k.roll});
        EXPECT_STREQ(c->GetArmorSound(), k.name) << k.roll;
    }
    // Footsteps: 0x6403's own five, else the terrain's, else none.
    OldCharacter skeleton = Make<CGameAnimationTypeCharacterOld>(0x6403);
    // Five variants work the same way: 26214 x 5 / 32768 is just under 4 and gives d, while 26215
    // reaches 4 and gives the bare name.
    const struct {
        int roll;
        const char* name;
    } steps[] = {{0, "WAL_19a"}, {26214, "WAL_19d"}, {26215, "WAL_19"}};
    for (const auto& k : steps) {
        Rolls({k.roll});
        EXPECT_STREQ(skeleton->GetWalkSound(1), k.name) << k.roll;
    }
    // A roll of 0 picks the first variant of the terrain's sound. Terrain 8 has none, which gives
    // an empty string and not a null pointer.
    Rolls({0});
    EXPECT_STREQ(yot->GetWalkSound(1), "WAL_04a");
    EXPECT_STREQ(yot->GetWalkSound(8), "");
}
