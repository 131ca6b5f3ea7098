// Accepting a finished character: its last values (also given to the party
// creation screen's default members), its place in the party or the
// session, and where the application goes next by the creation mode; the
// advanced button and the way out without a character.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CTimerWorld.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdlib>

namespace {

// Innate powers only a campaign that keeps them leaves a new character.
constexpr const char* kProtagonistPowers[] = {"SPIN101", "SPIN102", "SPIN103", "SPIN104",
                                              "SPIN105", "SPIN106", "SPIN649", "SPIN822"};
constexpr int32_t kSequenceOnAccept = 6;
constexpr uint32_t kLeaderFlag = 0x800;

bool AcceptClassIn(uint8_t cls, std::initializer_list<uint8_t> classes)
{
    for (uint8_t c : classes)
        if (c == cls)
            return true;
    return false;
}

// Sets the lowest flag bit of each memorised spell and leaves its other bits alone.
void ReadyAll(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list)
{
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        list.GetNext(at)->m_flags |= 1;
}

// Each known spell the test names, from the last to the first, is
// unmemorised everywhere and forgotten.
template <typename Test>
void ForgetKnown(CGameSprite& sprite, CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>& list, Test&& removed)
{
    for (POSITION at = list.GetTailPosition(); at != nullptr;) {
        // GetPrev moves the position on before the spell can be removed, so the walk doesn't
        // depend on an entry that is gone; `known` is not read after the removal either.
        const CCreatureFileKnownSpell* known = list.GetPrev(at);
        const CResRef name(known->m_spellId);
        if (removed(name))
            sprite.RemoveKnownSpell(name);
    }
}

// Can be null, so callers test it, and the screen they want, before use.
CTarvonPellix* App() { return g_pTarvonPellix; }

} // namespace

// May run more than once for the same character, since a new game is accepted first without a
// difficulty and then with one. Hit points are therefore not rolled again for a character already
// in the party, and gold is rolled only when there is none.
void CScreenCreateChar::FinalizeCharacter(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    CCreatureFileBaseStats& base = sprite->m_baseStats;
    // RollAbilities can give a percentile beside any strength score; it has a meaning only with
    // 18.
    if (base.m_str != 18)
        base.m_strExtra = 0;
    // A creature made from a file of its own (the party creation screen's
    // default members) keeps the hit points of its file, and one placed in
    // the party already (accepted once, or the party creation screen's
    // leader) the hit points it has.
    if (m_nImportSource == 0 && m_nImportFlags == 0 && !sprite->m_bImported
        && game->FindCharacterSlot(sprite->m_id) < 0) {
        // The levels are set to 0 in a copy, which serves as the starting point of the hit point
        // roll, with the character's real derived values as its end.
        CEffectiveStats none = sprite->m_derivedStats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        // One roll fills both the maximum and the current value, so the character starts unhurt.
        base.m_maxHitPoints = base.m_hitPoints =
            int16_t(rules.RollLevelHitPoints(sprite->m_liveType, none, sprite->m_derivedStats, base.m_con));
        sprite->m_nConstitutionBonus = 0;
    }
    TakeBaseHitPoints(sprite);
    sprite->SetScript(7, new CAIScript(CResRef("DPLAYER3"), true));
    // Reputation is held in tenths: a table value of 12 is stored as 120. The result must fit a
    // byte, so the table value can be 25 at most.
    base.m_reputation = uint8_t(rules.GetStartingReputation(sprite->m_liveType.m_alignment) * 10);
    const auto removed = [&rules](const CResRef& name) { return rules.IsSpellRemoved(name) != 0; };
    for (auto& level : sprite->m_knownSpellsPriest)
        ForgetKnown(*sprite, level, removed);
    for (auto& level : sprite->m_knownSpellsMage)
        ForgetKnown(*sprite, level, removed);
    // Innate powers are tested with the hidden list, unlike the priest and mage spells above,
    // which use the removed list.
    ForgetKnown(*sprite, sprite->m_knownSpellsInnate,
                [&rules](const CResRef& name) { return rules.IsSpellHidden(name) != 0; });
    // Here and in the mage test below, the two lists together name each class from 1 to 21 once:
    // one list keeps its memorised spells and makes them ready, the other loses the known spells
    // of that kind. Classes 14 and 17 keep both kinds, class 2 neither. A new class number has to
    // be entered in both tests, or its spells are left as they are.
    const uint8_t cls = sprite->m_liveType.GetClass();
    if (AcceptClassIn(cls, {3, 6, 8, 11, 12, 14, 15, 16, 17, 18, 21}))
        for (auto& level : sprite->m_memorizedSpellsPriest)
            ReadyAll(level);
    else if (AcceptClassIn(cls, {1, 2, 4, 5, 7, 9, 10, 13, 19, 20}))
        sprite->RemoveAllKnownSpellsPriest();
    if (AcceptClassIn(cls, {2, 3, 4, 6, 8, 9, 11, 12, 15, 16, 18, 20, 21}))
        sprite->RemoveAllKnownSpellsMage();
    else if (AcceptClassIn(cls, {1, 5, 7, 10, 13, 14, 17, 19}))
        for (auto& level : sprite->m_memorizedSpellsMage)
            ReadyAll(level);
    ReadyAll(sprite->m_memorizedSpellsInnate);
    // Gold the character already has, from an import or an earlier acceptance, is kept.
    if (base.m_gold == 0)
        base.m_gold = uint32_t(rules.RollStartingGold(sprite));
    if (g_engineIdentity.engineMode == 0) {
        // The campaign's row is read only when a campaign is set. A cell that holds anything but
        // 1, or no number, means the powers are taken away.
        const bool keep = game->m_bCampaignSet
                          && std::atoi(rules.m_tabCAMPAIGN.GetAt("KEEP_POWERS", game->m_sCampaign.GetString())) == 1;
        if (!keep)
            for (const char* power : kProtagonistPowers)
                sprite->RemoveKnownSpellMage(CResRef(power));
    }
    // Cleared only now, because the hit point test above still needs the import flags.
    // `m_nImportSource` is left alone, since EnterGameWith reads it afterwards.
    m_nImportFlags = 0;
    m_nImportValue = 0;
    m_nDualClass = 0;
    m_nKitBeforeDual = kNoKit;
}

