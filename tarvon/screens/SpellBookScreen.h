#pragma once
// What the priest and mage spell books share: the creature of an id, who
// may change a book, their keys, their sparkles, the rest button and the
// menu's call before a copy is removed.

#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;
struct CCreatureFileMemorizedSpell;

// The creature registered under the id, or null.
CGameSprite* SpellBookCreature(int32_t id);
// Outside a session anyone; in one, the creature's controlling player.
bool SpellBookControlledHere(const CGameSprite& creature);
// Print Screen takes a screenshot; every other key runs its first binding
// with the ctrl state: bindings 0 to 8 press the book's left-panel buttons
// (8 only in a session), 55 to 60 select a member, 31 rests.
void SpellBookKeyDown(CTarvonEngine& book, int32_t count, uint8_t ctrl, const int32_t (&panelButtons)[9]);
// What a book refreshes each frame after the world's upkeep: the pointer's
// shape (the priest book) or the world's action bar (the mage book).
enum class ESpellBookRefresh { kPointerShape, kActionBar };
// The screen's upkeep over the world, its refresh, the pointer, and the
// sparkle instances 1 to 10 of the template that destroyMemorizationSparkle
// says are done.
void SpellBookUpdate(CTarvonEngine& book, const char* sparkleTemplate, ESpellBookRefresh refresh);
// The quick-spell buttons naming the spell: one use less (delta -1) or
// cleared (delta 0); the action bar is rebuilt to show it.
void SpellBookUpdateQuickSpells(CGameSprite& creature, const CResRef& spell, int32_t delta);
// The rest of the escape menu.
void SpellBookRest();
// The menu's function told that a copy of the spell is being removed.
void SpellBookTellUnmemorizing(const char* function, const char* spell);
// The memorised copy of the named spell that goes: the first spent one
// (spent set), else the last castable one; -1 when the level has none.
using SpellBookCopyAt = CCreatureFileMemorizedSpell* (*)(CGameSprite&, int32_t level, int32_t n);
int32_t SpellBookCopyToRemove(CGameSprite& creature, SpellBookCopyAt copyAt, int32_t level, const char* spell,
                              bool& spent);
