// A creature written back into a creature file: the header with its base
// statistics, the spell tables, the item slots and items, and the timed
// effects; the actor record of an area embeds the same image.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The file slot each equipment slot goes to (the fist, slot 10, never
// goes); the reader's order turned round.
constexpr int8_t kFileSlotOfSlot[CGameSprite::kSlotCount] = {
    6,  1,  7,  8,  17, 3,  0,  4,  5,  2,  -1, 13, 14, 15, 16, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 9,  10, 11, 12,
};
constexpr int kSlotFist = 10;
constexpr int kFirstWeaponSlot = 35;
constexpr uint16_t kSelectDefaultWeapon = 1000;
constexpr uint32_t kStateInactive = 0x80000;

template <class T>
void Append(std::vector<uint8_t>& out, const T& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

bool CGameSprite::Marshal(uint8_t** ppImage, uint32_t* pSize)
{
    CCreatureFileHeader header = {};
    std::memcpy(header.m_signature, "CRE ", 4);
    std::memcpy(header.m_version, "V1.0", 4);
    header.m_baseStats = m_baseStats;
    header.m_baseStats.m_flags = m_creatureFlags;
    if (m_pHeldItem)
        header.m_baseStats.m_flags |= kFlagHeldItem;
    else
        header.m_baseStats.m_flags &= ~kFlagHeldItem;
    if (m_bActive)
        header.m_baseStats.m_generalState &= ~kStateInactive;
    else
        header.m_baseStats.m_generalState |= kStateInactive;
    // The constitution's share is added again when the file is read.
    header.m_baseStats.m_hitPoints = int16_t(m_nHitPoints - m_nConstitutionBonus);
    header.m_baseStats.m_maxHitPoints = int16_t(m_baseStats.m_maxHitPoints - m_nConstitutionBonus);
    header.m_baseStats.m_effectVersion = 1;
    std::memcpy(&header.m_EA, m_typeBytes, sizeof(m_typeBytes));
    std::memcpy(header.m_scriptName, m_scriptName, sizeof(header.m_scriptName));
    std::memcpy(header.m_dialog, m_dialog.GetResRef(), sizeof(header.m_dialog));

    // Known spells: priest levels, wizard levels, then the innate list.
    std::vector<uint8_t> known, levels, memorized;
    uint32_t knownCount = 0, memorizedCount = 0;
    auto gather = [&](uint16_t type, uint16_t count) {
        for (uint16_t level = 0; level < count; ++level)
            for (POSITION pos = GetKnownSpellList(type, level)->GetHeadPosition(); pos;) {
                Append(known, *GetKnownSpellList(type, level)->GetNext(pos));
                ++knownCount;
            }
    };
    gather(0, 7);
    gather(1, 9);
    gather(2, 1);
    // Each memorisation level, followed in the spell table by its copies.
    auto memorize = [&](uint16_t type, uint16_t count) {
        for (uint16_t level = 0; level < count; ++level) {
            CCreatureFileMemorizedSpellLevel record = *GetMemorizationLevel(type, level);
            auto* list = GetMemorizedSpellList(type, level);
            record.m_firstMemorizedSpell = memorizedCount;
            record.m_nMemorizedSpells = uint32_t(list->GetCount());
            Append(levels, record);
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                Append(memorized, *list->GetNext(pos));
                ++memorizedCount;
            }
        }
    };
    memorize(0, 7);
    memorize(1, 9);
    memorize(2, 1);

    // Items: the held item first (no slot), then the slots in file order.
    uint16_t slots[CCreatureFileReader::kSlotEntries];
    for (uint16_t& entry : slots)
        entry = CCreatureFileReader::kSlotEmpty;
    slots[CCreatureFileReader::kSlotSelectedWeapon] = kSelectDefaultWeapon;
    slots[CCreatureFileReader::kSlotSelectedAbility] = 0;
    std::vector<uint8_t> items;
    uint32_t itemCount = 0;
    if (m_pHeldItem) {
        Append(items, m_pHeldItem->GetFileRecord());
        ++itemCount;
    }
    for (int fileSlot = 0; fileSlot < 38; ++fileSlot)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (kFileSlotOfSlot[slot] == fileSlot && slot != kSlotFist && m_items[slot]) {
                slots[fileSlot] = uint16_t(itemCount++);
                Append(items, m_items[slot]->GetFileRecord());
            }
    if (m_nSelectedWeaponSlot != kSlotFist) {
        slots[CCreatureFileReader::kSlotSelectedWeapon] = uint16_t(m_nSelectedWeaponSlot - kFirstWeaponSlot);
        slots[CCreatureFileReader::kSlotSelectedAbility] = uint16_t(m_nSelectedWeaponAbility);
    }

    // The timed effects; those of equipped items come back with the items.
    uint8_t* effectImage = nullptr;
    const uint32_t effectBytes = m_timedEffectList.Marshal(&effectImage, false, true);
    const std::unique_ptr<uint8_t[]> effects(effectImage);
    const uint32_t effectCount = effectBytes / CGameEffectList::kRecordSize;

    // The tables follow the header in the order a reader expects them.
    uint32_t at = uint32_t(sizeof(header));
    auto place = [&at](uint32_t& offset, uint32_t& count, uint32_t n, size_t bytes) {
        if (n != 0) {
            offset = at;
            count = n;
        }
        at += uint32_t(bytes);
    };
    place(header.m_knownSpellsOffset, header.m_knownSpellsCount, knownCount, known.size());
    place(header.m_memorizationLevelsOffset, header.m_memorizationLevelsCount, uint32_t(levels.size() / 16),
          levels.size());
    place(header.m_memorizedSpellsOffset, header.m_memorizedSpellsCount, memorizedCount, memorized.size());
    header.m_itemSlotsOffset = at;
    at += uint32_t(sizeof(slots));
    place(header.m_itemsOffset, header.m_itemsCount, itemCount, items.size());
    place(header.m_effectsOffset, header.m_effectsCount, effectCount, effectBytes);

    auto* image = static_cast<uint8_t*>(std::calloc(at, 1));
    if (!image)
        return false;
    uint8_t* out = image;
    auto put = [&out](const void* bytes, size_t size) {
        if (size)
            std::memcpy(out, bytes, size);
        out += size;
    };
    put(&header, sizeof(header));
    put(known.data(), known.size());
    put(levels.data(), levels.size());
    put(memorized.data(), memorized.size());
    for (uint16_t entry : slots) {
        const uint8_t bytes[2] = {uint8_t(entry & 0xFF), uint8_t(entry >> 8)};
        put(bytes, 2);
    }
    put(items.data(), items.size());
    put(effects.get(), effectBytes);
    *ppImage = image;
    *pSize = at;
    return true;
}

