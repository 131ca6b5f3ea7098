// The screens before a game as Lua sees them: the globals startEngine,
// createPartyScreen and moviesScreen with their buttons' methods, and the
// difficulty choice that character creation's menu reports back.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenStart.h"

#include <tolua.h>

namespace {

// What a method takes from Lua after self.
enum class StartArg { kNone, kNumber, kBoolean, kString, kStringBoolean };

// The checked self of a call, or null when an error was raised (the
// caller returns its result at once).
template <class T>
T* StartSelf(lua_State* L, const char* className, const char* name, StartArg arg, int* raised)
{
    tolua_Error error;
    bool valid = tolua_isusertype(L, 1, className, 0, &error) != 0;
    int next = 2;
    if (valid && (arg == StartArg::kNumber))
        valid = tolua_isnumber(L, next++, 0, &error) != 0;
    if (valid && (arg == StartArg::kBoolean))
        valid = tolua_isboolean(L, next++, 0, &error) != 0;
    if (valid && (arg == StartArg::kString || arg == StartArg::kStringBoolean))
        valid = tolua_isstring(L, next++, 0, &error) != 0;
    if (valid && arg == StartArg::kStringBoolean)
        valid = tolua_isboolean(L, next++, 0, &error) != 0;
    if (valid)
        valid = tolua_isnoobj(L, next, &error) != 0;
    if (!valid) {
        *raised = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
        *raised = BindRaiseInvalidSelf(L, name);
    return self;
}

#define START_METHOD(Class, Method, Call, Arg, Result)                                                    \
    int Class##_##Method(lua_State* L)                                                                   \
    {                                                                                                    \
        int raised = 0;                                                                                  \
        Class* self = StartSelf<Class>(L, #Class, #Method, StartArg::Arg, &raised);                      \
        if (!self)                                                                                       \
            return raised;                                                                               \
        START_##Result(Call)                                                                             \
    }
#define START_kNone(Call)                                                                                \
    Call;                                                                                                \
    return 0;
#define START_kNumber(Call)                                                                              \
    tolua_pushnumber(L, double(Call));                                                                   \
    return 1;
#define START_kBoolean(Call)                                                                             \
    tolua_pushboolean(L, (Call) ? 1 : 0);                                                                \
    return 1;

#define NUMBER_ARG BindToInt32(tolua_tonumber(L, 2, 0))
#define BOOLEAN_ARG (tolua_toboolean(L, 2, 0) != 0)
#define STRING_ARG CString(tolua_tostring(L, 2, ""))

START_METHOD(CScreenStart, OnQuitButtonClick, self->OnQuitButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnCreatePartyButtonClick, self->OnCreatePartyButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnPregenSelectButtonClick, self->OnPregenSelectButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnLoadGameButtonClick, self->OnLoadGameButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnPreGenerateButtonClick, self->OnPreGenerateButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnNewGameButtonClick, self->OnNewGameButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnOptionsButtonClick, self->OnOptionsButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnMultiPlayerButtonClick, self->OnMultiPlayerButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnContinueGame, self->OnContinueGame(), kNone, kNumber)
START_METHOD(CScreenStart, HasGameToContinue, self->HasGameToContinue(), kNone, kBoolean)
START_METHOD(CScreenStart, GetEngineState, self->GetEngineState(), kNone, kNumber)
START_METHOD(CScreenStart, SetEngineState, self->SetEngineState(NUMBER_ARG), kNumber, kNone)
START_METHOD(CScreenStart, OnPylButtonClick, self->OnPylButtonClick(BOOLEAN_ARG), kBoolean, kNone)
START_METHOD(CScreenStart, OnZehButtonClick, self->OnZehButtonClick(BOOLEAN_ARG), kBoolean, kNone)
START_METHOD(CScreenStart, OnQESButtonClick, self->OnQESButtonClick(BOOLEAN_ARG), kBoolean, kNone)
START_METHOD(CScreenStart, OnTutorialButtonClick, self->OnTutorialButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, OnCampaignButtonClick,
             self->OnCampaignButtonClick(STRING_ARG, tolua_toboolean(L, 3, 0) != 0), kStringBoolean, kNone)
START_METHOD(CScreenStart, GetCampaign, self->GetCampaign(), kNone, kNumber)
START_METHOD(CScreenStart, OnImportCharacterButtonClick, self->OnImportCharacterButtonClick(), kNone, kNone)
START_METHOD(CScreenStart, DismissChooseCampaignPopup, self->DismissChooseCampaignPopup(), kNone, kNone)

START_METHOD(CScreenCreateParty, OnCreateDeleteButtonClick, self->OnCreateDeleteButtonClick(NUMBER_ARG), kNumber,
             kNone)
START_METHOD(CScreenCreateParty, OnPortraitButtonClick, self->OnPortraitButtonClick(NUMBER_ARG), kNumber, kNone)
START_METHOD(CScreenCreateParty, OnBackButtonClick, self->OnBackButtonClick(), kNone, kNone)
START_METHOD(CScreenCreateParty, OnDoneButtonClick, self->OnDoneButtonClick(), kNone, kNone)

START_METHOD(CScreenMovies, OnMovieItemSelect, self->OnMovieItemSelect(STRING_ARG), kString, kNone)
START_METHOD(CScreenMovies, IsPlayButtonClickable, self->IsPlayButtonClickable(), kNone, kBoolean)
START_METHOD(CScreenMovies, OnPlayButtonClick, self->OnPlayButtonClick(), kNone, kNone)
START_METHOD(CScreenMovies, OnCreditsButtonClick, self->OnCreditsButtonClick(), kNone, kNone)
START_METHOD(CScreenMovies, OnDoneButtonClick, self->OnDoneButtonClick(), kNone, kNone)

START_METHOD(CScreenCreateChar, AcceptCharacter, self->AcceptCharacter(NUMBER_ARG), kNumber, kNone)

#undef START_METHOD
#undef START_kNone
#undef START_kNumber
#undef START_kBoolean
#undef NUMBER_ARG
#undef BOOLEAN_ARG
#undef STRING_ARG

template <class T>
int StartPushEngine(lua_State* L, const char* name, T* CTarvonPellix::*member, const char* className)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, name, &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, name);
    tolua_pushusertype(L, application->*member, className);
    return 1;
}

// e:GetEngineCreateParty(), e:GetEngineMovies(), e:GetEngineCreateChar()
int GetEngineCreateParty(lua_State* L)
{
    return StartPushEngine(L, "GetEngineCreateParty", &CTarvonPellix::m_pScreenCreateParty, "CScreenCreateParty");
}
int GetEngineMovies(lua_State* L)
{
    return StartPushEngine(L, "GetEngineMovies", &CTarvonPellix::m_pScreenMovies, "CScreenMovies");
}
int GetEngineCreateChar(lua_State* L)
{
    return StartPushEngine(L, "GetEngineCreateChar", &CTarvonPellix::m_pScreenCreateChar, "CScreenCreateChar");
}

} // namespace

