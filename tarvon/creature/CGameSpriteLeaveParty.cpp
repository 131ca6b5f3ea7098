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
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"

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
                messenger->SendPartyComposition(CString());
        if (sessionSlot != -1) {
            CSessionSettings& settings = game->m_multiplayerSettings;
            settings.SetCharacterController(sessionSlot, 0, 0, 0);
            settings.SetCharacterStatus(sessionSlot, kSlotStatusEmpty, 1, 0);
            settings.SetCharacterReady(sessionSlot, 0, 1);
        }
        SurrenderFlaggedItems();
    } else if (game->RemoveGlobalCreature(m_id) || game->RemoveFamiliar(m_id)) {
        SetAllegianceAll(ea);
    }
    // The last member to leave an area hands the view to the leader.
    if (m_area && m_area->m_nPartyCount == 0) {
        game->SelectCharacter(game->GetPartyLeaderId(), 0);
        game->UpdateButtonArrayForSelection();
    }
    if (const auto reputation = int8_t(m_baseStats.m_reputation))
        game->ChangeReputation(reputation, 0);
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
