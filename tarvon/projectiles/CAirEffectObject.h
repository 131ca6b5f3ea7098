#pragma once
// The base of the objects a spell leaves hanging in the air of an area: it
// knows the projectile number it was made from, by which a cleansing of the
// air (CGameArea::ClearAirEffects) finds the ones it removes.

#include "tarvon/objects/CGameObject.h"

#include <cstdint>

class CAirEffectObject : public CGameObject {
public:
    uint16_t m_projectileNumber = 0;

protected:
    CAirEffectObject(uint8_t type, uint16_t projectileNumber) : m_projectileNumber(projectileNumber) { m_type = type; }
};
