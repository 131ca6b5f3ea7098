#pragma once
// The per-tick companion of a push or pull: moves its creature away from or
// towards a point or an object on every second pass, in a plane whose y is
// stretched by 4/3 so that the move looks even on the ground. It never
// finishes by itself: the push or pull makes it anew at every statistics
// pass for as long as it lasts. The body is in CPersistantEffectMove.cpp.

#include "pellix/base/CRect.h"
#include "tarvon/effects/CPersistantEffect.h"

class CPersistantEffectMove : public CPersistantEffect {
public:
    static constexpr int16_t kAway = 1;
    static constexpr int16_t kTowards = 2;
    // The edges a move keeps off: 33 left and right, 25 top and bottom.
    static constexpr int32_t kEdgeX = 33;
    static constexpr int32_t kEdgeY = 25;

    CPersistantEffectMove() : CPersistantEffect(kKindMove) {}
    void TakePassCount(int32_t passCount) override { m_tickCount = passCount; }
    void Update(CGameSprite* creature, int32_t elapsed) override;
    CPersistantEffect* Copy() const override;
    // The point a step of `distance` leads to from `from`, before the
    // area's edges (whole units in the creature's plane).
    CPoint StepFrom(const CPoint& from, const CPoint& reference, int32_t distance) const;

    int32_t m_tickCount = 0;
    int16_t m_direction = kAway;
    int32_t m_speed = 0;
    CPoint m_reference{-1, -1};
    int32_t m_referenceId = -1;
};
