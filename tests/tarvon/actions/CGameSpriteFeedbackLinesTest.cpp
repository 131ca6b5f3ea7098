// Feedback lines composed from fetched strings, the world line, the fixed
// sounds, the party-only reports and the hold-back in a dialog, over the
// real application: engine strings map to a talk table written by the data
// kit, messages are taken from the router's local queue.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tests/support/MessageBoxText.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Talk-table entries by strref; the engine rows that name them.
enum : uint32_t {
    // Starts at 1 because entry 0 is kept blank: engine rows without a text of their own point
    // there. The values double as indices into the entry vector, so a new name goes before kCount,
    // which sizes that vector.
    kName = 1,
    kAttack,
    kOffHandAttack,
    kHit,
    kMiss,
    kCasts,
    kSpell,
    kAttacks,
    kGoblin,
    kExperience,
    kLevelsUp,
    kLevelsDown,
    kSneak,
    kDamage,
    kOrders,
    kLearned,
    kSurge,
    kReady,
    kItemAdded,
    kLockFails,
    kBackstab2,
    kBackstab9,
    kFallen,
    kCount
};

// Holds one creature, named Aldo through the talk table, that is not in the party. A test calls
// DisplayFeedback on it and looks either at the router's queue, with nothing run, or at the
// message box, where some ids write directly.
class CGameSpriteFeedbackLinesTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_bGameInProgress = true;
        // Pairs an ENGINEST row with the talk-table entry it yields. An engine reference is
        // 0xF00000 plus the row, so 0xF00053 leads through row 0x53 to kAttack.
        const std::pair<int, uint32_t> engineRows[] = {
            {0x53, kAttack}, {0x54, kOffHandAttack}, {0x7F, kHit},     {0x96, kMiss},      {0x6A, kCasts},
            {0x55, kAttacks}, {0x9E, kExperience},  {0xC9, kLevelsUp}, {0xC8, kLevelsDown}, {0xAE, kSneak},
            {0x6C, kDamage},  {0x69, kOrders},      {0xCA, kSurge},    {0x52, kReady},     {0x84, kItemAdded},
            {0x8F, kLockFails}, {0x57, kBackstab2}, {0x5E, kBackstab9},
        };
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        // Rows are written without gaps so that a row's position equals its number; the highest
        // one named above is 0xCA, inside the 0xD0 written. Unlisted rows get 0, the blank entry.
        for (int row = 0; row < 0xD0; ++row) {
            uint32_t strref = 0;
            for (const auto& [engineRow, entry] : engineRows)
                if (engineRow == row)
                    strref = entry;
            engine.Row(std::to_string(row), {std::to_string(strref)});
        }
        Table("ENGINEST", engine);
        std::vector<datakit::TlkEntry> entries(kCount);
        entries[0] = {0, "", 0, 0, ""};
        // Assigns by index, so the vector must already have its full size. Flags are 1 for plain
        // text, 3 for the entry that also names a sound, and 5 for texts holding a token in angle
        // brackets.
        auto text = [&](uint32_t at, const std::string& s, uint16_t flags = 1, const std::string& sound = "") {
            entries[at] = {flags, sound, 0, 0, s};
        };
        text(kName, "Aldo");
        text(kAttack, "Attack roll ", 3, "HITSND");
        text(kOffHandAttack, "Off-hand roll ");
        text(kHit, "hit");
        text(kMiss, "miss");
        text(kCasts, "Casts");
        text(kSpell, "Fireball");
        text(kAttacks, "Attacks");
        text(kGoblin, "Goblin");
        text(kExperience, "Gains <EXPERIENCEAMOUNT> experience", 5);
        text(kLevelsUp, "<LEVELDIF> above", 5);
        text(kLevelsDown, "<LEVELDIF> below", 5);
        text(kSneak, "Sneak attack");
        text(kDamage, "extra");
        text(kOrders, "Orders");
        text(kLearned, "Learned <SPECIALABILITYNAME>", 5);
        text(kSurge, "Wild surge:");
        text(kReady, "Ready");
        text(kItemAdded, "Item added");
        text(kLockFails, "Cannot pick");
        text(kBackstab2, "Backstab twice");
        text(kBackstab9, "Backstab nine");
        text(kFallen, "Has fallen");
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        // 4410 bytes of 16-bit mono at 22050 Hz make 2205 samples, a tenth of a second: enough for
        // the sound names to resolve to real waves.
        const std::string pcm(4410, '\x11');
        for (const char* wave : {"HITSND", "ACT_07", "ACT_09", "GAM_11"})
            Override(std::string(wave) + ".wav",
                     datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
        datakit::CreatureFile file;
        file.name = kName;
        // This colour index is what the experience test sees again as the name colour 0x4F7DA2,
        // the value GetColor(1) returns.
        file.colors[2] = 1;
        m_creature = Build(file);
        ASSERT_NE(m_creature, nullptr);
        // 0x3E sets bits 1 to 5 and leaves bit 0 clear, so the attack roll breakdown is off unless
        // a test turns it on.
        Game().GetOptions()->m_nEffectTextLevel = 0x3E;
    }
    // Picks the waiting messages of one type without removing them. The pointers still belong to
    // the queue, so read them before DiscardMessages or ProcessMessages is called.
    template <class T>
    std::vector<T*> Posted() const
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(p))))
                found.push_back(message);
        return found;
    }
    // The composed lines waiting, in order; the queue is emptied.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (CMessageDisplayText* m : Posted<CMessageDisplayText>())
            lines.push_back(m->m_text.GetString());
        // Comes after the texts are copied out. It drops messages of other types too, so a test
        // that also wants the sounds must look at them with Posted first.
        m_app->m_router.DiscardMessages();
        return lines;
    }
    CGameSprite* m_creature = nullptr;
};

} // namespace

