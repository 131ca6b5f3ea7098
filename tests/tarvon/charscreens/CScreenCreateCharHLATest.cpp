// High-level abilities on the real creation screen: a fighter raised three
// levels past the first level of its table chooses from its class table
// (the rule-table kit's LUABBR, LUNUMAB and LUFI); the publication with
// owned and chosen counts, prerequisites, exclusions and alignment; the
// plus and minus presses; the grant through the review's done button;
// and the bound tests of the menus.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstring>
#include <string>

namespace {

using datakit::TwoDAWriter;

constexpr int32_t kHlaSword = 89;

class CScreenCreateCharHLATest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        datakit::CreatureFile base;
        base.hitPoints = base.maxHitPoints = 10;
        Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        Override("XPLEVEL.2DA",
                 TwoDAWriter("0").Columns({"1", "2", "3", "4"}).Row("FIGHTER", {"0", "100", "200", "300"}).Build());
        // One ability a level from level 2: three for levels 2 to 4.
        Override("LUNUMAB.2DA", TwoDAWriter("0")
                                    .Columns({"FIRST_LEVEL", "RATE", "CHANGE_LEVEL", "NEW_RATE"})
                                    .Row("FIGHTER", {"2", "1", "99", "1"})
                                    .Build());
        Override("LUABBR.2DA", TwoDAWriter("*").Columns({"ABBREV"}).Row("FIGHTER", {"FI"}).Build());
        // Code, icon, number, minimum and maximum level, count, then the
        // prerequisite, exclusion and alignment exclusion.
        Override("LUFI.2DA", TwoDAWriter("*")
                                 .Columns({"ABILITY", "ICON", "STRREF", "MIN_LEVEL", "MAX_LEVEL", "NUM_ALLOWED",
                                           "PREREQUISITE", "EXCLUDED_BY", "ALIGNMENT_RESTRICT"})
                                 .Row("0", {"GA_SPCL901", "I", "0", "1", "99", "1", "*", "*", "*"})
                                 .Row("1", {"GA_SPCL902", "I", "0", "1", "99", "30", "*", "*", "*"})
                                 .Row("2", {"AP_SPCL903", "I", "0", "1", "99", "2", "GA_SPCL902", "*", "*"})
                                 .Row("3", {"XX_SPCL904", "I", "0", "1", "99", "1", "*", "*", "ALL_EVIL"})
                                 .Row("4", {"GA_SPCL905", "I", "0", "1", "99", "1", "*", "*", "ALL_GOOD"})
                                 .Row("5", {"GA_SPCL906", "I", "0", "1", "99", "1", "*", "GA_SPCL902", "*"})
                                 .Row("6", {"GA_SPCL907", "I", "0", "5", "99", "1", "*", "*", "*"})
                                 .Build());
        // A proficiency point at level 4 (every third level), with room in
        // the sword.
        Override("PROFS.2DA", TwoDAWriter("0").Columns({"FIRST_LEVEL", "RATE"}).Row("FIGHTER", {"0", "3"}).Build());
        Override("PROFSMAX.2DA",
                 TwoDAWriter("0").Columns({"FIRST_LEVEL", "OTHER_LEVELS"}).Row("FIGHTER", {"5", "5"}).Build());
        TwoDAWriter profs("0");
        profs.Columns({"ID", "NAME", "DESC", "C3", "C4"});
        for (int row = 0; row < 8; ++row)
            profs.Row("BASE" + std::to_string(row), {std::to_string(row), "0", "0", "0", "0"});
        profs.Row("SWORD", {std::to_string(kHlaSword), "0", "0", "0", "5"});
        Override("WEAPPROF.2DA", profs.Build());
        const char* icons[] = {"SPCL901C", "SPCL902A", "SPCL903D", "SPCL904", "SPCL905", "SPCL906", "SPCL907"};
        for (int i = 0; i < 7; ++i) {
            datakit::SpellFileData spell;
            spell.spellType = 4;
            spell.level = 1;
            spell.name = uint32_t(10 + i);
            spell.description = uint32_t(20 + i);
            spell.icon = icons[i];
            Override("SPCL90" + std::to_string(i + 1) + ".SPL", datakit::SpellFile(spell));
        }
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        m_creation->StartNewCharacter(0, CScreenCreateChar::kModeNewGame);
        m_sprite = m_creation->Character();
        ASSERT_TRUE(m_sprite != nullptr);
        CAIObjectType type = m_sprite->m_liveType;
        type.m_class = 2;
        type.m_alignment = 0x11;
        m_sprite->SetAITypeAll(type, 1, 1);
        m_sprite->m_baseStats.m_level[0] = 1;
        m_sprite->m_baseStats.m_xp = 300;
        // It owns the first ability already.
        m_sprite->AddEffect(HighLevelAbility("SPCL901"), 1, 1, 1);
        m_sprite->m_bStatsChanged = 1;
        m_sprite->RefreshDerivedStats(1);
        m_creation->m_nCurrentStep = CScreenCreateChar::kStepLevelReview;
        m_creation->m_nExtraProficiencySlots = 0;
        m_creation->ComputeLevelChange(m_sprite);
    }

    static CGameEffect* HighLevelAbility(const char* spell)
    {
        CItemEffectRecord record;
        record.InitForOpcode(313);
        record.m_durationType = 9;
        std::memcpy(record.m_res, spell, std::strlen(spell));
        return CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    }

    // "count:add/subtract" of each published row, joined by blanks.
    std::string Rows() const
    {
        return LuaText("(function() local t = {} for i, e in ipairs(chargen.HLAs) do t[i] = e.count .. ':' .. "
                       "(e.canAdd and '+' or '.') .. (e.canSubtract and '-' or '.') end "
                       "return table.concat(t, ' ') .. ' left ' .. chargen.numHLAs end)()");
    }

    int Effects(const char* spell) const
    {
        int count = 0;
        for (POSITION position = m_sprite->m_timedEffectList.GetHeadPosition(); position;) {
            const CGameEffect* effect = m_sprite->m_timedEffectList.GetNext(position);
            if (effect->m_effectId == 313 && effect->m_res == spell && effect->m_durationType == 9)
                ++count;
        }
        return count;
    }

    CGameSprite* m_sprite = nullptr;
};

