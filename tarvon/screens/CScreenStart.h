#pragma once
// The start screen: the first screen the player sees. On the first start it
// plays the logo and the active campaign's intro, then shows the start menu
// ("START", with the campaign choice when the menus offer one); its buttons
// prepare a campaign or leave for the screen that starts a game. Running
// games hand two things back to it: the end credits and the splash show.

#include "pellix/base/CString.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenStart : public CTarvonEngine {
public:
    CScreenStart() : CTarvonEngine(kShortKeyTable) {}
    static constexpr const char* kStartMenu = "START";
    static constexpr const char* kCampaignMenu = "START_CAMPAIGN_SELECT";
    static constexpr const char* kCreditsText = "25ecred";
    static constexpr uint32_t kOneTimePopupText = 0xF002DC;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnKeyDown(int32_t count) override;
    void OnUpdate() override;
    void OnRender() override;

    // The campaign buttons: each makes its campaign current (flags, start
    // table, pointer, "Active Campaign") and plays its intro when asked.
    void OnPylButtonClick(bool playIntro);
    void OnQESButtonClick(bool playIntro);
    void OnZehButtonClick(bool playIntro);
    void OnCampaignButtonClick(const CString& name, bool playIntro);
    // 3 with a named campaign, 2 in the arena add-on, else 1.
    int32_t GetCampaign() const;

    // The buttons that leave for the screen that starts a game.
    void OnNewGameButtonClick();
    void OnTutorialButtonClick();
    void OnPregenSelectButtonClick();
    void OnPreGenerateButtonClick();
    void OnImportCharacterButtonClick();
    void OnCreatePartyButtonClick();
    void OnLoadGameButtonClick();
    void OnMultiPlayerButtonClick();
    void OnOptionsButtonClick();
    void OnQuitButtonClick();
    // 1 when the last saved game of the campaign is being loaded, 0 when
    // there is none.
    int32_t OnContinueGame();
    bool HasGameToContinue();
    void DismissChooseCampaignPopup();

    int32_t GetEngineState() const override { return m_nEngineState; }
    void SetEngineState(int32_t state) { m_nEngineState = state; }

    // The folder of the last saved game of the current campaign (at most
    // 256 characters, empty when the settings name none); forgetting it.
    static CString GetLastSaveName();
    static void ClearLastSaveName();
    // The next update shows the end credits text on the chapter screen.
    void RequestEndCredits() { m_bEndCreditsRequested = 1; }

    CVidTextFont m_font;
    // The logo sequence has not played yet.
    int32_t m_bFirstRun = 1;
    // Push the start menu at the next update.
    uint8_t m_bMenuPending = 0;
    // The state the start menus read and write (3 before the first start;
    // every start action, and a return from a game by save-and-quit, sets
    // it to 0).
    int32_t m_nEngineState = 3;
    // The program ends at the next render.
    int32_t m_bQuitRequested = 0;
    int32_t m_bEndCreditsRequested = 0;
    // Set by a script that sends the player to the splash show.
    int32_t m_bSplashRequested = 0;

private:
    // The campaign menu counts as in use while the menus define
    // usingWEMStartMenu (false included).
    static bool UsingCampaignMenu();
    void RunFirstStart(bool campaignMenu);
};
