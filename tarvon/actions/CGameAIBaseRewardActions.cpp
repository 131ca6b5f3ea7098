// Actions on script state rather than on objects in the world: a numbered
// signal to another object, positions kept in variables, one variable
// added to another, party experience from a variable or the reward table,
// deathmatch resurrection points and the wish powers. Every change is made
// here at once and announced to the other machines; each finishes in its
// step.

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/actions/ActionScopeTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/actions/ObjectStateActionIds.h"
#include "tarvon/objects/CGameAIBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t kTriggerNumberedSignal = 0x0006;
constexpr uint16_t kOpcodeExperience = 104;
constexpr int32_t kFeedbackExperience = 50;
constexpr int kWishPowerCount = 50;
constexpr int kWishPowersGranted = 5;
// A column that cannot give five distinct powers would hold the tick for
// ever; past this many draws the grant gives up.
constexpr int kMostWishDraws = 1000;

// The variable of the name in the table, added all zero when missing;
// null when the table refuses it.
CVariable* FindOrAddVariable(CVariableHash& table, const CString& name)
{
    if (CVariable* found = table.Find(name))
        return found;
    CVariable record{};
    record.SetName(name.GetString());
    table.Add(record);
    // Asking the table again hands the caller its stored record, so writes through the pointer
    // reach the table and not the local copy.
    return table.Find(name);
}

// This only announces a value. Callers change the local table first and then post the same number.
void PostVariable(const CGameAIBase& actor, const CString& scope, const CString& name, int32_t value)
{
    GamePostMessage(new CMessageSetVariable(scope, name, value, 0, actor.m_id, actor.m_id));
}

// A decimal number at the start of the text, as the rule tables write
// them.
int32_t DecimalOf(const char* text)
{
    // Parsing stops at the first character that is not part of the number, and text without a
    // leading number gives 0.
    return int32_t(strtol(text, nullptr, 10));
}

// The number is padded to two digits, so 7 becomes WISHPOWER07. Clearing and granting both build
// names here and must keep agreeing on this form.
CString WishPowerName(int power)
{
    char name[16];
    snprintf(name, sizeof name, "WISHPOWER%02d", power);
    return CString(name);
}

} // namespace

// The signal number is m_int1 and travels with the sender's own type. The trigger is posted to the
// target's id, not placed on the object directly.
int16_t CGameAIBase::SendTriggerToTarget(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerNumberedSignal, GetAIType(), m_curAction.m_int1), m_id,
                                           target->m_id));
    return STEP_FINISHED;
}

// The variable is read and left unchanged. An unknown scope or a missing variable awards 0 instead
// of failing the action.
int16_t CGameAIBase::AddExperienceFromVariable()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    CString name = m_curAction.m_name1;
    CString scope = m_curAction.m_name2;
    name.MakeUpper();
    scope.MakeUpper();
    CString messageScope;
    CVariableHash* table = ActionScopeTable(*this, scope, messageScope);
    const CVariable* variable = table != nullptr ? table->Find(name) : nullptr;
    game->AddPartyExperience(variable != nullptr ? variable->m_intValue : 0);
    return STEP_FINISHED;
}

// Shared by the two actions below. The scope is in m_name1 and the name in m_name2, the reverse of
// AddExperienceFromVariable.
int16_t CGameAIBase::StorePositionInVariable(const CPoint& point)
{
    CString scope = m_curAction.m_name1;
    CString name = m_curAction.m_name2;
    scope.MakeUpper();
    name.MakeUpper();
    // x in the high half, y in the low, in 32-bit arithmetic.
    const int32_t value = int32_t(uint32_t(point.x) * 65536u + uint32_t(point.y));
    CString messageScope;
    CVariableHash* table = ActionScopeTable(*this, scope, messageScope);
    CVariable* variable = table != nullptr ? FindOrAddVariable(*table, name) : nullptr;
    // Without a local record nothing is posted, so the other machines do not receive a value this
    // one failed to store.
    if (variable == nullptr)
        return STEP_FINISHED;
    variable->m_intValue = value;
    // The scope sent is the one ActionScopeTable filled in, not the text the script gave.
    PostVariable(*this, messageScope, name, value);
    return STEP_FINISHED;
}

