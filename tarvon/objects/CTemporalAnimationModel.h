#pragma once
// The animation a run of temporals of one id and colours share. A blast
// makes hundreds of temporals of the same id in a few ticks; the first one's
// animation is kept as made and copied for the rest, so the animation's INI
// and its speed row are read once for the run, not once per temporal.

#include <cstdint>
#include <memory>

class CGameAnimationType;

class CTemporalAnimationModel {
public:
    CTemporalAnimationModel();
    ~CTemporalAnimationModel();
    CTemporalAnimationModel(const CTemporalAnimationModel&) = delete;
    CTemporalAnimationModel& operator=(const CTemporalAnimationModel&) = delete;

    // A new animation, as CGameAnimationType::CreateAnimationType makes it
    // for the id, colours and facing (null where that gives none).
    CGameAnimationType* Make(uint16_t id, const uint8_t (&colors)[7], int32_t facing);

private:
    std::unique_ptr<CGameAnimationType> m_model;
    bool m_bMade = false;
    uint16_t m_id = 0;
    uint8_t m_colors[7] = {};
};
