// A creature written back into its area's file: the actor record and the
// creature image embedded in it.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/AreaFileRules.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kActorOwnScriptName = 0x08;
} // namespace

bool CGameSprite::Marshal(uint8_t** ppImage, uint32_t* pSize)
{
    // The header with the base statistics, identity, script name and
    // dialog; the spell, item and effect tables are written with the
    // creature writing and read back empty meanwhile.
    CCreatureFileHeader header = {};
    std::memcpy(header.m_signature, "CRE ", 4);
    std::memcpy(header.m_version, "V1.0", 4);
    header.m_baseStats = m_baseStats;
    header.m_baseStats.m_flags = m_creatureFlags;
    header.m_baseStats.m_hitPoints = m_nHitPoints;
    std::memcpy(&header.m_EA, m_typeBytes, sizeof(m_typeBytes));
    std::memcpy(header.m_scriptName, m_scriptName, sizeof(header.m_scriptName));
    std::memcpy(header.m_dialog, m_dialog.GetResRef(), sizeof(header.m_dialog));
    const uint32_t end = uint32_t(sizeof(header));
    header.m_knownSpellsOffset = header.m_memorizationLevelsOffset = header.m_memorizedSpellsOffset = end;
    header.m_itemSlotsOffset = header.m_itemsOffset = header.m_effectsOffset = end;
    auto* image = static_cast<uint8_t*>(std::malloc(sizeof(header)));
    if (!image)
        return false;
    std::memcpy(image, &header, sizeof(header));
    *ppImage = image;
    *pSize = uint32_t(sizeof(header));
    return true;
}

void CGameSprite::WriteActorRecord(CAreaFileActor& record, uint8_t** ppImage, uint32_t* pSize)
{
    record = CAreaFileActor{};
    AreaFileSetName(record.m_scriptName, m_scriptName);
    record.m_x = int16_t(m_position.x);
    record.m_y = int16_t(m_position.y);
    // The destination point is where the creature was placed: it goes back
    // into the record, so that a later load knows the creature's start.
    record.m_destX = int16_t(m_placementPoint.x);
    record.m_destY = int16_t(m_placementPoint.y);
    record.m_flags = kActorOwnScriptName;
    record.m_facing = uint16_t(m_nDirection & 15);
    record.m_expiry = -1;
    record.m_schedule = AreaFileWriteSchedule(m_nSchedule);
    record.m_talkCount = m_nTalkCount;
    std::memcpy(record.m_dialog, m_dialog.GetResRef(), 8);
    // The image goes embedded; a resource name keeps its first letter.
    const char* name = reinterpret_cast<const char*>(m_resRef.GetResRef());
    record.m_nameLetter = uint8_t(name[0] == '*' ? 0 : name[0]);
    std::memcpy(record.m_creature, "*", 1);
    if (name[0] != '\0')
        std::memcpy(record.m_creature + 1, name + 1, 7);
    *ppImage = nullptr;
    *pSize = 0;
    Marshal(ppImage, pSize);
}
