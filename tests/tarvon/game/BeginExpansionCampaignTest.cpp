// The move of a running game into the expansion campaign, on the real game
// with a party started from the start game file.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/WorldMapWriter.h"
#include "pellix/app/EngineIdentity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class BeginExpansionCampaignTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        for (const char* item : {"famcat", "famcat25", "famrab", "famrab25", "BAG19", "BAG19A", "AMUL27", "POTN"})
            Override(std::string(item) + ".itm", datakit::ItemFile(datakit::ItemFileData{}));
        // A quest item the party keeps, and a bag whose store holds the
        // amulet.
        datakit::ItemFileData quest;
        quest.flags = 0x1;
        Override("QUEST.itm", datakit::ItemFile(quest));
        datakit::ItemFileData bag;
        bag.itemType = 36;
        Override("BAGX.itm", datakit::ItemFile(bag));
        datakit::StoreFileData bagStore;
        bagStore.type = 5;
        datakit::StoreEntry amulet;
        amulet.item = "AMUL27";
        amulet.inStock = 1;
        bagStore.items = {amulet};
        Override("BAGX.sto", datakit::StoreFile(bagStore));
        // The rabbit's twin is a creature; the cat's twin has none.
        datakit::CreatureFile rabbit;
        rabbit.scriptName = "Rabbit";
        rabbit.hitPoints = 9;
        rabbit.ea = 128;
        Override("FAMRAB25.CRE", datakit::WriteCreatureFile(rabbit));
        // The spells cast at a companion who stays.
        datakit::SpellFileData blessing;
        blessing.spellType = 4;
        blessing.abilities.push_back({});
        blessing.abilities[0].projectile = 1;
        Override("SPIN661.spl", datakit::SpellFile(blessing));
        Override("SPIN678.spl", datakit::SpellFile(blessing));
        // Starting equipment: a potion for the pack in every column.
        std::vector<std::string> columns, potions(54, "POTN"), none(54, "*");
        for (int i = 0; i < 54; ++i)
            columns.push_back("C" + std::to_string(i));
        Override("25STWEAP.2DA", datakit::TwoDAWriter("*")
                                     .Columns(columns)
                                     .Row("R0", none)
                                     .Row("R1", none)
                                     .Row("R2", none)
                                     .Row("PACK", potions)
                                     .Build());
        Override("PDIALOG.2DA", datakit::TwoDAWriter("*")
                                    .Columns({"JOIN_DIALOG_FILE", "25JOIN_DIALOG_FILE", "25OVERRIDE_SCRIPT_FILE"})
                                    .Row("BRIN", {"BRINJ", "BRIN25J", "BRIN25S"})
                                    .Build());
        Override("INTERDIA.2DA",
                 datakit::TwoDAWriter("*").Columns({"FILE", "25FILE"}).Row("BRIN", {"BRINI", "BRIN25I"}).Build());
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = m_engineMode;
        GameStartTest::TearDown();
    }
    int32_t Global(const char* name)
    {
        const CVariable* variable = m_game->m_variables.Find(name);
        return variable ? variable->m_intValue : -1;
    }
    // The experience effects act as they arrive while the game is paused:
    // what they gave is how far the member's experience rose.
    static int32_t GivenExperience(CGameSprite* member, uint32_t before)
    {
        return int32_t(member->m_baseStats.m_xp - before);
    }
    static std::string Item(CGameSprite* member, int slot)
    {
        CItem* item = member->m_items[slot];
        return item ? item->GetResRef().GetResRefStr().GetString() : "";
    }

    static int Count(CGameSprite* member, const char* name)
    {
        int count = 0;
        for (CItem* item : member->m_items)
            count += item && item->GetResRef() == CResRef(name) ? 1 : 0;
        return count;
    }
    static int Memorized(CGameSprite* member, const char* name)
    {
        return member->CountMemorizedInnate(CResRef(name));
    }
    static int Known(CGameSprite* member, const char* name)
    {
        int count = 0;
        for (POSITION at = member->m_knownSpellsInnate.GetHeadPosition(); at;)
            count += std::strncmp(member->m_knownSpellsInnate.GetNext(at)->m_spellId, name, 8) == 0 ? 1 : 0;
        return count;
    }
    static const CGameEffect* Effect(CGameSprite* creature, int32_t opcode)
    {
        for (POSITION at = creature->m_timedEffectList.GetHeadPosition(); at;) {
            const auto* effect = static_cast<CGameEffect*>(creature->m_timedEffectList.GetNext(at));
            if (effect->m_effectId == opcode)
                return effect;
        }
        return nullptr;
    }

    int32_t m_engineMode = g_engineIdentity.engineMode;
};

