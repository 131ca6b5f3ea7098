#pragma once
// The party creation screen: a single-player party of up to six characters
// put together before a game starts. Each position shows its character or
// is empty; its button creates a character there or deletes the one there;
// done starts the game with the party. Character creation also fills the
// empty positions with the default party, or imports the party of another
// saved game, through it. The menu ("IMPORTPARTY") reads all it shows from
// the Lua table partyImport.

#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

class CGameSprite;
class CPartyImport;
class CVasGame;

class CScreenCreateParty : public CTarvonEngine {
public:
    CScreenCreateParty() : CTarvonEngine(kShortKeyTable) {}
    static constexpr const char* kMenu = "IMPORTPARTY";
    static constexpr uint32_t kCreateText = 13954;
    static constexpr uint32_t kDeleteText = 13957;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnKeyDown(int32_t count) override;
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnUpdate() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }

    // Deletes the character at the position (0-5), or starts the creation
    // of one there.
    void OnCreateDeleteButtonClick(int32_t position);
    // Opens the record of the character in the slot.
    void OnPortraitButtonClick(int32_t slot);
    void OnBackButtonClick();
    // Starts the game with the party.
    void OnDoneButtonClick();
    // Fills empty positions with the campaign's default party; without
    // onlyEmpty the walk stops at the first filled position.
    void FillWithDefaultParty(bool onlyEmpty);
    // Brings the party of another saved game in.
    void ImportParty(CPartyImport& import);
    // Publishes partyImport from the party.
    void RefreshPartyTable();

    CVidTextFont m_font;
    int32_t m_nShownSlot = 0;
    uint8_t m_bCtrlKey = 0;

private:
    static CGameSprite* PositionCharacter(CVasGame& game, int32_t position);
};
