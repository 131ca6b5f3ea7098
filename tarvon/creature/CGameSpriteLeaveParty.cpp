// A companion leaving the party: out of the portraits or the global lists,
// neutral again with its after-party dialog, and the items the story needs
// handed back to those who stay.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/res/C2DATable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIScript.h"
#include "pellix/app/CTarvonPellix.h"

namespace {
constexpr uint8_t kEANeutral = 128;
constexpr uint8_t kEANoAllegiance = 255;
constexpr uint8_t kEAStartsUnbound = 253;
constexpr int kSlotFist = 10;
constexpr uint32_t kItemKeptByParty = 0x1;
constexpr int kFirstBackpackSlot = 18;
constexpr int kLastBackpackSlot = 33;
constexpr int16_t kTriggerLeftParty = 5;
constexpr int kPartyScriptLevels[] = {1, 2, 4, 5};
constexpr int kSightScriptLevel = 6;
constexpr const char* kSightScript = "WTASIGHT";
constexpr uint32_t kFlagKeepDeathTime = 0x2;
constexpr int kSlotStatusEmpty = 12;
// The signed reputation byte of the creature file (offset 0x81) that the
// party gains or loses when the creature leaves.
constexpr size_t kLeaveReputationByte = 0x81 - 8;
constexpr int16_t kFallenLowest = -9;
constexpr uint32_t kStateSleepingOrStoned = 0x40 | 0x80;
constexpr int16_t kSeqFallen = 9;

CGameSprite* Creature(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}
} // namespace

void CGameSprite::SetAllegianceAll(uint8_t ea)
{
    CAIObjectType type = GetAIType();
    type.m_ea = ea;
    SetAIType(type, 0);
    m_liveType.m_ea = ea;
    m_startType.m_ea = ea;
    m_typeBytes[0] = ea;
}

void CGameSprite::LayDownBesideLeader(CVasGame& game)
{
    CGameSprite* leader = Creature(game, game.GetPartyLeaderId());
    if (leader == nullptr || leader == this || leader->m_area == nullptr)
        return;
    CGameArea* area = leader->m_area;
    const CPoint cell(leader->m_position.x / 16, leader->m_position.y / 12);
    const CPoint open = area->m_searchMap.FindNearestOpenCell(cell, GetTerrainTable(), GetFootprintSize(), -1);
    DropAllItems(0, 0);
    const CPoint point(open.x * 16 + 8, open.y * 12 + 6);
    if (m_area != nullptr)
        RemoveFromArea();
    AddToArea(area, point, 0, m_pAnimation != nullptr && m_pAnimation->CanLieDown() ? 1 : 0);
    SetSequence(kSeqFallen);
    SetDirection(GetDirectionTo(leader->m_position));
}

