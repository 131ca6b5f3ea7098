// The creature's entry in a game file: where it stands, its party slot and
// selection, its counters and record-screen statistics, and the creature
// image stored beside the entry.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>
#include <string>

namespace {

// Byte offsets into an entry of kPartyEntrySize bytes. WritePartyEntry and ReadPartyEntry share
// them, so moving one changes the format for both and for entries already stored.
constexpr size_t kFlags = 0x000;
constexpr size_t kPartySlot = 0x002;
constexpr size_t kImageSize = 0x008;
constexpr size_t kResRef = 0x00C;
constexpr size_t kFacing = 0x014;
constexpr size_t kArea = 0x018;
constexpr size_t kPosition = 0x020;
constexpr size_t kView = 0x024;
constexpr size_t kModalState = 0x028;
constexpr size_t kHappiness = 0x02A;
constexpr size_t kInteractions = 0x02C;
constexpr size_t kQuickSlots = 0x08C;
constexpr size_t kName = 0x0C0;
// A name of the full 32 bytes is stored without a terminator; the reader supplies one by copying
// into a zeroed buffer of 33.
constexpr size_t kNameLength = 32;
constexpr size_t kTalkCount = 0x0E0;
constexpr size_t kBestEnemy = 0x0E4;
constexpr size_t kInParty = 0x0F4;
constexpr size_t kFirstLetter = 0x0F7;
constexpr size_t kChapterXP = 0x0F8;
// The gap to the next field is 0x20 bytes, four names of 8, and the use counts have 8 bytes, four
// of 2. CCreatureStatistics::kFavourites cannot pass four without running into the fields behind.
constexpr size_t kFavouriteSpells = 0x108;
constexpr size_t kFavouriteSpellUses = 0x128;
constexpr size_t kFavouriteWeapons = 0x130;
constexpr size_t kFavouriteWeaponUses = 0x150;
constexpr size_t kVoiceSet = 0x158;
constexpr uint16_t kSelected = 0x1;
constexpr uint16_t kUnplaced = 0x8000;
// The flag of a creature whose name travels as text.
constexpr uint32_t kFlagNameAsText = 0x800;
constexpr int kScriptResType = 1007;
constexpr int kBitmapResType = 1;

// The accessors copy through memcpy because an entry is a plain byte pointer with no promise of
// alignment. Values keep the byte order of the machine.
void Put16(uint8_t* entry, size_t at, uint16_t v) { std::memcpy(entry + at, &v, 2); }
void Put32(uint8_t* entry, size_t at, uint32_t v) { std::memcpy(entry + at, &v, 4); }
uint16_t Get16(const uint8_t* entry, size_t at)
{
    uint16_t v;
    std::memcpy(&v, entry + at, 2);
    return v;
}
uint32_t Get32(const uint8_t* entry, size_t at)
{
    uint32_t v;
    std::memcpy(&v, entry + at, 4);
    return v;
}
void PutName(uint8_t* entry, size_t at, const CResRef& name) { std::memcpy(entry + at, name.GetResRef(), 8); }
// A stored name has 8 bytes and no terminator when it fills them; the ninth, zeroed byte ends the
// string.
CResRef EntryName(const uint8_t* entry, size_t at)
{
    char text[9] = {};
    std::memcpy(text, entry + at, 8);
    return CResRef(text);
}
// A stored coordinate of 0xFFFF stands for -1.
int32_t Coordinate(uint16_t v) { return v == 0xFFFF ? -1 : int32_t(v); }

} // namespace

