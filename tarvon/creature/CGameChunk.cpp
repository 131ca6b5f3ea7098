/*
 * Runs one flying piece from creation to its own deletion. Create builds, registers and places it;
 * each AIUpdate then moves it, lets gravity act and handles landings and walls until the bounces
 * are spent, after which the lifetime counts down. Heights are negative in the air and 0 on the
 * ground. RemoveFromArea can delete the object, so AIUpdate returns straight after calling it.
 */
#include "tarvon/creature/CGameChunk.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

namespace {

constexpr uint8_t kBlocked = 0xFF;
constexpr uint8_t kOpen = 5;
constexpr int32_t kSoundChannel = 14;
// Water and the like swallow a chunk that lands on it.
constexpr uint8_t kSwallowingClass = 12;
constexpr int32_t kBounceRoll = 10923;
constexpr uint32_t kDrawFlags = 0x30000;
constexpr uint32_t kDrawHighlight = 0x10000000;

CPoint ChunkCell(const CPoint& pixel)
{
    // Search-map cells are 16 by 12 pixels: (100, 50) lies in cell (6, 4).
    return CPoint(pixel.x / 16, pixel.y / 12);
}

} // namespace

CGameChunk::CGameChunk(uint16_t animationId, const uint8_t* colors, const CResRef& sound, const CPoint& velocity,
                       uint64_t packed)
    : m_animationId(animationId), m_velocity(velocity)
{
    std::memset(m_terrainTable, kOpen, sizeof(m_terrainTable));
    m_terrainTable[0] = m_terrainTable[10] = m_terrainTable[13] = kBlocked;
    // The cast to 32 unsigned bits drops the two bytes packed above and keeps a negative lift
    // intact.
    m_lift = int32_t(uint32_t(packed));
    m_lifetime = uint8_t(packed >> 32);
    m_fadeStart = uint8_t(packed >> 40);
    // Without colours all seven ranges are 0; a pointer that is given must have seven readable
    // bytes.
    uint8_t ranges[7] = {};
    if (colors != nullptr)
        std::memcpy(ranges, colors, sizeof(ranges));
    m_animation.reset(CGameAnimationType::CreateAnimationType(animationId, ranges, 0));
    if (sound.IsValid()) {
        m_sound = std::make_unique<CSound>();
        m_sound->SetResRef(sound);
    }
}

CGameChunk* CGameChunk::Create(uint16_t animationId, const uint8_t* colors, const CResRef& sound, CGameArea* area,
                               const CPoint& position, const CPoint& velocity, int32_t height, uint64_t packed)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    auto* chunk = new CGameChunk(animationId, colors, sound, velocity, packed);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, chunk, 0) != CGameObjectRegistry::kSuccess) {
        delete chunk;
        return nullptr;
    }
    chunk->m_id = int32_t(id);
    if (chunk->m_sound)
        chunk->m_sound->SetChannel(kSoundChannel, area);
    chunk->CGameObject::AddToArea(area, position, height, DRAW_LIST_FRONT);
    return chunk;
}

CGameChunk::~CGameChunk() = default;

void CGameChunk::AIUpdate()
{
    if (!m_bMoving) {
        // Tests the value before the decrement: a lifetime of 3 removes the chunk on its third
        // resting tick.
        if (m_lifetime-- == 1)
            RemoveFromArea();
        return;
    }
    const CPoint before = ChunkCell(m_position);
    // A positive lift makes the height more negative. From -20 with lift 3 the heights run -23,
    // -25, -26, -26, -25 and so on down to the ground.
    m_height -= m_lift;
    --m_lift;
    bool sound = false;
    if (m_height >= 0) {
        m_height = 0;
        uint8_t terrain = 0;
        if (m_area != nullptr)
            m_area->m_searchMap.GetCellCost(before, m_terrainTable, &terrain, 0);
        if (m_area != nullptr && terrain == kSwallowingClass) {
            RemoveFromArea();
            return;
        }
        if (m_bounces != 0) {
            // r is 0, 1 or 2, as 32767 / 10923 rounds down to 2. The first bounce thus gets a lift
            // of 3, 6 or 9, the last one 1, 2 or 3.
            const int32_t r = (PellixRand() & 0x7FFF) / kBounceRoll;
            m_lift = m_bounces * (1 + r);
            --m_bounces;
            sound = true;
        } else {
            // The sideways step below still runs this tick; the lifetime starts counting on the
            // next.
            m_bMoving = 0;
        }
    }
    const CPoint from = m_position;
    m_position.x += m_velocity.x;
    m_position.y += m_velocity.y;
    const CPoint after = ChunkCell(m_position);
    if (m_area != nullptr && after != before) {
        if (m_area->m_searchMap.GetCellCost(after, m_terrainTable, nullptr, 0) == kBlocked) {
            // Off the wall: back the way it came in each axis it crossed.
            if (after.x != before.x) {
                // The step is undone and made the other way: from x 30 at speed 5 the chunk
                // reached 35, and 35 - 10 gives 25.
                m_velocity.x = -m_velocity.x;
                m_position.x += 2 * m_velocity.x;
            }
            if (after.y != before.y) {
                m_velocity.y = -m_velocity.y;
                m_position.y += 2 * m_velocity.y;
            }
            sound = true;
        } else {
            // On entering an open cell the height takes on the change in the area's height offset
            // between the two points.
            m_height += m_area->GetHeightOffsetAt(m_position, DRAW_LIST_FRONT) -
                        m_area->GetHeightOffsetAt(from, DRAW_LIST_FRONT);
        }
    }
    if (m_animation)
        m_animation->IncrementFrame();
    if (sound && m_sound && m_sound->GetRes() != nullptr && !m_sound->IsSoundPlaying(0))
        m_sound->PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

void CGameChunk::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    // Only a chunk the registry has let go of is deleted, so no registered id is left pointing at
    // freed memory.
    if (CVasGame* game = GameGetGame())
        if (m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

void CGameChunk::Render()
{
    if (m_area == nullptr || !m_animation)
        return;
    if (m_area->m_visibility.GetWidth() != 0 && !m_area->m_visibility.IsExplored(m_position))
        return;
    CVasGame* game = GameGetGame();
    uint32_t flags = kDrawFlags;
    if (game != nullptr && m_area->m_hoverObjectId == m_id && game->GetOptions()->m_bUseCharacterHighlights)
        flags |= kDrawHighlight;
    const uint32_t tint = m_area->GetLightingAt(m_position, GetListType()) & 0xFFFFFF;
    // Half see-through while its last ticks fade it out.
    const int32_t transparency = m_lifetime < m_fadeStart ? 128 : 0;
    // A negative height draws the picture further up the screen than the ground point.
    m_animation->Render(m_area->m_view, CPoint(m_position.x, m_position.y + m_height), flags, tint, transparency);
}
