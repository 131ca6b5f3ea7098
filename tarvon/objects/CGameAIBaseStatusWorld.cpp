// Status triggers on what lies beyond one object: script variables and
// timers, the clock and the object's own counters and rolls, the party as
// a whole, game-wide values and the area.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/StatusTriggerEval.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <algorithm>

namespace {

// The clock counts 4500 ticks to the hour, so a day is 24 * 4500 = 108000 and the half hour below
// is 2250. The bounds in TimeRow are written in the same ticks.
constexpr uint32_t kTicksPerDay = 108000;
constexpr uint32_t kHalfHour = 2250;
constexpr uint32_t kStateDeadMember = 0x800;
constexpr int32_t kInputDialog = 0x182;
constexpr int32_t kInputDialogAll = 0x502;
constexpr int32_t kQuietCombatCounter = -44;
// The death bookkeeping keeps one global per creature under this prefix.
constexpr const char* kDeadPrefix = "SPRITE_IS_DEAD";

// A variable read: whether the table exists, whether the name is in it, and
// its value (0 when absent).
struct VariableRead {
    bool tableFound = false;
    bool found = false;
    int32_t value = 0;
};

// A null table is allowed and reads as 0 with tableFound unset. Callers that look only at the
// value therefore can't tell a missing table, a missing name and a stored 0 apart.
VariableRead ReadFrom(const CVariableHash* table, const CString& name)
{
    VariableRead read;
    if (table == nullptr)
        return read;
    read.tableFound = true;
    if (const CVariable* variable = table->Find(name)) {
        read.found = true;
        read.value = variable->m_intValue;
    }
    return read;
}

// The remainder with a divisor from a script: 0 keeps the value, and -1
// (whose quotient can overflow) gives 0.
int32_t ScriptModulo(int32_t value, int32_t divisor)
{
    if (divisor == 0)
        return value;
    if (divisor == -1)
        return 0;
    return value % divisor;
}

CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

// Scope words match in any letter case. MYAREA is swapped for the resource name of the object's
// own area and then looked up like a named area, so it too gives null when that area isn't loaded.
// The table stays the property of the game, creature or area that holds it.
CVariableHash* CStatusTriggerEval::ScopeTable(const CString& scopeText)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    CString scope = scopeText;
    scope.MakeUpper();
    if (scope == "GLOBAL")
        return &game->m_variables;
    if (scope == "LOCALS") {
        CGameSprite* creature = AsCreature(&m_self);
        return creature != nullptr ? creature->m_pLocalVariables : nullptr;
    }
    if (scope == "MYAREA") {
        if (m_self.m_area == nullptr)
            return nullptr;
        scope = m_self.m_area->m_resourceName.GetResRefStr();
    }
    CGameArea* area = game->GetLoadedArea(scope);
    return area != nullptr ? &area->m_variables : nullptr;
}