// Fills the entry, which must have room for kPartyEntrySize bytes, and hands the marshalled
// creature back through image and imageSize. Only the value 1 of unplaced sets the unplaced bit by
// itself; a party member without an area can get it further down as well.
void CGameSprite::WritePartyEntry(uint8_t* entry, int32_t unplaced, uint8_t** image, uint32_t* imageSize)
{
    std::memset(entry, 0, kPartyEntrySize);
    CVasGame* game = GameGetGame();
    const int32_t portraitSlot = game ? game->GetPortraitSlot(m_id) : -1;
    uint16_t flags = m_bSelected ? kSelected : 0;
    if (unplaced == 1)
        flags |= kUnplaced;
    // No slot is -1 and is stored as 0xFFFF; the reader takes the word as signed and gets -1 back,
    // which keeps such a creature out of the party.
    Put16(entry, kPartySlot, uint16_t(int16_t(portraitSlot)));

    // The data travels in the file, so the name says so; the real first
    // character is kept apart.
    PutName(entry, kResRef, m_resRef);
    // The letter has to be copied before the star overwrites it: "ABELA" becomes "*BELA" with 'A'
    // at kFirstLetter, and the reader keeps that letter in m_resRefFirstLetter.
    entry[kFirstLetter] = entry[kResRef];
    entry[kResRef] = '*';

    *image = nullptr;
    *imageSize = 0;
    Marshal(image, imageSize);
    // The size is known only once Marshal has run.
    Put32(entry, kImageSize, *imageSize);
    Put32(entry, kFacing, uint32_t(int32_t(m_nDirection)));

    // The view is cut to 16 bits. A view at -20 is stored as 65516, and the reader's signed cast
    // turns it back into -20.
    auto putView = [entry](const CGameArea* area) {
        const CPoint view = area->m_view.GetViewPosition();
        Put16(entry, kView, uint16_t(view.x));
        Put16(entry, kView + 2, uint16_t(view.y));
    };
    CGameArea* shown = game ? game->GetVisibleArea() : nullptr;
    // The area field follows where the creature is. One standing in an area stores that area and
    // its view; a party member without one is marked NO_AREA and unplaced; a creature outside the
    // party keeps the name of its saved area.
    if (m_area) {
        PutName(entry, kArea, m_area->m_resourceName);
        putView(m_area);
    } else if (portraitSlot != -1 && m_sName.CompareNoCase("Vossil") == 0 && m_savedArea.IsValid()) {
        // Held outside every area by the story, he returns to where he left.
        PutName(entry, kArea, m_savedArea);
        // With no area of his own, the view is taken from the area on screen, if there is one.
        if (shown)
            putView(shown);
    } else if (portraitSlot != -1) {
        // Seven characters are copied into the eight-byte field; the memset above has already
        // zeroed the last byte.
        std::memcpy(entry + kArea, "NO_AREA", 7);
        flags |= kUnplaced;
    } else {
        PutName(entry, kArea, m_savedArea);
    }
    // The flags are written only here because the NO_AREA branch above may still add kUnplaced.
    Put16(entry, kFlags, flags);
    Put16(entry, kPosition, uint16_t(m_position.x));
    Put16(entry, kPosition + 2, uint16_t(m_position.y));
    Put16(entry, kModalState, m_nModalState);
    Put16(entry, kHappiness, uint16_t(m_nHappiness));
    std::memcpy(entry + kInteractions, m_interactionCounts, sizeof(m_interactionCounts));
    WriteQuickSlots(entry + kQuickSlots);

    Put32(entry, kTalkCount, m_nTalkCount);
    const CCreatureStatistics& stats = m_statistics;
    Put32(entry, kBestEnemy, stats.m_strMostPowerfulKillName);
    Put32(entry, kBestEnemy + 4, stats.m_nMostPowerfulKillXPValue);
    Put32(entry, kBestEnemy + 8, stats.m_nPreviousTimeWithParty);
    Put32(entry, kBestEnemy + 12, stats.m_nJoinPartyTime);
    entry[kInParty] = uint8_t(stats.m_bWithParty);
    Put32(entry, kChapterXP, stats.m_nChapterKillsXPValue);
    Put32(entry, kChapterXP + 4, stats.m_nChapterKillsCount);
    Put32(entry, kChapterXP + 8, stats.m_nGameKillsXPValue);
    Put32(entry, kChapterXP + 12, stats.m_nGameKillsCount);
    for (int i = 0; i < CCreatureStatistics::kFavourites; ++i) {
        PutName(entry, kFavouriteSpells + 8 * i, stats.m_favouriteSpells[i].m_name);
        Put16(entry, kFavouriteSpellUses + 2 * i, stats.m_favouriteSpells[i].m_nUses);
        PutName(entry, kFavouriteWeapons + 8 * i, stats.m_favouriteWeapons[i].m_name);
        Put16(entry, kFavouriteWeaponUses + 2 * i, stats.m_favouriteWeapons[i].m_nUses);
    }
    PutName(entry, kVoiceSet, m_voiceSet);

    // A name that is the creature's own travels as text.
    if (m_baseStats.m_flags & kFlagNameAsText) {
        // The references are cleared on the creature itself and not just in the entry, so the test
        // below holds and the text is written.
        m_baseStats.m_name = 0xFFFFFFFF;
        m_baseStats.m_apparentName = 0xFFFFFFFF;
    }
    if (m_baseStats.m_name == 0xFFFFFFFF)
        std::strncpy(reinterpret_cast<char*>(entry + kName), m_sName.GetString(), kNameLength);
}