// A `difficulty` of -1 means none has been chosen. For a new or imported game such a call prepares
// and places the character, opens the difficulty menu and stops; a call with a real difficulty
// then carries on into the game.
void CScreenCreateChar::AcceptCharacter(int32_t difficulty)
{
    CVasGame* game = GameGetGame();
    CGameSprite* sprite = game != nullptr ? game->ResolveCreature(m_nCharacterId, true) : nullptr;
    if (sprite == nullptr) {
        PellixLog("Accept character: the edited character %d does not resolve", int(m_nCharacterId));
        return;
    }
    // Done before the character is finished, so the chosen difficulty is in the options by the
    // time the game is entered.
    if (difficulty != -1) {
        game->m_options.SetDifficulty(difficulty, 1);
        if (game->m_options.m_bStoryMode) {
            GameLuaSetNumber("highlightButtonToggle", 1);
            GameLuaSetNumber("groundItemsButtonToggle", 1);
        }
    }
    FinalizeCharacter(sprite);
    sprite->m_bStatsChanged = 1;
    // Must follow FinalizeCharacter, which changes base values such as hit points and strength
    // that the derived ones are built on.
    sprite->RefreshDerivedStats(1);
    const int32_t state = GetEngineState();
    CNetwork* network = GameGetNetwork();
    const bool session = network != nullptr && network->IsMultiplayer();
    // A pregenerated character is only offered for export, so it gets no party slot, leadership,
    // controller or global flag.
    if (state != kModePregenerate) {
        // A character that already has a slot is not placed a second time, and the voice channels
        // are set only when the placement succeeds.
        if (game->FindCharacterSlot(sprite->m_id) < 0 && game->SetCharacterSlot(m_nPartySlot, sprite->m_id))
            sprite->SetVoiceChannels();
        if (m_nPartySlot == 0) {
            game->SetPartyLeaderId(sprite->m_id);
            sprite->m_bPartyMemberFlag = 1;
        }
        // Has to come after FinalizeCharacter, which may just have rolled starting gold.
        if (game->m_bMissionPackQES)
            sprite->m_baseStats.m_gold = 0;
        if (session)
            game->m_multiplayerSettings.SetCharacterController(
                m_nPartySlot, network->FindPlayerSlot(network->GetLocalPlayerID(), false), 1, 0);
        sprite->m_bGlobal = 1;
    }
    switch (state) {
    case kModeNewGame:
    case kModeImport:
        if (difficulty == -1) {
            // Leaves before the sequence and the time stamp at the end are set; the call that
            // brings the difficulty does that.
            uiPushMenu(kDifficultyMenu);
            return;
        }
        uiPopMenu(kDifficultyMenu);
        EnterGameWith(sprite);
        break;
    case 2:
    case kModeSession:
        EndCreation();
        if (App() && App()->m_pScreenMultiPlayer) {
            App()->m_pScreenMultiPlayer->m_nScreenState = 1;
            App()->m_pScreenMultiPlayer->NotifySessionState(1);
            SelectEngine(App()->m_pScreenMultiPlayer);
        }
        game->m_multiplayerSettings.SetMultiplayerFromInGame(1);
        break;
    case kModePregenerate:
        // Creation is not ended here: the screen stays and moves on to its export step.
        m_nCurrentStep = kStepExport;
        ShowExportList(sprite);
        uiPushMenu(kExportMenu);
        break;
    case kModePartyMember: {
        EndCreation();
        // The new character takes the lead only if the present leader doesn't resolve or lacks the
        // leader flag.
        const CGameSprite* leader = game->ResolveCreature(game->GetPartyLeaderId());
        if (leader == nullptr || (leader->m_baseStats.m_flags & kLeaderFlag) == 0)
            game->MakePartyLeader(sprite->m_id);
        if (App() && App()->m_pScreenCreateParty) {
            SelectEngine(App()->m_pScreenCreateParty);
            App()->m_pScreenCreateParty->FillWithDefaultParty(false);
        }
        break;
    }
    default:
        break;
    }
    sprite->m_nSequence = kSequenceOnAccept;
    sprite->SetSequence(kSequenceOnAccept);
    // The time stamp is rounded down to a full hour: two and a half hours of ticks become two. The
    // hour count is also cut to 16 bits, so hour 65536 counts as 0.
    const uint32_t hours = game->GetWorldTimer()->GetCurrentTime() / CTimerWorld::kTicksPerHour;
    sprite->m_nTimeStamp = uint32_t(uint16_t(hours)) * CTimerWorld::kTicksPerHour;
}

