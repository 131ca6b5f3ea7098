// Scripts taking items from the party: one, all, a number counted in
// stacks, or everything a table names. Slots are emptied later by
// CMessageRemoveItem (so the n-th match counts the ones already taken),
// bags at once; what is taken goes to the acting object.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/res/C2DATable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>

namespace {

constexpr int16_t kActionTakeOne = 116;
constexpr int16_t kActionTakeAll = 188;
constexpr int16_t kActionTakeNearby = 193;
constexpr int16_t kActionTakeCount = 204;
constexpr int16_t kActionTakeTableRows = 226;
// This is a squared distance, so the reach is 10 cells.
constexpr uint32_t kNearbyCells = 100;
constexpr int16_t kTakeQuickAbilities = 3;
constexpr int32_t kTakeRefreshAll = 255;
constexpr int32_t kTakeAllBags = -1;

enum class MemberLookup { kFound, kStale };

// The party member of a portrait, for change; a stale id asks for a retry.
CGameSprite* PartyMember(CVasGame& game, int32_t at, MemberLookup& lookup)
{
    CGameObject* object = nullptr;
    lookup = MemberLookup::kFound;
    if (game.m_objectRegistry.GetExclusive(uint32_t(game.m_characterPortraits[at]), &object)
            != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature) {
        lookup = MemberLookup::kStale;
        return nullptr;
    }
    return static_cast<CGameSprite*>(object);
}

// The member's slot is emptied by the message; its quick buttons and
// action bar stop offering the item now.
CItem* TakeFromSlot(CGameAIBase& actor, CGameSprite& member, int32_t slot)
{
    // The copy is made while the slot still holds the item, as the message posted next will empty
    // it. The slot must not be empty. The copy belongs to the caller, which hands it to
    // AddItemToInventory.
    auto* copy = new CItem(*member.m_items[slot]);
    GamePostMessage(new CMessageRemoveItem(int16_t(slot), actor.m_id, member.m_id));
    // Quick buttons are keyed by slot and ability together, so each ability needs its own update.
    for (int16_t ability = 0; ability < kTakeQuickAbilities; ++ability) {
        CButtonData key;
        key.m_nKind = CButtonData::kKindItemAbility;
        key.m_nSlot = int16_t(slot);
        key.m_nAbility = ability;
        member.UpdateQuickSlotCount(key, 0, 1, 0);
    }
    member.RefreshButtonArray(kTakeRefreshAll);
    return copy;
}

constexpr int32_t kTakeKeptCounts = 3;

// An item keeps counts for its first three abilities only; the charges of
// a later one would land on the first ability's count.
void Recharge(CItem& item)
{
    const int32_t abilities = std::min(item.GetAbilityCount(), kTakeKeptCounts);
    for (int32_t ability = 0; ability < abilities; ++ability)
        item.SetUsageCount(ability, item.GetMaxUsageCount(ability));
}

// Positions are compared only within one area. They are first reduced to cells of 16 by 12, so 96
// across and 96 down, measured from a cell corner, is 6 and 8 cells: 36 + 64 = 100, just near
// enough.
bool Nearby(const CGameAIBase& actor, const CGameSprite& member)
{
    if (member.m_area != actor.m_area)
        return false;
    const int32_t dx = actor.m_position.x / 16 - member.m_position.x / 16;
    const int32_t dy = actor.m_position.y / 12 - member.m_position.y / 12;
    return uint32_t(dx * dx + dy * dy) <= kNearbyCells;
}

} // namespace