// Restores the creature from an entry laid out by WritePartyEntry. The plain state is read first
// for every creature. A place of 0 then just keeps the position for later; any other place lets
// the creature join the party, loads its area, puts it there and selects it as the entry says.
void CGameSprite::ReadPartyEntry(const uint8_t* entry, int32_t place, int32_t progress)
{
    m_bPartyEntryRead = 1;
    const uint16_t flags = Get16(entry, kFlags);
    const CResRef areaName = EntryName(entry, kArea);
    m_savedArea = areaName;
    // The writer widened the direction to 32 bits with its sign; the low 16 bits are enough to get
    // it back.
    SetDirection(int16_t(Get32(entry, kFacing)));
    m_nModalState = uint8_t(Get16(entry, kModalState));
    ReadQuickSlots(entry + kQuickSlots);

    m_nTalkCount = Get32(entry, kTalkCount);
    m_nHappiness = int16_t(Get16(entry, kHappiness));
    std::memcpy(m_interactionCounts, entry + kInteractions, sizeof(m_interactionCounts));
    CCreatureStatistics& stats = m_statistics;
    const uint32_t bestEnemy = Get32(entry, kBestEnemy);
    // A zero in the entry means that no kill was recorded. It becomes the reference for no name,
    // so that it is not looked up as string 0.
    stats.m_strMostPowerfulKillName = bestEnemy == 0 ? 0xFFFFFFFF : bestEnemy;
    stats.m_nMostPowerfulKillXPValue = Get32(entry, kBestEnemy + 4);
    stats.m_nPreviousTimeWithParty = Get32(entry, kBestEnemy + 8);
    stats.m_nJoinPartyTime = Get32(entry, kBestEnemy + 12);
    stats.m_bWithParty = entry[kInParty];
    stats.m_nChapterKillsXPValue = Get32(entry, kChapterXP);
    stats.m_nChapterKillsCount = Get32(entry, kChapterXP + 4);
    stats.m_nGameKillsXPValue = Get32(entry, kChapterXP + 8);
    stats.m_nGameKillsCount = Get32(entry, kChapterXP + 12);
    for (int i = 0; i < CCreatureStatistics::kFavourites; ++i) {
        stats.m_favouriteSpells[i].m_name = EntryName(entry, kFavouriteSpells + 8 * i);
        stats.m_favouriteSpells[i].m_nUses = Get16(entry, kFavouriteSpellUses + 2 * i);
        stats.m_favouriteWeapons[i].m_name = EntryName(entry, kFavouriteWeapons + 8 * i);
        stats.m_favouriteWeapons[i].m_nUses = Get16(entry, kFavouriteWeaponUses + 2 * i);
    }
    m_voiceSet = EntryName(entry, kVoiceSet);
    m_resRefFirstLetter = char(entry[kFirstLetter]);

    // Only 0xFFFF is turned into -1; other words stay unsigned, so 0xFFFE reads as 65534 and large
    // areas keep their full range.
    const CPoint stored(Coordinate(Get16(entry, kPosition)), Coordinate(Get16(entry, kPosition + 2)));
    char name[kNameLength + 1] = {};
    std::memcpy(name, entry + kName, kNameLength);
    // With place 0 no area is loaded and the party is left alone, and the steps that need the game
    // object are not reached.
    if (place == 0) {
        m_position = stored;
        DrawOrderRenew();
        // Where the creature enters its area once that is loaded.
        m_savedPosition = stored;
        // The text counts only for a creature without a string reference, and an empty field
        // leaves the present name alone.
        if (m_baseStats.m_name == 0xFFFFFFFF && name[0] != 0)
            m_sName = name;
        DropLapsedDualClassEffects();
        UseMediumPortraitIfLargeIsMissing();
        return;
    }

    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // Read as signed so that 0xFFFF becomes -1 and fails the test for a party slot.
    const int16_t portraitSlot = int16_t(Get16(entry, kPartySlot));
    // A party entry joins the party whether or not it stands in an area, so
    // that the start area can still place an unplaced party.
    if (game->m_bLoadingPartyEntry && portraitSlot >= 0)
        game->AddCharacterToParty(m_id, portraitSlot);
    if ((flags & kUnplaced) == 0) {
        CGameArea* area = game->LoadArea(areaName.GetResRefStr(), 255, 0, progress);
        if (area == nullptr)
            return;
        // The view may stand left of or above the area (black space around a
        // small area): the stored words are signed.
        area->m_view.SetViewPosition(int16_t(Get16(entry, kView)), int16_t(Get16(entry, kView + 2)), false);
        // LiesOnEntry tells the area whether the creature comes in as a body already lying down.
        AddToArea(area, stored, 0, LiesOnEntry());
        // Selection comes after AddToArea, so an unplaced creature is not selected even when its
        // entry has the bit.
        if (flags & kSelected)
            game->SelectCharacter(m_id, 0);
    }
    if (m_baseStats.m_name == 0xFFFFFFFF && name[0] != 0)
        m_sName = name;
    // The dream script the rule tables list, when such a script exists.
    const CString dream = game->m_ruleTables.GetDreamScriptFile(CString(m_scriptName));
    // When the script resource is missing an empty name is passed, so a dream script held from
    // before is dropped and not kept.
    SetDreamScript(dimmResExists(dream.GetString(), kScriptResType) ? CResRef(dream) : CResRef());
    DropLapsedDualClassEffects();
    UseMediumPortraitIfLargeIsMissing();
}

