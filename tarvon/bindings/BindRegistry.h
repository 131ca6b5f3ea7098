#pragma once
// The class tables of the binding module, each defined beside the
// wrappers' adapters of its class (Bind*.cpp); BindRegistry.cpp lists them
// in registration order.

#include "tarvon/bindings/BindTable.h"

// Root module rows: the weather constants, the application variable, the
// option feedback levels.
extern const BindClassTable kBindWeatherConstants;
extern const BindClassTable kBindApplicationVariable;
extern const BindClassTable kBindFeedbackConstants;

extern const BindClassTable kBindLUAConsole;
extern const BindClassTable kBindLUACheats;
extern const BindClassTable kBindTimerWorld;
extern const BindClassTable kBindButtonArray;
extern const BindClassTable kBindVasGame;
extern const BindClassTable kBindPellix;
extern const BindClassTable kBindTarvonPellix;
extern const BindClassTable kBindWarp;
extern const BindClassTable kBindTarvonEngine;
extern const BindClassTable kBindGameOptions;
extern const BindClassTable kBindSoundMixer;
extern const BindClassTable kBindTarvonProjector;
extern const BindClassTable kBindScreenStart;
extern const BindClassTable kBindScreenCharacter;
extern const BindClassTable kBindScreenStore;
extern const BindClassTable kBindScreenConnection;
extern const BindClassTable kBindScreenWizSpell;
extern const BindClassTable kBindScreenPriestSpell;
extern const BindClassTable kBindScreenWorld;
extern const BindClassTable kBindScreenMap;
extern const BindClassTable kBindScreenWorldMap;
extern const BindClassTable kBindScreenJournal;
extern const BindClassTable kBindScreenInventory;
extern const BindClassTable kBindScreenOptions;
extern const BindClassTable kBindScreenMultiPlayer;
extern const BindClassTable kBindScreenChapter;
extern const BindClassTable kBindScreenLoad;
extern const BindClassTable kBindScreenSave;
extern const BindClassTable kBindScreenCreateChar;
extern const BindClassTable kBindScreenCreateParty;
extern const BindClassTable kBindVasToolTip;
extern const BindClassTable kBindScreenMovies;
