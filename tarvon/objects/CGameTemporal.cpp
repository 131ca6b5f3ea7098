/*
 * Runs a temporal from creation to deletion. Create builds it, registers it, and only then places
 * it in the area, because the area works with the id. Each AIUpdate first settles whether it lives
 * on, then drifts it in 1/1024 pixel, derives the whole-pixel position and tests for walls when
 * the search cell changes. Every ending goes through RemoveFromArea, which can delete the object,
 * so callers must return at once without touching members.
 */
#include "tarvon/objects/CGameTemporal.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CTemporalAnimationModel.h"

#include <cstring>

namespace {

constexpr uint8_t kBlocked = 0xFF;
constexpr uint8_t kOpen = 5;
constexpr int32_t kSoundChannel = 14;
// The sound plays in about one tick of two hundred.
constexpr int32_t kSoundChance = 163;

// Cells are 16 by 12 pixels: pixel (40, 30) lies in cell (2, 2).
CPoint SearchCell(const CPoint& pixel)
{
    return CPoint(pixel.x / 16, pixel.y / 12);
}

// Stretches y by 4/3, the ratio of a cell's width to its height, before taking the direction:
// (300, 300) is judged as (300, 400).
int16_t FacingOf(const CPoint& velocity)
{
    return CGameSprite::GetDirectionBetweenPoints(CPoint(0, 0), CPoint(velocity.x, velocity.y * 4 / 3));
}

} // namespace

CGameTemporal::CGameTemporal(uint16_t projectileNumber) : CAirEffectObject(kType, projectileNumber)
{
}

CGameTemporal::CGameTemporal(uint16_t animationId, uint32_t value, const uint8_t* colors, const CResRef& sound,
                             const CPoint& velocity, uint64_t packed, CTemporalAnimationModel* model)
    : CAirEffectObject(kType, uint16_t(value & 0xFFFF)), m_animationId(animationId), m_value(value),
      m_velocity(velocity)
{
    std::memset(m_terrainTable, kOpen, sizeof(m_terrainTable));
    m_terrainTable[0] = m_terrainTable[10] = m_terrainTable[13] = kBlocked;
    // For example, 0x010A0064 means 100 ticks, fade start 10 and blocked mode 1, with no looping
    // sound.
    const uint16_t duration = uint16_t(packed & 0xFFFF);
    m_duration = int16_t(duration);
    m_fadeStart = uint8_t(packed >> 16);
    m_blockedMode = uint8_t(packed >> 24);
    m_bPermanent = m_bPermanentSave = duration == kForever ? 1 : 0;
    uint8_t ranges[7] = {};
    // Null colours leave all seven ranges at 0.
    if (colors != nullptr)
        std::memcpy(ranges, colors, sizeof(ranges));
    const int16_t facing = FacingOf(velocity);
    m_animation.reset(model != nullptr ? model->Make(animationId, ranges, facing)
                                       : CGameAnimationType::CreateAnimationType(animationId, ranges, facing));
    // Most temporals are silent: no sound object for them.
    if (sound.IsValid()) {
        m_sound = std::make_unique<CSound>();
        m_sound->SetResRef(sound);
    }
}

CGameTemporal* CGameTemporal::Create(uint16_t animationId, uint32_t value, const uint8_t* colors,
                                     const CResRef& sound, CGameArea* area, const CPoint& position, int32_t height,
                                     const CPoint& velocity, uint64_t packed, uint8_t listType,
                                     CTemporalAnimationModel* model)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    auto* temporal = new CGameTemporal(animationId, value, colors, sound, velocity, packed, model);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, temporal, 0) != CGameObjectRegistry::kSuccess) {
        // The id is still -1 and no area is set, so deleting here has no registration or area
        // entry to undo.
        delete temporal;
        return nullptr;
    }
    // Must come before AddToArea, which queues m_id with the area.
    temporal->m_id = int32_t(id);
    temporal->m_exactPosition = position;
    if (temporal->m_animation)
        temporal->m_animation->SetListType(listType);
    if (temporal->m_sound)
        temporal->m_sound->SetChannel(kSoundChannel, area);
    const CPoint pixel(position.x / 1024, position.y / 1024);
    temporal->CGameObject::AddToArea(area, pixel, height, listType);
    // Any bit above the low 32 starts the loop at once, provided the sound has a name and its
    // resource is found.
    if ((packed & ~uint64_t(0xFFFFFFFF)) != 0 && temporal->m_sound && temporal->m_sound->GetRes() != nullptr) {
        temporal->m_sound->SetLooping(1);
        temporal->m_sound->PlayAtPosition(pixel.x, pixel.y, 0, 0);
    }
    return temporal;
}

CGameTemporal::~CGameTemporal() = default;

