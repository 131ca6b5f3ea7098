// The application object as Lua sees it: its base CPellix, the game's
// application CTarvonPellix with the getters of every screen, the game
// object and the mixer, and the module variable g_pTarvonPellix.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/SoundAppWiring.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CTarvonEngine.h"

using namespace bindkit;

namespace {

// The screen already active is left as it is: switching to it again would
// deactivate and reactivate it without the set-up its callers give it.
void SelectEngineUnlessActive(CPellix& application, CWarp* engine)
{
    if (engine != application.GetActiveEngine())
        application.SelectEngine(engine);
}

// Screens of the engine that are not the game's (none in the program, the
// tests' recording screens) are no CTarvonEngine: nil for them.
CTarvonEngine* ActiveGameEngine(CTarvonPellix& application)
{
    return dynamic_cast<CTarvonEngine*>(application.GetActiveEngine());
}

constexpr BindRow kPellixRows[] = {
    Method<CPellix, "IsMultiplayer", &CPellix::IsMultiplayer, Boolean>(),
    Method<CPellix, "IsHosting", &CPellix::IsHosting, Boolean>(),
    Method<CPellix, "HasDirectX", &CPellix::HasDirectX, Boolean>(),
};

using Application = CTarvonPellix;
constexpr BindRow kTarvonPellixRows[] = {
    Method<Application, "SetDisableBrightest", [](Application&, int32_t) {}, None, Int>(),
    Method<Application, "GetObjectGame", &Application::m_pGame, Object<CVasGame>>(),
    // The program's one mixer lives as long as the application.
    Method<Application, "GetSoundMixer", [](Application&) { return SoundGetProgramMixer(); }, Object<CSoundMixer>>(),
    // A nil screen is refused: the application never gets a null screen.
    Method<Application, "SelectEngine", &SelectEngineUnlessActive, None, ObjectNotNil<CWarp>>(),
    Method<Application, "GetActiveEngine", &ActiveGameEngine, Object<CTarvonEngine>>(),
    Method<Application, "GetEngineStart", &Application::m_pScreenStart, Object<CScreenStart>>(),
    Method<Application, "GetEngineCreateChar", &Application::m_pScreenCreateChar, Object<CScreenCreateChar>>(),
    Method<Application, "GetEngineCharacter", &Application::m_pScreenCharacter, Object<CScreenCharacter>>(),
    Method<Application, "GetEngineConnection", &Application::m_pScreenConnection, Object<CScreenConnection>>(),
    Method<Application, "GetEngineWizSpell", &Application::m_pScreenWizSpell, Object<CScreenWizSpell>>(),
    Method<Application, "GetEnginePriestSpell", &Application::m_pScreenPriestSpell, Object<CScreenPriestSpell>>(),
    Method<Application, "GetEngineWorld", &Application::m_pScreenWorld, Object<CScreenWorld>>(),
    Method<Application, "GetEngineMovies", &Application::m_pScreenMovies, Object<CScreenMovies>>(),
    Method<Application, "GetEngineMap", &Application::m_pScreenMap, Object<CScreenMap>>(),
    Method<Application, "GetEngineWorldMap", &Application::m_pScreenWorldMap, Object<CScreenWorldMap>>(),
    Method<Application, "GetEngineJournal", &Application::m_pScreenJournal, Object<CScreenJournal>>(),
    Method<Application, "GetEngineInventory", &Application::m_pScreenInventory, Object<CScreenInventory>>(),
    Method<Application, "GetEngineOptions", &Application::m_pScreenOptions, Object<CScreenOptions>>(),
    Method<Application, "GetEngineMultiPlayer", &Application::m_pScreenMultiPlayer, Object<CScreenMultiPlayer>>(),
    Method<Application, "GetEngineChapter", &Application::m_pScreenChapter, Object<CScreenChapter>>(),
    Method<Application, "GetEngineLoad", &Application::m_pScreenLoad, Object<CScreenLoad>>(),
    Method<Application, "GetEngineSave", &Application::m_pScreenSave, Object<CScreenSave>>(),
    Method<Application, "GetEngineStore", &Application::m_pScreenStore, Object<CScreenStore>>(),
    Method<Application, "GetEngineCreateParty", &Application::m_pScreenCreateParty, Object<CScreenCreateParty>>(),
    Method<Application, "GetEngineProjector", &Application::m_pProjector, Object<CTarvonProjector>>(),
    Method<Application, "FullScreen", &Application::FullScreen, Boolean>(),
    Method<Application, "CheckGUISong", &Application::CheckGUISong, None>(),
    Method<Application, "IsTouchUI", [](Application&) { return Application::IsTouchUI(); }, Boolean>(),
    Method<Application, "IsIOS", [](Application&) { return Application::IsIOS(); }, Boolean>(),
    Method<Application, "IsAndroid", [](Application&) { return Application::IsAndroid(); }, Boolean>(),
    Static<Application, "GetVersionString", &GetVersionString, Text>(),
};

// Only another application object may be stored; nil would leave the
// engine without one, so it is refused like any other value.
constexpr BindRow kApplicationVariableRows[] = {
    ModuleVariable<"g_pTarvonPellix", &g_pTarvonPellix, ObjectNotNil<CTarvonPellix>>(),
};

} // namespace

constinit const BindClassTable kBindPellix = {"CPellix", "", kPellixRows};
constinit const BindClassTable kBindTarvonPellix = {"CTarvonPellix", "CPellix", kTarvonPellixRows};
constinit const BindClassTable kBindApplicationVariable = {nullptr, nullptr, kApplicationVariableRows};