// Each press and what the rows then show: the owned ability at its count,
// the prerequisite's dependant open once it is chosen and given back when
// it is taken back, the exclusion, the alignment and the level.
TEST_F(CScreenCreateCharHLATest, ThePressesChangeTheCountsAndWhatMayBeAdded)
{
    EXPECT_EQ(m_creation->m_nHLAsToChoose, 3);
    EXPECT_EQ(m_creation->m_bHLAsDone, 0);
    Lua("createCharScreen:OnHighLevelAbilitiesButtonClick()");
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepHighLevelAbilities);
    EXPECT_EQ(LuaText("chargen.HLAs[1].icon .. chargen.HLAs[2].icon .. chargen.HLAs[3].icon"),
              "SPCL901BSPCL902BSPCL903D");
    EXPECT_EQ(LuaText("chargen.HLAs[2].name .. ' ' .. chargen.HLAs[2].description .. ' ' .. chargen.HLAs[2].resref"),
              "11 21 SPCL902");
    const struct {
        const char* press;
        std::string rows;
    } steps[] = {
        {"", "1:.. 0:+. 0:.. 0:+. 0:.. 0:+. 0:.. left 3"},
        {"createCharScreen:OnHLAButtonClick(2, 1)", "1:.. 1:+- 0:+. 0:+. 0:.. 0:.. 0:.. left 2"},
        {"createCharScreen:OnHLAButtonClick(3, 1)", "1:.. 1:+- 1:+- 0:+. 0:.. 0:.. 0:.. left 1"},
        // Taking the prerequisite back gives its dependant back too.
        {"createCharScreen:OnHLAButtonClick(2, -1)", "1:.. 0:+. 0:.. 0:+. 0:.. 0:+. 0:.. left 3"},
        // Minus on a row with nothing changes nothing.
        {"createCharScreen:OnHLAButtonClick(2, -1)", "1:.. 0:+. 0:.. 0:+. 0:.. 0:+. 0:.. left 3"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press);
        if (*s.press)
            Lua(s.press);
        EXPECT_EQ(Rows(), s.rows);
    }
}

