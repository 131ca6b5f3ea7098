#pragma once
// The 352-byte entry a saved game's game file holds for each party member
// and stored creature, field by field in file order. The creature image
// it names is placed by the game file writer; the two image fields here
// are what the caller gives.

#include <cstdint>
#include <string>

namespace datakit {

struct PartyEntry {
    uint16_t flags = 0;              // bit 0 selected, bit 15 outside every area
    int16_t partySlot = -1;
    uint32_t imageOffset = 0;
    uint32_t imageSize = 0;
    std::string resRef;              // as stored: its first byte is '*'
    uint32_t facing = 0;
    std::string area;
    uint16_t x = 0, y = 0;
    uint16_t viewX = 0, viewY = 0;
    uint16_t modalState = 0;
    int16_t happiness = 0;
    uint32_t interactions[24] = {};
    int16_t quickWeaponSlots[4] = {};
    int16_t quickWeaponAbilities[4] = {};
    std::string quickSpells[3];
    int16_t quickItemSlots[3] = {};
    int16_t quickItemAbilities[3] = {};
    std::string name;
    uint32_t talkCount = 0;
    uint32_t bestEnemy = 0;
    uint32_t bestEnemyXP = 0;
    uint32_t timeInParty = 0;
    uint32_t joinTime = 0;
    uint8_t inParty = 0;
    uint8_t firstLetter = 0;
    uint32_t chapterXP = 0, chapterKills = 0, gameXP = 0, gameKills = 0;
    std::string favouriteSpells[4];
    uint16_t favouriteSpellCounts[4] = {};
    std::string favouriteWeapons[4];
    uint16_t favouriteWeaponCounts[4] = {};
    std::string voiceSet;
};

std::string WritePartyEntry(const PartyEntry& entry);

} // namespace datakit
