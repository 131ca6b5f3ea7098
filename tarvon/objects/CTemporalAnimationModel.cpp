#include "tarvon/objects/CTemporalAnimationModel.h"

#include "tarvon/anim/CGameAnimationType.h"

#include <cstring>
#include <typeinfo>

CTemporalAnimationModel::CTemporalAnimationModel() = default;
CTemporalAnimationModel::~CTemporalAnimationModel() = default;

CGameAnimationType* CTemporalAnimationModel::Make(uint16_t id, const uint8_t (&colors)[7], int32_t facing)
{
    if (!m_bMade || m_id != id || std::memcmp(m_colors, colors, sizeof(m_colors)) != 0) {
        m_model.reset(CGameAnimationType::CreateAnimationType(id, colors, 0));
        m_bMade = true;
        m_id = id;
        std::memcpy(m_colors, colors, sizeof(m_colors));
    }
    if (!m_model)
        return nullptr;
    // Only the plain kind is a copy with another facing; a kind of its own
    // may build more from the facing, so it is made afresh.
    if (typeid(*m_model) != typeid(CGameAnimationType))
        return CGameAnimationType::CreateAnimationType(id, colors, facing);
    auto* animation = new CGameAnimationType(*m_model);
    animation->SetDirection(facing & 15);
    return animation;
}