TEST_F(CGameSpriteFeedbackLinesTest, TheRollBreakdownNamesTheHandAndTheOutcome)
{
    // Bit 0 added to the usual 0x3E lets the roll breakdown through.
    Game().GetOptions()->m_nEffectTextLevel = 0x3F;
    const struct {
        // The modifier in the line is not passed in but is total minus roll: 12 - 15 gives "- 3",
        // 19 - 15 gives "+ 4". The outcome word follows the hit flag, not the figures.
        int32_t total, hit, roll, offHand;
        const char* line;
    } cases[] = {
        {12, 0, 15, 0, "Attack roll 15 - 3 = 12 : miss"},
        {19, 1, 15, 0, "Attack roll 15 + 4 = 19 : hit"},
        {19, 1, 15, 1, "Off-hand roll 15 + 4 = 19 : hit"},
    };
    for (const auto& c : cases) {
        m_creature->DisplayFeedback(4, c.total, c.hit, c.roll, -1, c.offHand);
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.line}));
    }
    // The figure is the player's choice: off by default.
    Game().GetOptions()->m_nEffectTextLevel = 62;
    m_creature->DisplayFeedback(4, 12, 0, 15, -1, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CGameSpriteFeedbackLinesTest, ComposedLinesLeaveOutEmptyParts)
{
    // For id 5 the number decides whether the verb appears: 1 gives "Casts Fireball", 0 just
    // "Fireball". A strref of -1 or an empty text drops that part with its separator, and when
    // nothing is left no line is posted. For id 79 the sign picks the row and the figure loses it,
    // so -3 reads "3 below". An id such as 0xF000CA is itself an engine reference and supplies the
    // leading text.
    const struct {
        int32_t id, number, strref;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {5, 1, kSpell, "Goblin", {"Casts Fireball : Goblin"}},
        {5, 0, kSpell, "", {"Fireball"}},
        {70, 1, -1, "Goblin", {"Orders : Goblin"}},
        {5, 0, -1, "", {}},
        {6, 0, kGoblin, "", {"Attacks Goblin"}},
        {71, 0, kGoblin, "", {"Ready Goblin"}},
        {7, 0, kSpell, "", {"Fireball"}},
        {82, 0, -1, "", {"Sneak attack"}},
        {82, 7, -1, "", {"Sneak attack: extra (7)"}},
        {79, 2, -1, "", {"2 above"}},
        {79, -3, -1, "", {"3 below"}},
        {0xF000CA, 0, kSpell, "", {"Wild surge: Fireball"}},
    };
    for (const auto& c : cases) {
        m_creature->DisplayFeedback(c.id, c.number, 0, 0, c.strref, 0, CString(c.text));
        EXPECT_EQ(Lines(), c.lines) << c.id << " " << c.number;
    }
    // A party-slot code names the creature in that slot; an empty slot
    // leaves the name out.
    Game().m_characters[3] = m_creature->m_id;
    m_creature->m_sName = "Aldo";
    // Slot codes run downwards from -2, so slot 3 is -(3 + 2) = -5. The -6 below means slot 4,
    // which is not filled here, hence the bare "Ready".
    m_creature->DisplayFeedback(6, 0, 0, 0, -5);
    m_creature->DisplayFeedback(71, 0, 0, 0, -6);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Attacks Aldo", "Ready"}));
}

