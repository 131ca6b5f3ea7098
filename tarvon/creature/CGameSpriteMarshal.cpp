// A creature written back into a creature file: the header with its base
// statistics, the spell tables, the item slots and items, and the timed
// effects; the actor record of an area and the party entry of a saved game
// embed the same image. Writing is not a pure read: the held item moves
// into the image, party members lose summoned fire-elemental items, the
// local variables are refreshed as effects and travel effects are spent.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "pellix/app/CTarvonPellix.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kStateInactive = 0x80000;
constexpr int32_t kOpcodeJumpToArea = 186;
constexpr int kSlotBelt = 2;
constexpr int kFileSlotMagicWeapon = 37;
constexpr uint8_t kGenderMale = 1;
constexpr uint8_t kGenderFemale = 2;
// The memorisation records of each spell type, in the order they are written.
constexpr uint16_t kMemorizationLevels[3] = {7, 9, 1};

template <class T>
void AppendRecord(std::vector<uint8_t>& out, const T& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

bool IsNamed(const CItem* item, const char* name)
{
    return item != nullptr && item->GetResRef() == CResRef(name);
}

} // namespace

CItem* CGameSprite::TakeHeldItemForImage()
{
    CScreenInventory* inventory = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
    CItem* pointer = inventory != nullptr ? inventory->m_pTempItem : nullptr;
    CVasGame* game = GameGetGame();
    const int32_t portrait = game != nullptr ? game->GetPortraitSlot(m_id) : -1;
    // The pointer's item is this character's while the inventory shows it.
    if (pointer != nullptr && portrait != -1 && inventory->GetSelectedCharacter() == portrait) {
        inventory->m_pTempItem = nullptr;
        return pointer;
    }
    // A held item of the creature's own goes straight into the image; the
    // pointer, which then belongs to someone else, is left as it is.
    CItem* own = m_pHeldItem;
    m_pHeldItem = nullptr;
    return own;
}

void CGameSprite::RemoveFireElementalItems()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->GetPortraitSlot(m_id) == -1)
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (!IsNamed(item, "FIREELEM"))
            continue;
        UnequipSlot(slot, 1);
        m_items[slot] = nullptr;
        delete item;
    }
}

