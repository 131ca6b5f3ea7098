// The character screens as Lua sees them: character creation's difficulty
// choice on createCharScreen, the record screen's party reform button on
// characterScreen (the inventory screen has a file of its own).

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"

using namespace bindkit;

namespace {

constexpr BindRow kScreenCreateCharRows[] = {
    Method<CScreenCreateChar, "AcceptCharacter", &CScreenCreateChar::AcceptCharacter, None, Int>(),
};

constexpr BindRow kScreenCharacterRows[] = {
    Method<CScreenCharacter, "OnReformPartyButtonClick", &CScreenCharacter::OnReformPartyButtonClick, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenCreateChar = {"CScreenCreateChar", "CTarvonEngine", kScreenCreateCharRows};
constinit const BindClassTable kBindScreenCharacter = {"CScreenCharacter", "CTarvonEngine", kScreenCharacterRows};