TEST_F(CGameSpriteFeedbackLinesTest, ExperienceAndLevelLinesTakeTheRewardColour)
{
    m_creature->DisplayFeedback(50, 250);
    const auto posted = Posted<CMessageDisplayText>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::string(posted[0]->m_text.GetString()), "Gains 250 experience");
    EXPECT_EQ(posted[0]->m_textColor, 0xC8FFC8);
    // A forced line is one that a dialog does not hold back, which is why id 50 goes out at once
    // in the dialog test while the unforced id 5 waits.
    EXPECT_EQ(posted[0]->m_bForced, 1);
    EXPECT_EQ(uint32_t(posted[0]->m_nameColor), 0x4F7DA2u);
    m_app->m_router.DiscardMessages();
    m_creature->DisplayFeedback(5, 1, 0, 0, kSpell);
    ASSERT_EQ(Posted<CMessageDisplayText>().size(), 1u);
    EXPECT_EQ(Posted<CMessageDisplayText>()[0]->m_textColor, 0xBED7D7);
    EXPECT_EQ(Posted<CMessageDisplayText>()[0]->m_bForced, 0);
    m_app->m_router.DiscardMessages();
}

TEST_F(CGameSpriteFeedbackLinesTest, NameColoursOfTheOneTable)
{
    EXPECT_EQ(CreatureColors::GetColor(0), 0x7B7174u);
    EXPECT_EQ(CreatureColors::GetColor(1), 0x4F7DA2u);
    EXPECT_EQ(CreatureColors::GetColor(255), 0x626261u);
}

TEST_F(CGameSpriteFeedbackLinesTest, BackstabTextByItsMultiplier)
{
    // Multipliers 2 to 9 map to 0xF00055 plus the multiplier, so 5 gives 0xF0005A. Outside that
    // range a message is still posted, but with the reference 0xFFFFFFFF. The message is not run,
    // so row 0x5A needs no text.
    const struct {
        int16_t multiplier;
        uint32_t text;
    } cases[] = {{2, 0xF00057}, {5, 0xF0005A}, {9, 0xF0005E}, {1, 0xFFFFFFFF}, {10, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        m_creature->GetActiveStats().m_backstabMultiplier = c.multiplier;
        m_creature->DisplayFeedback(1);
        const auto posted = Posted<CMessageDisplayTextRef>();
        ASSERT_EQ(posted.size(), 1u) << c.multiplier;
        EXPECT_EQ(posted[0]->m_textRef, c.text) << c.multiplier;
        m_app->m_router.DiscardMessages();
    }
}

TEST_F(CGameSpriteFeedbackLinesTest, FixedSoundsPlayEvenWhenTheLineIsFiltered)
{
    Game().GetOptions()->m_nEffectTextLevel = 0;
    for (int32_t id : {10, 11}) {
        // Put back on each pass, since otherwise the ACT_09 left by id 10 would let id 11 pass
        // without having set anything.
        m_creature->m_sound.SetResRef(CResRef("HITSND"));
        m_creature->DisplayFeedback(id);
        EXPECT_STREQ(m_creature->m_sound.GetResRef().GetResRefStr().GetString(), "ACT_09") << id;
    }
    // Only the party's own: a stranger's retry delay stays.
    m_creature->m_nAbilityRetryDelay = 0;
    m_creature->DisplayFeedback(23);
    EXPECT_EQ(m_creature->m_nAbilityRetryDelay, 0);
    // The list stores object ids in its pointer slots, not addresses. Being listed makes the
    // creature count as the party's own, so the same call now sets the delay to 90.
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(m_creature->m_id)));
    m_creature->DisplayFeedback(23);
    EXPECT_EQ(m_creature->m_nAbilityRetryDelay, 90);
    EXPECT_STREQ(m_creature->m_sound.GetResRef().GetResRefStr().GetString(), "ACT_07");
    Game().m_lstFamiliars.RemoveAll();
    // Lock-picking's own message, or the plain one.
    Game().GetOptions()->m_nEffectTextLevel = 0x3E;
    ClearMessageBox();
    // Both 0 and -1 mean no message of the lock's own and fall back to row 0x8F; another strref
    // replaces that text. These lines are in the box without the router being run.
    m_creature->DisplayFeedback(49, 0, 0, 0, 0);
    m_creature->DisplayFeedback(49, 0, 0, 0, -1);
    m_creature->DisplayFeedback(49, 0, 0, 0, kSpell);
    EXPECT_EQ(MessageBoxLines(), (std::vector<std::string>{"Aldo: Cannot pick", "Aldo: Cannot pick", "Aldo: Fireball"}));
}

