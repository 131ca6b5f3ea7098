#include "tarvon/objects/CTemporalAnimationModel.h"

#include "tarvon/anim/CGameAnimationType.h"

#include <cstring>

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
    // Every kind builds its cells and sound lists for its facing: the model
    // only tells whether the id makes a body at all.
    return CGameAnimationType::CreateAnimationType(id, colors, facing);
}
