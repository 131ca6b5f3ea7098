#include "tarvon/screens/CTarvonProjector.h"

#include "pellix/text/CVidTextFont.h"
#include "tarvon/ui/MenuDrawServices.h"

#include <lua.hpp>

#include <cstring>
#include <string>

namespace {

// Field i of the table on top of the stack as a number (0 when not one).
lua_Integer FieldNumber(lua_State* L, int i)
{
    lua_rawgeti(L, -1, i);
    const lua_Integer value = lua_isnumber(L, -1) ? lua_tointeger(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

bool NameMatches(lua_State* L, const char* movie)
{
    lua_rawgeti(L, -1, 1);
    const bool match = lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), movie) == 0;
    lua_pop(L, 1);
    return match;
}

} // namespace

void CTarvonProjector::DrawSubtitle(lua_State* L, void* context)
{
    const auto* c = static_cast<const SubtitleContext*>(context);
    if (!L || !c || !c->movie || !c->font || !lua_istable(L, -1) || !NameMatches(L, c->movie))
        return;
    const lua_Integer first = FieldNumber(L, 2), last = FieldNumber(L, 3);
    if (c->frame < first || c->frame > last)
        return;
    std::string text;
    if (!uiDrawServices().fetchString(int(FieldNumber(L, 4)), &text) || text.empty())
        return;
    const uint32_t horizontal = uint32_t(FieldNumber(L, 5));
    const uint32_t vertical = uint32_t(FieldNumber(L, 6));
    const CRect& a = c->area;
    const GuiClip clip{a.left, a.top, a.right - a.left, a.bottom - a.top};
    c->font->SetColor(kSubtitleColor);
    c->font->DrawString(text.c_str(), a.left + kSubtitleInset, a.top + kSubtitleInset,
                        clip.width - 2 * kSubtitleInset, clip.height - 2 * kSubtitleInset, clip, horizontal,
                        vertical);
}