TEST_F(CGameSpriteFeedbackLinesTest, PartyReportsOnlyForThePartyAndFamiliars)
{
    ClearMessageBox();
    m_creature->DisplayFeedback(13);
    m_creature->DisplayFeedback(67, 0, 0, 0, kGoblin);
    EXPECT_TRUE(MessageBoxLines().empty());
    // Checked besides the box because a line may also wait in the queue; a report withheld from a
    // stranger must leave neither.
    EXPECT_TRUE(Lines().empty());
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(m_creature->m_id)));
    m_creature->DisplayFeedback(49);
    EXPECT_EQ(MessageBoxLines().size(), 1u);
    Game().m_lstFamiliars.RemoveAll();
}

TEST_F(CGameSpriteFeedbackLinesTest, ADialogHoldsMostReportsBack)
{
    Game().SetGameInputState(0x502);
    ClearMessageBox();
    m_creature->DisplayFeedback(5, 1, 0, 0, kSpell);
    m_creature->DisplayFeedback(50, 10);
    m_creature->DisplayFeedback(48);
    // 50 goes at once; 5 waits; 48 is neither kept nor shown, but speaks.
    EXPECT_EQ(Posted<CMessageDisplayText>().size(), 1u);
    ASSERT_EQ(Posted<CMessagePlaySound>().size(), 1u);
    EXPECT_EQ(Posted<CMessagePlaySound>()[0]->m_category, 40);
    EXPECT_EQ(m_creature->m_pendingFeedback.GetCount(), 1);
    // Clears the line of id 50, so that what Lines returns after the dialog can come from the
    // replay alone.
    m_app->m_router.DiscardMessages();
    EXPECT_TRUE(MessageBoxLines().empty());

    Game().SetGameInputState(CVasGame::kInputNormal);
    // Held reports are replayed from the creature's own tick once the input state is normal again,
    // and they pass through the router like fresh ones.
    m_creature->ProcessAI();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Casts Fireball"}));
    EXPECT_TRUE(m_creature->m_pendingFeedback.IsEmpty());
}

TEST_F(CGameSpriteFeedbackLinesTest, ALearnedSpellIsAWorldLine)
{
    ClearMessageBox();
    m_creature->m_sName = "Aldo";
    // Here the number argument carries a strref, the sentence to show, and the strref argument
    // names the spell that replaces its token.
    m_creature->DisplayFeedback(36, kLearned, 0, 0, kSpell);
    EXPECT_EQ(MessageBoxLines(), (std::vector<std::string>{"Aldo: Learned Fireball"}));
    // The line went straight to the box; a posted copy would show it a second time once the router
    // ran.
    EXPECT_TRUE(Posted<CMessageDisplayText>().empty());
}