bool CGameSprite::Marshal(uint8_t** ppImage, uint32_t* pSize, uint16_t* pFacing, int32_t bSavedGame)
{
    *ppImage = nullptr;
    *pSize = 0;
    // The held item goes into the image; the header is the base statistics with
    // the file flags, the held-item flag and the active state.
    CItem* held = TakeHeldItemForImage();
    CCreatureFileHeader header = {};
    std::memcpy(header.m_signature, "CRE ", 4);
    std::memcpy(header.m_version, "V1.0", 4);
    header.m_baseStats = m_baseStats;
    header.m_baseStats.m_flags = m_creatureFlags;
    if (held != nullptr)
        header.m_baseStats.m_flags |= kFlagHeldItem;
    else
        header.m_baseStats.m_flags &= ~kFlagHeldItem;
    if (m_bActive)
        header.m_baseStats.m_generalState &= ~kStateInactive;
    else
        header.m_baseStats.m_generalState |= kStateInactive;
    // The constitution's share is added again when the file is read; the live
    // creature keeps its values, so nothing is added back after writing.
    header.m_baseStats.m_hitPoints = int16_t(m_nHitPoints - m_nConstitutionBonus);
    header.m_baseStats.m_maxHitPoints = int16_t(m_baseStats.m_maxHitPoints - m_nConstitutionBonus);
    // The effect version of the records below, and the facing for the caller.
    header.m_baseStats.m_effectVersion = 1;
    if (pFacing != nullptr)
        *pFacing = uint16_t(m_nDirection);

    // Known spells: priest levels, wizard levels, then the innate list.
    std::vector<uint8_t> known, levels, memorized;
    uint32_t knownCount = 0;
    uint32_t memorizedCount = 0;
    for (uint16_t type = 0; type < 3; ++type)
        for (uint16_t level = 0; level < kMemorizationLevels[type]; ++level) {
            auto* list = GetKnownSpellList(type, level);
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                AppendRecord(known, *list->GetNext(pos));
                ++knownCount;
            }
        }
    // Each memorisation record the creature has, followed in the spell
    // table by its level's copies.
    for (uint16_t type = 0; type < 3; ++type)
        for (uint16_t level = 0; level < kMemorizationLevels[type]; ++level) {
            if (!HasMemorizationLevel(type, level))
                continue;
            CCreatureFileMemorizedSpellLevel record = *GetMemorizationLevel(type, level);
            auto* list = GetMemorizedSpellList(type, level);
            record.m_firstMemorizedSpell = memorizedCount;
            record.m_nMemorizedSpells = uint32_t(list->GetCount());
            AppendRecord(levels, record);
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                AppendRecord(memorized, *list->GetNext(pos));
                ++memorizedCount;
            }
        }

    // Party members do not keep summoned fire-elemental items; then the slot
    // table and the item records.
    RemoveFireElementalItems();
    uint16_t slots[CCreatureFileReader::kSlotEntries];
    std::vector<CItemFileRecord> items;
    WriteItems(slots, items, bSavedGame, held);

    // Local variables travel as effects; an exported character keeps no
    // magically created weapon in its hands.
    if (bSavedGame) {
        if (m_pLocalVariables != nullptr)
            m_pLocalVariables->WriteAsEffects(this);
    } else {
        slots[kFileSlotMagicWeapon] = CCreatureFileReader::kSlotEmpty;
    }

    // Effects of equipped items come back with the items; an exported
    // character keeps only what is meant to stay for good.
    uint8_t* effectImage = nullptr;
    const uint32_t effectBytes = m_timedEffectList.Marshal(&effectImage, !bSavedGame, true);
    const std::unique_ptr<uint8_t[]> effects(effectImage);
    const uint32_t effectCount = effectBytes / CGameEffectList::kRecordSize;

    // The object type: GENERAL as the creature is now, the rest as it
    // started.
    header.m_EA = m_startType.m_ea;
    header.m_General = m_liveType.m_general;
    header.m_Race = m_startType.m_race;
    header.m_Class = m_startType.GetClass();
    header.m_Specific = m_startType.m_specific;
    header.m_Gender = m_startType.m_gender;
    std::memcpy(header.m_SpecialCase, m_startType.m_specialCase, sizeof(header.m_SpecialCase));
    header.m_Alignment = m_startType.m_alignment;
    std::memcpy(header.m_notRead, &m_startType.m_instance, sizeof(header.m_notRead));
    // Another player's character wearing the girdle of gender change shows
    // its other gender on their machine; its file keeps the true one.
    if (GameInSession() && uint32_t(m_controllerPlayer) != GameLocalPlayerId() && IsNamed(m_items[kSlotBelt], "BELT05")) {
        if (header.m_Gender == kGenderMale)
            header.m_Gender = kGenderFemale;
        else if (header.m_Gender == kGenderFemale)
            header.m_Gender = kGenderMale;
    }
    std::memcpy(header.m_scriptName, m_scriptName, sizeof(header.m_scriptName));
    std::memcpy(header.m_dialog, m_dialog.GetResRef(), sizeof(header.m_dialog));

    // The tables follow the header in the order a reader expects them; an
    // offset and count are set only for a table that has entries.
    uint32_t at = uint32_t(sizeof(header));
    auto place = [&at](uint32_t& offset, uint32_t& count, uint32_t n, size_t bytes) {
        if (n != 0) {
            offset = at;
            count = n;
        }
        at += uint32_t(bytes);
    };
    const size_t itemBytes = items.size() * sizeof(CItemFileRecord);
    place(header.m_knownSpellsOffset, header.m_knownSpellsCount, knownCount, known.size());
    place(header.m_memorizationLevelsOffset, header.m_memorizationLevelsCount,
          uint32_t(levels.size() / sizeof(CCreatureFileMemorizedSpellLevel)), levels.size());
    place(header.m_memorizedSpellsOffset, header.m_memorizedSpellsCount, memorizedCount, memorized.size());
    header.m_itemSlotsOffset = at;
    at += uint32_t(sizeof(slots));
    place(header.m_itemsOffset, header.m_itemsCount, uint32_t(items.size()), itemBytes);
    place(header.m_effectsOffset, header.m_effectsCount, effectCount, effectBytes);

    auto* image = static_cast<uint8_t*>(std::calloc(at, 1));
    if (image != nullptr) {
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
        put(items.data(), itemBytes);
        put(effects.get(), effectBytes);
        *ppImage = image;
        *pSize = at;
    }

    // Travel effects are spent once the creature has been written.
    m_equipedEffectList.RemoveAllOfType(this, kOpcodeJumpToArea, m_equipedEffectList.m_posCurrent);
    m_timedEffectList.RemoveAllOfType(this, kOpcodeJumpToArea, m_timedEffectList.m_posCurrent);
    return image != nullptr;
}
