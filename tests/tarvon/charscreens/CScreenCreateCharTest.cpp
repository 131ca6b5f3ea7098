// The character creation screen over a started application, driven as its
// menus drive it (createCharScreen) and as the other screens start it: the
// screen's activation and keys, a new character from CHARBASE with its
// defaults and the ways a creation ends, the summary that grows with the
// steps, the portrait choice and the biography editor. The sample's own
// creation menus are compiled from the source tree.

#include "pellix/app/EngineIdentity.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/ui/MenuInput.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/ShaderFolder.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/BmpWriter.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Bitmap(int width, int height)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.palette = {0x808080};
    image.pixels.assign(size_t(width) * height, 0);
    return datakit::WriteBmp(image);
}

class CScreenCreateCharTest : public StartScreensTest {
protected:
    static constexpr uint32_t kStartXp = 1200, kStartMpXp = 89000;
    static constexpr const char* kStepMenus[] = {"CHARGEN_SELECTPREGEN", "CHARGEN_DUALCLASS", "CHARGEN_PROFICIENCIES",
                                                 "CHARGEN_CHOOSE_SPELLS"};

    void AddFiles() override
    {
        WriteSelfNamingStrings(m_install,
                               {CScreenStart::kOneTimePopupText, CScreenCreateChar::kIntroductionText, 0xF0045C,
                                0xF003EE, 0xF0047D, 0xF00332, 0xF004BA, 0xF004DA, 0xF00478, 0xF0038C},
                               64);
        datakit::CreatureFile base;
        base.str = 18;
        base.strExtra = 5;
        base.race = base.klass = base.gender = 1;
        base.alignment = 0x11;
        base.xp = 7;
        base.speech[74] = 40;
        base.portraitLarge = "BASEM";
        if (m_bWithBase)
            Override("CHARBASE.CRE", datakit::WriteCreatureFile(base));
        Override("CGSTART.2DA", datakit::TwoDAWriter()
                                    .Columns({"VALUE"})
                                    .Row("START_XP", {std::to_string(kStartXp)})
                                    .Row("START_MP_XP", {std::to_string(kStartMpXp)})
                                    .Build());
        // Portraits: an M and L pair, a lone M, an L alone; the large
        // picture of CHARBASE's medium one.
        for (const char* name : {"TWINM.BMP", "TWINL.BMP", "LONEM.BMP", "TALLL.BMP", "BASEL.BMP"})
            Override(name, Bitmap(8, 8));
        // A portrait of the user's own.
        m_home.WriteFile("portraits/MINEL.bmp", Bitmap(8, 8));
    }

