// Small questions screens, effects, triggers and script actions ask of the
// game: celestial summons, the party's kills, whether the journal may open,
// and where an item left in hand goes.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

constexpr uint8_t kGenderCelestial = 5;
constexpr uint16_t kCelestialAnimations[] = {0x7F3B, 0x7F3C};
constexpr int kFirstBackpackSlot = 18;
constexpr int kLastBackpackSlot = 33;
constexpr uint32_t kItemFlagKeep = 0x1;
// A kind of animation that can sink out of sight.
constexpr uint16_t kAnimationKindMask = 0xF000;
constexpr uint16_t kAnimationKindBurrowing = 0x3000;
// Creature-file flag of a creature that never shows its health text.
constexpr uint32_t kFlagNoHealthText = 0x800000;
// Derived state of a creature kept from notice: only the party's own side
// (EA below 15) still shows it.
constexpr uint32_t kStateUnnoticed = 0x10;
constexpr uint8_t kLastFriendlyEA = 14;

} // namespace

int32_t CVasGame::CountGlobalCelestialSummons()
{
    int32_t count = 0;
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos;) {
        const auto id = int32_t(uint32_t(reinterpret_cast<uintptr_t>(m_lstGlobalCreatures.GetNext(pos))));
        const CGameSprite* creature = ResolveCreature(id, false);
        if (!creature || creature->GetAIType().m_gender != kGenderCelestial)
            continue;
        for (uint16_t animation : kCelestialAnimations)
            if (creature->m_animationId == animation)
                ++count;
    }
    return count;
}

int32_t CVasGame::GetPartyGameKills()
{
    int32_t kills = 0;
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot)
        if (const CGameSprite* member = ResolveCreature(m_characterPortraits[slot], false))
            kills += int32_t(member->m_statistics.m_nGameKillsCount);
    return kills;
}

bool CVasGame::GetJournalOpenable() const
{
    if (g_engineIdentity.engineMode == 2)
        return true;
    const CTarvonPellix* app = g_pTarvonPellix;
    if (!app)
        return false;
    const CWarp* active = app->GetActiveEngine();
    return active && (active == app->m_pScreenWorld || active == app->m_pScreenMap);
}

void CVasGame::PlaceOverflowItem(CItem* item, int32_t creatureId)
{
    if (!item)
        return;
    if (item->GetFlags() & kItemFlagKeep) {
        CGameSprite* creature = ResolveCreature(creatureId, false);
        if (creature) {
            int empty = -1;
            int replaceable = -1;
            for (int slot = kFirstBackpackSlot; slot <= kLastBackpackSlot; ++slot) {
                const CItem* held = creature->m_items[slot];
                if (!held)
                    empty = slot;
                else if (!(held->GetFlags() & kItemFlagKeep))
                    replaceable = slot;
            }
            const int slot = empty != -1 ? empty : replaceable;
            if (slot != -1) {
                if (creature->m_items[slot])
                    QueueItemForDeletion(creature->m_items[slot]);
                creature->m_items[slot] = item;
                if (CMessageRouter* router = GameGetRouter())
                    router->PostMessage(new CMessageSpriteEquipment(creature->m_id, creature->m_id), 0);
                return;
            }
        }
        // A creature that is gone cannot take it: the item is not lost in
        // hand but deleted like any other left over.
    }
    QueueItemForDeletion(item);
}

void CVasGame::ShowHealthTextsInView(int32_t duration)
{
    CGameArea* area = GetVisibleArea();
    CGameCursor* cursor = GameCursorGet();
    if (area == nullptr || cursor == nullptr)
        return;
    const CPoint origin = area->m_view.GetViewPosition();
    const CRect view(origin.x, origin.y, origin.x + area->m_view.m_viewRect.Width(),
                     origin.y + area->m_view.m_viewRect.Height());
    const CAreaVisibilityMap& visibility = area->m_visibility;

    CPtrList objects(10);
    area->GetObjectsMatching(CAIObjectType::AnyObject, objects, 0);
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto id = uint32_t(reinterpret_cast<uintptr_t>(objects.GetNext(pos)));
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetExclusive(id, &object) != CGameObjectRegistry::kSuccess)
            continue;
        const CPoint& at = object->m_position;
        const auto cell = int16_t(at.x / CAreaVisibilityMap::CELL_PIXELS +
                                  at.y / CAreaVisibilityMap::CELL_PIXELS * visibility.GetWidth());
        if (cell < 0 || cell >= visibility.GetCellCount() ||
            (visibility.GetCellAtIndex(cell) & CAreaVisibilityMap::VISIBLE_BITS) == 0)
            continue;
        if (object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if ((creature->m_animationId & kAnimationKindMask) == kAnimationKindBurrowing && creature->m_pAnimation &&
            !creature->m_pAnimation->IsTargetable() && GetPortraitSlot(creature->m_id) == -1)
            continue;
        if (creature->m_nHitPoints < 1 || creature->m_subclassCounter < 1 ||
            (creature->m_baseStats.m_flags & kFlagNoHealthText))
            continue;
        if ((creature->m_derivedState & kStateUnnoticed) && creature->GetAIType().m_ea > kLastFriendlyEA)
            continue;
        if (at.x < view.left || at.x >= view.right || at.y < view.top || at.y >= view.bottom)
            continue;
        // Emptied first, so that a creature whose text stays empty does not
        // show the text of the creature before it.
        cursor->m_toolTip.m_text.Empty();
        creature->UpdateHealthTooltip();
        if (!cursor->m_toolTip.m_text.IsEmpty())
            creature->ShowFloatingText(cursor->m_toolTip.m_text, duration, uint16_t(duration));
    }
}
