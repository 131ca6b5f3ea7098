#pragma once
// The wizard spell book screen. So far only its part in setting up
// contingencies and sequencers: a start effect opens the set-up for a party
// slot, and the confirmed choice becomes the instance effect that carries
// the chosen spells on the creature.

#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;

class CScreenWizSpell : public CTarvonEngine {
public:
    // The set-up's kind for a sequencer; any other builds a contingency.
    static constexpr int32_t kSequencerKind = 2;

    CScreenWizSpell() : CTarvonEngine(kFullKeyTable) {}

    // Whether the creature keeps a mage book: its class is or includes
    // mage, or it is a bard or a sorcerer.
    static bool CanUseBook(const CGameSprite& creature);

    // Opens spell selection for a contingency or sequencer of at most
    // three spells of at most level 9.
    void StartSpellSequence(int32_t highestLevel, int32_t spellCount, int32_t kind, const CResRef& spellName);
    // The player's confirmed choice (target and condition counted from 1,
    // the spells in order, unchosen ones empty): the instance effect (and a
    // sequencer's release ability) goes to the selected party member.
    // False when no set-up is open or the slot holds nobody.
    bool DoneSequencingSpells(int32_t chosenTarget, int32_t chosenCondition, const CResRef (&spells)[3]);

    bool m_bSequencing = false;
    int32_t m_sequenceLevel = 0;
    int32_t m_sequenceCount = 0;
    int32_t m_sequenceKind = 0;
    CResRef m_sequenceSpell;
};