    void SetUp() override
    {
        StartScreensTest::SetUp();
        std::ifstream file(SourceTreeRoot() + "/data/sample/menus/chargen.menu", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        ASSERT_FALSE(text.empty());
        uiLoadMenuText(text.data(), int(text.size()));
        ASSERT_TRUE(uiFindMenu("CHARGEN_PORTRAIT", 0, 0) != nullptr);
        // The menus of the later steps, as placeholders.
        datakit::MenuTextWriter w;
        for (const char* name : kStepMenus)
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_game->ReadStartExperience("CGSTART");
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        StartScreensTest::TearDown();
    }

    // A new character of slot 0 in a mode, the screen active.
    CGameSprite* NewCharacter(int32_t mode)
    {
        m_creation->StartNewCharacter(0, mode);
        m_app->SelectEngine(m_creation);
        return m_creation->Character();
    }
    static void PopCreationMenus()
    {
        for (const char* name : {"CHARGEN", "CHARGEN_PORTRAIT", "CHARGEN_BIO"})
            while (uiIsMenuOnStack(name))
                uiPopMenu(name);
        for (const char* name : kStepMenus)
            while (uiIsMenuOnStack(name))
                uiPopMenu(name);
    }
    std::string Chargen(const char* key) const { return LuaText(std::string("chargen.") + key); }

    bool m_bWithBase = true;
};

class CScreenCreateCharWithoutBaseTest : public CScreenCreateCharTest {
protected:
    CScreenCreateCharWithoutBaseTest() { m_bWithBase = false; }
};

// Activation pushes the main menu, the pre-generated choice in engine mode
// 2 (unless pre-generating) and nothing for a change of a party member;
// every activation forgets the dual class chosen before.
TEST_F(CScreenCreateCharTest, ActivationPushesTheMenuOfTheModeAndDeactivationPopsIt)
{
    struct Row {
        int engineMode, mode;
        const char* menu; // null: none
    } rows[] = {
        {0, 1, "CHARGEN"}, {0, 4, "CHARGEN"}, {0, 5, "CHARGEN"}, {0, 6, nullptr},
        {2, 4, "CHARGEN"}, {2, 1, "CHARGEN_SELECTPREGEN"},       {2, 6, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.engineMode) + "/" + std::to_string(row.mode));
        m_app->SelectEngine(m_start);
        PopMenus();
        PopCreationMenus();
        g_engineIdentity.engineMode = row.engineMode;
        m_creation->m_nChosenDualClass = 3;
        m_creation->SetEngineState(row.mode);
        m_app->SelectEngine(m_creation);
        EXPECT_EQ(m_creation->m_nChosenDualClass, 0);
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN"), row.menu && std::string(row.menu) == "CHARGEN");
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_SELECTPREGEN"), row.menu && std::string(row.menu) == "CHARGEN_SELECTPREGEN");
        EXPECT_EQ(LuaText("createCharScreen:GetEngineState()"), std::to_string(row.mode));
    }
    g_engineIdentity.engineMode = 0;
    m_creation->SetEngineState(1);
    m_app->SelectEngine(m_creation);
    ASSERT_TRUE(uiIsMenuOnStack("CHARGEN"));
    m_app->SelectEngine(m_start);
    EXPECT_FALSE(uiIsMenuOnStack("CHARGEN"));
}