int16_t CGameAIBase::StorePointInVariable()
{
    return StorePositionInVariable(m_curAction.m_point);
}

int16_t CGameAIBase::StoreTargetPositionInVariable(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    return StorePositionInVariable(target->m_position);
}

// Adds the global named in m_name2 to the one named in m_name1. With 4 in the source, a
// destination of 10 becomes 14, and a missing destination is created holding 4. A missing source
// fails the action before anything changes.
int16_t CGameAIBase::AddGlobalToGlobal()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const CVariable* source = game->m_variables.Find(m_curAction.m_name2);
    if (source == nullptr)
        return STEP_FAILED;
    // The amount is copied out before a record can be added, because adding may grow the table and
    // leave the source pointer stale. The copy also makes adding a variable to itself double it.
    const int32_t amount = source->m_intValue;
    int32_t value = amount;
    if (CVariable* destination = game->m_variables.Find(m_curAction.m_name1)) {
        value = int32_t(uint32_t(destination->m_intValue) + uint32_t(amount));
        destination->m_intValue = value;
    } else if (CVariable* added = FindOrAddVariable(game->m_variables, m_curAction.m_name1)) {
        added->m_intValue = value;
    }
    PostVariable(*this, CString("GLOBAL"), m_curAction.m_name1, value);
    return STEP_FINISHED;
}

// One variable holds the whole point: x in m_intValue, y in m_dwValue and the place name in
// m_stringValue. Its name ends in m_int1, so 3 gives DEATHMATCH_RESURRECT3. The action id picks
// which table keeps it.
int16_t CGameAIBase::SetResurrectionPoint()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    char text[48];
    snprintf(text, sizeof text, "DEATHMATCH_RESURRECT%d", int(m_curAction.m_int1));
    const CString name(text);
    CVariableHash* table = nullptr;
    CString scope;
    switch (m_curAction.m_actionId) {
    case StateAction::kResurrectGlobal:
        table = &game->m_variables;
        scope = "GLOBAL";
        break;
    case StateAction::kResurrectArea:
        // Without an area the table stays null, and the action ends below with nothing stored or
        // sent.
        if (m_area != nullptr) {
            table = &m_area->m_variables;
            scope = m_area->m_resourceName.GetResRefStr();
        }
        break;
    default:
        // Every other id means local variables, which are taken from creatures only; for another
        // kind of object the table stays null.
        if (GetObjectType() == kTypeCreature)
            table = static_cast<CGameSprite*>(this)->m_pLocalVariables;
        scope = "LOCALS";
        break;
    }
    CVariable* record = table != nullptr ? FindOrAddVariable(*table, name) : nullptr;
    if (record == nullptr)
        return STEP_FINISHED;
    record->m_intValue = m_curAction.m_point.x;
    record->m_dwValue = uint32_t(m_curAction.m_point.y);
    // A fixed field: a text of 32 characters fills it without a terminator.
    memset(record->m_stringValue, 0, sizeof record->m_stringValue);
    const CString& place = m_curAction.m_name1;
    memcpy(record->m_stringValue, place.GetString(),
           std::min<size_t>(size_t(place.GetLength()), sizeof record->m_stringValue));
    // The full record is sent because PostVariable carries a single integer and would lose y and
    // the place name.
    GamePostMessage(new CMessageSetVariableAll(scope, *record, m_id, m_id));
    return STEP_FINISHED;
}

