#pragma once
// The mage spell book (Lua global mageScreen): the mage spells a party
// member knows, one level at a time, as the menu "MAGE" draws them from the
// member's character table and the globals this screen sets. Known spells
// are memorised into free slots, memorised ones removed and known ones
// erased. The same screen builds contingencies and spell sequencers when a
// start effect opens it in sequencing state (CScreenWizSpellSequence.cpp):
// the player picks memorised spells and the finished choice becomes the
// instance effect that carries them on the creature. The world is drawn
// darkened under the book; the game stays paused while it is open outside a
// session.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;

class CScreenWizSpell : public CTarvonEngine {
public:
    static constexpr const char* kMenu = "MAGE";
    static constexpr const char* kSequenceMenu = "CONTINGENCY";
    static constexpr const char* kSparkleTemplate = "TEMPLATE_mageMemorizationSparkle";
    // The book's pages: levels 0 to 8 (shown as 1 to 9).
    static constexpr int32_t kLevels = 9;
    static constexpr int32_t kSparkleInstances = 10;
    // A contingency or sequencer takes at most three spells of level 9.
    static constexpr int32_t kSequenceSpellLimit = 3;
    // The set-up's kind for a sequencer; 1 a contingency offering only the
    // first target; any other a contingency.
    static constexpr int32_t kSequencerKind = 2;
    static constexpr int32_t kFirstTargetOnlyKind = 1;

    CScreenWizSpell() : CTarvonEngine(kFullKeyTable) {}

    // Whether the creature keeps a mage book: a class that is or includes
    // mage, or a bard or a sorcerer.
    static bool HasMageBook(const CGameSprite& creature);
    // The creature whose book is shown: the selected party member, or the
    // creature its puppet-master statistic names when that one exists.
    CGameSprite* GetSelectedSprite() const;
    // May change the book: a creature that takes orders and, in a session,
    // is controlled by this machine's player.
    void UpdateEditable();
    // The book's globals (id with the character table, showContingency,
    // bookMode, maxMagePage, contingencyMaxSpells, contingencyResRef,
    // contingencyConditions, contingencyTargets, mageBookEnabled, mageName),
    // the token LEVEL, then the menu's refreshMageBook().
    void UpdateMageBook();

    // The bound operations of the book. Levels count from 0.
    void SetSpellLevel(int32_t level);
    int32_t GetSpellLevel() const { return m_nSpellLevel; }
    bool MemorizeSpell(int32_t level, int32_t index);
    // A spent copy of the chosen spell goes first, else its last castable
    // copy; the quick-spell buttons lose a use when the chosen copy is
    // castable.
    bool UnmemorizeSpell(int32_t level, int32_t index);
    // Forgets the spell at the level page with every memorised copy there.
    void EraseKnownSpell(const CResRef& spell);

    // Contingencies and sequencers (CScreenWizSpellSequence.cpp). Opens the
    // book in sequencing state for the selected member: at most three
    // spells of at most level 9.
    void StartSpellSequence(int32_t highestLevel, int32_t spellCount, int32_t kind, const CResRef& spellName);
    // Uses up one memorised copy (of the master when it is not empty) and
    // lists the spell in sequencerSpells. False without a creature or when
    // the list already holds the spell limit.
    bool SequenceSpell(const CResRef& spell, const CResRef& master);
    bool UnSequenceSpell(const CResRef& spell, const CResRef& master);
    // Gives back the copies used up for the listed spells.
    void CancelSequencingSpells();
    // The listed spells (sequencerSpells) with the menus' chosen target and
    // condition (currentContingencyTarget, currentContingencyCondition)
    // become the effects on the member; the menus close.
    void DoneSequencingSpells();
    // The effects of a finished choice (target and condition counted from
    // 1, the spells in order, unchosen ones empty), posted to the receiver:
    // the instance effect and, for a sequencer, its release ability. False
    // without a receiver.
    bool SendSequencedSpells(int32_t chosenTarget, int32_t chosenCondition, const CResRef (&spells)[3]);
    // False when CONTINGX lists the spell in the column above its first
    // "****".
    bool SpellAllowedForContingency(int32_t column, const CString& spell);
    // contingencySwapTable from the substitute table named after the
    // spell; false when there is none.
    bool SpellSwappedInContingency(const CString& spell);
    // Removes the n-th (from 1) stored contingency with its effect.
    void OnDispellButtonClick(int32_t n);
    // Uses up (restore 0) or gives back (1) one memorised copy of the spell.
    void ToggleSequenceSpell(const CResRef& spell, int32_t restore);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnGameInit() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    void OnPortraitSelect(int32_t index) override;
    int32_t OnCharacterUpdate(int32_t creatureId) override;
    void OnRestButtonClick() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    int32_t m_nSpellLevel = 0;
    int32_t m_bEditable = 0;
    uint8_t m_bCtrlKey = 0;
    uint8_t m_sequenceLevel = kLevels;
    uint8_t m_sequenceCount = kSequenceSpellLimit;
    int16_t m_sequenceKind = 0;
    CResRef m_sequenceSpell;
    // The world's pause flag when the book opened.
    int32_t m_bPauseHeld = 0;
    int32_t m_bSequencing = 0;

private:
    // The party member at the selected index, or null.
    CGameSprite* SelectedMember() const;
};
