/*
 * Keeps the state of a scripted object: its setup and teardown, action queue, script slots and
 * sight and hearing ranges. Actions, timers, pending triggers and scripts are held as raw pointers
 * the object owns, so each removal here is paired with a delete. Setting a script can also post a
 * message, and leaving the area can end the object itself.
 */
#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/settings/SettingsGeneration.h"
#include "tarvon/objects/VisualRangeSetting.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

namespace {

constexpr int16_t kTriggerCreated = 0x36;
constexpr int32_t kTimerTicksPerSecond = 15;

// The records by index, in the order the script language's object
// functions address them.
CAIObjectType CGameAIBase::* const kLastObjectFields[CGameAIBase::kLastObjectRecords] = {
    &CGameAIBase::m_lastAttacker,   &CGameAIBase::m_lastCause0006,     &CGameAIBase::m_extraObject1,
    &CGameAIBase::m_extraObject2,   &CGameAIBase::m_lastTarget,        &CGameAIBase::m_lastHitter,
    &CGameAIBase::m_lastHelpCaller, &CGameAIBase::m_lastTriggerObject, &CGameAIBase::m_lastSeen,
    &CGameAIBase::m_lastTalker,     &CGameAIBase::m_lastHeard,         &CGameAIBase::m_lastCause0097,
    &CGameAIBase::m_lastKilled,
};

} // namespace

CGameAIBase::CGameAIBase()
{
    m_type = kTypeScripted;
    m_curAction = CAIAction::NoAction;
    // Objects made together start their script cadence at different
    // phases.
    m_nTicksSinceScripts = int16_t(((PellixRand() & 0x7FFF) * 15) >> 15);
    // Scales 15 random bits to 0 through 32766; the largest draw gives 32767 * 32767 >> 15 =
    // 32766.
    m_nRandomValue = ((PellixRand() & 0x7FFF) * 0x7FFF) >> 15;
    AddTrigger(CAITrigger(kTriggerCreated, 0));
}

CGameAIBase::~CGameAIBase()
{
    DeletePendingTriggers();
    // The lists hold plain pointers and would free only their own nodes, so the entries are
    // deleted one by one.
    while (!m_actionQueue.IsEmpty())
        delete m_actionQueue.RemoveHead();
    while (!m_timers.IsEmpty())
        delete m_timers.RemoveHead();
    for (CAIScript*& script : m_scripts) {
        delete script;
        script = nullptr;
    }
}

// The index goes straight into the table without a range check and must be 0 to 12.
CAIObjectType& CGameAIBase::LastObject(int index)
{
    return this->*kLastObjectFields[index];
}

const CAIObjectType& CGameAIBase::LastObject(int index) const
{
    return this->*kLastObjectFields[index];
}

void CGameAIBase::DeletePendingTriggers()
{
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
}

int32_t CGameAIBase::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    // Whole seconds only: 44 ticks count as 2 seconds and the other 14 ticks are dropped.
    UpdateTimers(int32_t(elapsedTicks / kTimerTicksPerSecond));
    m_floatingTextId = -1;
    return 1;
}

void CGameAIBase::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    // The game script owner lives for the whole game; every other scripted
    // object ends with its stay in the area.
    if (GetObjectType() == kTypeGameScript)
        return;
    CVasGame* game = GameGetGame();
    // Deleted only once the registry has let go of the id, so no look-up can reach a freed object.
    // An object without an id stays alive. After the delete neither this method nor its caller may
    // touch the object.
    if (game != nullptr && m_id != -1 &&
        game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

void CGameAIBase::AddEffect(CGameEffect* effect)
{
    delete effect;
}

void CGameAIBase::SetScript(int32_t level, CAIScript* script)
{
    // Levels name the slots 0, 1, 2, -, 3, 4, 5, 6; slot 7 has no level.
    static constexpr int kSlotOfLevel[8] = {0, 1, 2, -1, 3, 4, 5, 6};
    // Level 4 gives slot 3, while level 3 and levels outside 0 to 7 give -1.
    const int slot = level >= 0 && level < 8 ? kSlotOfLevel[level] : -1;
    // Copied now because the script may be deleted below, before the message needs its name. A
    // null script sends a default name.
    const CResRef name = script != nullptr ? script->m_resRef : CResRef();
    if (slot >= 0) {
        // Setting the script a slot already holds must not free it.
        if (m_scripts[slot] != script)
            delete m_scripts[slot];
        m_scripts[slot] = script;
    } else {
        // Nothing keeps a script handed for a level without a slot.
        delete script;
    }
    // In a session only the machine of the controlling player posts the change; outside one it is
    // posted regardless.
    if (!GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId())
        GamePostMessage(new CMessageUpdateScript(name, level, m_id, m_id));
}

const uint8_t* CGameAIBase::GetVisibleTerrainTable() const
{
    return DEFAULT_VISIBLE_TERRAIN_TABLE;
}

const uint8_t* CGameAIBase::GetTerrainTable() const
{
    return DEFAULT_TERRAIN_TABLE;
}

void CGameAIBase::InsertAction(const CAIAction& action)
{
    // Each insert goes in front of the last: inserting A and then B runs B first.
    m_actionQueue.AddHead(new CAIAction(action));
}

void CGameAIBase::AddAction(const CAIAction& action)
{
    m_actionQueue.AddTail(new CAIAction(action));
}

void CGameAIBase::ClearActions(int32_t keepForwarded)
{
    for (POSITION pos = m_actionQueue.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        // GetNext moves pos on before the entry is removed, so the walk stays valid.
        CAIAction* action = m_actionQueue.GetNext(pos);
        if (keepForwarded == 0 || (action->m_flags & CAIAction::kFlagHandedOver) == 0) {
            m_actionQueue.RemoveAt(at);
            delete action;
        }
    }
    m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
}

int32_t VisualRangeSetting()
{
    static unsigned s_generation = 0;
    static const lua_State* s_lua = nullptr;
    static int32_t s_value = 32;
    // The setting is read again only when the settings generation or the Lua state has changed. If
    // both still match their starting values, the initial 32 serves, the same as the default of
    // the read.
    if (s_generation != SettingsGeneration() || s_lua != PellixGetLua()) {
        s_value = GetPrivateProfileInt("Game Options", "Visual Range", 32);
        s_generation = SettingsGeneration();
        s_lua = PellixGetLua();
    }
    return s_value;
}

int16_t CGameAIBase::GetVisualRange() const
{
    // With the default setting and factor this is 32 * 14 = 448.
    return int16_t(VisualRangeSetting() * int32_t(m_nRangeFactor));
}

int16_t CGameAIBase::GetAudibleRange() const
{
    // Read from the settings at each call, unlike the visual range; the defaults give 48 * 14 =
    // 672.
    return int16_t(GetPrivateProfileInt("Game Options", "Audible Range", 48) * int32_t(m_nRangeFactor));
}
