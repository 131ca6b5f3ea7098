// The slow upkeep of a companion: its voice lines and leaving by happiness,
// items whose hour has come, and the fall of a paladin or ranger whose
// party's name sinks too low.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"

namespace {

constexpr int32_t kOpcodeIgnoreReputationBreak = 360;
// The test against this is inclusive: a companion at exactly -300 may leave, one at -299 may not.
constexpr int16_t kLeavingHappiness = -300;
constexpr int16_t kVeryUnhappy = -160;
constexpr int16_t kUnhappy = -80;
constexpr int16_t kHappy = 80;
constexpr int32_t kCategoryHappy = 3;
constexpr int32_t kCategoryUnhappy = 4;
constexpr int32_t kCategoryVeryUnhappy = 5;
constexpr int32_t kCategoryLeaving = 6;
constexpr int16_t kTriggerLeaving = 92;
constexpr int16_t kTriggerItemExpired = 9;
// Counted in calls of ExpireItems, while kTicksPerHour below divides world time. The two share a
// number but not a unit, so changing one does not call for changing the other.
constexpr int32_t kExpiryPassInterval = 4500;
constexpr uint32_t kTicksPerHour = 4500;
// An item stores its hour of expiry with this added, which leaves 0 free to mean that it does not
// expire. A stored 300 falls due at hour 45.
constexpr uint16_t kExpiryBase = 255;
constexpr int32_t kButtonsOwnState = 255;
constexpr int32_t kButtonsWeaponState = 101;
constexpr int16_t kFallReputation = 70;
constexpr uint8_t kFallingPaladin = 6;
constexpr uint8_t kFallingRanger = 12;
constexpr uint32_t kFallMask = 0xE00;
constexpr int32_t kFeedbackFallen = 16;
constexpr int32_t kStatReputation = 48;

// Null while the application or its world screen does not exist, so callers test the result before
// they queue anything.
CVoiceQueue* VoiceQueue()
{
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world != nullptr ? &world->m_voiceQueue : nullptr;
}

// Uniform over 0 to 32767; the odds and scalings below divide by 32768 to match.
int Random15()
{
    return PellixRand() & 0x7FFF;
}

} // namespace

// The happiness limit, the campaign and the effects must all allow the departure. Opcode 360 in
// either the timed or the equipped list is enough to keep the companion, and without a game the
// campaign test is passed over.
bool CGameSprite::CanLeaveForUnhappiness() const
{
    const CVasGame* game = GameGetGame();
    return m_nHappiness <= kLeavingHappiness && (game == nullptr || !game->m_bExpansionCampaign)
           && !m_timedEffectList.HasEffect(kOpcodeIgnoreReputationBreak, -1)
           && !m_equipedEffectList.HasEffect(kOpcodeIgnoreReputationBreak, -1);
}

void CGameSprite::QueueHappinessLine(int32_t category, int32_t pause)
{
    CVoiceQueue* queue = VoiceQueue();
    if (queue == nullptr)
        return;
    // One line of a companion at a time, and every line ahead halves the
    // chance that another joins the queue.
    for (POSITION pos = queue->GetHeadPosition(); pos;) {
        if (queue->GetNext(pos)->m_nCreatureId == m_id)
            return;
        // The tested bit is the top one of fifteen, so it is set half the time. With three lines
        // of other creatures ahead, the new one gets in once in eight tries.
        if (Random15() & 0x4000)
            return;
    }
    auto* entry = new CVoiceQueueEntry;
    entry->m_nVoiceEntry = int16_t(ChooseVoiceEntry(category));
    // The random pause is added to the line's own length, so the entry lasts longer than the
    // speech itself.
    entry->m_nDuration = GetVoiceLineDuration(entry->m_nVoiceEntry) + pause;
    entry->m_nCreatureId = m_id;
    queue->AddTail(entry);
}

// The farewell skips the halving odds of QueueHappinessLine: the creature's own waiting lines are
// dropped and the leaving line is added whatever else is queued. Its entry carries the leaving
// trigger with it.
void CGameSprite::LeaveForUnhappiness(int32_t pause)
{
    if (CVoiceQueue* queue = VoiceQueue()) {
        queue->RemoveEntriesOf(m_id);
        auto* entry = new CVoiceQueueEntry;
        entry->m_nVoiceEntry = int16_t(ChooseVoiceEntry(kCategoryLeaving));
        entry->m_nDuration = GetVoiceLineDuration(entry->m_nVoiceEntry) + pause;
        entry->m_nCreatureId = m_id;
        entry->m_pTrigger = new CAITrigger(kTriggerLeaving, 0);
        queue->AddTail(entry);
    }
    // Outside the queue test on purpose: with no queue the companion departs without a word, but
    // still departs.
    LeaveParty();
}

