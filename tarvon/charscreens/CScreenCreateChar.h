#pragma once
// The character creation screen: the creature it builds, which the paper
// doll, the colour swatches and the biography use while the screen is
// active; the party slot and mode a creation is started for, its step and
// the acceptance that places the finished character and starts the game.
// The creation steps' menus come with character creation itself.

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;

class CScreenCreateChar : public CTarvonEngine {
public:
    CScreenCreateChar() : CTarvonEngine(kFullKeyTable) {}
    static constexpr const char* kDifficultyMenu = "CHARGEN_DIFFICULTY";
    static constexpr const char* kLoadMenu = "LOAD";
    // The summary step: the menus offer acceptance and export there.
    static constexpr int32_t kStepSummary = 18;
    static constexpr int32_t kStepImport = 19;

    int32_t m_nGameSprite = -1;
    // The saved game the load screen picked to import characters from; the
    // import itself comes with character creation.
    void ImportFromSaveGame(const CString& name)
    {
        m_sImportSaveGame = name;
        m_bImportFromSave = 1;
    }
    CString m_sImportSaveGame;
    // Set while creation imports from a saved game; cleared when the load
    // screen is cancelled.
    int32_t m_bImportFromSave = 0;
    // The state of creation the screen is in (6: a dialog may run over it;
    // 7: the party creation screen's done button accepts a whole party).
    int32_t m_nEngineState = 0;

    // A creation for a party slot (-1 none) in a mode: 1 a new character of
    // a new game, 4 a character made only for export, 5 a member of the
    // party creation screen, 7 a character imported from a saved game.
    void StartCreation(int32_t partySlot, int32_t mode);
    // The import from a saved game: the step of the import list and the
    // saved games' list of the load screen.
    void OnImportSaveButtonClick();
    // Fills the summary of the step of acceptance from the character.
    void BuildSummary(CGameSprite* sprite);
    // The values a new character starts with, and those a finished one is
    // given last; the party creation screen's default members pass through
    // both.
    void InitCharacterDefaults(CGameSprite* sprite);
    void CompleteCharacter(CGameSprite* sprite);
    // Places the edited character and starts the game (difficulty -1 asks
    // for one first in a new game). Mode 5 returns to party creation.
    void AcceptCharacter(int32_t difficulty);

    int32_t m_nPartySlot = -1;
    int32_t m_nCreationMode = 0;
    int32_t m_nStep = 0;
    // 4 when the import reads the party creation's saved games, else 1.
    int32_t m_nImportSource = 0;
    // Times the summary was built for a character.
    int32_t m_nSummaryCount = 0;
};
