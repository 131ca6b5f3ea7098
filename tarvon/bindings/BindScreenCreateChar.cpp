// The character creation screen as Lua sees it (createCharScreen): its
// state and step, the creature it works on, the portrait choice, the
// biography and the acceptance.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCreateChar.h"

using namespace bindkit;

namespace {

using Screen = CScreenCreateChar;
constexpr CGameSprite* kNoCreature = nullptr;

constexpr BindRow kScreenCreateCharRows[] = {
    Method<Screen, "AcceptCharacter", &Screen::AcceptCharacter, None, Int>(),
    Method<Screen, "GetEngineState", &Screen::GetEngineState, Number>(),
    Method<Screen, "SetEngineState", &Screen::SetEngineState, None, Int>(),
    Method<Screen, "GetCurrentStep", &Screen::GetCurrentStep, Number>(),
    Method<Screen, "SetSpriteId", &Screen::SetSpriteId, None, Int>(),
    Method<Screen, "ShowPortraitPanel", &Screen::ShowPortraitPanel, None>(),
    Method<Screen, "GetCurrentPortrait", &Screen::GetCurrentPortrait, Text, Fixed<'L', kNoCreature>>(),
    Method<Screen, "IncCurrentPortrait", &Screen::IncCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "DecCurrentPortrait", &Screen::DecCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "OnBiographyButtonClick", &Screen::OnBiographyButtonClick, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenCreateChar = {"CScreenCreateChar", "CTarvonEngine", kScreenCreateCharRows};