TEST_F(BeginExpansionCampaignTest, TheStoryVariablesExperienceFamiliarItemsAndDialogsFollowTheMove)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* own = Character(0);
    CGameSprite* companion = Character(1);
    ASSERT_TRUE(own && companion);
    own->m_baseStats.m_xp = 100;
    companion->m_baseStats.m_xp = uint32_t(START_MP_XP - 1);
    own->m_items[18] = new CItem(CResRef("famcat"));
    own->m_items[19] = new CItem(CResRef("famcat"));
    own->m_items[20] = new CItem(CResRef("famrab"));

    m_game->BeginExpansionCampaign(0, 0, -1);
    // Only this machine knows of the expansion area before the messages run.
    EXPECT_EQ(Global("INZEH"), 1);
    EXPECT_EQ(Global("STARTMP"), -1);
    GameGetRouter()->ProcessMessages();
    for (const char* name : {"StartMP", "HadOrsalineDream1", "HadPelkaDream1", "HadScourgeDream", "HadDaxDream1",
                             "HadDaxDream2", "HadOrsalineDream2"})
        EXPECT_EQ(Global(name), 1) << name;
    EXPECT_EQ(GivenExperience(own, 100), START_MP_XP - 100);
    EXPECT_EQ(GivenExperience(companion, uint32_t(START_MP_XP - 1)), 1);
    EXPECT_EQ(Global("XPGiven"), 1);

    // The first slot of each familiar item holds its twin.
    EXPECT_EQ(Item(own, 18), "FAMCAT25");
    EXPECT_EQ(Item(own, 19), "FAMCAT");
    EXPECT_EQ(Item(own, 20), "FAMRAB25");

    // The expansion's dialogs: the companion's row, the default otherwise.
    EXPECT_EQ(companion->m_dialog, "BRIN25J");
    EXPECT_EQ(companion->m_interactionDialog, "BRIN25I");
    EXPECT_EQ(own->m_dialog, "MULTIJ");
    // Its expansion override script, where the table names one.
    ASSERT_NE(companion->m_scripts[0], nullptr);
    EXPECT_EQ(companion->m_scripts[0]->m_resRef, "BRIN25S");
    const CAIScript* ownOverride = own->m_scripts[0];
    EXPECT_TRUE(ownOverride == nullptr || ownOverride->m_resRef != "BRIN25S");

    // A second call changes nothing but the expansion flag.
    own->m_dialog = "KEPT";
    m_game->m_bMissionPack25 = 0;
    m_game->BeginExpansionCampaign(0, 0, -1);
    GameGetRouter()->ProcessMessages();
    EXPECT_EQ(m_game->m_bMissionPack25, 1);
    EXPECT_EQ(own->m_dialog, "KEPT");
    EXPECT_EQ(GivenExperience(own, 100), START_MP_XP - 100);
}

// The story's companions by script name: a departing one destroys itself
// and still takes its experience; two others cast on themselves, one of
// them only with its alignment.
TEST_F(BeginExpansionCampaignTest, TheStorysCompanionsDepartOrCastByScriptName)
{
    struct Case {
        const char* scriptName;
        uint8_t alignment;
        bool departs;
        const char* spell;
    };
    const Case cases[] = {{"Talvero", 0x11, true, ""},  {"PELKA", 0x11, true, ""}, {"quirn", 0x11, false, "SPIN661"},
                          {"KODRIN", 0x12, false, "SPIN678"}, {"KODRIN", 0x11, false, ""}};
    for (const Case& c : cases) {
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        CGameSprite* companion = Character(1);
        std::strncpy(companion->m_scriptName, c.scriptName, sizeof companion->m_scriptName);
        companion->m_aiObjectType.m_alignment = c.alignment;
        companion->m_baseStats.m_xp = uint32_t(START_MP_XP - 7);
        companion->m_items[22] = new CItem(CResRef("QUEST"));
        m_game->BeginExpansionCampaign(0, 0, -1);
        GameGetRouter()->ProcessMessages();
        EXPECT_EQ(companion->m_bRemoveMe != 0, c.departs) << c.scriptName;
        EXPECT_EQ(m_game->GetPortraitSlot(companion->m_id) == -1, c.departs) << c.scriptName;
        EXPECT_EQ(companion->GetAIType().m_ea == 128, c.departs) << c.scriptName;
        // The quest item stays with the party.
        EXPECT_EQ(Count(Character(0), "QUEST"), c.departs ? 1 : 0) << c.scriptName;
        EXPECT_EQ(Count(companion, "QUEST"), c.departs ? 0 : 1) << c.scriptName;
        EXPECT_EQ(GivenExperience(companion, uint32_t(START_MP_XP - 7)), 7) << c.scriptName;
        // A spell cast at the companion leaves it the trigger naming it.
        std::string castAt;
        for (POSITION at = companion->m_pendingTriggers.GetHeadPosition(); at;) {
            const CAITrigger* trigger = companion->m_pendingTriggers.GetNext(at);
            if (trigger->m_triggerId == 0x00A1)
                castAt = trigger->m_name1.GetString();
        }
        EXPECT_EQ(castAt, c.spell) << c.scriptName;
    }
}