void CScreenCreateChar::EnterGameWith(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    // Any one of these signs marks an imported party. Its members and gold must survive, so the
    // gold message and the clearing of the party are skipped for it.
    const bool fromImport = uiIsMenuOnStack("IMPORTPARTY") || m_nImportSource == 1 || m_nImportSource == 3
                            || m_nImportSource == 4;
    if (!fromImport) {
        // The amount is taken from the character here, before its own gold is set to 0 below; the
        // other order would hand over nothing.
        if (!game->m_bMissionPackQES && g_engineIdentity.engineMode != 2)
            GamePostMessage(new CMessagePartyGold(int32_t(sprite->m_baseStats.m_gold), 1, 1, sprite->m_id, sprite->m_id));
        game->ClearParty(1);
    }
    sprite->m_baseStats.m_gold = 0;
    // The derived copy is cleared along with the base value, so the old amount doesn't linger
    // until the next refresh.
    sprite->m_derivedStats.m_gold = 0;
    EndCreation();
    game->RebuildParty();
    // The party creation screen's done entered the start area already; a
    // second entry would load the area again.
    if (sprite->m_area == nullptr)
        game->EnterStartArea(0);
    if (App() && App()->m_pScreenWorld) {
        SelectEngine(App()->m_pScreenWorld);
        App()->m_pScreenWorld->m_bHoldAfterCreation = 1;
    }
    // Selecting toggles: the party creation screen's done may have selected
    // the leader already.
    const CGameSprite* leader = game->ResolveCreature(game->GetPartyLeaderId());
    if (leader != nullptr && !leader->m_bSelected)
        game->SelectCharacter(leader->m_id, 0);
    game->UpdateButtonArrayForSelection();
    // A set campaign takes precedence: the expansion branch is tried only when there is none.
    if (game->m_bCampaignSet) {
        m_nImportKind = 0;
        // A local copy, so the lookup after the load uses the name the load was started with,
        // whatever happens to the member meanwhile.
        const CString campaign = game->m_sCampaign;
        game->LoadCampaign(campaign);
        // The existence of the global decides, not its value; for a campaign named "ABC" it is
        // "ABC_fromimport". Without it, a character who already carries something in an area gets
        // the area variable set, and any other gets the starting equipment.
        if (GameFindGlobal((campaign + "_fromimport").GetString()) == nullptr) {
            CGameArea* area = sprite->m_area;
            if (area != nullptr && sprite->GetTotalWeight() != 0)
                SetAreaVariable(*area, "QV_TURNOFF_GEARSCRIPT", 1);
            else
                game->m_ruleTables.AddStartingEquipment(sprite, 0);
        }
    } else if (game->m_bMissionPack25) {
        // The import kind is an argument here, so it may be reset only after the call.
        game->BeginExpansionCampaign(m_nImportKind == 0 ? 1 : 0, m_bMpExperienceSet, m_nMpExperience);
        m_nImportKind = 0;
    }
}

