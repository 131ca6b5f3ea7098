// Whether a save (or a rest) may happen while this area is loaded.
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameObject.h"

namespace {

constexpr uint32_t kReasonNoSave = 0xF00378;
constexpr uint32_t kReasonNoRestHere = 0xF00373;
constexpr uint32_t kReasonCombat = 0xF00379;
constexpr uint32_t kAreaFlagNoRest = 0x20;

} // namespace

bool CGameArea::CanSaveGame(uint32_t& reason, bool forRest, bool checkCombat)
{
    if ((GetAreaFlags() & kAreaFlagNoSave) != 0) {
        reason = kReasonNoSave;
        return false;
    }
    CVasGame* game = m_game ? m_game : GameGetGame();
    if (forRest && game && game->GetVisibleArea() == this && (GetAreaFlags() & kAreaFlagNoRest) != 0) {
        reason = kReasonNoRestHere;
        return false;
    }
    if (checkCombat && (m_combatCounter >= 1 || m_combatCounter2 >= 1)) {
        reason = kReasonCombat;
        return false;
    }
    // Each list from its last entry: the newest arrivals answer first.
    for (CPtrList* list : {&m_flightList, &m_frontList, &m_backList})
        for (POSITION at = list->GetTailPosition(); at;)
            if (CGameObject* object = Resolve(list->GetPrev(at))) {
                // Creatures near the party count as enemies when combat counts.
                const bool allowed = object->GetObjectType() == CGameObject::kTypeCreature
                                         ? static_cast<CGameSprite*>(object)->CanSaveGame(reason, checkCombat ? 1 : 0)
                                         : object->CanSaveGame(reason);
                if (!allowed)
                    return false;
            }
    reason = uint32_t(-1);
    return true;
}
