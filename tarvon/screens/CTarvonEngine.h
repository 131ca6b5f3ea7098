#pragma once
// The base of the game's screens: a CWarp whose screen switch belongs to the
// game (popups closed, the old screen cancelled, the new one made active).
// Every game screen offers platform events to the menus first and has the
// open menus drawn over it once it drew itself.

#include "pellix/warp/CWarp.h"

#include <cstdint>

// Fills a screen's table with the game screens' 98 keys (ScreenKeyTable.cpp)
// and clears its key buffer of as many codes.
void InitScreenKeyTable(CKeyRepeatEntry* table, uint32_t* buffer, int count);

class CTarvonEngine : public CWarp {
public:
    void SelectEngine(CWarp* engine) override;
    // True when a menu consumed the event.
    bool PreFilterEvent(SDL_Event& event) override;
    // The menu render pass, after the screen's own OnRender.
    void AfterRender() override;
    // Whether this screen is the application's active screen.
    bool IsActive() const;
    // Selects the pointer a screen asks for (no force, no number).
    void UpdateCursorShape(int pointer);
    // A party portrait changed (slot 0-5): the screen redraws its portraits
    // at its next render.
    virtual void UpdatePortrait(int32_t flag, int32_t slot, int32_t value)
    {
        (void)flag, (void)value;
        m_nPortraitChanged = slot;
        m_bPortraitsChanged = 1;
    }

    // Whether the screen plays music of its own while the area's is silent.
    virtual bool PlaysOwnMusic() const { return false; }

    // The party's gold changed: a screen showing a store updates it.
    virtual void RefreshStore() {}

    // The portrait slots (0-5, -1 none) of the party member the screen has
    // selected and the one it has picked for an order.
    virtual int32_t GetSelectedCharacter() const { return m_nSelectedCharacter; }
    virtual int32_t GetPickedCharacter() const { return m_nPickedCharacter; }
    int32_t m_nSelectedCharacter = -1;
    int32_t m_nPickedCharacter = -1;

    int32_t m_bPortraitsChanged = 0;
    int32_t m_nPortraitChanged = -1;

    // A creature's items moved; no screen needs more than the notice yet.
    virtual void OnCharacterItemsChanged(int32_t creatureId) { m_nLastItemsChanged = creatureId; }
    int32_t m_nLastItemsChanged = -1;
    // A character's statistics changed; no screen needs more than the
    // notice yet.
    virtual void OnCharacterUpdate(int32_t creatureId) { m_nLastCharacterUpdate = creatureId; }
    int32_t m_nLastCharacterUpdate = -1;
};