// Print Screen requests the display's picture, once for each code
// delivered; other keys ask for none. Ctrl, Shift and Caps Lock are kept.
TEST_F(CScreenCreateCharTest, PrintScreenRequestsAPictureAndTheKeyStatesAreKept)
{
    NewCharacter(1);
    ASSERT_TRUE(m_app->GetDisplay() != nullptr);
    bool& requested = m_app->GetDisplay()->m_vid.m_bScreenshotRequested;
    const auto deliver = [&](std::initializer_list<SDL_Keycode> keys) {
        for (SDL_Keycode key : keys) {
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        m_app->PumpEvents();
    };
    requested = false;
    deliver({SDLK_a, SDLK_RETURN});
    EXPECT_FALSE(requested);
    deliver({SDLK_PRINTSCREEN, SDLK_PRINTSCREEN, SDLK_PRINTSCREEN});
    EXPECT_TRUE(requested);
    EXPECT_TRUE(m_creation->WantsCtrlKey() && m_creation->WantsShiftKey() && m_creation->WantsCapsLock());
    EXPECT_FALSE(m_creation->WantsAltKey());
    m_creation->OnCtrlKey(true);
    m_creation->OnShiftKey(true);
    m_creation->OnCapsLock(0x2000);
    EXPECT_EQ(m_creation->Query16(), 1);
    EXPECT_EQ(m_creation->Query19(), 1);
    EXPECT_EQ(m_creation->Query24(), 0x2000);
}

// A game reset returns the counters to their start values and the kit to
// restore to "no kit"; a second reset changes nothing further.
TEST_F(CScreenCreateCharTest, AGameResetRestoresTheStartValues)
{
    m_creation->m_nExtraProficiencySlots = 4;
    m_creation->m_nExtraSkillPoints = 30;
    m_creation->m_nAbilityMaximum[2] = 18;
    m_creation->m_nStoredAbilities[0] = 17;
    m_creation->m_nKitBeforeDual = 0x4003;
    m_creation->m_nDualClass = 2;
    m_creation->m_nImportFlags = 12;
    m_creation->SetEngineState(5);
    m_game->NewGame(0, 0);
    EXPECT_EQ(m_creation->m_nExtraProficiencySlots, 0);
    EXPECT_EQ(m_creation->m_nExtraSkillPoints, 0);
    EXPECT_EQ(m_creation->m_nAbilityMaximum[2], 0);
    EXPECT_EQ(m_creation->m_nStoredAbilities[0], 0);
    EXPECT_EQ(m_creation->m_nKitBeforeDual, CScreenCreateChar::kNoKit);
    EXPECT_EQ(m_creation->m_nDualClass, 0);
    EXPECT_EQ(m_creation->m_nImportFlags, 0);
    EXPECT_EQ(m_creation->GetEngineState(), 0);
    EXPECT_EQ(m_creation->m_nPartySlot, 0);
}

// A new character's values, with the base creature's own strength.
void ExpectNewCharacter(CScreenCreateChar& creation, CGameSprite* sprite, uint32_t xp, uint8_t strength)
{
    ASSERT_TRUE(sprite != nullptr);
    EXPECT_EQ(sprite->m_resRef, CResRef("CHARBASE"));
    EXPECT_EQ(creation.m_nCurrentStep, 0);
    const CAIObjectType& type = sprite->GetAIType();
    EXPECT_EQ(type.m_race | type.m_class | type.m_gender | type.m_alignment, 0);
    const CCreatureFileBaseStats& stats = sprite->m_baseStats;
    EXPECT_EQ(stats.m_xp, xp);
    EXPECT_EQ(stats.m_flags, 0x800u);
    EXPECT_EQ(stats.m_armorClassEffective, 10);
    EXPECT_EQ(stats.m_numberOfAttacks, 1);
    EXPECT_EQ(stats.m_morale, 10);
    EXPECT_EQ(stats.m_moraleBreak, 0);
    EXPECT_EQ(stats.m_moraleRecoveryTime, 1);
    EXPECT_EQ(stats.m_reputation, 100);
    EXPECT_EQ(sprite->m_dialog, CResRef("MULTIG"));
    EXPECT_EQ(sprite->GetBiographyStrRef(), uint32_t(-1));
    EXPECT_EQ(stats.m_str, strength) << "the base creature's own statistics stay";
    EXPECT_EQ(sprite->m_bGlobal, 1);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(creation.m_nOldThiefSkills[i], -1);
    EXPECT_EQ(creation.m_bImported, 0);
}

// A new character starts from CHARBASE with a new character's values;
// the experience is the session's in the expansion outside engine mode 2,
// and the base's old biography override goes.
TEST_F(CScreenCreateCharTest, ANewCharacterStartsFromTheBaseCreatureWithTheDefaults)
{
    struct Row {
        bool expansion;
        int engineMode;
        uint32_t xp;
    } rows[] = {{false, 0, kStartXp}, {true, 0, kStartMpXp}, {true, 2, kStartXp}};
    CStringTable* strings = GameGetStringTable();
    ASSERT_TRUE(strings != nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.expansion) + std::to_string(row.engineMode));
        strings->m_overrides.Set(40, "an old biography");
        g_engineIdentity.engineMode = row.engineMode;
        m_game->m_bMissionPack25 = row.expansion ? 1 : 0;
        m_creation->m_bImported = 1;
        ExpectNewCharacter(*m_creation, NewCharacter(1), row.xp, 18);
        CString text;
        EXPECT_FALSE(strings->m_overrides.Fetch(40, text));
        m_creation->CancelCreation();
        PopCreationMenus();
    }
    m_game->m_bMissionPack25 = 0;
}

// Without CHARBASE the creation goes on with an empty creature.
TEST_F(CScreenCreateCharWithoutBaseTest, WithoutTheBaseCreatureAnEmptyOneIsMade)
{
    ExpectNewCharacter(*m_creation, NewCharacter(1), kStartXp, 0);
}

