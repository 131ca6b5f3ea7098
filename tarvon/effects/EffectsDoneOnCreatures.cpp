// Item effects whose work is done elsewhere: doors and containers open
// their locks and find their traps on knock and detect traps, the identify
// screen acts on identify. A creature that is given one is done with it at
// once, so that none stays in its lists or its saved game.
#include "tarvon/effects/EffectsItems.h"

// What doors, containers and the identify screen do with these is theirs.
int32_t CGameEffectKnock::ApplyEffect(CGameSprite* target)
{
    (void)target;
    m_done = 1;
    return 1;
}

int32_t CGameEffectIdentify::ApplyEffect(CGameSprite* target)
{
    (void)target;
    m_done = 1;
    return 1;
}

int32_t CGameEffectDetectTraps::ApplyEffect(CGameSprite* target)
{
    (void)target;
    m_done = 1;
    return 1;
}
