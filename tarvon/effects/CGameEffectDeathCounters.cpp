// What a death tells the scripts: the death variables by creature, by
// character slot and by kind of creature in its area, the killer's record
// and triggers, and the triggers for those who heard it; the death's text;
// and the two flag effects a death and the drains read.

#include "tarvon/effects/EffectsDeath.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kCountedStates = 0x8C0;
constexpr int16_t kTriggerDiedCounter = 37;
constexpr int16_t kTriggerKilled = 75;
constexpr int16_t kTriggerHeardDeath = 74;
constexpr int16_t kTriggerMemberDied = 136;
constexpr uint8_t kVariableSet = 0;
constexpr uint8_t kVariableAdd = 1;

// The area counter a GENDER value counts in; null for none.
const char* ExtraCounter(uint8_t gender)
{
    switch (gender) {
    case 8: return "EXTRACOUNT";
    case 10: return "EXTRACOUNT2";
    case 11: return "EXTRACOUNT3";
    case 12: return "EXTRACOUNT4";
    case 13: return "EXTRACOUNT5";
    case 14: return "EXTRACOUNT6";
    case 15: return "EXTRACOUNT7";
    case 16: return "EXTRACOUNT8";
    case 17: return "EXTRACOUNT9";
    case 18: return "EXTRACOUNT10";
    default: return nullptr;
    }
}

// Adds `delta` to a GLOBAL count on every machine; a count a script set
// below 0 comes back to 1 (a death) or 0 (an undo). A missing count is
// created here at max(0, delta). `delta` is left as what was added.
void CountGlobal(CVasGame& game, const CString& name, int32_t& delta, int32_t creatureId, bool slotRule)
{
    const CString global("GLOBAL");
    if (const CVariable* variable = game.m_variables.Find(name)) {
        const int32_t value = variable->m_intValue;
        if (value < 0) {
            if (slotRule)
                delta = delta < 0 ? -value : delta - value;
            else
                delta = delta > 0 ? 1 - value : -value;
        }
        GamePostMessage(new CMessageSetVariable(global, name, delta, kVariableAdd, creatureId, creatureId));
        return;
    }
    delta = std::max(0, delta);
    CVariable variable = {};
    variable.SetName(name.GetString());
    variable.m_intValue = delta;
    game.m_variables.Add(variable);
    GamePostMessage(new CMessageSetVariable(global, name, delta, kVariableSet, creatureId, creatureId));
}

void SendTrigger(const CAITrigger& trigger, int32_t from, int32_t to)
{
    GamePostMessage(new CMessageSetTrigger(trigger, from, to));
}

} // namespace

void CGameEffectDeath::UpdateDeathCounters(CGameSprite* creature, int32_t killerId, int32_t undo)
{
    CVasGame* game = GameGetGame();
    if (creature == nullptr || game == nullptr)
        return;
    CAIObjectType dead = creature->GetAIType();
    dead.m_general = 3;
    const int32_t id = creature->m_id;
    const bool counted = (creature->m_baseStats.m_generalState & 0xFFFF & kCountedStates) == 0;

    // The killer's record and the death trigger.
    if (!undo) {
        if (killerId == -1) {
            SendTrigger(CAITrigger(kTriggerDiedCounter, dead, 0), id, id);
        } else {
            if (counted) {
                GamePostMessage(new CMessageSetLastObject(dead, kTriggerKilled, id, killerId));
                SendTrigger(CAITrigger(kTriggerKilled, dead, int32_t(creature->m_baseStats.m_xpValue)), id, killerId);
            }
            SendTrigger(CAITrigger(kTriggerDiedCounter, dead, 0), killerId, id);
        }
    }

    // The counts.
    if (counted) {
        int32_t delta = undo ? -1 : 1;
        CString name("SPRITE_IS_DEAD");
        name += CString(creature->m_scriptName);
        CountGlobal(*game, name, delta, id, false);
        const int32_t slot = game->GetCharacterSlot(id);
        if (slot >= 0) {
            char slotName[48];
            std::snprintf(slotName, sizeof slotName, "%sPLAYER%d", "SPRITE_IS_DEAD", int(slot));
            CountGlobal(*game, CString(slotName), delta, id, true);
        }
        const char* counter = ExtraCounter(creature->GetAIType().m_gender);
        if (counter != nullptr && creature->m_area != nullptr) {
            const CString areaName = creature->m_area->m_resourceName.GetResRefStr();
            CGameArea* area = game->GetLoadedArea(areaName);
            if (area != nullptr && area->m_variables.Find(CString(counter)) != nullptr)
                GamePostMessage(new CMessageSetVariable(areaName, CString(counter), -delta, kVariableAdd, id, id));
        }
    }

    // Those who heard it, and the party.
    if (undo)
        return;
    if (CGameArea* area = creature->m_area) {
        CPtrList heard(10);
        area->GetObjectsInRange(creature->m_position, CAIObjectType::AnyObject, creature->GetAudibleRange(),
                                creature->GetTerrainTable(), heard, 0, 0);
        for (POSITION at = heard.GetHeadPosition(); at;)
            SendTrigger(CAITrigger(kTriggerHeardDeath, dead, 0), id,
                        int32_t(reinterpret_cast<intptr_t>(heard.GetNext(at))));
    }
    if (game->GetPortraitSlot(id) != -1)
        for (int32_t slot = 0; slot < game->m_nCharacters; ++slot)
            if (const CGameSprite* member = game->GetPartyMember(slot))
                SendTrigger(CAITrigger(kTriggerMemberDied, creature->GetAIType(), 0), id, member->m_id);
}

int32_t CGameEffectDeath::OnAddSpecific(CGameSprite* target)
{
    UpdateDeathCounters(target, m_sourceId, 0);
    return 1;
}

void CGameEffectDeath::DisplayString(CGameSprite* target)
{
    if (target == nullptr || (target->m_baseStats.m_generalState & 0x800) || m_effectAmount == 1)
        return;
    CGameEffect::DisplayString(target);
}

int32_t CGameEffectNoPermanentDeath::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr)
        target->m_derivedStats.m_noPermanentDeath = m_dWFlags;
    return 1;
}

int32_t CGameEffectIgnoreDrainDeath::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr)
        target->m_derivedStats.m_ignoreDrainDeath = m_dWFlags;
    return 1;
}

CGameEffectDeath* CGameEffectDeath::CausedBy(const CGameEffect& cause, int32_t kind)
{
    auto* death = new CGameEffectDeath();
    death->m_effectId = kOpcode;
    death->m_dWFlags = kind;
    death->m_source = cause.m_source;
    death->m_sourceId = cause.m_sourceId;
    death->m_originatorId = cause.m_originatorId;
    return death;
}
