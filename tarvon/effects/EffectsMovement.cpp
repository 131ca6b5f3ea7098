// Jumps to a point, to a random point, to another area, next to an enemy
// and into the Hollowfold cut-scene; the do-not-jump statistic and stopped
// time.

#include "tarvon/effects/EffectsMovement.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/script/CAIAction.h"

namespace {

// Moves creatures by teleport, random jump, area change or a jump to an enemy, and starts stopped
// time and the Hollowfold cut-scene. Jumps within an area go through MoveJump, while area changes
// use MoveToArea, and time stop and the cut-scene are posted as messages. Most of these effects
// set m_done on entry, so an early return still ends them; the area jump sets it only on arrival,
// and the random phase clears it again when its chosen enemy cannot be found. The do-not-jump
// effect merely writes a current statistic on each pass.
constexpr int32_t kMoveStatDoNotJump = 75;
constexpr int32_t kMoveTeleportSourceToTarget = 1;
constexpr int32_t kMoveTeleportToStored = 2;
constexpr int32_t kMoveTeleportSwap = 3;
constexpr int32_t kMoveRandomTeleportTries = 5;
constexpr uint32_t kMoveStateDead = 0x800;
constexpr int32_t kMoveOpcodeColorPulseAll = 50;
constexpr uint32_t kMovePhaseFlashColor = 0xFFFFFF00;
constexpr uint32_t kMovePhaseFlashTiming = 0x00050000;
constexpr int16_t kMoveActionHollowfold = 120;
constexpr char kMoveHollowfoldScene[] = "cut250a";

uint32_t MoveNow()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

// The creature a source id names, null when it does not resolve to one.
CGameSprite* MoveCreatureOf(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // An id of -1 is turned away before the registry is asked, and a non-zero result from
    // GetShared counts as not found. The cast below then gives null for an object that is not a
    // creature.
    if (game == nullptr || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

// Every jump of these effects looks for a free cell near the point and
// drops the creature's path.
void MoveJump(CGameSprite& creature, const CPoint& point) { creature.JumpToPoint(point, 0, 0, 0, 0); }

bool MoveInParty(const CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    // Without a game a creature counts as outside the party, which spares it the path test in the
    // random teleport.
    return game != nullptr && game->GetPortraitSlot(creature.m_id) != -1;
}

} // namespace

int32_t CGameEffectTeleport::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    switch (m_dWFlags) {
    case kMoveTeleportSourceToTarget:
    case kMoveTeleportSwap: {
        // A target that is its own source is treated like a source that does not resolve: nobody
        // moves and the effect is over.
        CGameSprite* source = m_sourceId != target->m_id ? MoveCreatureOf(m_sourceId) : nullptr;
        if (source == nullptr)
            return 1;
        // Remembered before any jump, because in a swap the target moves first and its position
        // would no longer be the place the source must go to.
        const CPoint was = target->m_position;
        // In a swap the target goes to the point stored in the effect, not to where the source
        // stands now.
        if (m_dWFlags == kMoveTeleportSwap)
            MoveJump(*target, m_source);
        MoveJump(*source, was);
        break;
    }
    case kMoveTeleportToStored: MoveJump(*target, target->m_savedPosition); break;
    default: MoveJump(*target, m_target); break;
    }
    return 1;
}

int32_t CGameEffectSetDoNotJump::ApplyEffect(CGameSprite* target)
{
    StatisticScheme::SetStat(target->m_derivedStats, kMoveStatDoNotJump, m_dWFlags);
    return 1;
}

int32_t CGameEffectJumpToArea::ApplyEffect(CGameSprite* target)
{
    const CString area(m_res.GetResRefStr().GetString());
    target->MoveToArea(area, m_source, int16_t(m_dWFlags), int16_t(m_effectAmount), 0, m_target);
    // Checked straight after the request, so a move that takes place at once ends the effect in
    // the same pass. A creature without an area has not arrived.
    if (target->m_area != nullptr && target->m_area->m_resourceName == m_res)
        m_done = 1;
    return 1;
}

int32_t CGameEffectRandomTeleport::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    const int64_t r = m_effectAmount;
    // Each offset runs from -r to r - 1, so the points fill a square around m_target. With r 100,
    // a draw of 0 gives -100, 16384 gives 0 and 32767 gives 99. The 64-bit r keeps the product
    // from overflowing.
    auto draw = [this, r]() {
        const int64_t dx = ((r * (PellixRand() & 0x7FFF)) >> 14) - r;
        const int64_t dy = ((r * (PellixRand() & 0x7FFF)) >> 14) - r;
        return CPoint(int32_t(m_target.x + dx), int32_t(m_target.y + dy));
    };
    if (!MoveInParty(*target)) {
        MoveJump(*target, draw());
        return 1;
    }
    // A party member only goes where it could walk in a straight line.
    if (target->m_area == nullptr)
        return 1;
    // Every try draws a new point and the first clear one is taken. If all five are blocked the
    // creature stays put, and the effect is still done.
    for (int32_t attempt = 0; attempt < kMoveRandomTeleportTries; ++attempt) {
        const CPoint point = draw();
        if (target->m_area->IsStraightPathClear(target->m_position, point, target->GetVisibleTerrainTable(),
                                                target->GetFootprintSize(), 0)) {
            MoveJump(*target, point);
            break;
        }
    }
    return 1;
}