// A companion who departs at the expansion's start leaves the party for
// good: the members who stay learn of it, its party scripts give way to the
// sighting one, its share of the reputation goes with it and its area counts
// one party member less.
TEST_F(BeginExpansionCampaignTest, ADepartingCompanionLeavesItsScriptsAndReputationBehind)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* stays = Character(0);
    CGameSprite* companion = Character(1);
    std::strncpy(companion->m_scriptName, "TALVERO", sizeof companion->m_scriptName);
    // Its share is the signed byte at file offset 0x81.
    reinterpret_cast<uint8_t*>(&companion->m_baseStats)[0x81 - 8] = uint8_t(int8_t(-20));
    m_game->m_nReputation = 120;
    CGameArea* area = companion->m_area;
    ASSERT_NE(area, nullptr);
    area->m_nPartyCount = 2;
    m_game->BeginExpansionCampaign(0, 0, -1);

    EXPECT_EQ(m_game->GetPortraitSlot(companion->m_id), -1);
    EXPECT_STREQ(companion->m_dialog.GetResRefStr().GetString(), "MULTIJ") << "no after-party dialog listed";
    // Levels 1, 2, 4 and 5 (slots 1 to 4) emptied, level 6 (slot 5) sight.
    for (int slot : {1, 2, 3, 4}) {
        ASSERT_NE(companion->m_scripts[slot], nullptr) << slot;
        EXPECT_TRUE(companion->m_scripts[slot]->m_resRef.GetResRefStr().IsEmpty()) << slot;
    }
    ASSERT_NE(companion->m_scripts[5], nullptr);
    EXPECT_STREQ(companion->m_scripts[5]->m_resRef.GetResRefStr().GetString(), "WTASIGHT");
    EXPECT_EQ(m_game->m_nReputation, 100);
    EXPECT_EQ(area->m_nPartyCount, 1);

    GameGetRouter()->ProcessMessages();
    int told = 0;
    for (POSITION at = stays->m_pendingTriggers.GetHeadPosition(); at;)
        told += stays->m_pendingTriggers.GetNext(at)->m_triggerId == 5 ? 1 : 0;
    EXPECT_EQ(told, 1) << "the member who stays is told once";
}

// In a session the host takes back the departing companion's character
// slot, empty and not ready, and tells the others the new party.
class BeginExpansionCampaignInSessionTest : public GameSessionFixture {};

TEST_F(BeginExpansionCampaignInSessionTest, TheHostFreesTheDepartingCompanionsSlot)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    CGameSprite* companion = Character(1);
    std::strncpy(companion->m_scriptName, "PELKA", sizeof companion->m_scriptName);
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.m_characterControllers[1] = 2;
    settings.m_characterStatus[1] = CSessionSettings::kStatusInPlay;
    settings.m_characterReady[1] = 1;
    auto compositionsSent = [this]() {
        int count = 0;
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        for (POSITION pos = sent.GetHeadPosition(); pos;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(pos));
            count += packet->m_major == 'p' && packet->m_minor == 'A' ? 1 : 0;
        }
        return count;
    };
    const int compositions = compositionsSent();
    m_game->BeginExpansionCampaign(0, 0, -1);

    EXPECT_EQ(m_game->GetPortraitSlot(companion->m_id), -1);
    EXPECT_EQ(settings.GetCharacterControllerId(1), int32_t(m_app->m_network.GetLocalPlayerID()));
    EXPECT_EQ(settings.GetCharacterStatus(1), CSessionSettings::kStatusEmpty);
    EXPECT_EQ(settings.GetCharacterReady(1), 0);
    EXPECT_EQ(compositionsSent(), compositions + 1);
}

