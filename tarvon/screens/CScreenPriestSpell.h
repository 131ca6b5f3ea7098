#pragma once
// The priest spell book (Lua global priestScreen): the priest spells of the
// selected party member one level at a time, as the menu "PRIEST" draws
// them from the member's Lua character table and a few globals this screen
// refreshes. Known spells are memorised into free slots and memorised ones
// removed, only for a living member that can take orders and, in a
// session, is controlled by this machine. The game stays paused while the
// book is open outside a session; the world's upkeep keeps running.

#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;

class CScreenPriestSpell : public CTarvonEngine {
public:
    static constexpr const char* kMenu = "PRIEST";
    static constexpr const char* kSparkleTemplate = "TEMPLATE_priestMemorizationSparkle";
    // The book's pages: levels 0 to 6 (shown as 1 to 7).
    static constexpr int32_t kLevels = 7;
    // The sparkle instances the menu may have made over new slots.
    static constexpr int32_t kSparkleInstances = 10;

    CScreenPriestSpell() : CTarvonEngine(kFullKeyTable) {}

    // Whether the creature casts priest spells: a class that is or includes
    // cleric, druid or shaman, a paladin without the kit bit 0x10, or a
    // ranger; never with the creature flag 0x200 or 0x400.
    static bool CanUsePriestBook(const CGameSprite& creature);
    // May memorise: the selected member exists, can take orders and, in a
    // session, is controlled by this machine's player.
    void UpdateMayMemorise();
    // The globals id, maxPriestPage, priestBookEnabled and priestName, the
    // member's character table and the token LEVEL, then the menu's
    // refreshPriestBook().
    void RefreshPriestBook();

    // The bound operations of the menu. Levels count from 0.
    void SetSpellLevel(int32_t level);
    int32_t GetSpellLevel() const { return m_nSpellLevel; }
    bool MemorizeSpell(int32_t level, int32_t index);
    // The cast copy of the spell goes first: the first copy of that name
    // at the level that is no longer ready, else the last ready one, which
    // also lowers its quick-spell buttons.
    bool UnmemorizeSpell(int32_t level, int32_t index);

    int32_t GetEngineState() const override { return m_nEngineState; }
    void SetEngineState(int32_t state) { m_nEngineState = state; }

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
    int32_t m_bMayMemorise = 0;
    uint8_t m_bCtrlKey = 0;
    // 1 disables the book.
    int32_t m_nEngineState = 0;
    // Whether the game was already paused when the book opened.
    int32_t m_bPauseHeld = 0;

private:
    // The selected member, or null when the slot holds nobody.
    CGameSprite* SelectedMember() const;
};
