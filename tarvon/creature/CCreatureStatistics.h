#pragma once
// A creature's statistics record for the record screen: its most powerful
// kill, kills and their experience for the chapter and the game, time in
// the party, and its four most used spells and weapons. Saved with the
// party in this layout (232 bytes).

#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameSprite;

class CCreatureStatistics {
public:
    // One favourite: a spell or item and how often it was used.
    struct CFavourite {
        uint8_t m_header[8] = {};
        CResRef m_name;
        uint16_t m_nUses = 0;
        uint8_t m_padding[6] = {};
    };
    static constexpr int kFavourites = 4;

    CCreatureStatistics() = default;

    // Counts a kill of the creature: its experience value goes to both sums;
    // a value strictly above the best kill's makes it the best kill.
    void CountKill(const CGameSprite& killed);
    void CountKill(uint32_t nName, uint32_t nXpValue);
    void ResetChapterKills()
    {
        m_nChapterKillsXPValue = 0;
        m_nChapterKillsCount = 0;
    }
    // Joining and leaving the party, at the world clock's time (or now).
    void StampJoinTime();
    void StampJoinTime(uint32_t now);
    void StampLeaveTime();
    void StampLeaveTime(uint32_t now);
    uint32_t GetTimeInParty() const;
    uint32_t GetTimeInParty(uint32_t now) const;
    uint32_t GetMostPowerfulKill() const { return m_strMostPowerfulKillName; }
    // A held name counts one more use; a new one replaces the least used
    // entry (the first of equal least) and starts at 1.
    void CountSpellUse(const CResRef& name) { CountUse(m_favouriteSpells, name); }
    void CountWeaponUse(const CResRef& name) { CountUse(m_favouriteWeapons, name); }
    // The most used name (the first of equal most); empty when none is used.
    CResRef GetFavouriteSpell() const { return Favourite(m_favouriteSpells); }
    CResRef GetFavouriteWeapon() const { return Favourite(m_favouriteWeapons); }

    uint32_t m_strMostPowerfulKillName = 0xFFFFFFFF;
    uint32_t m_nMostPowerfulKillXPValue = 0;
    uint32_t m_nPreviousTimeWithParty = 0;
    uint32_t m_nJoinPartyTime = 0;
    uint32_t m_bWithParty = 0;
    uint32_t m_nChapterKillsXPValue = 0;
    uint32_t m_nChapterKillsCount = 0;
    uint32_t m_nGameKillsXPValue = 0;
    uint32_t m_nGameKillsCount = 0;
    uint32_t m_reserved = 0;
    CFavourite m_favouriteSpells[kFavourites];
    CFavourite m_favouriteWeapons[kFavourites];

private:
    static void CountUse(CFavourite* entries, const CResRef& name);
    static CResRef Favourite(const CFavourite* entries);
};

static_assert(sizeof(CCreatureStatistics::CFavourite) == 24);
static_assert(sizeof(CCreatureStatistics) == 232);
