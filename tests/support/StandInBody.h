#pragma once
// A body for tests of the creature that set their body's answers by hand:
// it keeps what it is told (facing, sequence, frame count, sounds, colours,
// equipment) and draws nothing. The factory builds a drawing kind for every
// id, so a test puts this body in place of the creature's own.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/creature/CGameSprite.h"

class StandInBody : public CGameAnimationTypeStandIn {
public:
    explicit StandInBody(uint16_t id) : CGameAnimationTypeStandIn(id, nullptr, 0, "stand_in") {}

    // The creature's body replaced by a stand-in that faces its way and
    // plays its sequence.
    static StandInBody* Install(CGameSprite& creature)
    {
        auto* body = new StandInBody(creature.m_pAnimation != nullptr ? creature.m_pAnimation->m_animationID : 0);
        body->SetDirection(creature.m_nDirection);
        body->SetSequence(creature.m_nSequence);
        delete creature.m_pAnimation;
        creature.m_pAnimation = body;
        return body;
    }
};
