// Standing up and lying down in the area's draw lists, leaving the
// selection, sight by infravision, whether scripts may interrupt the
// creature, and the weather's lightning.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"

namespace {

// Moves a creature between the standing and lying draw lists and keeps its markers, search map
// footprint and cell mark in step. A posture change that arrives while the creature has no list
// position or no area is only counted, and CarryOutPostureRequests performs counted changes once a
// position exists. The remaining methods read the state flags, the game and the current action to
// answer questions, or roll for a lightning strike and post it as an action.
constexpr uint32_t kStateInfravision = 0x20000;
constexpr uint8_t kListStanding = 0;
constexpr uint8_t kListLying = 1;
constexpr int kSlotArmor = 1;
constexpr int16_t kActionLightningStrike = 181;

// The footprint goes into the search map unless it is there already.
void PutFootprint(CGameSprite& sprite)
{
    if (!sprite.m_bInSearchMap && sprite.m_area != nullptr && !sprite.IsFlat()) {
        sprite.MarkFootprint(SearchCellOfPoint(sprite.m_position), true);
        sprite.m_bInSearchMap = 1;
    }
    sprite.m_bSearchMapRestore = 0;
}

// Leaving the ground: no markers, no footprint (to be put back later),
// the lying mark on its cell.
void LeaveGround(CGameSprite& sprite)
{
    // The area is used unchecked, so callers must have tested it. The footprint is cleared at the
    // current position, so this has to run before m_position changes.
    CGameArea* area = sprite.m_area;
    area->RemoveFromMarkers(sprite.m_id);
    if (sprite.m_bInSearchMap) {
        sprite.MarkFootprint(SearchCellOfPoint(sprite.m_position), false);
        sprite.m_bInSearchMap = 0;
        // Remembers that a footprint was taken away here; a creature that had none must not be
        // given one later.
        sprite.m_bSearchMapRestore = 1;
    } else {
        sprite.m_bSearchMapRestore = 0;
    }
    area->SetCellMark(sprite.m_position);
}

} // namespace

int32_t CGameSprite::ReleaseGroundPosition()
{
    // Opposite requests cancel out: with one lie-down request waiting, a call here drops it and
    // adds no stand-up request.
    if (m_drawListPosition == nullptr || m_area == nullptr) {
        if (m_nLieDownRequests > 0)
            --m_nLieDownRequests;
        else
            ++m_nStandUpRequests;
        return 0;
    }
    const uint32_t state = GetActiveStats().m_stateFlags;
    if (m_pAnimation != nullptr && m_pAnimation->CanLieDown()) {
        if (m_drawListType == kListStanding)
            return 0;
        // Removal needs the list the creature is still in, so m_drawListType may change only
        // afterwards. While the position is null, further posture calls are merely counted.
        m_area->RemoveObject(m_drawListPosition, m_drawListType, m_id);
        m_drawListPosition = nullptr;
        DrawOrderRenew();
        if (!(state & kStateSleeping)) {
            m_area->AddToMarkers(m_id);
            PutFootprint(*this);
            m_area->ClearCellMark(m_position);
        }
        m_drawListType = kListStanding;
        m_area->AddObject(m_id, kListStanding);
    } else if (!(state & kStateSleeping)) {
        m_area->AddToMarkers(m_id);
    }
    return 1;
}

int32_t CGameSprite::TakeGroundPosition()
{
    if (m_drawListPosition == nullptr || m_area == nullptr) {
        if (m_nStandUpRequests > 0)
            --m_nStandUpRequests;
        else
            ++m_nLieDownRequests;
        return 0;
    }
    // An animation that cannot lie down never changes lists; for it only the markers of a dead
    // creature are removed, and the result is still 1.
    const uint32_t state = GetActiveStats().m_stateFlags;
    if (m_pAnimation != nullptr && m_pAnimation->CanLieDown()) {
        if (m_drawListType == kListLying) {
            // Already lying: the sleeping flag works as a one-time order to leave the ground, and
            // is cleared once that is done.
            if (state & kStateSleeping) {
                LeaveGround(*this);
                m_derivedStats.m_stateFlags &= ~kStateSleeping;
            }
            return 0;
        }
        m_area->RemoveObject(m_drawListPosition, m_drawListType, m_id);
        m_drawListPosition = nullptr;
        DrawOrderRenew();
        if (state & kStateDead)
            LeaveGround(*this);
        m_drawListType = kListLying;
        m_area->AddObject(m_id, kListLying);
    } else if (state & kStateDead) {
        m_area->RemoveFromMarkers(m_id);
    }
    return 1;
}

void CGameSprite::CarryOutPostureRequests()
{
    if (m_drawListPosition == nullptr)
        return;
    // At most one request of each kind is served per call, standing up first. The count drops
    // before the call because a missing area makes the call count the request anew.
    if (m_nStandUpRequests > 0) {
        --m_nStandUpRequests;
        ReleaseGroundPosition();
    }
    if (m_nLieDownRequests > 0) {
        --m_nLieDownRequests;
        if (m_drawListType == kListLying)
            m_derivedStats.m_stateFlags |= kStateSleeping;
        TakeGroundPosition();
    }
}

bool CGameSprite::HasInfravision() const
{
    // Sleep is tested first, so it overrides both the infravision flag and the race feature.
    const uint32_t state = (m_bUseCurrentStats ? m_derivedStats : m_previousStats).m_stateFlags;
    if (state & kStateSleeping)
        return false;
    if (state & kStateInfravision)
        return true;
    CVasGame* game = GameGetGame();
    return game != nullptr && game->m_ruleTables.HasRaceFeature(m_aiObjectType.m_race, 1) != 0;
}

bool CGameSprite::IsInterruptible() const
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_bGameOverStarted)
        return false;
    return m_nInDialog == 0 && (m_curAction.m_flags & 0x1) == 0;
}

void CGameSprite::StrikeByLightning()
{
    if (m_area == nullptr)
        return;
    // Only a creature inside the visible part of the area can be struck; the left and top edges
    // count as inside, the right and bottom edges do not.
    const CAreaView& view = m_area->m_view;
    const CPoint origin = view.m_viewPosition;
    if (m_position.x < origin.x || m_position.x >= origin.x + view.m_viewRect.Width() || m_position.y < origin.y ||
        m_position.y >= origin.y + view.m_viewRect.Height())
        return;
    // Metal armour draws the strike.
    int32_t chance = 30;
    if (CItem* armor = m_items[kSlotArmor]) {
        // The code packs two characters, the first in the high byte: 0x3341 reads as '3' and 'A'
        // and gives 65. A second character 'W' keeps the chance at 30.
        const uint16_t code = armor->GetAnimationCode();
        const char first = char(code >> 8), second = char(code & 0xFF);
        if (second != 'W') {
            if (first == '3')
                chance = 65;
            else if (first == '4')
                chance = 100;
        }
    }
    // The roll runs from 0 to 99, since 32767 * 100 >> 15 is 99. A chance of 30 therefore strikes
    // on 0 to 29, and 100 strikes every time.
    if ((((PellixRand() & 0x7FFF) * 100) >> 15) >= chance)
        return;
    CAIAction strike(kActionLightningStrike, CPoint(-1, -1), 0, -1);
    strike.m_target = m_aiObjectType;
    strike.m_name1 = "SpWi938";
    GamePostMessage(new CMessageAddAction(strike, m_area->m_areaScriptId, m_id));
}