// The last twin found becomes a new familiar, global and of the party's
// side, with the three effects that bind it; a twin without a creature
// makes none.
TEST_F(BeginExpansionCampaignTest, TheLastFamiliarTwinBecomesTheNewFamiliar)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* own = Character(0);
    own->m_items[18] = new CItem(CResRef("famcat"));
    own->m_items[19] = new CItem(CResRef("famrab"));
    Character(1)->m_items[18] = new CItem(CResRef("famcat"));
    m_game->BeginExpansionCampaign(0, 0, -1);
    GameGetRouter()->ProcessMessages();

    ASSERT_EQ(m_game->m_lstFamiliars.GetCount(), 1) << "only the rabbit's twin has a creature";
    const auto id = int32_t(reinterpret_cast<uintptr_t>(m_game->m_lstFamiliars.GetHead()));
    CGameObject* object = nullptr;
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(id), &object), CGameObjectRegistry::kSuccess);
    auto* familiar = static_cast<CGameSprite*>(object);
    EXPECT_STREQ(familiar->m_scriptName, "Rabbit");
    EXPECT_FALSE(familiar->m_resRef.IsValid());
    EXPECT_EQ(familiar->m_bGlobal, 1);
    EXPECT_TRUE(m_game->m_lstGlobals.Find(reinterpret_cast<void*>(uintptr_t(uint32_t(id)))));
    EXPECT_EQ(familiar->GetAIType().m_ea, 3);
    EXPECT_EQ(familiar->m_liveType.m_ea, 3);

    const CGameEffect* onDeath = Effect(familiar, 195);
    ASSERT_NE(onDeath, nullptr);
    EXPECT_EQ(onDeath->m_effectAmount, -(familiar->m_baseStats.m_hitPoints / 2));
    EXPECT_EQ(onDeath->m_dWFlags, 0x400000);
    EXPECT_EQ(onDeath->m_durationType, 9);
    EXPECT_EQ(onDeath->m_sourceId, own->m_id);
    ASSERT_NE(Effect(familiar, 268), nullptr);
    EXPECT_EQ(Effect(familiar, 268)->m_durationType, 1);
    ASSERT_NE(Effect(familiar, 196), nullptr);
    EXPECT_EQ(Effect(familiar, 196)->m_durationType, 9);
    EXPECT_EQ(Effect(familiar, 196)->m_effectAmount, 2) << "the expansion campaign runs";
}

// The player's character keeps one ability of its own; a companion's
// innate abilities become the expansion's, copy for copy.
TEST_F(BeginExpansionCampaignTest, InnateAbilitiesBecomeTheExpansionsCopyForCopy)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* own = Character(0);
    CGameSprite* companion = Character(1);
    for (const char* name : {"SPIN101", "SPIN106", "SPIN822", "SPIN822"})
        own->AddInnateAbility(CResRef(name));
    for (const char* name : {"SPIN104", "SPIN104", "SPIN103", "SPIN105"})
        companion->AddInnateAbility(CResRef(name));
    m_game->BeginExpansionCampaign(0, 0, -1);

    for (const char* gone : {"SPIN101", "SPIN106"}) {
        EXPECT_EQ(Memorized(own, gone), 0) << gone;
        EXPECT_EQ(Known(own, gone), 0) << gone;
    }
    EXPECT_EQ(Memorized(own, "SPIN822"), 1);
    EXPECT_EQ(Known(own, "SPIN822"), 1);

    EXPECT_EQ(Memorized(companion, "SPIN104"), 0);
    EXPECT_EQ(Memorized(companion, "SPIN202"), 2);
    EXPECT_EQ(Known(companion, "SPIN202"), 1);
    EXPECT_EQ(Memorized(companion, "SPIN103"), 1);
    EXPECT_EQ(Memorized(companion, "SPIN203"), 1);
    EXPECT_EQ(Memorized(companion, "SPIN822"), 0);
}