void CGameSprite::LeaveParty()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // The host frees the character slot the creature held.
    int sessionSlot = -1;
    if (GameInSession() && GameIsHost())
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
            if (game->m_characters[slot] == m_id)
                sessionSlot = slot;
    const int32_t portraitSlot = game->GetPortraitSlot(m_id);
    // A fallen member is not left behind where it fell.
    const int16_t hitPoints = m_baseStats.m_hitPoints;
    if (hitPoints >= kFallenLowest && hitPoints <= 0 && (GetActiveStats().m_stateFlags & kStateSleepingOrStoned) == 0)
        LayDownBesideLeader(*game);
    const uint8_t ea = m_startType.m_ea == kEAStartsUnbound ? kEANoAllegiance : kEANeutral;
    int32_t waiting = 0;
    if (game->RemoveCharacterFromParty(m_id, &waiting, 0)) {
        // A member stops lighting up the map and being counted in its area.
        if (!waiting && m_area) {
            GamePostMessage(new CMessageVisibilityMapMove(0, m_id, m_id));
            if (m_area->m_nPartyCount != 0 && m_area->m_nPartyCount != 255)
                --m_area->m_nPartyCount;
        }
        SetAllegianceAll(ea);
        if (ea == kEANeutral) {
            const CString scriptName(m_scriptName);
            const CString post = game->m_ruleTables.GetPostDialogFile(scriptName);
            m_dialog = CResRef(post.IsEmpty() || post == game->m_ruleTables.m_tabPDIALOG.GetDefault()
                                   ? CString("MULTIJ")
                                   : post);
            // Outside the party it only watches for whom it sees.
            for (int level : kPartyScriptLevels)
                SetScript(level, new CAIScript());
            SetScript(kSightScriptLevel, new CAIScript(CResRef(kSightScript), false));
        }
        for (int32_t member : game->m_characterPortraits)
            if (member != -1)
                GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerLeftParty, GetAIType(), 0), m_id, member));
        if ((GetActiveStats().m_stateFlags & kStateDead) && (m_nFlagsWord & kFlagKeepDeathTime))
            m_nDeathTime = game->m_worldTime.m_gameTime;
        if (GameInSession())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendPartyRequest();
        if (sessionSlot != -1) {
            CSessionSettings& settings = game->m_multiplayerSettings;
            settings.SetCharacterController(sessionSlot, 0, 0, 0);
            settings.SetCharacterStatus(sessionSlot, kSlotStatusEmpty, 1, 0);
            settings.SetCharacterReady(sessionSlot, 0, 1);
        }
        AdmitWaitingJoiners(*game);
        HandKeptItemsToLeader(*game);
        m_bPartyMemberFlag = 0;
    } else if (game->RemoveGlobalCreature(m_id) || game->RemoveFamiliar(m_id)) {
        SetAllegianceAll(ea);
    }
    // The last member to leave an area hands the view to the leader.
    if (m_area && m_area->m_nPartyCount == 0) {
        game->SelectCharacter(game->GetPartyLeaderId(), 0);
        game->UpdateButtonArrayForSelection();
    }
    // A screen other than the world that shows the creature shows the
    // leader instead.
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->GetActiveEngine() != g_pTarvonPellix->m_pScreenWorld)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            if (portraitSlot != -1 && screen->m_nSelectedCharacter == portraitSlot)
                ShowLeaderOn(*game, *screen);
    if (const auto reputation = int8_t(reinterpret_cast<const uint8_t*>(&m_baseStats)[kLeaveReputationByte]))
        game->ChangeReputation(reputation, 0);
}

void CGameSprite::AdmitWaitingJoiners(CVasGame& game)
{
    // Each waiting creature in turn takes a freed portrait; one that finds
    // no room goes back to the end and waits for the next departure.
    while (game.m_characterOverflow.GetSize() > 0) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(game.m_characterOverflow.GetAt(0)));
        game.m_characterOverflow.RemoveAt(0);
        if (game.m_nCharacterOverflowCount > 0)
            --game.m_nCharacterOverflowCount;
        if (id == -1)
            continue;
        if (!game.AddCharacterToParty(id, -1)) {
            game.AddCharacterOverflow(id);
            break;
        }
        if (CGameSprite* joiner = Creature(game, id))
            joiner->CompleteJoinParty();
    }
}

void CGameSprite::HandKeptItemsToLeader(CVasGame& game)
{
    const int32_t leader = game.GetPartyLeaderId();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || !item || !(item->GetFlags() & kItemKeptByParty))
            continue;
        // The copy goes to whichever machine controls the leader; the
        // original leaves this creature the same way.
        GamePostMessage(new CMessageAddItem(*item, m_id, leader));
        UnequipSlot(slot, 0);
        GamePostMessage(new CMessageRemoveItem(int16_t(slot), m_id, m_id));
    }
}

void CGameSprite::ShowLeaderOn(CVasGame& game, CTarvonEngine& screen)
{
    const int32_t slot = game.GetPortraitSlot(game.GetPartyLeaderId());
    screen.SetSelectedCharacterIndex(slot < 0 ? 0 : slot);
}

void CGameSprite::SurrenderFlaggedItems()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || !item || !(item->GetFlags() & kItemKeptByParty))
            continue;
        UnequipSlot(slot, 0);
        m_items[slot] = nullptr;
        // The first member with room in its pack takes it; the leader drops
        // it at its feet when nobody has room.
        CGameSprite* taker = nullptr;
        for (int32_t id : game->m_characterPortraits) {
            CGameSprite* member = id == -1 || id == m_id ? nullptr : Creature(*game, id);
            for (int pack = kFirstBackpackSlot; member && !taker && pack <= kLastBackpackSlot; ++pack)
                if (!member->m_items[pack])
                    taker = member;
            if (taker)
                break;
        }
        if (!taker) {
            const int32_t leader = game->GetPartyLeaderId();
            taker = leader == -1 || leader == m_id ? nullptr : Creature(*game, leader);
        }
        if (taker)
            taker->AddItemToInventory(item, 0, 1, 1, 1);
        else
            delete item;
    }
}