bool CGameTemporal::RunsOn()
{
    if (m_bPermanent)
        return true;
    // A temporal made with duration 0 lasts until its animation's sequence ends; without an
    // animation it goes at its first update.
    if (m_duration == 0)
        return m_animation && !m_animation->IsEndOfSequence();
    // A negative duration other than the endless one counts down as well.
    return --m_duration != 0;
}

bool CGameTemporal::MeetWall(const CPoint& before, const CPoint& after)
{
    if (m_blockedMode == kBlockedDisappear)
        return true;
    if (m_blockedMode != kBlockedBounce) {
        // Hides it rather than halting it: the velocity stays, the drift goes on unseen, and
        // AIUpdate sets the flag again on entering an open cell.
        m_bMoving = 0;
        return false;
    }
    // The step into the wall is already added, so taking it off twice lands one step back from the
    // start. From x 16000 at velocity 500, 16500 enters the next cell and becomes 15500. Only an
    // axis whose cell changed is turned, so a glancing hit keeps its other motion.
    if (before.x != after.x) {
        m_exactPosition.x -= 2 * m_velocity.x;
        m_velocity.x = -m_velocity.x;
    }
    if (before.y != after.y) {
        m_exactPosition.y -= 2 * m_velocity.y;
        m_velocity.y = -m_velocity.y;
    }
    m_position = CPoint(m_exactPosition.x / 1024, m_exactPosition.y / 1024);
    if (m_animation)
        m_animation->SetDirection(FacingOf(m_velocity));
    return false;
}

void CGameTemporal::AIUpdate()
{
    if (!RunsOn()) {
        RemoveFromArea();
        return;
    }
    // Taken before the drift, as MeetWall compares both cells to find which axis crossed.
    const CPoint before = SearchCell(m_position);
    m_exactPosition.x += m_velocity.x;
    m_exactPosition.y += m_velocity.y;
    m_position = CPoint(m_exactPosition.x / 1024, m_exactPosition.y / 1024);
    const CPoint after = SearchCell(m_position);
    // Terrain is looked up only on entering another cell; moving within one never triggers a wall
    // reaction.
    if (m_area != nullptr && after != before) {
        if (m_area->m_searchMap.GetCellCost(after, m_terrainTable, nullptr, 0) == kBlocked) {
            if (MeetWall(before, after)) {
                RemoveFromArea();
                return;
            }
        } else {
            m_bMoving = 1;
        }
    }
    if (m_animation)
        m_animation->IncrementFrame();
    // The random number is drawn first, so even a silent temporal takes one from the generator on
    // each update that gets this far. A looping sound already playing is not restarted.
    if ((PellixRand() & 0x7FFF) <= kSoundChance && m_sound && m_sound->GetRes() != nullptr &&
        !m_sound->IsSoundPlaying(0))
        m_sound->PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

bool CGameTemporal::CanSaveGame(uint32_t& strref)
{
    if (m_bPermanentSave) {
        strref = uint32_t(-1);
        return true;
    }
    strref = kStrrefCannotSave;
    return false;
}

int32_t CGameTemporal::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    if (m_bPermanent)
        return 1;
    // The base calls the virtual RemoveFromArea, so this object may be deleted by the time 0 is
    // returned.
    return CGameObject::CatchUpElapsedTime(elapsedTicks);
}

void CGameTemporal::RemoveFromArea()
{
    // Leaves the area while the id is still registered. Deletion follows only when the registry
    // gives the entry up; an object with id -1 merely leaves.
    CGameObject::RemoveFromArea();
    if (CVasGame* game = GameGetGame())
        if (m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

void CGameTemporal::Render()
{
    if (m_area == nullptr || !m_bMoving || !m_animation)
        return;
    // A visibility map of width 0 hides nothing; otherwise unexplored ground does.
    if (m_area->m_visibility.GetWidth() != 0 && !m_area->m_visibility.IsExplored(m_position))
        return;
    CVasGame* game = GameGetGame();
    uint32_t flags = kDrawFlags;
    if (game != nullptr && m_area->m_hoverObjectId == m_id && game->GetOptions()->m_bUseCharacterHighlights)
        flags |= kDrawHighlight;
    // Keeps the low 24 bits of the light as the tint.
    const uint32_t tint = m_area->GetLightingAt(m_position, GetListType()) & 0xFFFFFF;
    // Drawn half see-through while its last ticks fade it out.
    const int32_t transparency = !m_bPermanent && m_duration < m_fadeStart ? 128 : 0;
    // Heights count upwards as negative numbers, as a chunk's do: a
    // projectile's smoke is made at minus the projectile's height and
    // draws at it, not as far below the ground.
    m_animation->Render(m_area->m_view, CPoint(m_position.x, m_position.y + m_height), flags, tint, transparency);
}
