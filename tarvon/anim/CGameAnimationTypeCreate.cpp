#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint16_t kFamilyTownStatic = 4;
constexpr uint16_t kFamilyFlying = 13;
constexpr uint16_t kFamilyNone = 15;
// The walking speed of a body without its own (a party member's).
constexpr int32_t kDefaultMoveScale = 9;

} // namespace

CGameAnimationType* CGameAnimationType::CreateAnimationType(uint16_t id, const uint8_t* colors, int32_t facing)
{
    const uint16_t family = id >> 12;
    if (family == kFamilyNone)
        return nullptr;
    // A kind that stands on the spot keeps the speed its INI gives.
    if (family == kFamilyTownStatic)
        return new CGameAnimationTypeTownStatic(id, colors, facing & 15);
    auto* animation = new CGameAnimationType();
    animation->m_animationID = id;
    animation->m_listType = family == kFamilyFlying ? 2 : 0;
    // Until its kind exists such a body still has its size for clicks and
    // placement: [general] and the ellipse; its speed comes from the rule
    // tables, the INI's when they have none.
    char name[5];
    GetININame(id, name);
    animation->ReadINI(name);
    if (family != kFamilyFlying)
        animation->CalculateEllipse();
    const int32_t fallback = animation->m_moveScale ? animation->m_moveScale : kDefaultMoveScale;
    int32_t speed = fallback;
    if (CVasGame* game = GameGetGame())
        speed = game->m_ruleTables.GetAnimationSpeed(id, fallback);
    animation->m_moveScale = uint8_t(speed < 0 ? 0 : speed > 255 ? 255 : speed);
    animation->m_moveScaleCurrent = animation->m_moveScale;
    animation->m_pathSmooth = 1;
    if (colors != nullptr)
        for (uint8_t location = 0; location < 7; ++location)
            animation->m_colorRanges[location] = colors[location];
    animation->SetDirection(facing & 15);
    return animation;
}
