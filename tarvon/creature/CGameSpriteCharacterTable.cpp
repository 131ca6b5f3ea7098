// The creature's record in the menus' Lua table "characters".

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"

#include <cstring>

void CGameSprite::UpdateLuaCharacterTable() const
{
    // Entries pair with the texts below by index, so both arrays must keep one order and the count
    // of 4. The portrait names are cut at 8 bytes because they need not end in a null.
    static const char* const kFields[] = {"name", "portrait", "portraitLarge", "biography"};
    const CString texts[] = {
        m_sName,
        CString(m_baseStats.m_portraitSmall, int(strnlen(m_baseStats.m_portraitSmall, 8))),
        CString(m_baseStats.m_portraitLarge, int(strnlen(m_baseStats.m_portraitLarge, 8))),
        GameFetchText(GetBiographyStrRef()),
    };
    GameLuaSetRecord("characters", m_id, kFields, texts, 4);
}
