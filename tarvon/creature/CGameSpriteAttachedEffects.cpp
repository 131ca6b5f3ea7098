// The animations attached to a creature by name: protection glows and the
// like. The host object that draws them comes with the visual effects; until
// then the creature keeps the names it was given, once each.

#include "tarvon/creature/CGameSprite.h"

#include <algorithm>

void CGameSprite::AddVisualEffect(const CResRef& name)
{
    if (m_area == nullptr || !name.IsValid())
        return;
    // An animation already attached is only restarted.
    if (std::find(m_attachedEffectNames.begin(), m_attachedEffectNames.end(), name) != m_attachedEffectNames.end())
        return;
    m_attachedEffectNames.push_back(name);
}