// The ends of a creation: acceptance tears a pre-generation's game down
// and otherwise marks the slot ended, giving up marks it given up, a slot
// of status 1 keeps it, and the creature goes only with its registration.
TEST_F(CScreenCreateCharTest, EndingAndGivingUpSetTheSlotStatusOfTheirMode)
{
    // Hosting a session of one: outside a session the slots have no status.
    CSessionHarness session({&m_app->m_network});
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    constexpr int kEmpty = CSessionSettings::kStatusEmpty, kInPlay = CSessionSettings::kStatusInPlay,
                  kCreating = CSessionSettings::kStatusCreating;
    struct Row {
        bool cancel;
        int mode, slot, status, expected;
    } rows[] = {
        // Ending puts the slot in play (kind 10), giving up empties it
        // (kind 9); a slot in play is left.
        {false, 1, 0, kCreating, kInPlay}, {false, 5, 2, kCreating, kInPlay}, {true, 1, 0, kCreating, kEmpty},
        {true, 4, 0, kCreating, kCreating}, {true, 1, -1, kCreating, kCreating}, {true, 3, 0, kInPlay, kInPlay},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cancel) + " mode " + std::to_string(row.mode) + " slot " + std::to_string(row.slot));
        m_game->NewGame(0, 0);
        settings.m_characterStatus[0] = settings.m_characterStatus[2] = uint8_t(row.status);
        m_creation->StartNewCharacter(row.slot, row.mode);
        const int32_t id = m_creation->m_nCharacterId;
        ASSERT_TRUE(m_creation->Character() != nullptr);
        row.cancel ? m_creation->CancelCreation() : m_creation->EndCreation();
        const int slot = row.slot < 0 ? 0 : row.slot;
        EXPECT_EQ(settings.GetCharacterStatus(slot), row.expected);
        EXPECT_EQ(m_creation->m_nPartySlot, -1);
        EXPECT_EQ(m_creation->GetEngineState(), 0);
        EXPECT_EQ(m_game->ResolveCreature(id) == nullptr, row.cancel) << "only giving up discards the creature";
        if (!row.cancel)
            m_creation->DiscardCharacter();
    }
    // Acceptance of a pre-generated character ends the game.
    m_game->NewGame(0, 0);
    m_creation->StartNewCharacter(-1, CScreenCreateChar::kModePregenerate);
    m_creation->EndCreation();
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    // A stale id: nothing is deleted, the id is forgotten.
    m_game->NewGame(0, 0);
    m_creation->SetSpriteId(0x7FFF1234);
    m_creation->DiscardCharacter();
    EXPECT_EQ(m_creation->m_nCharacterId, -1);
    m_app->m_network.m_nSessionState = 0;
}

