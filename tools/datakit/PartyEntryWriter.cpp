/*
 * Serialises a party entry in one pass in which the order of the writes is the layout: no offset
 * is checked, so adding, dropping or resizing a write shifts every field after it.
 */
#include "tools/datakit/PartyEntryWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WritePartyEntry(const PartyEntry& e)
{
    ByteWriter w;
    w.U16(e.flags);
    // The cast keeps the bit pattern of a signed field, so the default slot of -1 is stored as
    // 0xFFFF.
    w.U16(uint16_t(e.partySlot));
    w.U32(e.imageOffset);
    w.U32(e.imageSize);
    w.Fixed(e.resRef, 8);
    w.U32(e.facing);
    w.Fixed(e.area, 8);
    w.U16(e.x);
    w.U16(e.y);
    w.U16(e.viewX);
    w.U16(e.viewY);
    w.U16(e.modalState);
    w.U16(uint16_t(e.happiness));
    for (uint32_t count : e.interactions)
        w.U32(count);
    for (int16_t slot : e.quickWeaponSlots)
        w.U16(uint16_t(slot));
    for (int16_t ability : e.quickWeaponAbilities)
        w.U16(uint16_t(ability));
    for (const std::string& spell : e.quickSpells)
        w.Fixed(spell, 8);
    for (int16_t slot : e.quickItemSlots)
        w.U16(uint16_t(slot));
    for (int16_t ability : e.quickItemAbilities)
        w.U16(uint16_t(ability));
    w.Fixed(e.name, 32);
    w.U32(e.talkCount);
    w.U32(e.bestEnemy);
    w.U32(e.bestEnemyXP);
    w.U32(e.timeInParty);
    w.U32(e.joinTime);
    w.U8(e.inParty);
    // These two zero bytes put firstLetter at offset 247, which lets chapterXP start at 248.
    w.U16(0);
    w.U8(e.firstLetter);
    w.U32(e.chapterXP);
    w.U32(e.chapterKills);
    w.U32(e.gameXP);
    w.U32(e.gameKills);
    for (const std::string& spell : e.favouriteSpells)
        w.Fixed(spell, 8);
    for (uint16_t count : e.favouriteSpellCounts)
        w.U16(count);
    for (const std::string& weapon : e.favouriteWeapons)
        w.Fixed(weapon, 8);
    for (uint16_t count : e.favouriteWeaponCounts)
        w.U16(count);
    // Fills bytes 344 to 351, the end of the entry.
    w.Fixed(e.voiceSet, 8);
    return w.Str();
}

} // namespace datakit
