/*
 * Fills a creature from the image of a creature file and keeps the spell lists that the image
 * feeds. Unmarshal has CCreatureFileReader check the image, then installs base statistics,
 * animation, type, spells, effects and items in that order, and derives the working statistics
 * last. The spell lookups share one numbering, type 0 priest, 1 mage and 2 innate with levels from
 * 0, and give null outside it. Lists own their entries, and a separate bit mask notes which
 * memorisation records were set.
 */
#include "tarvon/creature/CGameSpriteUnmarshal.h"
#include "pellix/base/PellixLog.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstdlib>
#include <cstring>
#include <vector>

uint8_t CreatureFileColor(const C2DATable& randColr, uint8_t color)
{
    if (color == 255)
        return 0;
    if (color < 200)
        return color;
    const int rows = randColr.GetRowCount();
    for (int column = 0; column < randColr.GetColumnCount(); ++column) {
        if (std::atol(randColr.GetAtPosition(column, 0).GetString()) != color)
            continue;
        if (rows <= 1)
            break;
        // The 15-bit draw is scaled to the rows below the heading: with 5 rows and r = 20000, 4 *
        // 20000 >> 15 is 2, so row 3 is read. Row 0 is never drawn, as it holds the colour number
        // itself.
        const int r = PellixRand() & 0x7FFF;
        const int row = 1 + (((rows - 1) * r) >> 15);
        return uint8_t(std::atol(randColr.GetAtPosition(column, row).GetString()));
    }
    return uint8_t(std::atol(randColr.GetDefault().GetString()));
}

CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>* CGameSprite::GetKnownSpellList(uint16_t type, uint16_t level)
{
    switch (type) {
    case 0:
        return level < 7 ? &m_knownSpellsPriest[level] : nullptr;
    case 1:
        return level < 9 ? &m_knownSpellsMage[level] : nullptr;
    case 2:
        return level < 1 ? &m_knownSpellsInnate : nullptr;
    default:
        return nullptr;
    }
}

namespace {

// One presence bit per memorisation record: priest levels from bit 0,
// wizard levels from bit 7, the innate record at bit 16.
int MemorizationBit(uint16_t type, uint16_t level)
{
    constexpr uint16_t kLevels[3] = {7, 9, 1};
    constexpr int kFirstBit[3] = {0, 7, 16};
    // The type is tested first because it indexes both arrays. Type 1, level 3 gives bit 10; a
    // pair outside the table gives -1, which callers must test before shifting.
    return type < 3 && level < kLevels[type] ? kFirstBit[type] + level : -1;
}

} // namespace

bool CGameSprite::HasMemorizationLevel(uint16_t type, uint16_t level) const
{
    const int bit = MemorizationBit(type, level);
    return bit >= 0 && (m_memorizationPresent >> bit & 1u) != 0;
}

void CGameSprite::SetMemorizationLevelPresent(uint16_t type, uint16_t level)
{
    const int bit = MemorizationBit(type, level);
    if (bit >= 0)
        m_memorizationPresent |= 1u << bit;
}

// The pointer leads into the creature's own record, so writing through it changes the creature. A
// non-null result does not mean the record was read from a file; HasMemorizationLevel answers
// that.
CCreatureFileMemorizedSpellLevel* CGameSprite::GetMemorizationLevel(uint16_t type, uint16_t level)
{
    switch (type) {
    case 0:
        return level < 7 ? &m_memorizedSpellsLevelPriest[level] : nullptr;
    case 1:
        return level < 9 ? &m_memorizedSpellsLevelMage[level] : nullptr;
    case 2:
        return level < 1 ? &m_memorizedSpellsLevelInnate : nullptr;
    default:
        return nullptr;
    }
}