// The reward is looked up by average party level and the name in m_name1. A cell such as P_500
// passes 500 to AddPartyExperience once, while a plain 500 gives each creature in the party slots
// an effect of 500.
int16_t CGameAIBase::RewardFromExperienceTable()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    const C2DATable& table = game->m_ruleTables.m_tabXPLIST;
    char level[8];
    snprintf(level, sizeof level, "%d", int(game->GetAveragePartyLevel()));
    const CString row = m_curAction.m_name1;
    const CString* cell = &table.GetAt(level, row.GetString());
    // A cell equal to the table's default counts as no entry. The "0" entry then serves as the
    // fallback for levels without their own, and if that is missing too no reward is given.
    if (*cell == table.GetDefault())
        cell = &table.GetAt("0", row.GetString());
    if (*cell == table.GetDefault())
        return STEP_FINISHED;
    const char* text = cell->GetString();
    if (strncmp(text, "P_", 2) == 0) {
        game->AddPartyExperience(DecimalOf(text + 2));
        return STEP_FINISHED;
    }
    const int32_t amount = DecimalOf(text);
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        CGameObject* object = nullptr;
        // Empty slots, ids that no longer resolve and objects that are not creatures are passed
        // over, so one bad slot does not cost the others their reward.
        if (id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object == nullptr || object->GetObjectType() != kTypeCreature)
            continue;
        // A new effect is built for each member, since each one is handed to its own message.
        CItemEffectRecord record;
        record.InitForOpcode(kOpcodeExperience);
        record.m_effectAmount = uint32_t(amount);
        record.m_durationType = 1;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (effect != nullptr)
            GamePostMessage(new CMessageAddEffect(effect, 0, m_id, id));
        static_cast<CGameSprite*>(object)->DisplayFeedback(kFeedbackExperience, amount);
    }
    return STEP_FINISHED;
}

int16_t CGameAIBase::GrantWishPowersOfTarget(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return STEP_FAILED;
    return GrantWishPowers(static_cast<CGameSprite*>(target)->GetActiveStats().m_wisdom);
}

// Clears the old powers first and then draws rows of the wish table until five different ones are
// set. The order matters: a power left over from an earlier wish would be taken for a duplicate
// and could not be granted again.
int16_t CGameAIBase::GrantWishPowers(int32_t wisdom)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    const CString scope("GLOBAL");
    for (int i = 0; i < kWishPowerCount; ++i) {
        const CString name = WishPowerName(i);
        CVariable* power = game->m_variables.Find(name);
        // Only powers that are set get cleared and announced, which spares a message for each of
        // the rest.
        if (power != nullptr && power->m_intValue != 0) {
            power->m_intValue = 0;
            PostVariable(*this, scope, name, 0);
        }
    }
    const C2DATable& table = game->m_ruleTables.m_tabWish;
    const int64_t rows = table.GetRowCount();
    int granted = 0;
    for (int draw = 0; granted < kWishPowersGranted; ++draw) {
        // Draws 0 to 999 are used. Powers granted before giving up stay granted.
        if (draw == kMostWishDraws) {
            PellixLog("Wish powers: table Wish gave no %dth distinct power for wisdom %d in %d draws; grant stopped",
                      granted + 1, int(wisdom), kMostWishDraws);
            return STEP_FINISHED;
        }
        // Scales 15 random bits to a row from 0 to rows - 1: with 20 rows, a draw of 16384 gives
        // row 10.
        const int row = int((int64_t(PellixRand() & 0x7FFF) * rows) >> 15);
        // Wisdom counts from 1 and table positions from 0, so wisdom 18 reads position 17.
        const CString& cell = table.GetAtPosition(int(wisdom) - 1, row);
        if (cell == table.GetDefault())
            continue;
        const CString name = WishPowerName(DecimalOf(cell.GetString()));
        CVariable* power = FindOrAddVariable(game->m_variables, name);
        // A value other than 0 marks a power already given in this grant. Such a draw, like an
        // empty cell, uses up one of the allowed draws without counting as a grant.
        if (power == nullptr || power->m_intValue != 0)
            continue;
        power->m_intValue = 1;
        PostVariable(*this, scope, name, 1);
        ++granted;
    }
    return STEP_FINISHED;
}
