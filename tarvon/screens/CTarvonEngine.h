#pragma once
// The base of the game's screens: a CWarp whose screen switch belongs to the
// game (the pointer reset, the old screen cancelled and its chat text handed
// on, popups closed, the journal closed where it may no longer be open),
// with the selected and picked party member of the screen, the left-panel
// navigation between screens, the hooks through which the game tells the
// active screen what changed, interface sounds and strings. Every game
// screen offers platform events to the menus first and has the open menus
// drawn over it once it drew itself.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/warp/CWarp.h"
#include "tarvon/screens/ActionBarInputs.h"

#include <cstdint>
#include <memory>

// Fills a screen's table with the game screens' 98 keys, or with the five
// keys of the screens that take little from the keyboard (start, load,
// chapter, party creation, splash); each clears its key buffer of as many
// codes (ScreenKeyTable.cpp).
void InitScreenKeyTable(CKeyRepeatEntry* table, uint32_t* buffer, int count);
void InitShortScreenKeyTable(CKeyRepeatEntry* table, uint32_t* buffer, int count);

// A rectangle (left, top, right, bottom) from a record {x, y, width, height}.
struct CRectXYWH {
    int32_t x, y, width, height;
};
CRect RectFromXYWH(const CRectXYWH& box);

class CTarvonEngine : public CWarp {
public:
    // The key tables a screen can own.
    enum EKeyTable { kNoKeyTable, kFullKeyTable, kShortKeyTable };
    static constexpr int kFullKeyTableSize = 98;
    static constexpr int kShortKeyTableSize = 5;
    // The left-panel buttons.
    enum EPanelButton {
        kButtonWorld,
        kButtonAreaMap,
        kButtonJournal,
        kButtonInventory,
        kButtonCharacter,
        kButtonMageBook,
        kButtonPriestBook,
        kButtonOptions,
        kButtonMultiplayer,
    };

    explicit CTarvonEngine(EKeyTable keys = kNoKeyTable);
    ~CTarvonEngine() override;

    // Pauses a running game for the player (a lost focus), with feedback.
    void PauseGame() override;
    void SelectEngine(CWarp* engine) override;
    // True when a menu consumed the event.
    bool PreFilterEvent(SDL_Event& event) override;
    // The screens shown over the world run its upkeep (world flag 0).
    void OnUpdate() override;
    int32_t GetKeyRepeatCount() override { return m_nKeyCount; }
    CKeyRepeatEntry* GetKeyRepeatEntries() override { return m_pKeyTable.get(); }
    uint32_t* GetKeyBuffer() override { return m_pKeyBuffer.get(); }
    // Every second update counts a unit of play time, then the timers run.
    void UpdateTimers() override;
    // The menu render pass, after the screen's own OnRender.
    void AfterRender() override;

    // The portrait index (0-5) of the member the screen shows or acts for;
    // an index outside the party is repaired to 0.
    virtual int32_t GetSelectedCharacter() const;
    // The member picked for an operation (a swap), -1 none; an index not
    // below the party size is repaired to -1.
    virtual int32_t GetPickedCharacter() const;
    virtual void SetSelectedCharacterIndex(int32_t index) { m_nSelectedCharacter = index; }
    virtual void SetPickedCharacter(int32_t index) { m_nPickedCharacter = index; }
    // A portrait was chosen for this screen; screens refresh their contents.
    virtual void OnPortraitSelect(int32_t index) { m_nSelectedCharacter = index; }
    virtual void CenterOnCharacter(int32_t index) { (void)index; }
    // The contents of a container changed (slot -1: throughout).
    virtual void OnContainerUpdate(int32_t containerId, int32_t slot) { (void)containerId, (void)slot; }
    // The items of a creature changed through an item swap.
    virtual void OnInventoryUpdate(int32_t creatureId) { (void)creatureId; }
    // The rest button of the menus.
    virtual void OnRestButtonClick() {}
    // The ground items near the party may have changed.
    virtual void OnGroundItemsUpdate() {}
    // Shows the game's pending pointer when it has one, else the one asked.
    virtual void UpdateCursorShape(int32_t pointer);
    // Brings the world's action bar up to date with what this screen
    // changed: when the creature the bar works for (the one selected alone)
    // shows other items, weapon, quick buttons or spell lists than at the
    // last update, or the bar is in another state, the bar's state is
    // applied again. A non-zero flag applies it whatever changed; the
    // screens pass 0 on activation, every frame and after their moves
    // (CTarvonEngineActionBar.cpp).
    virtual void UpdateActionBarState(int32_t flag);
    // UpdatePortrait for the six portrait indices, present below the party
    // size.
    virtual void UpdatePortraits();
    virtual void ReservedHook() {}
    // A party portrait changed (flag, index 0-5, present).
    virtual void UpdatePortrait(int32_t flag, int32_t index, int32_t present) { (void)flag, (void)index, (void)present; }
    // The screen is being left; runs before the switch.
    virtual void CancelEngine() {}
    // A creature's state changed: its portrait is refreshed when it is in
    // the party. Returns its portrait index or -1.
    virtual int32_t OnCharacterUpdate(int32_t creatureId);
    // The party's gold changed: a screen showing a store updates it.
    virtual void RefreshStore() {}
    // The four arrow keys repeat with the keyboard settings, or on every
    // event; only the world screen scrolls with them.
    virtual void SetArrowKeyRepeatDefault() {}
    virtual void SetArrowKeyRepeatFast() {}
    // The unsent chat text handed to the next screen, and its flag.
    virtual CString GetChatText(int32_t& flag)
    {
        flag = 0;
        return CString();
    }
    virtual void SetChatText(const CString& text, int32_t flag) { (void)text, (void)flag; }
    // Whether the screen plays music of its own while the area's is silent.
    virtual bool PlaysOwnMusic() const { return false; }

    // Whether this screen is the application's active screen.
    bool IsActive() const;
    // The left panel's buttons (EPanelButton): switches between the world
    // and the screens it leads to, or opens and closes the journal.
    void OnLeftPanelButtonClick(int32_t button);
    // The text of a string reference (empty for -1 and 0).
    static CString FetchString(uint32_t strref);
    // Plays an interface sound on the interface channel, to its end.
    static void PlayGUISound(const CResRef& name);

    // mutable: reading repairs a value the party no longer holds.
    mutable int32_t m_nSelectedCharacter = 0;
    mutable int32_t m_nPickedCharacter = -1;

private:
    std::unique_ptr<CKeyRepeatEntry[]> m_pKeyTable;
    std::unique_ptr<uint32_t[]> m_pKeyBuffer;
    int32_t m_nKeyCount = 0;
    // What the bar showed at this screen's last update of it.
    CActionBarInputs m_actionBarInputs;
};