void CGameSprite::UpdateHappinessReaction()
{
    CVasGame* game = GameGetGame();
    // The party leader does not react, nor does a creature with kFlagMayFall, whose standing
    // CheckFallFromGrace judges instead.
    if (game == nullptr || !IsControllable(0) || game->GetPartyLeaderId() == m_id || (m_creatureFlags & kFlagMayFall))
        return;
    // A change is answered within a few updates, a steady mood rarely.
    if (m_bHappinessChanged) {
        // Goes on for rolls up to 5461, since 6 * 5461 is 32766: about one update in six. The
        // change flag stays set after a failed roll, so a later update tries again.
        if (6 * Random15() >= 32768)
            return;
    } else if (Random15() != 0) {
        // Only a roll of exactly 0 goes on, one update in 32768.
        return;
    }
    // Scales the roll to 0 to 299; the highest roll, 32767, still gives 299.
    const int32_t pause = (Random15() * 300) / 32768;
    const int16_t happiness = m_nHappiness;
    if (m_bHappinessChanged) {
        // Cleared once the roll has succeeded, so one change gets one answer, even if the queue
        // then turns the line down.
        m_bHappinessChanged = 0;
        // The direction of the change decides here, not the level: a rise from -200 to -150 still
        // brings the happy line.
        if (happiness > m_nPreviousHappiness)
            QueueHappinessLine(kCategoryHappy, pause);
        else if (happiness < m_nPreviousHappiness) {
            if (CanLeaveForUnhappiness())
                LeaveForUnhappiness(pause);
            else
                QueueHappinessLine(happiness <= kVeryUnhappy ? kCategoryVeryUnhappy : kCategoryUnhappy, pause);
        }
        return;
    }
    // Tested from the worst mood upward, because -300 also satisfies the two milder limits. A
    // steady mood from -79 to 79 says nothing.
    if (CanLeaveForUnhappiness())
        LeaveForUnhappiness(pause);
    else if (happiness <= kVeryUnhappy)
        QueueHappinessLine(kCategoryVeryUnhappy, pause);
    else if (happiness <= kUnhappy)
        QueueHappinessLine(kCategoryUnhappy, pause);
    else if (happiness >= kHappy)
        QueueHappinessLine(kCategoryHappy, pause);
}

// Both arrays decay to pointers in the list, so the pointer itself tells which length applies. A
// button is reset only when slot and ability both match.
void CGameSprite::ClearQuickButtonsOf(int32_t slot, int32_t ability)
{
    for (CButtonData* buttons : {m_quickWeapons, m_quickItems}) {
        const int count = buttons == m_quickWeapons ? kQuickWeapons : kQuickItems;
        for (int i = 0; i < count; ++i)
            if (buttons[i].m_nSlot == slot && buttons[i].m_nAbility == ability)
                buttons[i] = CButtonData();
    }
}

void CGameSprite::ExpireItems()
{
    // Each call only counts down until the counter reaches 0; the inventory is scanned on the call
    // after that.
    if (m_nExpiryCountdown > 0) {
        --m_nExpiryCountdown;
        return;
    }
    m_nExpiryCountdown = kExpiryPassInterval;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const uint16_t hour = uint16_t(game->GetWorldTimer()->GetCurrentTime() / kTicksPerHour);
    // Remembered before the loop, because SetSelectedWeapon changes the selection and the end of
    // the loop must still know which slot was in use.
    const int32_t selected = m_nSelectedWeaponSlot;
    const int32_t launcherSlot = GetAmmoSlot(m_nSelectedWeaponSlot, m_nSelectedWeaponAbility);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr)
            continue;
        const uint16_t expiry = item->GetExpiry();
        // The subtraction is cut to 16 bits, so a stored 1 to 254 wraps to 65282 or more and
        // counts as an hour far ahead.
        if (expiry == 0 || uint16_t(expiry - kExpiryBase) > hour)
            continue;
        if (slot == m_nSelectedWeaponSlot) {
            // The buttons are cleared before the switch to the fist, which would change the
            // ability they are matched by.
            ClearQuickButtonsOf(slot, m_nSelectedWeaponAbility);
            SetSelectedWeapon(kSlotFist, 0, 1, 1);
        } else {
            UnequipSlot(slot, 0);
            for (int32_t ability = 0; ability < 3; ++ability)
                ClearQuickButtonsOf(slot, ability);
            RefreshButtonArray(kButtonsOwnState);
        }
        // Taken now, because the item may be given another name or deleted before the trigger is
        // filled in.
        CString name = item->GetResRef().GetResRefStr();
        const CResRef replacement = item->GetReplacementItem();
        if (replacement.IsValid()) {
            // The item turns into its replacement in place, for good.
            item->SetResRef(replacement);
            name = replacement.GetResRefStr();
            // With expiry 0 the replacement is skipped by later passes; the old hour would make it
            // expire again.
            item->SetExpiry(0);
        } else {
            // The slot is emptied before the item is deleted, so the inventory does not point at
            // freed memory.
            m_items[slot] = nullptr;
            delete item;
            if (slot >= kSlotFirstWeapon && slot < kSlotFirstWeapon + kQuickWeapons)
                m_quickWeapons[slot - kSlotFirstWeapon] = CButtonData();
        }
        CAITrigger trigger(kTriggerItemExpired, 0);
        // Scripts are told the replacement's name if there was one, otherwise the name of the item
        // that vanished. The creature sends the message to itself.
        trigger.m_name1 = name;
        GamePostMessage(new CMessageSetTrigger(trigger, m_id, m_id));
        if (slot == selected) {
            // A launcher that was its own ammunition is gone with it: the
            // best weapon is chosen as when nothing launched it.
            CItem* launcher = launcherSlot >= 0 ? m_items[launcherSlot] : nullptr;
            if (launcher == nullptr)
                SelectBestWeapon();
            else
                SelectAmmunition(launcher, CString());
        }
        RefreshButtonArray(kButtonsWeaponState);
        RefreshButtonArray(kButtonsOwnState);
    }
}

