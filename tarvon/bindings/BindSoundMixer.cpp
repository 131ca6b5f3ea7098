// The sound mixer as Lua sees it: the menus start and end the music.

#include "pellix/sound/CSoundMixer.h"
#include "tarvon/bindings/BindingSupport.h"

#include <tolua.h>

namespace {

// mixer:StartSong(song, kind, restart = false)
int StartSong(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CSoundMixer", 0, &error) || !tolua_isnumber(L, 2, 0, &error) ||
        !tolua_isnumber(L, 3, 0, &error) || !tolua_isboolean(L, 4, 1, &error) || !tolua_isnoobj(L, 5, &error))
        return BindRaiseArgumentError(L, "StartSong", &error);
    auto* mixer = static_cast<CSoundMixer*>(tolua_tousertype(L, 1, nullptr));
    const int32_t song = BindToInt32(tolua_tonumber(L, 2, 0));
    const uint32_t kind = BindToUInt32(tolua_tonumber(L, 3, 0));
    const bool restart = tolua_toboolean(L, 4, 0) != 0;
    if (!mixer)
        return BindRaiseInvalidSelf(L, "StartSong");
    // Kinds beyond the mixer's range start nothing, as unknown kinds do.
    mixer->StartSong(song, kind > 0x7FFFFFFF ? -1 : int(kind), restart ? 1 : 0);
    return 0;
}

} // namespace

void BindRegisterSoundMixer(lua_State* L)
{
    tolua_cclass(L, "CSoundMixer", "CSoundMixer", "", nullptr);
    tolua_beginmodule(L, "CSoundMixer");
    tolua_function(L, "StartSong", StartSong);
    tolua_endmodule(L);
}
