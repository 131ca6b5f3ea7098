/*
 * Gives templates a compile-time way from a C++ class to its name as text, through one
 * specialization of BindClassName per class. Forward declarations are enough, since a
 * specialization only names the type, so including this header pulls in no engine headers. To add
 * a class, declare it above and give it a macro line below.
 */
#pragma once
// The Lua name of each bound class, which is its engine class name: the
// wrappers check and push objects under it.

class CGameOptions;
class CLUACheats;
class CLUAConsole;
class CPellix;
class CScreenChapter;
class CScreenCharacter;
class CScreenConnection;
class CScreenCreateChar;
class CScreenCreateParty;
class CScreenInventory;
class CScreenJournal;
class CScreenLoad;
class CScreenMap;
class CScreenMovies;
class CScreenMultiPlayer;
class CScreenOptions;
class CScreenPriestSpell;
class CScreenSave;
class CScreenStart;
class CScreenStore;
class CScreenWizSpell;
class CScreenWorld;
class CScreenWorldMap;
class CSoundMixer;
class CTarvonEngine;
class CTarvonPellix;
class CTarvonProjector;
class CTimerWorld;
class CVasButtonArray;
class CVasGame;
class CVasToolTip;
class CWarp;

// Undefined for a class that is not bound: naming one in a row does not
// compile.
template <class T>
struct BindClassName;

// The # operator turns the argument into text as written, so CWarp gives kName "CWarp". The
// closing semicolon comes from the line that uses the macro.
#define TARVON_BIND_CLASS_NAME(type)                                                                                   \
    template <>                                                                                                        \
    struct BindClassName<type> {                                                                                       \
        static constexpr const char* kName = #type;                                                                    \
    }

// Each type may appear once, as a second line for it would redefine the specialization. The match
// is on the exact type: a derived class does not pick up its base's name. The class tables in
// BindApplication.cpp and BindButtonArray.cpp spell these names as literals, so a rename has to be
// made there too.
TARVON_BIND_CLASS_NAME(CGameOptions);
TARVON_BIND_CLASS_NAME(CLUACheats);
TARVON_BIND_CLASS_NAME(CLUAConsole);
TARVON_BIND_CLASS_NAME(CPellix);
TARVON_BIND_CLASS_NAME(CScreenChapter);
TARVON_BIND_CLASS_NAME(CScreenCharacter);
TARVON_BIND_CLASS_NAME(CScreenConnection);
TARVON_BIND_CLASS_NAME(CScreenCreateChar);
TARVON_BIND_CLASS_NAME(CScreenCreateParty);
TARVON_BIND_CLASS_NAME(CScreenInventory);
TARVON_BIND_CLASS_NAME(CScreenJournal);
TARVON_BIND_CLASS_NAME(CScreenLoad);
TARVON_BIND_CLASS_NAME(CScreenMap);
TARVON_BIND_CLASS_NAME(CScreenMovies);
TARVON_BIND_CLASS_NAME(CScreenMultiPlayer);
TARVON_BIND_CLASS_NAME(CScreenOptions);
TARVON_BIND_CLASS_NAME(CScreenPriestSpell);
TARVON_BIND_CLASS_NAME(CScreenSave);
TARVON_BIND_CLASS_NAME(CScreenStart);
TARVON_BIND_CLASS_NAME(CScreenStore);
TARVON_BIND_CLASS_NAME(CScreenWizSpell);
TARVON_BIND_CLASS_NAME(CScreenWorld);
TARVON_BIND_CLASS_NAME(CScreenWorldMap);
TARVON_BIND_CLASS_NAME(CSoundMixer);
TARVON_BIND_CLASS_NAME(CTarvonEngine);
TARVON_BIND_CLASS_NAME(CTarvonPellix);
TARVON_BIND_CLASS_NAME(CTarvonProjector);
TARVON_BIND_CLASS_NAME(CTimerWorld);
TARVON_BIND_CLASS_NAME(CVasButtonArray);
TARVON_BIND_CLASS_NAME(CVasGame);
TARVON_BIND_CLASS_NAME(CVasToolTip);
TARVON_BIND_CLASS_NAME(CWarp);

#undef TARVON_BIND_CLASS_NAME