void CGameSprite::CheckFallFromGrace(int16_t reputation)
{
    // Of the three masked bits exactly kFlagMayFall must be set; any other combination ends the
    // check.
    if ((m_creatureFlags & kFallMask) != kFlagMayFall)
        return;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // A caller passes -1 to have the creature's own reputation statistic used instead of a given
    // value.
    if (reputation == -1)
        reputation = int16_t(GetActiveStats().GetStat(kStatReputation));
    const uint8_t classId = GetAIType().GetClass();
    uint32_t fallenFlag = 0;
    if (classId == kFallingPaladin)
        fallenFlag = kFlagFallenPaladin;
    else if (classId == kFallingRanger)
        fallenFlag = kFlagFallenRanger;
    else
        return;
    CRuleTables& rules = game->m_ruleTables;
    // The limit itself is still good enough: 70 does not fall, 69 does if the rules allow it for
    // the class and kit.
    if (reputation >= kFallReputation || !rules.CanFall(classId, GetKit()))
        return;

    const int32_t text = rules.GetFallenTextStrref(classId, uint32_t(GetKit()), m_creatureFlags);
    // Measured against no levels, every ability of every level goes and
    // comes back from the fallen class's table.
    CEffectiveStats levelless;
    levelless = m_derivedStats;
    levelless.m_level1 = 0;
    levelless.m_level2 = 0;
    levelless.m_level3 = 0;
    RemoveClassAbilities(levelless);
    // Set between the removal and the addition, so the old abilities are taken away under the
    // unfallen flags and the new ones are given under the fallen ones.
    m_creatureFlags |= fallenFlag;
    AddClassAbilities(levelless, 1);
    DisplayFeedback(kFeedbackFallen, 0, 0, 0, text, 0, CString());
    m_bStatsChanged = 1;

    const CEffectiveStats& stats = GetActiveStats();
    const int32_t constitution = m_baseStats.m_con;
    // The five saving throws are worked out again after the flag is set and go into the base
    // values; the refresh below must follow them to carry them into the derived statistics.
    m_baseStats.m_saveDeath = uint8_t(rules.GetSavingThrow(m_startType, stats, constitution, "DEATH"));
    m_baseStats.m_saveWand = uint8_t(rules.GetSavingThrow(m_startType, stats, constitution, "WANDS"));
    m_baseStats.m_savePoly = uint8_t(rules.GetSavingThrow(m_startType, stats, constitution, "POLY"));
    m_baseStats.m_saveBreath = uint8_t(rules.GetSavingThrow(m_startType, stats, constitution, "BREATH"));
    m_baseStats.m_saveSpell = uint8_t(rules.GetSavingThrow(m_startType, stats, constitution, "SPELL"));
    m_bStatsChanged = 1;
    RefreshDerivedStats(1);

    // A creature without a portrait has its new values by now; only party members need screens and
    // other players told.
    if (game->GetPortraitSlot(m_id) == -1)
        return;
    if (g_pTarvonPellix != nullptr)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            screen->OnCharacterUpdate(m_id);
    if (GameInSession())
        if (CGameMessenger* messenger = GameGetMessenger())
            for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
                if (game->m_characterPortraits[slot] == m_id)
                    messenger->SendCharacterUpdates(0, slot, 0);
}