int32_t CGameEffectTimeStop::ApplyEffect(CGameSprite* target)
{
    // m_duration is read as an end time: 1500 at a current time of 1200 leaves 300 to stop.
    GamePostMessage(new CMessageSetTimeStop(int32_t(m_duration - MoveNow()), target->m_id, target->m_id));
    m_done = 1;
    return 1;
}

int32_t CGameEffectRandomPhase::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    CGameArea* area = target->m_area;
    if (area == nullptr || (target->m_baseStats.m_generalState & kMoveStateDead))
        return 1;
    CPtrList found(10);
    const CAIObjectType enemies = target->GetAIType().GetOpposingEAType();
    // A creature with a place in the area's list is searched for from that place; one without is
    // searched for by its position alone.
    if (POSITION at = target->GetListPosition())
        area->GetObjectsInRangeFrom(at, at, target->m_position, enemies, target->GetVisibleDistance(),
                                    target->GetVisibleTerrainTable(), found, 1, 0);
    else
        area->GetObjectsInRange(target->m_position, enemies, target->GetVisibleDistance(),
                                target->GetVisibleTerrainTable(), found, 1, 0);
    const int32_t count = int32_t(found.GetCount());
    if (count == 0)
        return 1;
    // With two or more the first one found is never taken.
    const int32_t index = count == 1 ? 0 : (((count - 1) * (PellixRand() & 0x7FFF)) >> 15) + 1;
    POSITION at = found.FindIndex(index);
    // The list holds object ids stored as pointers, so an entry is converted back to a number and
    // never dereferenced.
    const int32_t chosen = at != nullptr ? int32_t(reinterpret_cast<intptr_t>(found.GetAt(at))) : -1;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || chosen == -1 || game->m_objectRegistry.GetShared(uint32_t(chosen), &object) != 0 ||
        object == nullptr) {
        // Tried again on the next pass.
        m_done = 0;
        return 1;
    }
    // Only a position is needed from the object, so it is not cast to a creature.
    MoveJump(*target, object->m_position);
    auto* flash = new CGameEffectSingleColorPulseAll();
    flash->m_effectId = kMoveOpcodeColorPulseAll;
    flash->m_effectAmount = int32_t(kMovePhaseFlashColor);
    flash->m_dWFlags = int32_t(kMovePhaseFlashTiming);
    flash->m_durationType = kTimingSeconds;
    flash->m_duration = 0;
    flash->m_source = target->m_position;
    flash->m_sourceId = target->m_id;
    flash->m_originatorId = -1;
    flash->m_target = m_target;
    target->AddEffect(flash, 1, 0, 1);
    return 1;
}

int32_t CGameEffectJumpToHollowfold::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    CVasGame* game = GameGetGame();
    // A cut-scene already running is left alone, and this effect is spent without starting another
    // later.
    if (game == nullptr || game->m_nGameInputState == CVasGame::kInputCutScene ||
        game->m_nGameInputState == CVasGame::kInputCutSceneAll)
        return 1;
    // Party locations are saved before the messages that start the scene are posted, so they
    // record where everyone stood beforehand.
    game->SavePartyLocations(1);
    GamePostMessage(new CMessageCutSceneModeStatus(1, target->m_id, target->m_id));
    CAIAction scene;
    scene.m_actionId = kMoveActionHollowfold;
    scene.m_name1 = kMoveHollowfoldScene;
    scene.m_flags |= CAIAction::kFlagHandedOver;
    // The scene action goes to the party leader, whichever creature carried the effect.
    const int32_t leader = game->GetPartyLeaderId();
    GamePostMessage(new CMessageAddAction(scene, leader, leader));
    return 1;
}