// The expansion's bag by experience or session, equipment for a character
// below the starting experience, and the amulet unless someone carries it.
TEST_F(BeginExpansionCampaignTest, TheBagEquipmentAndAmuletGoWhereTheyAreMissing)
{
    struct Case {
        uint32_t xp;
        int32_t giveBag;
        bool amuletInBag;
        bool session;
        const char* bag;
        int potions;
        int amulets;
    };
    const Case cases[] = {
        {1749999, 1, false, false, "BAG19", 1, 1},
        {1750000, 1, false, false, "BAG19A", 1, 1},
        // In a session everybody gets the small bag.
        {1750000, 1, false, true, "BAG19", 1, 1},
        {uint32_t(START_MP_XP), 1, true, false, "BAG19A", 0, 0},
        {1000, 0, false, false, "", 1, 1},
    };
    for (const Case& c : cases) {
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        CGameSprite* own = Character(0);
        own->m_baseStats.m_xp = c.xp;
        Character(1)->m_baseStats.m_xp = uint32_t(START_MP_XP);
        if (c.amuletInBag)
            Character(1)->m_items[25] = new CItem(CResRef("BAGX"));
        // A session of this machine alone, hosting.
        m_app->m_network.m_nSessionState = c.session ? 1 : 0;
        m_app->m_network.m_bHosting = c.session ? 1 : 0;
        m_game->BeginExpansionCampaign(0, c.giveBag, -1);
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
        EXPECT_EQ(Count(own, "BAG19"), std::string(c.bag) == "BAG19" ? 1 : 0) << c.xp;
        EXPECT_EQ(Count(own, "BAG19A"), std::string(c.bag) == "BAG19A" ? 1 : 0) << c.xp;
        EXPECT_EQ(Count(own, "POTN"), c.potions) << c.xp;
        EXPECT_EQ(Count(Character(1), "POTN"), 0) << "only the player's character";
        const int32_t leader = m_game->GetPartyLeaderId();
        CGameSprite* leaderCreature = leader == own->m_id ? own : Character(1);
        EXPECT_EQ(Count(leaderCreature, "AMUL27"), c.amulets) << c.xp;
    }
}

// A character made for the expansion, or one created at no more than the
// normal starting cap, is given the starting equipment instead of the bag;
// the cap test covers every member, the created character only the first.
TEST_F(BeginExpansionCampaignTest, ACreatedCharacterGetsTheStartingEquipmentInsteadOfTheBag)
{
    struct Case {
        const char* name;
        int32_t created;
        // The created character's experience over the starting cap; none
        // without a shortfall.
        std::optional<int32_t> overCap;
        uint32_t ownXp;
        const char* bag;
        int ownPotions;
        int otherPotions;
    };
    const Case cases[] = {
        // Made in character creation: the set of its class, and no second
        // one for the experience it lacks.
        {"created", 1, std::nullopt, 1000, "", 1, 0},
        // Created right at the cap: every member's set, and the player's
        // character also the fixed set for its missing experience.
        {"at the cap", 0, 0, 1000, "", 2, 1},
        // Above the cap the bag comes back, sized by what was created.
        {"above the cap", 0, 1, uint32_t(START_MP_XP), "BAG19", 0, 0},
    };
    for (const Case& c : cases) {
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        CGameSprite* own = Character(0);
        CGameSprite* other = Character(1);
        own->m_baseStats.m_xp = c.ownXp;
        other->m_baseStats.m_xp = uint32_t(START_MP_XP);
        const int32_t shortfall = c.overCap ? START_MP_XP - (START_XP_CAP + *c.overCap) : -1;
        m_game->BeginExpansionCampaign(c.created, 1, shortfall);
        EXPECT_EQ(Count(own, "BAG19"), std::string(c.bag) == "BAG19" ? 1 : 0) << c.name;
        EXPECT_EQ(Count(own, "BAG19A"), 0) << c.name;
        EXPECT_EQ(Count(own, "POTN"), c.ownPotions) << c.name;
        EXPECT_EQ(Count(other, "POTN"), c.otherPotions) << c.name;
        EXPECT_EQ(Global("StartMP") == 1, c.created == 1) << c.name;
    }
}

TEST_F(BeginExpansionCampaignTest, APartyAtTheStartingExperienceIsGivenNone)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    for (int slot : {0, 1})
        Character(slot)->m_baseStats.m_xp = uint32_t(START_MP_XP);
    m_game->BeginExpansionCampaign(0, 0, -1);
    GameGetRouter()->ProcessMessages();
    EXPECT_EQ(GivenExperience(Character(0), uint32_t(START_MP_XP)) + GivenExperience(Character(1), uint32_t(START_MP_XP)), 0);
    EXPECT_EQ(Global("XPGiven"), -1);
}