int16_t CGameAIBase::TakePartyItem()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const int16_t id = m_curAction.m_actionId;
    const CResRef name(m_curAction.m_name1);
    // Only the counted action reads its number from the script. A count of 0 or less is done at
    // once, without looking at the party.
    int32_t n = id == kActionTakeCount ? m_curAction.m_int1 : 1;
    if (n <= 0)
        return STEP_FINISHED;
    bool fromSlots = false;
    for (int32_t at = 0; at < game->m_nCharacters && n > 0; ++at) {
        MemberLookup lookup;
        CGameSprite* member = PartyMember(*game, at, lookup);
        if (lookup == MemberLookup::kStale)
            return STEP_BUSY;
        if (id == kActionTakeNearby && !Nearby(*this, *member))
            continue;
        bool tookHere = false;
        for (int32_t i = 0;; ++i) {
            const int32_t slot = member->FindItemSlot(name, i, 0, 0);
            if (slot == -1)
                break;
            CItem* copy = TakeFromSlot(*this, *member, slot);
            tookHere = fromSlots = true;
            if (id == kActionTakeOne || id == kActionTakeNearby) {
                --n;
            } else if (id == kActionTakeCount) {
                // An item that doesn't stack counts as one; for a stack, the first usage count is
                // its size.
                n -= copy->GetMaxStackAmount() < 2 ? 1 : int32_t(copy->GetUsageCount(0));
                if (n < 0) {
                    // Only what was asked for: the rest goes back.
                    const uint16_t stack = copy->GetUsageCount(0);
                    // Here n is negative by the surplus. Asked for 5 with a stack of 8, n is -3:
                    // the copy keeps 8 - 3 = 5 and the rest of 3 is sent back to the member. That
                    // message is posted after the one that empties the slot, and the split must be
                    // done before the copy is handed over.
                    copy->SetUsageCount(0, uint16_t(stack + n));
                    CItem rest(*copy);
                    rest.SetUsageCount(0, uint16_t(-n));
                    GamePostMessage(new CMessageAddItem(rest, m_id, member->m_id));
                }
            }
            AddItemToInventory(copy, 1, 1, 1, 1);
            if (id == kActionTakeOne || id == kActionTakeNearby)
                return STEP_FINISHED;
            if (id == kActionTakeCount && n <= 0)
                return STEP_FINISHED;
        }
        // Bags are the second choice: they are opened when this member had no match in a slot,
        // when everything is wanted, or when the count is still short.
        if (!tookHere || id == kActionTakeAll || (id == kActionTakeCount && n > 0)) {
            const int32_t taken = member->RemoveItemsFromBags(name, n, kTakeAllBags);
            if (taken > 0) {
                // Bag contents aren't carried over as they were; a new item of the same name is
                // made and given with the number removed.
                AddItemToInventory(new CItem(name, 1, 0, 0, 0, 0), 1, 1, taken, 1);
                n -= taken;
                if (id == kActionTakeCount && n <= 0)
                    return STEP_FINISHED;
            }
        }
    }
    // A count that falls short still finishes if a slot gave something: asked for 5 and finding 3
    // in slots is a success. An empty party fails.
    return n <= 0 || fromSlots ? STEP_FINISHED : STEP_FAILED;
}

int16_t CGameAIBase::TakePartyItemsFromTable()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    C2DATable table;
    table.Load(CResRef(m_curAction.m_name1));
    const bool counted = m_curAction.m_actionId == kActionTakeTableRows;
    // For the uncounted action the -1 turns into 65535 when it is cut to 16 bits for the bag
    // search below, which serves as the limit there.
    int32_t counter = counted ? m_curAction.m_int1 : -1;
    for (int32_t row = 0; row < table.GetRowCount(); ++row) {
        // The item name is in the first column; in a table without columns each row stands for the
        // default value.
        const CResRef name(table.GetColumnCount() > 0 ? table.GetAtPosition(0, row) : table.GetDefault());
        bool took = false;
        for (int32_t at = 0; at < game->m_nCharacters; ++at) {
            MemberLookup lookup;
            CGameSprite* member = PartyMember(*game, at, lookup);
            if (lookup == MemberLookup::kStale)
                return STEP_BUSY;
            for (int32_t i = 0;; ++i) {
                const int32_t slot = member->FindItemSlot(name, i, 0, 0);
                if (slot == -1)
                    break;
                CItem* copy = TakeFromSlot(*this, *member, slot);
                Recharge(*copy);
                AddItemToInventory(copy, 1, 1, 1, 0);
                took = true;
            }
            const int32_t taken = member->RemoveItemsFromBags(name, int32_t(uint16_t(counter)), kTakeAllBags);
            if (taken > 0) {
                auto* item = new CItem(name, 1, 0, 0, 0, 0);
                Recharge(*item);
                AddItemToInventory(item, 1, 1, taken, 0);
                took = true;
            }
        }
        // The counter goes down once per row that yielded something, however many items that was.
        // With 2 asked for, the first such row lowers it to 1 and the second ends the action; 0
        // and 1 both stop after the first.
        if (took && counted) {
            if (counter < 2)
                return STEP_FINISHED;
            --counter;
        }
    }
    // An unchanged counter means that no row yielded anything, since a row that did has either
    // lowered it or returned. The table's default value then names a consolation item.
    if (counted && counter == m_curAction.m_int1) {
        CString fallback = table.GetDefault();
        fallback.MakeUpper();
        auto* item = new CItem(CResRef(fallback), 0, 0, 0, 0, 0);
        // Only a valid item is handed on; otherwise it still belongs to this method and has to be
        // deleted here.
        if (item->IsValid()) {
            Recharge(*item);
            AddItemToInventory(item, 1, 1, 1, 0);
        } else {
            delete item;
        }
    }
    return STEP_FINISHED;
}