// A change on a party member opens its step's menu on the active screen;
// with an id that does not resolve the screen comes up with the step and
// no menu.
TEST_F(CScreenCreateCharTest, AChangeOfAPartyMemberOpensItsStep)
{
    CGameSprite* member = NewCharacter(1);
    ASSERT_TRUE(member != nullptr);
    const int32_t id = member->m_id;
    m_app->SelectEngine(m_start);
    struct Row {
        int32_t id, step;
        const char* menu;
    } rows[] = {{id, 1, "CHARGEN_PORTRAIT"},     {id, 24, "CHARGEN_DUALCLASS"}, {id, 28, "CHARGEN_PROFICIENCIES"},
                {id, 11, "CHARGEN_CHOOSE_SPELLS"}, {id, 5, nullptr},            {0x7FFF1234, 24, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        m_app->SelectEngine(m_start);
        PopCreationMenus();
        m_creation->StartCharacterChange(row.id, row.step);
        EXPECT_TRUE(Active(m_creation));
        EXPECT_EQ(m_creation->GetEngineState(), CScreenCreateChar::kModeChange);
        EXPECT_EQ(LuaText("createCharScreen:GetCurrentStep()"), std::to_string(row.step));
        EXPECT_FALSE(uiIsMenuOnStack("CHARGEN")) << "a change pushes no main menu";
        for (const char* name : {"CHARGEN_PORTRAIT", "CHARGEN_DUALCLASS", "CHARGEN_PROFICIENCIES", "CHARGEN_CHOOSE_SPELLS"})
            EXPECT_EQ(uiIsMenuOnStack(name), row.menu && std::string(row.menu) == name) << name;
    }
}

// The summary by step: the introduction before the first, then a line for
// each choice whose step has passed.
TEST_F(CScreenCreateCharTest, TheSummaryGrowsWithTheSteps)
{
    CGameSprite* sprite = NewCharacter(1);
    ASSERT_TRUE(sprite != nullptr);
    EXPECT_EQ(Chargen("information"), SelfName(CScreenCreateChar::kIntroductionText)) << "activation's summary";
    EXPECT_EQ(Chargen("portrait"), "");
    const std::string name = SelfName(0xF0045C), gender = SelfName(0xF003EE), race = SelfName(0xF0047D),
                      klass = SelfName(0xF0038C), alignment = SelfName(0xF00332), strength = SelfName(0xF004BA),
                      proficiencies = SelfName(0xF004DA), skills = SelfName(0xF00478);
    struct Row {
        int step, str, extra;
        std::vector<std::string> shown, hidden;
    } rows[] = {
        {1, 18, 5, {gender}, {race, klass, name}},
        {5, 18, 5, {gender, race, klass}, {alignment, name, strength}},
        {9, 18, 5, {alignment, strength + ": 18/05\n"}, {proficiencies, name}},
        {12, 18, 100, {strength + ": 18/00\n", proficiencies}, {skills, name}},
        {18, 17, 5, {name + ": ", strength + ": 17\n"}, {"17/"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        m_creation->m_nCurrentStep = row.step;
        sprite->m_baseStats.m_str = uint8_t(row.str);
        sprite->m_baseStats.m_strExtra = uint8_t(row.extra);
        m_creation->UpdateSummaryLua(sprite);
        const std::string text = Chargen("information");
        for (const std::string& part : row.shown)
            EXPECT_NE(text.find(part), std::string::npos) << part << " missing from " << text;
        for (const std::string& part : row.hidden)
            EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
    }
    // The large portrait's name ending in M shows its L twin when there is
    // one, else as it is.
    for (const auto& [stored, shown] : {std::pair{"BASEM", "BASEL"}, {"LONEM", "LONEM"}, {"TALLL", "TALLL"}}) {
        std::strncpy(sprite->m_baseStats.m_portraitLarge, stored, 8);
        m_creation->UpdateSummaryLua(sprite);
        EXPECT_EQ(Chargen("portrait"), shown);
    }
    EXPECT_EQ(CScreenCreateChar::FormatProficiencyLine(3, 5), CString("#5 +++\n"));
    EXPECT_EQ(CScreenCreateChar::FormatProficiencyLine(0, 5), CString(""));
    EXPECT_EQ(CScreenCreateChar::FormatProficiencyLine(20, 5), CString(""));
}

// The portrait panel lists the `portraits` of the character's gender, in
// order, passing over bad entries, then the user's own; it steps around
// both ways, over medium pictures with a large twin, and a list of such
// pictures alone ends its step after one lap.
TEST_F(CScreenCreateCharTest, ThePortraitPanelStepsThroughTheGendersPortraits)
{
    CGameSprite* sprite = NewCharacter(1);
    ASSERT_TRUE(sprite != nullptr);
    Lua("portraits = { {'TWINM', 0}, {'OTHER', 2}, {'LONEM', 0}, {7, 0}, {'BADGENDER', 'x'}, 'plain', {'TALL', 0} }");
    Lua("createCharScreen:ShowPortraitPanel()");
    EXPECT_EQ(m_creation->m_nCurrentStep, 1);
    EXPECT_TRUE(uiIsMenuOnStack("CHARGEN_PORTRAIT"));
    std::vector<std::string> names;
    for (POSITION at = m_creation->m_pPortraits->GetHeadPosition(); at;)
        names.push_back(m_creation->m_pPortraits->GetNext(at).GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"TWINM", "LONEM", "TALL", "MINE"}));
    const auto current = [&] { return LuaText("createCharScreen:GetCurrentPortrait()"); };
    EXPECT_EQ(current(), "TWINL") << "the first entry, its large twin";
    EXPECT_EQ(m_creation->GetCurrentPortrait('M', nullptr), CString("TWINM"));
    std::vector<std::string> forward, backward;
    for (int i = 0; i < 4; ++i) {
        Lua("createCharScreen:IncCurrentPortrait()");
        forward.push_back(current());
    }
    for (int i = 0; i < 4; ++i) {
        Lua("createCharScreen:DecCurrentPortrait()");
        backward.push_back(current());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"LONEM", "TALLL", "MINEL", "LONEM"})) << "TWINM is passed over";
    EXPECT_EQ(backward, (std::vector<std::string>{"MINEL", "TALLL", "LONEM", "MINEL"}));
    // Every entry a medium picture with a large twin: one lap, then it stops.
    Lua("portraits = { {'TWINM', 0}, {'TWINM', 0} }");
    std::filesystem::remove(m_home / "portraits/MINEL.bmp");
    Lua("createCharScreen:ShowPortraitPanel()");
    Lua("createCharScreen:IncCurrentPortrait() createCharScreen:DecCurrentPortrait()");
    EXPECT_EQ(current(), "TWINL");
    // No creature: nothing happens and the name is empty.
    Lua("createCharScreen:SetSpriteId(-1)");
    EXPECT_EQ(current(), "");
    Lua("createCharScreen:IncCurrentPortrait() createCharScreen:ShowPortraitPanel()");
}