int32_t CStatusTriggerEval::VariableRow()
{
    CVasGame* game = GameGetGame();
    const int16_t id = Id();
    const CString& first = m_trigger.m_name1;
    const CString& second = m_trigger.m_name2;
    // The scope is the first six characters of the name itself: "GLOBALDoor" splits into "GLOBAL"
    // and "DOOR". A scope of another length would cut the variable name in the wrong place.
    auto scoped = [&]() {
        CString text = first;
        text.MakeUpper();
        return ReadFrom(ScopeTable(text.Left(6)), text.Mid(6));
    };
    auto global = [&](const CString& name) { return ReadFrom(game ? &game->m_variables : nullptr, name); };
    // Timers carry the scope in the second string and the plain name in the first, which is passed
    // on in the letter case the script used.
    auto timer = [&]() { return ReadFrom(ScopeTable(second.Left(6)), first); };
    switch (id) {
    case 0x400F:
    case 0x4034:
    case 0x4035:
    case 0x40C6:
    case 0x40C7:
    case 0x40C8: {
        const bool whole = id >= 0x40C6;
        CString upper = first;
        upper.MakeUpper();
        const VariableRead read = whole ? global(upper) : scoped();
        // Without a table the answer is false whichever comparison was asked for. A name missing
        // from an existing table goes on and is compared as 0.
        if (!read.tableFound)
            return 0;
        // The ids of these two groups don't all follow one another, so the form is picked by hand;
        // the other rows get 0, 1 or 2 by subtracting the first id of their run.
        const int form = id == 0x400F || id == 0x40C6 ? 0 : id == 0x4034 || id == 0x40C7 ? 1 : 2;
        return Compare(read.value, I1(), form);
    }
    case 0x4098:
    case 0x4099:
    case 0x409A:
        return Compare(global(first).value, global(second).value, id - 0x4098);
    case 0x409B:
    case 0x409C:
    case 0x409D: {
        CGameSprite* creature = AsCreature(&m_self);
        if (creature == nullptr)
            return 0;
        // A creature without a local table still gets an answer, as both sides then read 0.
        return Compare(ReadFrom(creature->m_pLocalVariables, first).value,
                       ReadFrom(creature->m_pLocalVariables, second).value, id - 0x409B);
    }
    case 0x40F7: {
        const CVariable* variable = m_self.GetScriptVariable(second, first);
        // One shared bit is enough: a value of 6 passes for a mask of 4 or 3 but not for 1 or 8.
        return variable != nullptr && (variable->m_intValue & I1()) != 0;
    }
    case 0x40ED:
        return GetPrivateProfileInt("Script", first.GetString(), 0) == I1();
    case 0x40E5: {
        const VariableRead read = timer();
        // This trigger is used for its side effect. It holds even when the variable is absent, and
        // then resets the forced response to 0 so that an earlier one doesn't linger.
        m_self.m_nForcedResponse = read.found ? read.value : 0;
        return 1;
    }
    case 0x4051: {
        const VariableRead read = global(CString(kDeadPrefix) + first);
        // A creature with no death variable counts as not dead here, while the three counting
        // triggers below compare the missing variable as 0.
        return read.found && read.value > 0;
    }
    case 0x4071:
    case 0x4072:
    case 0x4073:
        return Compare(global(CString(kDeadPrefix) + first).value, I1(), id - 0x4071);
    case 0x403F:
    case 0x4040:
    case 0x4041:
    case 0x40B5:
    case 0x40B6:
    case 0x40B7: {
        // The timer read copes with a null game, but the clocks below are read straight from it. A
        // timer that was never set then fails all three tests, so it is neither running nor past.
        if (game == nullptr)
            return 0;
        const VariableRead read = timer();
        if (!read.found)
            return 0;
        const bool realTime = id >= 0x40B5;
        const uint32_t now = realTime ? game->m_nRealTime : game->m_worldTime.GetCurrentTime();
        // The timer's value is the left operand and the clock the right, so the second and third
        // forms change places: 0x4040 gives form 1 here and is passed on as 2.
        const int form = id - (realTime ? 0x40B5 : 0x403F);
        // The timer is past when the clock is beyond its value.
        return CompareUnsigned(uint32_t(read.value), now, form == 0 ? 0 : form == 1 ? 2 : 1);
    }
    default:
        return 0;
    }
}

int32_t CStatusTriggerEval::TimeRow()
{
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->m_worldTime.GetCurrentTime() : 0;
    const int16_t id = Id();
    switch (id) {
    // At tick 106000 the sum is 108250, which wraps to 250 and gives hour 0. Hour 7 covers ticks
    // 29250 to 33749, half an hour to each side of 31500.
    case 0x401E:
    case 0x4068:
    case 0x4069: {
        // Rounded to the nearest hour: the last half hour before midnight
        // is hour 0.
        const uint32_t hour = (now + kHalfHour) % kTicksPerDay / 15 / 60 / 5;
        if (id == 0x401E)
            return int32_t(uint8_t(hour)) == I1();
        return Compare(hour, I1(), id == 0x4068 ? 1 : 2);
    }
    case 0x401F: {
        // The four ranges split the day without gap or overlap and, unlike the hour test, without
        // rounding: 7 to 21 o'clock is 0, 21 to 22 is 1, 22 to 6 across midnight is 2, and 6 to 7
        // is 3.
        const uint32_t t = now % kTicksPerDay;
        switch (I1()) {
        case 0:
            return t >= 31500 && t < 94500;
        case 1:
            return t >= 94500 && t < 99000;
        case 2:
            return t < 27000 || t >= 99000;
        case 3:
            return t >= 27000 && t < 31500;
        default:
            return 0;
        }
    }
    case 0x40A2:
    case 0x40A3:
    case 0x40A4:
        // Days count from 1: tick 0 lies in day 1 and tick 250000 in day 3. The largest 32-bit
        // clock value gives day 39769, so the narrowing loses nothing.
        return Compare(uint16_t(now / kTicksPerDay + 1), I1(), id - 0x40A2);
    case 0x4027:
        // The remainder tells how far the pass count is beyond the last multiple of the interval.
        // With 37 passes and an interval of 15 it is 7, so the trigger holds once
        // m_nTicksSinceScripts is 7 or more.
        return ScriptModulo(int32_t(m_self.m_nScriptPasses), I1()) <= m_self.m_nTicksSinceScripts;
    case 0x4047:
    case 0x4048:
    case 0x4049: {
        // The roll is read from the object's stored value, not drawn here, so tests made while it
        // is unchanged agree with each other. A value of 27 with 20 sides gives 7, a roll of 8:
        // 0x4047 holds for 8, 0x4048 for 7 or less, 0x4049 for 9 or more. The 64-bit type keeps
        // the + 1 from overflowing when a divisor of 0 leaves the value whole.
        const int64_t roll = ScriptModulo(m_self.m_nRandomValue, I1());
        const int32_t against = m_trigger.m_int2;
        return id == 0x4047 ? roll + 1 == against : id == 0x4048 ? roll >= against : roll + 1 < against;
    }
    default:
        return 0;
    }
}

