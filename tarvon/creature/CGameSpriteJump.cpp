// Placing a creature at a point at once: the search map, its sight in the
// fog, its looping movement sound, the other machines and the map screen
// all follow the move.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CScreenMap.h"

#include <algorithm>

namespace {

// With this stat nonzero, JumpToPoint keeps the requested cell and skips the search for an open
// one.
constexpr int32_t kStatDoNotJump = 75;

// Sequences during which no movement sound loops (1 is the second
// standing pose).
bool SilentSequence(int16_t sequence)
{
    return sequence == 1 || sequence == CGameSprite::kSeqDie || sequence == CGameSprite::kSeqTwitch ||
           sequence == CGameSprite::kSeqWalk;
}

// Drops the path the jump leaves behind: on another machine's creature
// here and now, else through the router so that it runs in turn.
void DropPathForJump(CGameSprite& creature)
{
    // Outside a session this test is false, so a single-player creature also takes the queued way
    // below.
    if (GameInSession() && !CVasGame::IsControlledHere(&creature)) {
        creature.ClearPath();
        return;
    }
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageDropPath(creature.m_id, creature.m_id), 1);
    else
        creature.ClearPath();
}

} // namespace

const uint8_t* CGameSprite::GetJumpTerrainTable() const
{
    // Some animations of the 0x4000 kind stand where sight reaches.
    const uint16_t id = m_animationId;
    // 0x4400 / 1024 is 17, so ids 0x4400 to 0x4FFF use the visibility table, while 0x43FF gives 16
    // and keeps the creature's own.
    if ((id & 0xF000) == 0x4000 && id / 1024 >= 17)
        return m_visibleTerrainTable;
    return m_terrainTable;
}

// Fails only without an area. The old footprint comes off before the position changes and the new
// one goes on after it; the sight, sound and messages further down follow the new position.
int16_t CGameSprite::JumpToPoint(const CPoint& point, int32_t bAnnounce, int32_t bKeepPathUnlessMoved,
                                 int32_t bCancelNudge, int32_t bExactCell)
{
    if (m_area == nullptr)
        return STEP_FAILED;
    CGameArea& area = *m_area;
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs its bounds in order: a
    // width of 640 allows x from 0 to 639, a width of 0 only x = 0.
    const CPoint target(std::clamp(point.x, 0, std::max(area.m_view.m_nAreaWidth - 1, 0)),
                        std::clamp(point.y, 0, std::max(area.m_view.m_nAreaHeight - 1, 0)));
    // With bKeepPathUnlessMoved set, the path stays for now and is dropped further down, once it
    // is known that the creature moves.
    if (!bKeepPathUnlessMoved) {
        CancelPathSearch();
        if (m_pPath != nullptr)
            DropPathForJump(*this);
    }
    // Taken off first, so that the search below runs without the creature's own footprint on the
    // map; the flag is kept so that only a footprint that was there is put back.
    const bool marked = m_bInSearchMap && !IsFlat();
    if (marked)
        MarkFootprint(SearchCellOfPoint(m_position), false);

    const CPoint pointCell = SearchCellOfPoint(target);
    CPoint cell = pointCell;
    if (!bExactCell && GetActiveStats().GetStat(kStatDoNotJump) == 0) {
        const CPoint open = area.m_searchMap.FindNearestOpenCell(pointCell, GetJumpTerrainTable(),
                                                                 GetFootprintSize(), -1);
        // A result outside the map leaves the requested cell in force.
        if (area.m_searchMap.IsInMap(open))
            cell = open;
    }
    CPoint position;
    bool moved = true;
    // If the cell is unchanged, the exact point is kept and compared with the old position; a
    // substitute cell places the creature at that cell's corner and counts as a move.
    if (cell == pointCell) {
        position = target;
        moved = target != m_position;
    } else {
        position = CPoint(cell.x * SEARCH_CELL_WIDTH, cell.y * SEARCH_CELL_HEIGHT);
    }
    if (moved) {
        if (bKeepPathUnlessMoved && m_pPath != nullptr)
            DropPathForJump(*this);
        if (bCancelNudge && m_nBumpReturnTimer != 0) {
            m_nBumpReturnTimer = 0;
            m_bumpHomeCell = CPoint(-1, -1);
        }
    }

    m_position = position;
    DrawOrderRenew();
    SyncExactPosition();
    UpdateDirectionOffsetPoint();
    if (marked)
        MarkFootprint(SearchCellOfPoint(m_position), true);

    if (area.m_visibility.HasViewer(m_id) && (!GameInSession() || CVasGame::IsControlledHere(this)))
        MoveSight();

    // The looping movement sound of the ground it now stands on.
    if (!IsSoundGateOpen() || SilentSequence(m_nSequence)) {
        if (m_pSounds != nullptr)
            m_pSounds->StopSequenceSound();
    } else {
        const char* name = m_pAnimation != nullptr ? m_pAnimation->GetWalkSoundAlt() : "";
        CSound& loop = Sounds().m_sequenceSound;
        if (name != nullptr && *name != '\0') {
            if (!loop.IsSoundPlaying(0)) {
                loop.SetResRef(CResRef(name));
                loop.SetLooping(1);
                Sounds().PlaySequenceSound(m_position.x, m_position.y, m_height);
            }
        } else {
            Sounds().StopSequenceSound();
        }
    }

    if (bAnnounce && (!GameInSession() || CVasGame::IsControlledHere(this))) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageSpriteUpdate(m_id), 0);
        m_bSendSpriteUpdate = 0;
    }

    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (moved && app != nullptr && game != nullptr && app->m_pScreenMap != nullptr &&
        app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap) &&
        (!game->GetOptions()->m_bPausingMap || GameInSession()) && game->GetPortraitSlot(m_id) != -1) {
        // One bit per member: 6 members give (1 << 6) - 1 = 63. The limit of 31 matters because
        // shifting a 32-bit value by 32 is undefined.
        const int32_t members = std::clamp<int32_t>(game->m_nCharacters, 0, 31);
        app->m_pScreenMap->m_nPartyMarkersChanged |= (1u << members) - 1u;
    }
    return STEP_FINISHED;
}
