// The colour choices of a character: a location set to one entry of its
// choice list, shown on the paper doll and the creature at once, sent to the
// other players, and the positions written back into colors of
// characters[id].

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"

#include <lua.h>

#include <algorithm>

namespace {

constexpr uint8_t kNoOverride = 255;

} // namespace

void PushLuaColorChoices(lua_State* L, const CGameSprite& creature)
{
    using CreatureColors::List;
    const uint8_t* colors = creature.m_baseStats.m_colors;
    PushLuaNewField(L, "colors");
    SetLuaNumber(L, "hair", CreatureColors::GetListPosition(List::Hair, colors[6]));
    SetLuaNumber(L, "skin", CreatureColors::GetListPosition(List::Skin, colors[3]));
    SetLuaNumber(L, "major", CreatureColors::GetListPosition(List::Clothing, colors[2]));
    SetLuaNumber(L, "minor", CreatureColors::GetListPosition(List::Clothing, colors[1]));
    lua_pop(L, 1);
}

void CGameSprite::SetColorChoice(int32_t location, int32_t n)
{
    int32_t count = 0;
    const uint8_t* choices = CreatureColors::GetColorChoiceList(location, count);
    if (choices == nullptr || count <= 0) {
        PellixLog("Colour choice: location %d has no choice list, creature %d unchanged", location, m_id);
        return;
    }
    const uint8_t color = choices[std::min(std::max(n, 0), count - 1)];
    const uint8_t at = uint8_t(location);
    const bool shown = m_derivedStats.GetColorOverride(at) == kNoOverride;
    m_baseStats.m_colors[at] = color;
    // Under an effect's colour the animation keeps the effect's colour; the
    // stored one returns when the effect ends.
    if (shown && m_pAnimation != nullptr)
        m_pAnimation->SetColorRange(at, color);
    GamePostMessage(new CMessageColorChange(m_baseStats.m_colors, shown ? 1 : 0, m_id, m_id));

    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "characters");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, int(m_id));
        if (lua_istable(L, -1))
            PushLuaColorChoices(L, *this);
        else
            PellixLog("Colour choice: characters[%d] is not exported yet, its colors left unwritten", m_id);
    }
    lua_settop(L, top);
}
