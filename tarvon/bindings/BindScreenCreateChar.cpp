// The character creation screen as Lua sees it (createCharScreen): its
// state and step, the creature it works on, the choices, the ability
// rolls and their buttons, the portrait choice, the biography and the
// acceptance.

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
    Method<Screen, "OnGenderSelectButtonClick", &Screen::OnGenderSelectButtonClick, None, Int>(),
    Method<Screen, "OnRaceSelectButtonClick", &Screen::OnRaceSelectButtonClick, None, Int>(),
    Method<Screen, "OnClassSelectButtonClick", &Screen::OnClassSelectButtonClick, None, Int>(),
    Method<Screen, "OnKitSelectButtonClick", &Screen::OnKitSelectButtonClick, None, Int>(),
    Method<Screen, "OnAlignmentSelectButtonClick", &Screen::OnAlignmentSelectButtonClick, None, Int>(),
    Method<Screen, "OnRacialEnemySelectButtonClick", &Screen::OnRacialEnemySelectButtonClick, None, Int>(),
    Method<Screen, "SetSpriteId", &Screen::SetSpriteId, None, Int>(),
    Method<Screen, "ShowPortraitPanel", &Screen::ShowPortraitPanel, None>(),
    Method<Screen, "GetCurrentPortrait", &Screen::GetCurrentPortrait, Text, Fixed<'L', kNoCreature>>(),
    Method<Screen, "IncCurrentPortrait", &Screen::IncCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "DecCurrentPortrait", &Screen::DecCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "OnAbilityReRollButtonClick", &Screen::OnAbilityReRollButtonClick, None>(),
    Method<Screen, "OnAbilityStoreButtonClick", &Screen::OnAbilityStoreButtonClick, None>(),
    Method<Screen, "OnAbilityRecallButtonClick", &Screen::OnAbilityRecallButtonClick, None>(),
    Method<Screen, "IsAbilityRecallButtonClickable", &Screen::IsAbilityRecallButtonClickable, Boolean>(),
    Method<Screen, "OnAbilityPlusMinusButtonClick", &Screen::OnAbilityPlusMinusButtonClick, None, Int, Boolean>(),
    Method<Screen, "SetAbilityHelpInfo", &Screen::SetAbilityHelpInfo, None, Int>(),
    Method<Screen, "OnBiographyButtonClick", &Screen::OnBiographyButtonClick, None>(),
    Method<Screen, "OnCheatyMcCheaterson", &Screen::OnCheatyMcCheaterson, None>(),
    Method<Screen, "OnSoundItemSelect", &Screen::OnSoundItemSelect, None, Int>(),
};

} // namespace

constinit const BindClassTable kBindScreenCreateChar = {"CScreenCreateChar", "CTarvonEngine", kScreenCreateCharRows};
