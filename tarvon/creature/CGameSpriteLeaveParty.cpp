// A companion leaving the party: out of the portraits or the global lists,
// neutral again with its after-party dialog, and the items the story needs
// handed back to those who stay.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/res/C2DATable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"

namespace {
constexpr uint8_t kEANeutral = 128;
constexpr uint8_t kEANoAllegiance = 255;
constexpr uint8_t kEAStartsUnbound = 253;
constexpr int kSlotFist = 10;
constexpr uint32_t kItemKeptByParty = 0x1;
constexpr int kFirstBackpackSlot = 18;
constexpr int kLastBackpackSlot = 33;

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
    const uint8_t ea = m_startType.m_ea == kEAStartsUnbound ? kEANoAllegiance : kEANeutral;
    int32_t waiting = 0;
    if (game->RemoveCharacterFromParty(m_id, &waiting, 0)) {
        SetAllegianceAll(ea);
        if (ea == kEANeutral) {
            const CString scriptName(m_scriptName);
            const CString post = game->m_ruleTables.GetPostDialogFile(scriptName);
            m_dialog = CResRef(post.IsEmpty() || post == game->m_ruleTables.m_tabPDIALOG.GetDefault()
                                   ? CString("MULTIJ")
                                   : post);
        }
        SurrenderFlaggedItems();
    } else if (game->RemoveGlobalCreature(m_id) || game->RemoveFamiliar(m_id)) {
        SetAllegianceAll(ea);
    }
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
