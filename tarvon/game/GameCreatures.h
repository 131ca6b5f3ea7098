#pragma once
// The creature registered under an id, for code that holds no game pointer
// (effects, message handlers): CVasGame::ResolveCreature of the running
// game, null while none runs. Exclusive access for a caller that changes the
// creature, shared for one that only reads it.

#include <cstdint>

class CGameSprite;

CGameSprite* GameResolveCreature(int32_t id, bool exclusive = false);