void BindRegisterScreenStart(lua_State* L)
{
    tolua_cclass(L, "CScreenStart", "CScreenStart", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenStart");
#define START_REGISTER(Class, Method) tolua_function(L, #Method, Class##_##Method)
    START_REGISTER(CScreenStart, OnQuitButtonClick);
    START_REGISTER(CScreenStart, OnCreatePartyButtonClick);
    START_REGISTER(CScreenStart, OnPregenSelectButtonClick);
    START_REGISTER(CScreenStart, OnLoadGameButtonClick);
    START_REGISTER(CScreenStart, OnPreGenerateButtonClick);
    START_REGISTER(CScreenStart, OnNewGameButtonClick);
    START_REGISTER(CScreenStart, OnOptionsButtonClick);
    START_REGISTER(CScreenStart, OnMultiPlayerButtonClick);
    START_REGISTER(CScreenStart, OnContinueGame);
    START_REGISTER(CScreenStart, HasGameToContinue);
    START_REGISTER(CScreenStart, GetEngineState);
    START_REGISTER(CScreenStart, SetEngineState);
    START_REGISTER(CScreenStart, OnPylButtonClick);
    START_REGISTER(CScreenStart, OnZehButtonClick);
    START_REGISTER(CScreenStart, OnQESButtonClick);
    START_REGISTER(CScreenStart, OnTutorialButtonClick);
    START_REGISTER(CScreenStart, OnCampaignButtonClick);
    START_REGISTER(CScreenStart, GetCampaign);
    START_REGISTER(CScreenStart, OnImportCharacterButtonClick);
    START_REGISTER(CScreenStart, DismissChooseCampaignPopup);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenCreateParty", "CScreenCreateParty", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenCreateParty");
    START_REGISTER(CScreenCreateParty, OnCreateDeleteButtonClick);
    START_REGISTER(CScreenCreateParty, OnPortraitButtonClick);
    START_REGISTER(CScreenCreateParty, OnBackButtonClick);
    START_REGISTER(CScreenCreateParty, OnDoneButtonClick);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenMovies", "CScreenMovies", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenMovies");
    START_REGISTER(CScreenMovies, OnMovieItemSelect);
    START_REGISTER(CScreenMovies, IsPlayButtonClickable);
    START_REGISTER(CScreenMovies, OnPlayButtonClick);
    START_REGISTER(CScreenMovies, OnCreditsButtonClick);
    START_REGISTER(CScreenMovies, OnDoneButtonClick);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenCreateChar", "CScreenCreateChar", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenCreateChar");
    START_REGISTER(CScreenCreateChar, AcceptCharacter);
    tolua_endmodule(L);
#undef START_REGISTER
}

void BindRegisterApplicationStartScreens(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineCreateParty", GetEngineCreateParty);
    tolua_function(L, "GetEngineMovies", GetEngineMovies);
    tolua_function(L, "GetEngineCreateChar", GetEngineCreateChar);
    tolua_endmodule(L);
}
