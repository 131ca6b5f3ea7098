// The area file's actor record around a creature: filled when an area is
// saved, applied after the area reader built the creature from its image.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIScript.h"

#include <algorithm>
#include <cstring>

namespace {

// How far outside its area a saved creature may stand.
constexpr int32_t kActorEdgeMargin = 100;
constexpr int32_t kActorTicksPerSecond = 15;
constexpr uint32_t kActorRecordNamesCreature = 0x08;
constexpr int kSpecificScriptLevel = 2;
constexpr uint32_t kNoLongName = 0xFFFFFFFF;

} // namespace

void CGameSprite::FillAreaActorRecord(CAreaFileActor& record, uint8_t** ppImage, uint32_t* pSize)
{
    // A creature in no area is written as if it stood at the origin of the
    // area in view.
    CGameArea* area = m_area;
    if (area == nullptr)
        if (CVasGame* game = GameGetGame())
            area = game->GetVisibleArea();
    m_creatureFlags &= ~kFlagNoScripts;
    record = CAreaFileActor{};

    const char* name = reinterpret_cast<const char*>(m_resRef.GetResRef());
    std::memcpy(record.m_creature, "*", 1);
    if (name[0] != '\0')
        std::memcpy(record.m_creature + 1, name + 1, 7);
    // The letter the '*' stands for: the resource name's own, or the one
    // kept from the record this creature was read from.
    record.m_nameLetter = uint8_t(name[0] != '*' ? name[0] : m_nameFirstLetter != '*' ? m_nameFirstLetter : 0);

    CPoint position = m_area != nullptr ? m_position : CPoint(0, 0);
    if (m_area != nullptr && area != nullptr) {
        const int32_t width = area->m_view.m_nAreaTilesAcross * 64, height = area->m_view.m_nAreaTilesDown * 64;
        const CPoint clamped(std::clamp(position.x, -kActorEdgeMargin, width + kActorEdgeMargin),
                             std::clamp(position.y, -kActorEdgeMargin, height + kActorEdgeMargin));
        if (clamped != position) {
            // Brought back to the edge, it no longer walks where it went.
            m_position = clamped;
            SyncExactPosition();
            DrawOrderRenew();
            m_destination = CPoint(-1, -1);
            position = clamped;
        }
    }
    record.m_x = int16_t(position.x);
    record.m_y = int16_t(position.y);

    record.m_destX = int16_t(m_placementPoint.x);
    record.m_destY = int16_t(m_placementPoint.y);
    record.m_placement = uint16_t(m_actorValue);
    record.m_expiry = m_expiryTime == -1 ? -1 : m_expiryTime / kActorTicksPerSecond;
    record.m_wanderDistance = uint16_t(m_distance1);
    record.m_secondDistance = uint16_t(m_distance2);
    record.m_schedule = AreaFileWriteSchedule(m_hoursMask);
    record.m_facing = uint16_t(m_nDirection & 15);
    record.m_talkCount = m_nTalkCount;
    if (m_specificsScript.IsValid())
        std::memcpy(record.m_scriptLevel2, m_specificsScript.GetResRef(), 8);
    AreaFileSetName(record.m_scriptName, m_scriptName);
    const CString& displayName = GetName();
    // NUL-padded, with no terminator when the name fills the field.
    std::memcpy(record.m_displayName, displayName.GetString(),
                strnlen(displayName.GetString(), sizeof(record.m_displayName)));

    *ppImage = nullptr;
    *pSize = 0;
    Marshal(ppImage, pSize);
    record.m_creatureSize = *pSize;
}

void CGameSprite::ApplyAreaActorRecord(const CAreaFileActor& record)
{
    m_nTalkCount = record.m_talkCount;
    const CResRef dialog = AreaFileResRef(record.m_dialog);
    if (dialog.IsValid())
        m_dialog = dialog;
    // Each script the record names replaces the one of its level.
    const struct {
        const uint8_t (&name)[8];
        int level;
    } scripts[] = {{record.m_scriptLevel0, 0}, {record.m_scriptLevel6, 6}, {record.m_scriptLevel4, 4},
                   {record.m_scriptLevel5, 5}, {record.m_scriptLevel7, 7}, {record.m_scriptLevel2, kSpecificScriptLevel}};
    for (const auto& entry : scripts) {
        const CResRef name = AreaFileResRef(entry.name);
        if (name.IsValid())
            SetScript(entry.level, new CAIScript(name, false));
    }
    if (record.m_flags & kActorRecordNamesCreature) {
        const CString name = AreaFileName(record.m_scriptName);
        std::memset(m_scriptName, 0, sizeof(m_scriptName));
        std::strncpy(m_scriptName, name.GetString(), sizeof(m_scriptName) - 1);
        m_liveType.m_name = name;
        m_startType.m_name = name;
    }
    if (m_baseStats.m_name == kNoLongName) {
        const CString displayName = AreaFileName(record.m_displayName);
        if (!displayName.IsEmpty())
            m_sName = displayName;
    }
    // The letter a "*" creature name stands for, so that the next save keeps
    // the name.
    if (record.m_nameLetter != 0)
        m_nameFirstLetter = char(record.m_nameLetter);
}