// The sibling game's expansion: guarded by its own flag alone, it empties
// the variables, raises the experience and marks the multiplayer start area
// visited on the expansion map, which a new game only loads.
TEST_F(BeginExpansionCampaignTest, TheSiblingGameStartsItsExpansionOnceWithAFreshStory)
{
    Override("STARTARE.2DA", datakit::TwoDAWriter()
                                 .Columns({"VALUE"})
                                 .Row("START_AREA", {"AR0100"})
                                 .Row("START_XPOS", {"100"})
                                 .Row("START_YPOS", {"120"})
                                 .Row("START_AREA_MP", {"AR0200"})
                                 .Row("START_XPOS_MP", {"300"})
                                 .Row("START_YPOS_MP", {"320"})
                                 .Build());
    datakit::WorldMapFile map;
    map.maps.emplace_back();
    for (const char* name : {"AR0100", "AR0200"}) {
        datakit::WorldMapArea area;
        area.name = name;
        map.maps[0].areas.push_back(area);
    }
    Override("WORLDM25.WMP", datakit::WriteWorldMap(map));
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    g_engineIdentity.engineMode = 2;
    GameGetRouter()->ProcessMessages();
    m_game->m_bNewGameStart = 1;
    Character(0)->m_baseStats.m_xp = uint32_t(START_MP_XP - 40);
    Character(1)->m_baseStats.m_xp = uint32_t(START_MP_XP);
    Character(1)->m_items[30] = new CItem(CResRef("AMUL27"));
    CVariable old;
    std::memset(&old, 0, sizeof old);
    old.SetName("OLDQUEST");
    old.m_intValue = 5;
    m_game->m_variables.Add(old);

    m_game->BeginExpansionCampaign(0, 0, -1);
    GameGetRouter()->ProcessMessages();
    EXPECT_EQ(Global("OLDQUEST"), -1);
    EXPECT_EQ(Global("XPGiven"), 40);
    EXPECT_EQ(GivenExperience(Character(0), uint32_t(START_MP_XP - 40)), 40);
    EXPECT_EQ(GivenExperience(Character(1), uint32_t(START_MP_XP)), 0);
    // Members carrying nothing but the fist are equipped.
    EXPECT_EQ(Count(Character(0), "POTN"), 1);
    EXPECT_EQ(Count(Character(1), "POTN"), 0);
    EXPECT_EQ(m_game->m_bExpansionAreas, 1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 0);
    const int32_t index = m_game->m_worldMap.FindAreaIndex(0, CResRef("AR0200"));
    ASSERT_GE(index, 0);
    EXPECT_NE(m_game->m_worldMap.GetArea(0, uint32_t(index))->m_flags & 0x8, 0u);

    // Once only: a second call leaves the new story alone.
    m_game->m_variables.Add(old);
    m_game->BeginExpansionCampaign(0, 0, -1);
    EXPECT_EQ(Global("OLDQUEST"), 5);
}

// The world map a saved game travels with: its own, else by its kind; a
// file that cannot be read, or is too short for the fields, gives the main
// map.
TEST_F(BeginExpansionCampaignTest, GetSavedWorldMapNameReadsTheSavedGame)
{
    Start();
    m_game->m_sLastSaveName = "Trip";
    struct Case {
        const char* worldMap;
        uint32_t kind;
        size_t cut;
        const char* expected;
    };
    const Case cases[] = {{"WMOWN", 5, 0, "WMOWN"},    {"", 5, 0, "WORLDM25"}, {"", 4, 0, "WORLDMAP"},
                          {"WMOWN", 5, 0x90, "WORLDMAP"}};
    for (const Case& c : cases) {
        datakit::GameFileContent content = StartGame();
        content.worldMap = c.worldMap;
        content.campaignKind = c.kind;
        std::string bytes = datakit::WriteGameFile(content);
        if (c.cut)
            bytes.resize(c.cut);
        m_home.WriteFile("save/Trip/TARVON.gam", bytes);
        EXPECT_EQ(std::string(m_game->GetSavedWorldMapName().GetString()), c.expected) << c.worldMap << c.kind;
    }
    m_game->m_sLastSaveName = "Nowhere";
    EXPECT_EQ(std::string(m_game->GetSavedWorldMapName().GetString()), "WORLDMAP");
}

} // namespace