int32_t CStatusTriggerEval::PartyRow()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const int16_t id = Id();
    // The cap keeps the slot loops inside the portrait array; the plain party size test below uses
    // the uncapped count.
    const int32_t members = std::min<int32_t>(game->m_nCharacters, CVasGame::kPartySlots);
    auto member = [&](int32_t slot) { return AsCreature(Fetch(game->m_characterPortraits[slot])); };
    const CResRef item(m_trigger.m_name1);
    switch (id) {
    case 0x406A:
    case 0x406B:
    case 0x406C:
        return Compare(game->m_nCharacters, I1(), id - 0x406A);
    case 0x40B8:
    case 0x40B9:
    case 0x40BA: {
        int32_t alive = 0;
        for (int32_t slot = 0; slot < members; ++slot)
            if (CGameSprite* creature = member(slot))
                alive += (creature->GetActiveStats().m_stateFlags & kStateDeadMember) == 0 ? 1 : 0;
        return Compare(alive, I1(), id - 0x40B8);
    }
    case 0x40D7:
    case 0x40D8:
    case 0x40D9: {
        int32_t sum = 0;
        for (int32_t slot = 0; slot < members; ++slot)
            if (CGameSprite* creature = member(slot))
                sum += creature->GetActiveStats().GetHighestLevel(creature->GetAIType().m_class);
        // The sum is divided by the full party count, so a member that can't be fetched weighs in
        // as level 0. The result rounds down, 27 levels over 4 members giving 6, and an empty
        // party gives 0 instead of a division by zero.
        const int32_t average = game->m_nCharacters > 0 ? sum / game->m_nCharacters : 0;
        return Compare(average, I1(), id - 0x40D7);
    }
    case 0x40F3:
        return game->GetPartyGameKills() == I1();
    case 0x40F4:
    case 0x40F5:
        return CompareUnsigned(uint32_t(game->GetPartyGameKills()), uint32_t(I1()), id == 0x40F4 ? 1 : 2);
    case 0x4042:
        for (int32_t slot = 0; slot < members; ++slot) {
            CGameSprite* creature = member(slot);
            // A member that can't be fetched ends the search with false, even if a later one holds
            // the item; 0x40A9 below skips such a member instead.
            if (creature == nullptr)
                return 0;
            if (creature->FindItemSlot(item, 0, 0, 0) != -1 || creature->FindItemInBags(item, 1, 0) != -1)
                return 1;
        }
        return 0;
    case 0x40A9:
        for (int32_t slot = 0; slot < members; ++slot) {
            CGameSprite* creature = member(slot);
            if (creature == nullptr)
                continue;
            const int32_t at = creature->FindItemSlot(item, 0, 0, 0);
            // The first match in a slot settles the answer by its lowest flag bit, even when that
            // bit is clear and a later member has another copy. Bags are tried only for a member
            // without a usable slot match.
            if (at >= 0 && at < CGameSprite::kSlotCount && creature->m_items[at] != nullptr)
                return int32_t(creature->m_items[at]->GetItemFlags() & 0x1);
            if (creature->FindItemInBags(item, 1, 1) != -1)
                return 1;
        }
        return 0;
    case 0x407A:
    case 0x407B:
    case 0x407C: {
        // Bag contents count only in the two dialog input states, so the same test can give a
        // smaller number outside a dialog.
        const bool inDialog = game->m_nGameInputState == kInputDialog || game->m_nGameInputState == kInputDialogAll;
        int32_t count = 0;
        for (int32_t slot = 0; slot < members; ++slot) {
            CGameSprite* creature = member(slot);
            if (creature == nullptr)
                return 0;
            count += creature->CountItemsCarried(item);
            if (inDialog)
                count += creature->CountItemsInBags(item);
        }
        return Compare(count, I1(), id - 0x407A);
    }
    case 0x40DA: {
        CString spell;
        CGameAIBase::GetSpellResRefFromId(I1(), spell);
        for (int32_t slot = 0; slot < members; ++slot) {
            CGameSprite* creature = member(slot);
            if (creature == nullptr)
                return 0;
            if (creature->HasSpellMemorized(CResRef(spell)))
                return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

int32_t CStatusTriggerEval::GameRow()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const int16_t id = Id();
    switch (id) {
    case 0x4023:
    case 0x40DE:
        return 1;
    case 0x404E:
        return game->m_nPartyGold == uint32_t(I1());
    case 0x404F:
    case 0x4050:
        return CompareUnsigned(game->m_nPartyGold, uint32_t(I1()), id == 0x404F ? 1 : 2);
    case 0x40D0:
    case 0x40D1:
    case 0x40D2:
        return Compare(game->m_options.GetEffectiveDifficulty(0), I1(), id - 0x40D0);
    case 0x40E9:
        return game->m_options.m_bNightmareMode != 0;
    case 0x40FA:
        return game->m_options.m_bStoryMode != 0;
    case 0x40DD:
        return CTarvonPellix::IsTouchUI();
    case 0x40FB: {
        const CScreenWorldMap* map = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorldMap : nullptr;
        return map != nullptr && map->IsForcedEncounterArea(m_trigger.m_name1);
    }
    default:
        return 0;
    }
}

int32_t CStatusTriggerEval::AreaRow()
{
    CVasGame* game = GameGetGame();
    // A game script is judged by the area on view, while other objects use the area they are in.
    CGameArea* area = m_self.GetObjectType() == CGameObject::kTypeGameScript && game != nullptr
                          ? game->GetVisibleArea()
                          : m_self.m_area;
    const int16_t id = Id();
    // This test comes before the null check because having no area is a valid answer to it: it
    // matches an empty name.
    if (id == 0x407E)
        return area != nullptr ? area->m_resourceName == m_trigger.m_name1 : m_trigger.m_name1.IsEmpty();
    if (area == nullptr)
        return 0;
    const int32_t first = area->m_combatCounter;
    const int32_t second = area->m_combatCounter2;
    switch (id) {
    case 0x40DB: {
        CString name = area->m_resourceName.GetResRefStr();
        name.MakeUpper();
        return name.Left(4) == "AR30";
    }
    case 0x4086:
        // The result is the matching bits themselves, not 1: flags of 5 tested with 4 give 4.
        return int32_t(area->GetAreaTypeFlags() & uint32_t(I1()));
    case 0x4083: {
        if (I1() != 0)
            return first == I1() && second == I1();
        // Quiet also means the world screen has let go: its pause lockout
        // (lowered every update) and the wait after a dialog (which holds
        // saving back) have both run out.
        const CScreenWorld* world = WorldScreen();
        const bool settled =
            world == nullptr || (world->m_nPauseLockout < 1 && world->m_nDialogEndCountdown < 1);
        // The first counter has to be -45 or lower, since -44 itself is not yet quiet.
        return first < kQuietCombatCounter && second < 1 && settled;
    }
    case 0x4084:
        // Both counters must lie on the same side of the number. With counters 5 and 20 and a
        // number of 10, neither this test nor the next one holds.
        return first < I1() && second < I1();
    case 0x4085:
        return first > I1() && second > I1();
    case 0x40D5:
        // This is the exact opposite of the two counter conditions in the quiet test, but it
        // leaves out the world screen. While only a lockout is running, both triggers are false.
        return first >= kQuietCombatCounter || second > 0;
    default:
        return 0;
    }
}

// An id must be listed here as well as handled in its row function: one left out falls to
// VariableRow, which answers 0 for ids it doesn't know. Only new variable triggers need no entry
// here.
int32_t CStatusTriggerEval::WorldRow()
{
    switch (Id()) {
    case 0x401E:
    case 0x401F:
    case 0x4027:
    case 0x4047:
    case 0x4048:
    case 0x4049:
    case 0x4068:
    case 0x4069:
    case 0x40A2:
    case 0x40A3:
    case 0x40A4:
        return TimeRow();
    case 0x4042:
    case 0x406A:
    case 0x406B:
    case 0x406C:
    case 0x407A:
    case 0x407B:
    case 0x407C:
    case 0x40A9:
    case 0x40B8:
    case 0x40B9:
    case 0x40BA:
    case 0x40D7:
    case 0x40D8:
    case 0x40D9:
    case 0x40DA:
    case 0x40F3:
    case 0x40F4:
    case 0x40F5:
        return PartyRow();
    case 0x4023:
    case 0x404E:
    case 0x404F:
    case 0x4050:
    case 0x40D0:
    case 0x40D1:
    case 0x40D2:
    case 0x40DD:
    case 0x40DE:
    case 0x40E9:
    case 0x40FA:
    case 0x40FB:
        return GameRow();
    case 0x407E:
    case 0x40DB:
    case 0x4083:
    case 0x4084:
    case 0x4085:
    case 0x4086:
    case 0x40D5:
        return AreaRow();
    default:
        return VariableRow();
    }
}