// Removes the effects that came from SPCL322 when the former class is 2, the current class is 1, 3
// or 11, and the lowest bit of m_kitLow is set. With former 2 and current 3 they go; with former 3
// and current 2 nothing happens. Both effect lists are searched, since either may hold them.
void CGameSprite::DropLapsedDualClassEffects()
{
    constexpr uint8_t kClassFighter = 2;
    uint8_t current = 0;
    uint8_t former = 0;
    GetAIType().GetDualClasses(&current, &former);
    const bool fromFighter = former == kClassFighter && current != former && (current == 1 || current == 3 || current == 11);
    if (!fromFighter || (m_baseStats.m_kitLow & 1) == 0)
        return;
    const CResRef source("SPCL322");
    m_timedEffectList.RemoveBySourceRes(this, m_timedEffectList.m_posCurrent, source);
    m_equipedEffectList.RemoveBySourceRes(this, m_equipedEffectList.m_posCurrent, source);
    m_bStatsChanged = 1;
}

// Replaces a large portrait that has no bitmap by its medium one: "HEROL" becomes "HEROM" if the
// first is missing and the second exists. Names that do not end in L or l are left as they are.
void CGameSprite::UseMediumPortraitIfLargeIsMissing()
{
    char* large = m_baseStats.m_portraitLarge;
    // The field may be filled to its end without a terminator, so the length is bounded by the
    // field's size.
    const size_t length = strnlen(large, sizeof(m_baseStats.m_portraitLarge));
    if (length == 0 || (large[length - 1] != 'L' && large[length - 1] != 'l'))
        return;
    const std::string name(large, length);
    if (dimmResExists(name.c_str(), kBitmapResType))
        return;
    // The new name is tried on a copy; the stored one changes only after the medium bitmap is
    // found, so a name with neither bitmap stays as it was.
    std::string medium = name;
    medium.back() = 'M';
    if (dimmResExists(medium.c_str(), kBitmapResType))
        large[length - 1] = 'M';
}

// Returns 1 only for a creature with a dead state whose animation exists and can lie down; without
// an animation the answer is 0.
uint8_t CGameSprite::LiesOnEntry() const
{
    return (m_baseStats.m_generalState & kStateDead) != 0 && m_pAnimation != nullptr && m_pAnimation->CanLieDown()
               ? 1
               : 0;
}

// The creature owns its dream script. The old one is deleted first, which does nothing for a null
// pointer, and a name that is not valid leaves the creature with none.
void CGameSprite::SetDreamScript(const CResRef& name)
{
    delete m_pDreamScript;
    m_pDreamScript = name.IsValid() ? new CAIScript(name, false) : nullptr;
}