// The bounds match those of GetMemorizationLevel, so a type and level that have a record also have
// a list. Unmarshal relies on this when it uses the list without a null test.
CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* CGameSprite::GetMemorizedSpellList(uint16_t type,
                                                                                           uint16_t level)
{
    switch (type) {
    case 0:
        return level < 7 ? &m_memorizedSpellsPriest[level] : nullptr;
    case 1:
        return level < 9 ? &m_memorizedSpellsMage[level] : nullptr;
    case 2:
        return level < 1 ? &m_memorizedSpellsInnate : nullptr;
    default:
        return nullptr;
    }
}

bool CGameSprite::AddKnownSpell(const CResRef& name, uint16_t type, uint16_t level)
{
    auto* list = GetKnownSpellList(type, level);
    if (list == nullptr || !name.IsValid())
        return false;
    // Ordered by name; a name already held is not added again.
    POSITION insertAt = nullptr;
    // The walk goes on to the tail after the insertion point is found, so a duplicate is caught
    // wherever it stands. Adding B to A, C, D keeps C as the point, and B goes before it.
    for (POSITION position = list->GetHeadPosition(); position;) {
        const POSITION here = position;
        const CCreatureFileKnownSpell* known = list->GetNext(position);
        const int order = std::strncmp(known->m_spellId, name.GetResRef(), 8);
        if (order == 0)
            return false;
        if (order > 0 && insertAt == nullptr)
            insertAt = here;
    }
    auto* spell = new CCreatureFileKnownSpell();
    // The name fills eight bytes with no room kept for a terminator, which is why the comparison
    // above stops at eight.
    std::memcpy(spell->m_spellId, name.GetResRef(), 8);
    spell->m_spellLevel = level;
    spell->m_spellType = type;
    if (insertAt != nullptr)
        list->InsertBefore(insertAt, spell);
    else
        list->AddTail(spell);
    return true;
}

