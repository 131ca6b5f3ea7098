// Where a creature stands, from the machine that controls it to the others.

#include "tarvon/messages/CMessageSpriteUpdate.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr const char* kNoArea = "NO_AREA";
// Area names are resource names, at most eight characters.
constexpr uint8_t kAreaNameLimit = 8;

CGameSprite* Creature(CVasGame* game, int32_t id, bool exclusive)
{
    CGameObject* object = nullptr;
    if (!game || id == -1)
        return nullptr;
    const int32_t found = exclusive ? game->m_objectRegistry.GetExclusive(uint32_t(id), &object)
                                    : game->m_objectRegistry.GetShared(uint32_t(id), &object);
    if (found != CGameObjectRegistry::kSuccess || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

bool Skip(CMessageFrameReader& reader, uint32_t bytes)
{
    if (reader.GetRemaining() < bytes)
        return false;
    uint8_t sink[64];
    while (bytes > 0) {
        const uint32_t part = bytes < sizeof sink ? bytes : uint32_t(sizeof sink);
        reader.Bytes(sink, part);
        bytes -= part;
    }
    return true;
}

// A count followed by that many 32-bit values; a negative count is damage.
bool SkipCountedArray(CMessageFrameReader& reader)
{
    uint16_t count = 0;
    return reader.U16(count) && int16_t(count) >= 0 && Skip(reader, uint32_t(count) * 4u);
}

} // namespace

void CMessageSpriteUpdate::Marshal(uint8_t** out, uint32_t* outSize)
{
    *out = nullptr;
    *outSize = 0;
    CGameSprite* creature = Creature(GameGetGame(), m_targetId, false);
    CMessagePayloadWriter writer;
    if (!creature || !WriteObjectReference(writer, m_targetId, false))
        return;
    const CString area = creature->m_area ? creature->m_area->m_resourceName.GetResRefStr() : CString(kNoArea);
    writer.U16(kGroupPosition | kGroupFacing | kGroupArea);
    writer.I32(creature->m_position.x);
    writer.I32(creature->m_position.y);
    writer.U16(uint16_t(creature->m_nDirection));
    const auto length = uint8_t(area.GetLength() < kAreaNameLimit ? area.GetLength() : kAreaNameLimit);
    writer.U8(length);
    writer.Bytes(area.GetString(), length);
    // The two values every snapshot closes with; none is kept yet.
    writer.U16(0);
    writer.U8(0);
    writer.Take(out, outSize);
}

int32_t CMessageSpriteUpdate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U16(m_groups))
        return 0;
    uint16_t word = 0;
    uint8_t length = 0;
    char name[kAreaNameLimit + 1] = {};
    bool ok = true;
    if (m_groups & kGroupPath)
        ok = SkipCountedArray(reader) && Skip(reader, 2 + 8 + 1);
    if (ok && (m_groups & kGroupPosition))
        ok = reader.I32(m_position.x) && reader.I32(m_position.y);
    if (ok && (m_groups & kGroupSequence))
        ok = reader.U16(word);
    if (ok && (m_groups & kGroupFacing)) {
        ok = reader.U16(word);
        m_facing = int16_t(word);
    }
    if (ok && (m_groups & kGroupStateFlags))
        ok = Skip(reader, 4);
    if (ok && (m_groups & kGroupHitPoints))
        ok = Skip(reader, 4);
    if (ok && (m_groups & kGroupArmour))
        ok = Skip(reader, 10);
    if (ok && (m_groups & kGroupIcons))
        ok = SkipCountedArray(reader);
    if (ok && (m_groups & kGroupAllegiance))
        ok = Skip(reader, 5);
    if (ok && (m_groups & kGroupMiscellany))
        ok = Skip(reader, 11);
    if (ok && (m_groups & kGroupArea)) {
        ok = reader.U8(length) && length <= kAreaNameLimit && reader.Bytes(name, length);
        m_area = CString(name, length);
    }
    if (ok && (m_groups & kGroupSpellStates))
        ok = Skip(reader, 32);
    return ok && Skip(reader, 3) ? 1 : 0;
}

bool CMessageSpriteUpdate::IsForArea(const CString& area) const
{
    return m_area.CompareNoCase(kNoArea) == 0 || m_area.CompareNoCase(area.GetString()) == 0;
}

void CMessageSpriteUpdate::Run()
{
    CVasGame* game = GameGetGame();
    CGameSprite* creature = Creature(game, m_targetId, true);
    if (!creature || !GameInSession() || uint32_t(creature->m_controllerPlayer) == GameLocalPlayerId())
        return;
    if (m_groups & kGroupArea) {
        if (m_area.CompareNoCase(kNoArea) == 0) {
            if (creature->m_area) {
                game->m_bMovingBetweenAreas = 1;
                const uint8_t deleteOnLeave = creature->m_bDeleteOnLeave;
                creature->m_bDeleteOnLeave = 0;
                creature->RemoveFromArea();
                creature->m_bDeleteOnLeave = deleteOnLeave;
                game->m_bMovingBetweenAreas = 0;
            }
            return;
        }
        CGameArea* area = game->GetLoadedArea(m_area);
        if (area && area != creature->m_area) {
            // The controller moved it to another area in memory here too.
            game->m_bMovingBetweenAreas = 1;
            if (creature->m_area)
                creature->RemoveFromArea();
            const CPoint cell = area->m_searchMap.FindNearestOpenCell(
                CPoint(m_position.x / 16, m_position.y / 12), creature->GetTerrainTable(),
                creature->GetFootprintSize(), m_facing);
            const bool lying = (creature->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0
                               && creature->m_pAnimation && creature->m_pAnimation->CanLieDown();
            creature->AddToArea(area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, lying ? 1 : 0);
            game->m_bMovingBetweenAreas = 0;
        } else if (area && (m_groups & kGroupPosition) && creature->m_position != m_position) {
            creature->JumpToPoint(m_position, 0);
        }
    } else if (creature->m_area && (m_groups & kGroupPosition) && creature->m_position != m_position) {
        creature->JumpToPoint(m_position, 0);
    }
    if (creature->m_area && (m_groups & kGroupFacing))
        creature->SetDirection(m_facing);
}