// Changes a variable that exists and adds one only when the name is not found, so repeated calls
// leave a single entry.
void CScreenCreateChar::SetAreaVariable(CGameArea& area, const char* name, int32_t value)
{
    if (CVariable* variable = area.m_variables.Find(CString(name))) {
        variable->m_intValue = value;
        return;
    }
    CVariable variable = {};
    variable.SetName(name);
    variable.m_intValue = value;
    area.m_variables.Add(variable);
}

// Open only at the first step and at the summary, the two points OnAdvancedButtonClick tells
// apart, and closed in states 2 to 5 whatever the step.
bool CScreenCreateChar::IsAdvancedButtonClickable()
{
    const int32_t state = GetEngineState();
    if (state >= 2 && state <= 5)
        return 0;
    return m_nCurrentStep == 0 || m_nCurrentStep == kStepSummary ? 1 : 0;
}

void CScreenCreateChar::OnAdvancedButtonClick()
{
    m_nCreationMode = kModePartyMember;
    if (m_nCurrentStep == kStepSummary) {
        // -1 leaves the difficulty options as they are.
        AcceptCharacter(-1);
        return;
    }
    // Away from the summary there is no finished character to accept, so creation is dropped
    // before the party creation screen opens.
    CancelCreation();
    if (App() && App()->m_pScreenCreateParty)
        SelectEngine(App()->m_pScreenCreateParty);
}

void CScreenCreateChar::OnPrerollCancelButtonClick()
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = App();
    if (app == nullptr)
        return;
    // Taken once, before CancelCreation runs, because the choice of the start screen's state still
    // needs it afterwards.
    const int32_t state = GetEngineState();
    switch (state) {
    case kModeNewGame:
    case kModePregenerate:
        CancelCreation();
        if (game != nullptr) {
            // Read before DestroyGame, as the flag belongs to the game. Leaving a new game with
            // the flag set gives the start screen state 3; without it, or from pregeneration, the
            // state is 1.
            const bool tutorial = game->m_bMissionPack != 0;
            game->DestroyGame(1, 0);
            if (app->m_pScreenStart)
                app->m_pScreenStart->SetEngineState(state == kModeNewGame && tutorial ? 3 : 1);
        }
        if (app->m_pScreenStart)
            SelectEngine(app->m_pScreenStart);
        break;
    case 2:
        CancelCreation();
        // The session is left first, then the game destroyed, and only then does the connection
        // screen take over.
        if (CNetwork* network = GameGetNetwork(); network != nullptr && network->IsMultiplayer())
            network->LeaveSession(1);
        if (game != nullptr)
            game->DestroyGame(1, 0);
        if (app->m_pScreenConnection) {
            app->m_pScreenConnection->m_nEngineState = 1;
            SelectEngine(app->m_pScreenConnection);
        }
        break;
    // Unlike state 2, this keeps both the session and the game and only goes back to the
    // multiplayer screen.
    case kModeSession:
        CancelCreation();
        if (app->m_pScreenMultiPlayer) {
            app->m_pScreenMultiPlayer->m_nScreenState = 1;
            app->m_pScreenMultiPlayer->NotifySessionState(1);
            SelectEngine(app->m_pScreenMultiPlayer);
        }
        break;
    // The game is kept here too, since the party creation screen goes on with it.
    case kModePartyMember:
        CancelCreation();
        if (app->m_pScreenCreateParty)
            SelectEngine(app->m_pScreenCreateParty);
        break;
    default:
        break;
    }
}