// The biography button remembers the step, opens the editor with the
// creature's biography text and focuses its edit; without a creature it
// does nothing.
TEST_F(CScreenCreateCharTest, TheBiographyEditorOpensWithTheCharactersText)
{
    CGameSprite* sprite = NewCharacter(1);
    ASSERT_TRUE(sprite != nullptr);
    m_creation->m_nCurrentStep = 9;
    sprite->SetBiographyStrRef(7);
    Lua("createCharScreen:OnBiographyButtonClick()");
    EXPECT_TRUE(uiIsMenuOnStack("CHARGEN_BIO"));
    EXPECT_EQ(m_creation->m_nStepBeforeBiography, 9);
    EXPECT_EQ(m_creation->m_nCurrentStep, 21);
    EXPECT_EQ(LuaText("createBioEdit"), SelfName(7));
    uiPopMenu("CHARGEN_BIO");
    Lua("createCharScreen:SetSpriteId(-1) createBioEdit = 'kept'");
    Lua("createCharScreen:OnBiographyButtonClick()");
    EXPECT_FALSE(uiIsMenuOnStack("CHARGEN_BIO"));
    EXPECT_EQ(LuaText("createBioEdit"), "kept");
    EXPECT_EQ(m_creation->m_nCurrentStep, 21);
}

} // namespace

namespace {

// In a session the host's frame lets in a player who joined meanwhile and
// tells the others once; every session frame refreshes the lobby's slots.
TEST_F(CScreenCreateCharTest, InASessionTheHostLetsAPendingPlayerInAndTellsTheOthersOnce)
{
    NewCharacter(1);
    Lua("slotUpdates = 0 function updateMultiplayerPlayerSlot() slotUpdates = slotUpdates + 1 end");
    m_creation->OnUpdate();
    EXPECT_EQ(LuaText("slotUpdates"), "0") << "no session, no lobby";
    {
        CNetwork client;
        CSessionHarness session({&m_app->m_network, &client});
        session.SetRecording(true);
        // The client's player has joined but is not let in yet.
        CNetwork& host = m_app->m_network;
        const int slot = host.FindPlayerSlot(client.GetLocalPlayerID(), true);
        ASSERT_GE(slot, 0);
        host.m_slots[slot].m_bActive = 0;
        m_creation->OnUpdate();
        EXPECT_TRUE(host.IsPlayerSlotActive(slot)) << "let in";
        host.PumpMessages();
        EXPECT_EQ(session.Sent().size(), 1u) << "the session settings";
        const int updates = std::stoi(LuaText("slotUpdates"));
        EXPECT_GT(updates, 0);
        m_creation->OnUpdate();
        host.PumpMessages();
        EXPECT_EQ(session.Sent().size(), 1u) << "nobody new: nothing sent";
        EXPECT_GT(std::stoi(LuaText("slotUpdates")), updates) << "the slots again";
    }
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
}

} // namespace
