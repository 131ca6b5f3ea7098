// The portrait choice: the built-in portraits of the character's gender
// from the Lua table `portraits`, then the custom ones of the user's
// folder, paged through one by one; a medium picture whose large twin
// exists is not an entry of its own.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

namespace {

constexpr int kPortraitType = 1;

// Handed to CollectGenderPortrait through an untyped pointer, so both ends must agree on this
// type. The list is borrowed: names is m_pPortraits itself.
struct GenderWalk {
    uint8_t gender;
    CStringList* names;
};

bool Exists(const CString& name) { return name.GetLength() > 0 && dimmResExists(name.GetString(), kPortraitType); }

char LastLetter(const CString& name) { return name.GetLength() > 0 ? name[name.GetLength() - 1] : '\0'; }

// Needs a non-empty name. Callers test the last letter first, and LastLetter gives '\0' for an
// empty name, so that test fails.
CString WithoutLastLetter(const CString& name) { return name.Left(name.GetLength() - 1); }

// A medium picture with a large twin is passed over.
bool PassedOver(const CString& name) { return LastLetter(name) == 'M' && Exists(WithoutLastLetter(name) + "L"); }

} // namespace

// Expects one table entry on top of the Lua stack, with the name at index 1 and the gender at 2.
// An entry {"ABCM", 2} is taken for gender 2 and skipped for gender 1.
void CScreenCreateChar::CollectGenderPortrait(lua_State* L, void* userData)
{
    auto* walk = static_cast<GenderWalk*>(userData);
    if (!lua_istable(L, -1))
        return;
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER
        && lua_tonumber(L, -1) == double(walk->gender))
        walk->names->AddTail(lua_tostring(L, -2));
    // Leaves the stack as it was found, with the entry on top again for the walk.
    lua_pop(L, 2);
}

void CScreenCreateChar::BuildPortraitList(uint8_t gender, bool withCustom)
{
    // The old list takes its positions with it, so m_posCurrentPortrait is stale from here until
    // the last line sets it anew.
    delete m_pPortraits;
    m_pPortraits = new CStringList(10);
    GenderWalk walk{gender, m_pPortraits};
    ParseLuaTable("portraits", &CScreenCreateChar::CollectGenderPortrait, &walk);
    if (withCustom)
        if (CVasGame* game = GameGetGame())
            if (CStringList* custom = game->ListPortraits()) {
                for (POSITION at = custom->GetHeadPosition(); at != nullptr;)
                    m_pPortraits->AddTail(custom->GetNext(at));
                // The names were added to m_pPortraits one by one; the list ListPortraits returned
                // is released here.
                delete custom;
            }
    // Null when no portrait was collected; GetCurrentPortrait then returns an empty string.
    m_posCurrentPortrait = m_pPortraits->GetHeadPosition();
}

void CScreenCreateChar::ShowPortraitPanel()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    m_nCurrentStep = kStepPortrait;
    // A fresh build puts the choice back on the first portrait, so it has to come before the menu
    // opens.
    BuildPortraitList(sprite->GetAIType().m_gender, true);
    uiPushMenu(kPortraitMenu);
}

// Tries three names in turn. For the entry "ABCM" and size 'L' these are "ABCML", then "ABCL",
// then "ABCM" as it stands, which is returned without a check that it exists.
CString CScreenCreateChar::GetCurrentPortrait(char size, CGameSprite* sprite)
{
    if (sprite == nullptr)
        sprite = Character();
    if (sprite == nullptr)
        return CString();
    if (m_pPortraits == nullptr || m_pPortraits->IsEmpty())
        BuildPortraitList(sprite->GetAIType().m_gender, false);
    if (m_posCurrentPortrait == nullptr)
        m_posCurrentPortrait = m_pPortraits->GetHeadPosition();
    if (m_posCurrentPortrait == nullptr)
        return CString();
    const CString name = m_pPortraits->GetAt(m_posCurrentPortrait);
    const CString sized = name + size;
    if (Exists(sized))
        return sized;
    const char last = LastLetter(name);
    if ((last == 'M' && size != 'M') || (last == 'L' && size != 'L')) {
        const CString twin = WithoutLastLetter(name) + size;
        if (Exists(twin))
            return twin;
    }
    return name;
}

// The sprite merely has to exist; the step itself works on the shared list and position.
void CScreenCreateChar::StepPortrait(CGameSprite* sprite, bool forward)
{
    if (sprite == nullptr)
        sprite = Character();
    if (sprite == nullptr || m_pPortraits == nullptr || m_pPortraits->IsEmpty())
        return;
    const POSITION start = m_posCurrentPortrait;
    // GetNext and GetPrev move the position by reference, and their return value is dropped.
    // Running off either end gives null, which wraps to the other end, so the position is valid
    // after each step of a non-empty list.
    auto step = [&]() {
        if (m_posCurrentPortrait != nullptr)
            forward ? m_pPortraits->GetNext(m_posCurrentPortrait) : m_pPortraits->GetPrev(m_posCurrentPortrait);
        if (m_posCurrentPortrait == nullptr)
            m_posCurrentPortrait = forward ? m_pPortraits->GetHeadPosition() : m_pPortraits->GetTailPosition();
    };
    step();
    // Every entry passed over: the lap ends where it began.
    for (int left = int(m_pPortraits->GetCount()); left > 0 && PassedOver(m_pPortraits->GetAt(m_posCurrentPortrait));
         --left) {
        step();
        // With "XM", "XL", "YL" in the list and both large pictures present, a step forward from
        // "YL" lands on "XM" and goes on to "XL".
        if (m_posCurrentPortrait == start)
            break;
    }
}

void CScreenCreateChar::IncCurrentPortrait(CGameSprite* sprite) { StepPortrait(sprite, true); }

void CScreenCreateChar::DecCurrentPortrait(CGameSprite* sprite) { StepPortrait(sprite, false); }