// The review's done grants the picks: "GA" learnt as an innate power and
// marked by an opcode-313 effect of timing 9, "AP" cast and marked, any
// other code nothing; the rows taken are kept on the creature.
TEST_F(CScreenCreateCharHLATest, TheReviewsDoneGrantsThePicksByTheirCode)
{
    Lua("createCharScreen:OnHighLevelAbilitiesButtonClick()");
    for (const char* press : {"createCharScreen:OnHLAButtonClick(2, 1)", "createCharScreen:OnHLAButtonClick(3, 1)",
                              "createCharScreen:OnHLAButtonClick(4, 1)"})
        Lua(press);
    EXPECT_EQ(m_creation->m_bHLAsDone, 1);
    Lua("createCharScreen:OnDoneButtonClick()");
    EXPECT_EQ(m_creation->GetCurrentStep(), CScreenCreateChar::kStepLevelReview);
    // The sword's point spent, the review is done; a target picking begun
    // on the action bar ends with the accepted change.
    m_creation->OnProficiencyPlusMinusButtonClick(kHlaSword, true);
    m_game->m_pendingActionPoint = CPoint(12, 34);
    m_game->m_pendingActionTarget = 77;
    Lua("createCharScreen:OnDoneButtonClick()");
    EXPECT_EQ(m_game->m_pendingActionPoint, CPoint(-1, -1));
    EXPECT_EQ(m_game->m_pendingActionTarget, uint32_t(-1));
    EXPECT_EQ(m_creation->m_pHLATable, nullptr);
    EXPECT_EQ(m_sprite->m_grantedHLAs.size(), 3u);
    EXPECT_EQ(Effects("SPCL902"), 1);
    EXPECT_EQ(Effects("SPCL903"), 1);
    EXPECT_EQ(Effects("SPCL904"), 0);
    EXPECT_NE(m_sprite->GetKnownSpellInnate(0, 0), nullptr);
    int known = 0;
    for (int n = 0; CCreatureFileKnownSpell* spell = m_sprite->GetKnownSpellInnate(0, n); ++n)
        known += CResRef(CString(spell->m_spellId, 7).GetString()) == "SPCL902" ? 1 : 0;
    EXPECT_EQ(known, 1);
}

// The menus' tests: the abilities button waits for the points and closes
// once the abilities are done; more mage levels while the current one is
// below the highest; a row outside the table and a 25th pick are refused.
TEST_F(CScreenCreateCharHLATest, TheButtonTestsAndTheRefusedPresses)
{
    EXPECT_EQ(m_creation->m_nExtraProficiencySlots, 1);
    EXPECT_EQ(LuaText("createCharScreen:IsHighLevelAbilitiesButtonClickable()"), "false");
    m_creation->OnProficiencyPlusMinusButtonClick(kHlaSword, true);
    EXPECT_EQ(LuaText("createCharScreen:IsHighLevelAbilitiesButtonClickable()"), "true");
    Lua("createCharScreen:OnHighLevelAbilitiesButtonClick()");
    for (int i = 0; i < 3; ++i)
        Lua("createCharScreen:OnHLAButtonClick(2, 1)");
    EXPECT_EQ(LuaText("createCharScreen:IsHighLevelAbilitiesButtonClickable()"), "false");

    m_creation->m_nCurrentSpellLevel = 2;
    m_creation->m_nMaxSpellLevel = 2;
    EXPECT_EQ(LuaText("createCharScreen:HasMoreMageLevels()"), "false");
    m_creation->m_nCurrentSpellLevel = 1;
    EXPECT_EQ(LuaText("createCharScreen:HasMoreMageLevels()"), "true");

    LogCapture log;
    Lua("createCharScreen:OnHLAButtonClick(99, 1)");
    EXPECT_TRUE(log.Contains("row 99 refused"));
    // More to choose than the picks hold: the 25th is refused and the
    // count to choose stays.
    m_creation->m_nHLAsToChoose = 30;
    for (int i = 0; i < 21; ++i)
        Lua("createCharScreen:OnHLAButtonClick(2, 1)");
    EXPECT_EQ(m_creation->m_nChosenHLACount, 24);
    EXPECT_EQ(m_creation->m_nHLAsToChoose, 9);
    Lua("createCharScreen:OnHLAButtonClick(2, 1)");
    EXPECT_EQ(m_creation->m_nChosenHLACount, 24);
    EXPECT_EQ(m_creation->m_nHLAsToChoose, 9);
    EXPECT_TRUE(log.Contains("pick refused"));
}

} // namespace
