// A creature joining the party (actions 19 and 382): everything that makes
// a creature of the world a member is rebuilt in one step. With all six
// portraits taken it waits in the party picker and gets only what a member
// needs before the player picks it (CompleteJoinParty finishes the rest).

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/ui/CButtonData.h"

#include <cstring>

namespace {

constexpr uint8_t kEAPartyMember = 2;
constexpr uint32_t kFlagHasJoined = 0x8000;
constexpr uint32_t kFlagPlayerScriptThree = 0x800;
constexpr int16_t kTriggerJoinedParty = 4;
constexpr int kJoinQuickItemSlot = 15;
constexpr int32_t kJoinItemLocation = 3;
constexpr int kSlotStatusTaken = 11;
// The creature file's header bytes the join rewrites, in the base block.
constexpr size_t kJoinFatigueByte = 0x6B - 8;
constexpr size_t kJoinReputationByte = 0x80 - 8;
constexpr uint8_t kJoinedReputation = 100;
constexpr const char* kHasBeenInParty = "HasBeenInParty";

uint8_t& JoinHeaderByte(CGameSprite& creature, size_t offset)
{
    return reinterpret_cast<uint8_t*>(&creature.m_baseStats)[offset];
}

// The companion's dialog inside the party; its default is the table's own
// default value, which names no file.
CResRef JoinDialogOf(const CVasGame& game, const CString& scriptName)
{
    const CString dialog = game.m_ruleTables.GetJoinDialogFile(scriptName);
    if (dialog.IsEmpty() || dialog == game.m_ruleTables.m_tabPDIALOG.GetDefault())
        return CResRef("MULTIG");
    return CResRef(dialog);
}

// The host's character slots holding the creature become a played slot of
// player 0, ready, and every machine is told.
void TakeSessionSlots(CVasGame& game, int32_t id)
{
    if (!GameInSession() || !GameIsHost())
        return;
    CSessionSettings& settings = game.m_multiplayerSettings;
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
        if (game.GetCharacterSlotId(slot) == id) {
            settings.SetCharacterController(slot, 0, 0, 0);
            settings.SetCharacterStatus(slot, kSlotStatusTaken, 1, 0);
            settings.SetCharacterReady(slot, 1, 0);
        }
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendSessionSettings(CString());
}

void AnnounceRoster()
{
    if (!GameInSession())
        return;
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendPartyRequest();
}

} // namespace

void CGameSprite::PrepareForParty(CVasGame& game)
{
    ClearActions(0);
    ClearPath();
    CancelPathSearch();
    m_nLastRestTime = game.m_worldTime.GetCurrentTime();
    JoinHeaderByte(*this, kJoinFatigueByte) = 0;
}

void CGameSprite::TakePartyScripts(CVasGame& game)
{
    SetAllegianceAll(kEAPartyMember);
    const CString scriptName(m_scriptName);
    SetScript(1, new CAIScript());
    SetScript(2, new CAIScript());
    CString partyAI = game.m_ruleTables.GetPartyAIScript(this);
    if (partyAI.IsEmpty() || partyAI == game.m_ruleTables.m_tabPARTYAI.GetDefault())
        partyAI = "DEFAULT";
    SetScript(4, new CAIScript(CResRef(partyAI), true));
    SetScript(5, new CAIScript());
    SetScript(6, new CAIScript());
    SetScript(7, new CAIScript(CResRef(m_creatureFlags & kFlagPlayerScriptThree ? "DPLAYER3" : "DPLAYER2"), false));
    m_dialog = JoinDialogOf(game, scriptName);
    if (GameInSession())
        GamePostMessage(new CMessageSetDialogResRef(m_dialog, m_id, m_id));
    const CString dream = game.m_ruleTables.GetDreamScriptFile(scriptName);
    SetDreamScript(dream.IsEmpty() || dream == game.m_ruleTables.m_tabPDIALOG.GetDefault() ? CResRef() : CResRef(dream));
    // Every member learns of the newcomer.
    for (int32_t member : game.m_characterPortraits)
        if (member != -1)
            GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerJoinedParty, GetAIType(), 0), m_id, member));
}