namespace {

template <class T>
void FreeList(CTypedPtrList<CPtrList, T*>& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

} // namespace

// Entries are deleted as they leave their lists, so pointers to them held elsewhere no longer hold
// afterwards. The level records are reset rather than emptied, each with its own level and type
// number, and the mask then marks them all as not set.
void CGameSprite::ClearSpellData()
{
    for (auto& list : m_knownSpellsPriest)
        FreeList(list);
    for (auto& list : m_knownSpellsMage)
        FreeList(list);
    FreeList(m_knownSpellsInnate);
    for (auto& list : m_memorizedSpellsPriest)
        FreeList(list);
    for (auto& list : m_memorizedSpellsMage)
        FreeList(list);
    FreeList(m_memorizedSpellsInnate);
    for (uint16_t level = 0; level < 7; ++level)
        m_memorizedSpellsLevelPriest[level] = {level, 0, 0, 0, 0, 0};
    for (uint16_t level = 0; level < 9; ++level)
        m_memorizedSpellsLevelMage[level] = {level, 0, 0, 1, 0, 0};
    m_memorizedSpellsLevelInnate = {0, 0, 0, 2, 0, 0};
    m_memorizationPresent = 0;
}

// An image the reader refuses returns false before anything in the creature has changed. The name
// may be null; the log line then says "(embedded)".
bool CGameSprite::Unmarshal(const void* image, uint32_t size, int facing, const char* name, bool bCheckSignature)
{
    const CCreatureFileReader file(image, size, name, bCheckSignature);
    if (!file.IsValid())
        return false;
    const CCreatureFileHeader& header = file.GetHeader();

    // The flag stays up until the final statistics pass is done. No return lies between here and
    // where it is lowered; a new early exit would have to lower it too.
    m_bLoading = 1;
    ClearBaseData(1);

    m_baseStats = header.m_baseStats;
    // This must come before the flags are copied to m_creatureFlags and before ReadItems is told
    // whether there is a held item.
    if (m_baseStats.m_flags & kFlagClearHeldItem)
        m_baseStats.m_flags &= ~kFlagHeldItem;
    m_creatureFlags = m_baseStats.m_flags;
    m_nHitPoints = m_baseStats.m_hitPoints;
    // The halves join as high and low 16 bits: 0x0001 and 0x0002 give 0x00010002.
    m_baseKit = uint32_t(m_baseStats.m_kitHigh) << 16 | m_baseStats.m_kitLow;

    CVasGame* game = GameGetGame();
    const C2DATable empty;
    const C2DATable& randColr = game != nullptr ? game->m_ruleTables.m_tabRandColr : empty;
    // Random colours are settled in the base statistics before the animation is created from them,
    // so both hold the same drawn values.
    for (uint8_t& color : m_baseStats.m_colors)
        color = CreatureFileColor(randColr, color);

    // A flat animation faces only the four main directions.
    delete m_pAnimation;
    m_animationId = uint16_t(m_baseStats.m_animationType & 0xFFFF);
    m_pAnimation = CGameAnimationType::CreateAnimationType(m_animationId, m_baseStats.m_colors, facing);
    m_nDirection = int16_t(facing & 15);
    // Adding 2 and keeping bits 2 and 3 rounds to the nearest multiple of four: 3 becomes 4, and
    // 15 becomes 0.
    if (m_pAnimation != nullptr && m_pAnimation->GetListType() == 2)
        m_nDirection = int16_t((facing + 2) & 12);
    m_nTargetDirection = m_nDirection;
    if (m_pAnimation != nullptr)
        m_pAnimation->SetDirection(m_nDirection);

    InstallTypeFromHeader(header);
    // Copied again after the type calls, so the file's bytes stand whatever those calls wrote. The
    // copy starts at m_EA and runs on over the fields behind it, so it depends on their order in
    // the header.
    std::memcpy(m_typeBytes, &header.m_EA, sizeof(m_typeBytes));

    for (uint32_t i = 0; i < file.m_knownSpells.GetCount(); ++i) {
        const CCreatureFileKnownSpell spell = file.m_knownSpells[i];
        if (file.IsKnownSpellUsable(spell))
            AddKnownSpell(CResRef(reinterpret_cast<const uint8_t*>(spell.m_spellId)), spell.m_spellType,
                          spell.m_spellLevel);
    }
    // Level records share out the memorised table; a damaged file whose
    // records overlap could otherwise copy one large range again and again.
    uint32_t nSpellBudget = file.m_memorizedSpells.GetCount();
    bool bOverlapReported = false;
    for (uint32_t i = 0; i < file.m_memorizationLevels.GetCount(); ++i) {
        const CCreatureFileMemorizedSpellLevel level = file.m_memorizationLevels[i];
        // The lookup's result is dereferenced next, so this test has to refuse every type and
        // level for which it gives null.
        if (!file.IsLevelUsable(level))
            continue;
        *GetMemorizationLevel(level.m_spellType, level.m_spellLevel) = level;
        SetMemorizationLevelPresent(level.m_spellType, level.m_spellLevel);
        if (!file.IsMemorizedRangeInside(level))
            continue;
        // With a table of 10 and records asking for 6, 6 and 3, the first leaves 4, the second is
        // passed over and the third still fits. A record passed over here stays installed and
        // marked present; only its spells are left out.
        if (level.m_nMemorizedSpells > nSpellBudget) {
            if (!bOverlapReported)
                PellixLog("Creature %s: memorised spell ranges overlap beyond the %u-entry table; the rest are not read",
                          name != nullptr ? name : "(embedded)", file.m_memorizedSpells.GetCount());
            bOverlapReported = true;
            continue;
        }
        nSpellBudget -= level.m_nMemorizedSpells;
        auto* list = GetMemorizedSpellList(level.m_spellType, level.m_spellLevel);
        for (uint32_t j = 0; j < level.m_nMemorizedSpells; ++j)
            list->AddTail(new CCreatureFileMemorizedSpell(file.m_memorizedSpells[level.m_firstMemorizedSpell + j]));
    }

    SetStatsFromBase(m_derivedStats);

    // The file's effects are the timed ones (those of its items come back
    // with the items), in the 48-byte form when the file is an old one.
    m_timedEffectList.Unmarshal(file.GetEffectData(), file.GetEffectCount() * file.GetEffectRecordSize(), this,
                                file.GetEffectRecordSize() != CCreatureFileReader::kEffectSizeItem);

    uint16_t slots[CCreatureFileReader::kSlotEntries];
    for (int i = 0; i < CCreatureFileReader::kSlotEntries; ++i)
        slots[i] = file.GetSlotEntry(i);
    // With no items the vector is empty and its data pointer may be null; the count of 0 goes
    // along with it.
    std::vector<CItemFileRecord> records(file.m_items.GetCount());
    for (uint32_t i = 0; i < file.m_items.GetCount(); ++i)
        records[i] = file.m_items[i];
    ReadItems(m_equipment, slots, records.data(), uint32_t(records.size()), (m_baseStats.m_flags & kFlagHeldItem) != 0);
    RebuildQuickButtons();

    // The marker tells whether the stored values already carry the boost, so a creature saved with
    // it is not boosted twice. Creatures without hit points are left as they are.
    if (m_baseStats.m_hitPoints > 0) {
        const bool qualifies = QualifiesForNightmare();
        if (!qualifies && m_baseStats.m_nightmareMarker)
            RemoveNightmareBoost();
        else if (qualifies && !m_baseStats.m_nightmareMarker)
            ApplyNightmareBoost();
    }

    m_dialog = CResRef(reinterpret_cast<const uint8_t*>(header.m_dialog));
    // Derived a second time because the steps since the first call may have changed the base
    // statistics; the hit points are taken again below for the same reason.
    SetStatsFromBase(m_derivedStats);
    m_derivedState = m_derivedStats.m_stateFlags;
    m_previousStats = m_derivedStats;
    m_bonusStats.Reset();
    m_nHitPoints = m_baseStats.m_hitPoints;
    m_bStatsChanged = 1;
    // A creature read now has healed up to now; the pass runs while it is
    // still loading, so its stored values neither kill it nor announce a
    // level and its rolls stay those it was made with.
    if (CVasGame* game = GameGetGame())
        m_nLastRegenTime = game->m_worldTime.GetCurrentTime();
    RefreshDerivedStats(1);
    m_bLoading = 0;
    return true;
}

void CGameSprite::InstallTypeFromHeader(const CCreatureFileHeader& header)
{
    std::memcpy(m_typeBytes, &header.m_EA, sizeof(m_typeBytes));
    std::memcpy(m_scriptName, header.m_scriptName, 32);
    // A script name may use all 32 bytes of its field, so the terminator needs a byte of its own
    // before a CString is made from it.
    m_scriptName[32] = '\0';
    CAIObjectType type(header.m_EA, header.m_General, header.m_Race, header.m_Class, header.m_Specific,
                       header.m_Gender, header.m_Alignment, m_id, header.m_SpecialCase, CString(m_scriptName));
    SetAITypeAll(type, 1, 1);
    // Reads m_baseStats, which must be filled before this method is called. For a dead creature
    // the general value becomes 3 in the type and m_startType, while m_typeBytes keeps the file's.
    if (m_baseStats.m_generalState & kStateDead) {
        type.m_general = 3;
        SetAIType(type, 0);
        m_startType = type;
    }
}

// Hands over pointers to the creature's own level records, one per level. The level counts must
// not exceed the 9 mage and 7 priest records, or the loops would run past the arrays.
void CGameSprite::SetStatsFromBase(CEffectiveStats& stats) const
{
    const CCreatureFileMemorizedSpellLevel* arcane[CEffectiveStats::kArcaneLevels];
    const CCreatureFileMemorizedSpellLevel* divine[CEffectiveStats::kDivineLevels];
    for (int i = 0; i < CEffectiveStats::kArcaneLevels; ++i)
        arcane[i] = &m_memorizedSpellsLevelMage[i];
    for (int i = 0; i < CEffectiveStats::kDivineLevels; ++i)
        divine[i] = &m_memorizedSpellsLevelPriest[i];
    stats.SetFromBaseStats(m_baseStats, arcane, divine);
}
