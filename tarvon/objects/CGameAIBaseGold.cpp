// Gold between the party purse, the acting object and a target: the purse
// changes only through CMessagePartyGold so every machine shows the same
// sum; a single creature's gold changes here; gold in a container is its
// "MISC07" items.

#include "tarvon/actions/ActionScopeTable.h"
#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves gold between the party purse, creatures, containers and script variables, as steps of the
// current action. Amounts come from the action's integer or from a variable named by its two
// strings, which the helpers read and write through ActionScopeTable. Creature payments are capped
// before the purse is credited, so the purse gains what the creature really lost.
constexpr int16_t kActionGivePartyGold = 118;

void PostPartyGold(const CGameAIBase& actor, int32_t amount)
{
    GamePostMessage(new CMessagePartyGold(amount, 1, 1, actor.m_id, actor.m_id));
}

// Both gold fields of a creature move together.
void ChangeCreatureGold(CGameSprite& creature, int32_t delta)
{
    // Nothing is capped here; callers must pass a delta the creature can bear, as PaidByCreature
    // does.
    creature.m_baseStats.m_gold = uint32_t(int64_t(creature.m_baseStats.m_gold) + delta);
    creature.m_derivedStats.m_gold += delta;
}

// A creature pays at most what it has.
int32_t PaidByCreature(CGameSprite& creature, int32_t amount)
{
    // With 120 gold, a request for 500 pays 120. The comparison is unsigned, so a negative request
    // turns into a huge one and also pays everything.
    const uint32_t paid = std::min(uint32_t(amount), uint32_t(creature.m_derivedStats.m_gold));
    ChangeCreatureGold(creature, -int32_t(paid));
    return int32_t(paid);
}

// Name in string1 and scope in string2, both upper-cased.
void GoldVariableName(const CAIAction& action, CString& scope, CString& name)
{
    name = action.m_name1;
    name.MakeUpper();
    scope = action.m_name2;
    scope.MakeUpper();
}

int32_t ReadGoldVariable(CGameAIBase& actor)
{
    CString scope;
    CString name;
    GoldVariableName(actor.m_curAction, scope, name);
    CString messageScope;
    CVariableHash* table = ActionScopeTable(actor, scope, messageScope);
    const CVariable* variable = table != nullptr ? table->Find(name) : nullptr;
    // An unknown scope or an unset variable counts as 0 gold.
    return variable != nullptr ? variable->m_intValue : 0;
}

void StoreGoldVariable(CGameAIBase& actor, int32_t value)
{
    CString scope;
    CString name;
    GoldVariableName(actor.m_curAction, scope, name);
    CString messageScope;
    CVariableHash* table = ActionScopeTable(actor, scope, messageScope);
    // Without a table nothing is stored and no message is posted.
    if (table == nullptr)
        return;
    if (CVariable* variable = table->Find(name)) {
        variable->m_intValue = value;
    } else {
        CVariable record;
        // The record is zeroed first so that every field not set below has a defined value.
        memset(&record, 0, sizeof record);
        record.SetName(name.GetString());
        record.m_intValue = value;
        table->Add(record);
    }
    GamePostMessage(new CMessageSetVariable(messageScope, name, value, 0, actor.m_id, actor.m_id));
}

bool IsPartyMember(int32_t id)
{
    CVasGame* game = GameGetGame();
    // A portrait slot of -1 means the id is not in the party.
    return game != nullptr && game->GetPortraitSlot(id) != -1;
}

} // namespace

// A creature receives exactly what is requested from the purse; any other object only causes the
// purse to shrink. Asking for 300 from a purse of 200 moves 200.
int16_t CGameAIBase::TakePartyGold()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    // Compared unsigned: a negative amount asks for the whole purse.
    const uint32_t amount = std::min(uint32_t(m_curAction.m_int1), game->GetPartyGold());
    if (GetObjectType() == kTypeCreature)
        ChangeCreatureGold(*static_cast<CGameSprite*>(this), int32_t(amount));
    PostPartyGold(*this, -int32_t(amount));
    return STEP_FINISHED;
}

int16_t CGameAIBase::GivePartyGold()
{
    int32_t amount = m_curAction.m_int1;
    // Only action 118 charges the acting creature. Under other action ids, or for other objects,
    // the purse gets the full amount and nobody pays.
    if (m_curAction.m_actionId == kActionGivePartyGold && GetObjectType() == kTypeCreature)
        amount = PaidByCreature(*static_cast<CGameSprite*>(this), amount);
    PostPartyGold(*this, amount);
    return STEP_FINISHED;
}

int16_t CGameAIBase::GivePartyGoldFromVariable()
{
    int32_t amount = ReadGoldVariable(*this);
    // Here a creature pays whatever the action id: a variable of 200 with 50 gold in hand posts
    // 50. The variable itself is not changed.
    if (GetObjectType() == kTypeCreature)
        amount = PaidByCreature(*static_cast<CGameSprite*>(this), amount);
    PostPartyGold(*this, amount);
    return STEP_FINISHED;
}

int16_t CGameAIBase::TakeGoldIntoVariable(CGameObject* target)
{
    CVasGame* game = GameGetGame();
    if (target == nullptr || game == nullptr)
        return STEP_FAILED;
    int32_t amount = 0;
    if (target->GetObjectType() == CGameContainer::kTypeContainer) {
        amount = int32_t(static_cast<CGameContainer*>(target)->RemoveGold());
    } else if (target->GetObjectType() == kTypeCreature) {
        if (IsPartyMember(target->m_id)) {
            amount = int32_t(game->GetPartyGold());
            game->AddPartyGold(-amount);
        } else {
            auto* creature = static_cast<CGameSprite*>(target);
            amount = int32_t(creature->m_baseStats.m_gold);
            creature->m_baseStats.m_gold = 0;
        }
    } else {
        return STEP_FAILED;
    }
    // Reached only after gold was taken from a supported target, so a failed step leaves the
    // variable as it was.
    StoreGoldVariable(*this, amount);
    return STEP_FINISHED;
}

int16_t CGameAIBase::GiveGoldFromVariable(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    const int32_t amount = ReadGoldVariable(*this);
    if (target->GetObjectType() == CGameContainer::kTypeContainer) {
        // Containers accept only positive amounts; zero or less changes nothing, yet the step
        // still finishes.
        if (amount > 0)
            static_cast<CGameContainer*>(target)->AddGold(uint32_t(amount));
    } else if (target->GetObjectType() == kTypeCreature) {
        if (IsPartyMember(target->m_id)) {
            PostPartyGold(*this, amount);
        } else {
            // A negative amount takes gold away, never below nothing.
            auto& gold = static_cast<CGameSprite*>(target)->m_baseStats.m_gold;
            // The sum is made in 64 bits because the stored gold is unsigned: 30 with -50 gives
            // -20 and is clamped to 0 instead of wrapping.
            gold = uint32_t(std::max<int64_t>(0, int64_t(gold) + amount));
        }
    } else {
        return STEP_FAILED;
    }
    return STEP_FINISHED;
}