int16_t CGameSprite::JoinParty(int32_t makeGlobal)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr)
        return STEP_FAILED;
    if (IsPartyMember()) {
        // Talking to it shows the join dialog again.
        m_dialog = JoinDialogOf(*game, CString(m_scriptName));
        return STEP_FAILED;
    }
    if (!m_bGlobal)
        MakeGlobal(makeGlobal);
    SortMemorizedSpells();
    m_bStatsChanged = 1;
    m_creatureFlags |= kFlagHasJoined;
    m_baseStats.m_flags |= kFlagHasJoined;

    if (game->AddCharacterToParty(m_id, -1)) {
        PrepareForParty(*game);
        m_baseStats.m_reputation = kJoinedReputation;
        // The creature's purse goes to the party.
        GamePostMessage(new CMessagePartyGold(int32_t(m_baseStats.m_gold), 1, 1, m_id, m_id));
        m_baseStats.m_gold = 0;
        m_derivedStats.m_gold = 0;
        if (m_statistics.m_strMostPowerfulKillName == 0)
            m_statistics.m_strMostPowerfulKillName = 0xFFFFFFFF;
        UseMediumPortraitIfLargeIsMissing();
        m_statistics.StampJoinTime(game->m_worldTime.GetCurrentTime());
        GamePostMessage(new CMessageVisibilityMapMove(1, m_id, m_id));
        TakePartyScripts(*game);
        for (int i = 0; i < kQuickItems; ++i) {
            CGameButtonList* buttons = GetItemAbilityButtons(kJoinQuickItemSlot + i, kJoinItemLocation, 0);
            const CButtonData* first = buttons != nullptr && !buttons->IsEmpty() ? buttons->GetHead() : nullptr;
            m_quickItems[i] = first != nullptr && (first->m_nCount != 0 || (first->m_nFlags >> 8) != 0) ? *first
                                                                                                       : CButtonData();
            FreeButtonList(buttons);
        }
        AnnounceRoster();
        TakeSessionSlots(*game, m_id);
        Select();
        game->UpdateButtonArrayForSelection();
    } else {
        // The party is full: the player picks the party later. A creature
        // already waiting waits once, or a departure would find it twice.
        bool waiting = false;
        for (int32_t i = 0; i < game->m_characterOverflow.GetSize(); ++i)
            waiting = waiting || int32_t(reinterpret_cast<intptr_t>(game->m_characterOverflow.GetAt(i))) == m_id;
        if (!waiting)
            game->AddCharacterOverflow(m_id);
        PrepareForParty(*game);
        TakePartyScripts(*game);
        AnnounceRoster();
    }

    m_bPartyMemberFlag = 1;
    if (m_pLocalVariables != nullptr && m_pLocalVariables->Find(CString(kHasBeenInParty)) == nullptr) {
        CVariable variable{};
        variable.SetName(kHasBeenInParty);
        variable.m_intValue = 1;
        m_pLocalVariables->Add(variable);
    } else if (m_pLocalVariables != nullptr) {
        m_pLocalVariables->Find(CString(kHasBeenInParty))->m_intValue = 1;
    }
    if (const auto change = int8_t(JoinHeaderByte(*this, kJoinReputationByte)))
        game->ChangeReputation(change, 0);
    // Class abilities are granted anew, measured against no levels at all.
    CEffectiveStats levelless;
    levelless = m_derivedStats;
    levelless.m_level1 = 0;
    levelless.m_level2 = 0;
    levelless.m_level3 = 0;
    RemoveClassAbilities(levelless);
    AddClassAbilities(levelless, 0);
    return STEP_FINISHED;
}

void CGameSprite::CompleteJoinParty()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    GamePostMessage(new CMessageVisibilityMapMove(1, m_id, m_id));
    m_bStatsChanged = 1;
    AnnounceRoster();
    m_statistics.StampJoinTime(game->m_worldTime.GetCurrentTime());
    TakeSessionSlots(*game, m_id);
    Select();
    game->UpdateButtonArrayForSelection();
}
