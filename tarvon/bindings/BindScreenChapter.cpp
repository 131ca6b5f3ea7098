// The movie screen and the chapter screen as Lua sees them: the globals
// projector and chapterScreen, the movie a menu starts, the chapter
// screen's buttons and its text screen, and the death screen's two choices
// on worldScreen.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"

#include <tolua.h>

namespace {

template <class T>
T* ChapterBindSelf(lua_State* L, const char* type, const char* name, int strings, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, type, 0, &error);
    for (int i = 0; fits && i < strings; ++i)
        fits = tolua_isstring(L, 2 + i, 0, &error);
    fits = fits && tolua_isnoobj(L, 2 + strings, &error);
    if (!fits) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
        *result = BindRaiseInvalidSelf(L, name);
    return self;
}

CTarvonPellix* ChapterBindApplication(lua_State* L, const char* name, int* result)
{
    return ChapterBindSelf<CTarvonPellix>(L, "CTarvonPellix", name, 0, result);
}

// e:GetEngineProjector() -> CTarvonProjector
int GetEngineProjector(lua_State* L)
{
    int result = 0;
    CTarvonPellix* application = ChapterBindApplication(L, "GetEngineProjector", &result);
    if (!application)
        return result;
    tolua_pushusertype(L, application->m_pProjector, "CTarvonProjector");
    return 1;
}

// e:GetEngineChapter() -> CScreenChapter
int GetEngineChapter(lua_State* L)
{
    int result = 0;
    CTarvonPellix* application = ChapterBindApplication(L, "GetEngineChapter", &result);
    if (!application)
        return result;
    tolua_pushusertype(L, application->m_pScreenChapter, "CScreenChapter");
    return 1;
}

// projector:PlayMovie(name)
int PlayMovie(lua_State* L)
{
    int result = 0;
    auto* projector = ChapterBindSelf<CTarvonProjector>(L, "CTarvonProjector", "PlayMovie", 1, &result);
    if (projector)
        projector->PlayMovie(CResRef(tolua_tostring(L, 2, "")));
    return result;
}

// chapterScreen:IsDoneButtonClickable() -> true
int IsDoneButtonClickable(lua_State* L)
{
    int result = 0;
    auto* screen = ChapterBindSelf<CScreenChapter>(L, "CScreenChapter", "IsDoneButtonClickable", 0, &result);
    if (!screen)
        return result;
    lua_pushboolean(L, screen->IsDoneButtonClickable());
    return 1;
}

// chapterScreen:OnDoneButtonClick()
int OnDoneButtonClick(lua_State* L)
{
    int result = 0;
    if (auto* screen = ChapterBindSelf<CScreenChapter>(L, "CScreenChapter", "OnDoneButtonClick", 0, &result))
        screen->OnDoneButtonClick();
    return result;
}

// chapterScreen:IsReplayButtonClickable() -> false in a session
int IsReplayButtonClickable(lua_State* L)
{
    int result = 0;
    auto* screen = ChapterBindSelf<CScreenChapter>(L, "CScreenChapter", "IsReplayButtonClickable", 0, &result);
    if (!screen)
        return result;
    lua_pushboolean(L, screen->IsReplayButtonClickable());
    return 1;
}

// chapterScreen:OnReplayButtonClick()
int OnReplayButtonClick(lua_State* L)
{
    int result = 0;
    if (auto* screen = ChapterBindSelf<CScreenChapter>(L, "CScreenChapter", "OnReplayButtonClick", 0, &result))
        screen->OnReplayButtonClick();
    return result;
}

// chapterScreen:StartTextScreen(name)
int StartTextScreen(lua_State* L)
{
    int result = 0;
    auto* screen = ChapterBindSelf<CScreenChapter>(L, "CScreenChapter", "StartTextScreen", 1, &result);
    if (screen && screen->StartTextScreen(CString(tolua_tostring(L, 2, ""))) && g_pTarvonPellix)
        g_pTarvonPellix->SelectEngine(screen);
    return result;
}

// worldScreen:OnDeathLoad()
int OnDeathLoad(lua_State* L)
{
    int result = 0;
    if (auto* world = ChapterBindSelf<CScreenWorld>(L, "CScreenWorld", "OnDeathLoad", 0, &result))
        world->OnDeathLoad();
    return result;
}

// worldScreen:OnDeathQuit()
int OnDeathQuit(lua_State* L)
{
    int result = 0;
    if (auto* world = ChapterBindSelf<CScreenWorld>(L, "CScreenWorld", "OnDeathQuit", 0, &result))
        world->OnDeathQuit();
    return result;
}

} // namespace

void BindRegisterScreenChapter(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineProjector", GetEngineProjector);
    tolua_function(L, "GetEngineChapter", GetEngineChapter);
    tolua_endmodule(L);
    tolua_cclass(L, "CTarvonProjector", "CTarvonProjector", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CTarvonProjector");
    tolua_function(L, "PlayMovie", PlayMovie);
    tolua_endmodule(L);
    tolua_cclass(L, "CScreenChapter", "CScreenChapter", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenChapter");
    tolua_function(L, "IsDoneButtonClickable", IsDoneButtonClickable);
    tolua_function(L, "OnDoneButtonClick", OnDoneButtonClick);
    tolua_function(L, "IsReplayButtonClickable", IsReplayButtonClickable);
    tolua_function(L, "OnReplayButtonClick", OnReplayButtonClick);
    tolua_function(L, "StartTextScreen", StartTextScreen);
    tolua_endmodule(L);
    tolua_beginmodule(L, "CScreenWorld");
    tolua_function(L, "OnDeathLoad", OnDeathLoad);
    tolua_function(L, "OnDeathQuit", OnDeathQuit);
    tolua_endmodule(L);
}
