// The character screens as Lua sees them: the record screen's party reform
// button on characterScreen. Character creation and the inventory screen
// have files of their own.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCharacter.h"

using namespace bindkit;

namespace {

constexpr BindRow kScreenCharacterRows[] = {
    Method<CScreenCharacter, "OnReformPartyButtonClick", &CScreenCharacter::OnReformPartyButtonClick, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenCharacter = {"CScreenCharacter", "CTarvonEngine", kScreenCharacterRows};
