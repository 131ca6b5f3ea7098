// What a creature's modal state does once a round: the song, searching for
// traps and illusions, hiding, turning undead, and every party member's
// chance to notice the secret doors around it.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs a creature's once-a-round work, with UpdateBardSong as the entry point for every modal
// state and not only for songs. It tests the phase, the blocking states, stopped time and the
// area, lets party members look for secret doors, then hands over to the song, search, stealth or
// turning step. Those steps depend on its checks and use the area without testing it again. They
// collect object ids first and look each one up when its turn comes, and effects reach other
// creatures as posted messages. The round counter it advances also sets the slower pace of
// stealth.
constexpr uint32_t kRoundBlockingStates = 0x8000082Fu;
constexpr uint32_t kStateSilencedBit = 0x1000;
constexpr int16_t kOutlineTicks = 400;
constexpr uint16_t kTimingAbsolute = 4096;

constexpr int32_t kStatLuckId = 32;
constexpr int32_t kStatFindTrapsId = 28;
constexpr int32_t kStatDetectIllusionId = 136;
constexpr int32_t kStatMoveSilentlyId = 27;
constexpr int32_t kStatHideId = 135;
constexpr int32_t kStatTurningId = 55;
constexpr int32_t kStatLevelId = 34;
constexpr int32_t kStatTimeStopImmunityId = 197;

constexpr int16_t kTriggerTrapFound = 84;
constexpr int16_t kTriggerTurned = 8;
constexpr uint32_t kPauseTrapFound = 1024;
constexpr int16_t kActionRunAwayFrom = 354;

constexpr int32_t kOpcodeDeath = 13;
constexpr int32_t kOpcodeInvisible = 20;
constexpr int32_t kOpcodeMorale = 23;
constexpr int32_t kOpcodePanic = 24;
constexpr int32_t kOpcodeImmunityToEffect = 101;
constexpr int32_t kOpcodeVisual = 141;
constexpr int32_t kOpcodeStateIcon = 142;
constexpr int32_t kOpcodeFearImmunity = 161;
constexpr int32_t kOpcodeApplyEffect = 177;
constexpr int32_t kOpcodeDispelSchool = 220;
constexpr int32_t kOpcodeControl = 241;

// True once in n counts, at a point that depends on the id, which spreads the creatures' work over
// the round. With n 100, id 230 is due at counts 30, 130 and so on. The unsigned conversion keeps
// the remainder of a negative id from being negative.
bool InPhase(uint32_t counter, int32_t id, uint32_t n)
{
    return counter % n == uint32_t(id) % n;
}

// Only the three listed values count. An alignment that fails both this test and IsGood is treated
// as neutral, and TurningRound then skips its second pass.
bool IsEvil(uint8_t alignment)
{
    return alignment == 0x13 || alignment == 0x23 || alignment == 0x33;
}

bool IsGood(uint8_t alignment)
{
    return alignment == 0x11 || alignment == 0x21 || alignment == 0x31;
}

CItemEffectRecord Record(int32_t opcode, int32_t param1, int32_t param2)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(opcode));
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = uint32_t(param2);
    return record;
}

// Copies at most eight characters and adds no terminator, so an eight-letter name fills the field
// completely. A shorter name leaves the remaining bytes as they were.
void SetResource(CItemEffectRecord& record, const char* name)
{
    std::memcpy(record.m_res, name, std::min<size_t>(8, std::strlen(name)));
}

// Null means that there is no game or that the registry did not give out the object. Callers must
// test for it, because an id collected earlier may no longer resolve.
CGameObject* Shared(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The list stores ids in its pointer slots, so the entries are converted back to numbers and must
// not be followed as pointers. Working on a copy also keeps the loops independent of the list.
std::vector<int32_t> Ids(const CPtrList& list)
{
    std::vector<int32_t> ids;
    ids.reserve(size_t(list.GetCount()));
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        ids.push_back(int32_t(reinterpret_cast<intptr_t>(list.GetNext(at))));
    return ids;
}

// The trap test every kind of trapped object shares.
bool TrapFound(uint16_t difficulty, int32_t skill)
{
    // A difficulty of 100 cannot be found at any skill. Otherwise equality is enough: difficulty
    // 45 is found with a skill of 45 but not with 44.
    return difficulty != 100 && int32_t(difficulty) <= skill;
}

} // namespace

void CGameSprite::UpdateBardSong()
{
    if (!InPhase(m_nRoundCounter, m_id, 100))
        return;
    // Counted before the checks that may end the round, so rounds spent blocked or in stopped time
    // still count towards the every-third-round rule of StealthRound.
    ++m_nRoundCount;
    CVasGame* game = GameGetGame();
    const CEffectiveStats& stats = GetActiveStats();
    if (game == nullptr || (stats.m_stateFlags & kRoundBlockingStates))
        return;
    // While time is stopped only its caster and creatures immune to it go on.
    if (game->m_bTimeStop && game->m_nTimeStopCaster != m_id && stats.GetStat(kStatTimeStopImmunityId) == 0)
        return;
    // SearchRound, StealthRound and TurningRound use m_area unchecked, so this test must stay
    // ahead of the switch.
    if (m_area == nullptr)
        return;
    const int32_t luck = stats.GetStat(kStatLuckId);
    const int32_t range = GetVisibleDistance() / 2;

    // Secret doors, for party members.
    if (IsPartyMember()) {
        // One roll serves the whole round, so doors in range differ only by their difficulty. Low
        // rolls are good here, which is why the luck is passed in negated.
        const int32_t roll = BiasedRandom(100, -luck);
        const int32_t chance = GetSecretDoorChance();
        CPtrList found;
        m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, range, GetVisibleTerrainTable(), found, 0, 1);
        for (int32_t id : Ids(found)) {
            CGameObject* object = Shared(id);
            if (object == nullptr || object->GetObjectType() != CGameObject::kTypeDoor)
                continue;
            auto* door = static_cast<CGameDoor*>(object);
            if (!(door->m_flags & CGameDoor::kSecret))
                continue;
            // A door found earlier only has its outline renewed, without sound, roll or message.
            if (door->m_flags & CGameDoor::kSecretFound) {
                door->SetDrawPoly(kOutlineTicks);
                continue;
            }
            // The stored difficulty becomes an offset to the roll. A stored 50 gives -51, so a
            // roll of 60 counts as 9 and beats a chance of 10. A stored 0 is treated like 100 and
            // gives -1.
            const int32_t difficulty = door->m_secretDetectDifficulty == 0
                                           ? -1
                                           : int32_t(door->m_secretDetectDifficulty) - 101;
            if (roll + difficulty < chance) {
                PlaySoundResRef(CResRef("ACT_09"), 0);
                door->SetDrawPoly(kOutlineTicks);
                // The flag is set before the status message is built from the door, so the message
                // describes the door as found.
                door->m_flags |= CGameDoor::kSecretFound;
                GamePostMessage(new CMessageDoorStatus(*door));
            }
        }
    }

    // The secret door search above does not depend on the modal state; from here on the state
    // alone picks the work.
    switch (m_nModalState) {
    case 1:
    case 5: {
        // Silence stops state 1 only; state 5 goes on while silenced.
        if (m_nModalState == 1 && (stats.m_stateFlags & kStateSilencedBit))
            break;
        if (game->m_bGameOverStarted)
            break;
        DisplayFeedback(57);
        CResRef song = stats.m_bardSong.IsValid() ? stats.m_bardSong : CResRef("BARDSONG");
        // Only the standard song is checked for a resource. A song set in the creature's stats
        // goes straight to the spell branch because the first half of the condition fails.
        if (song == CResRef("BARDSONG") && dimmGetRes(song, 1006, 0) == nullptr) {
            // No song spell: the song's four effects go to every member.
            const uint32_t until = uint32_t(stats.m_songDuration) + game->m_worldTime.m_gameTime;
            CItemEffectRecord records[4] = {Record(kOpcodeStateIcon, 0, 40), Record(kOpcodeMorale, 10, 0),
                                            Record(kOpcodeFearImmunity, 1, 0),
                                            Record(kOpcodeImmunityToEffect, 1, 24)};
            for (CItemEffectRecord& record : records) {
                record.m_durationType = kTimingAbsolute;
                record.m_duration = until;
            }
            // The built-in effects go to the occupied party slots without a range check. A
            // separate effect is created for each member and record, since each one is posted on
            // its own.
            for (int slot = 0; slot < game->m_nCharacters; ++slot) {
                const int32_t member = game->m_characters[slot];
                if (member == -1)
                    continue;
                for (CItemEffectRecord& record : records) {
                    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, -1);
                    if (effect != nullptr)
                        GamePostMessage(new CMessageAddEffect(effect, 1, m_id, member));
                }
            }
        } else {
            FireSpellAtObject(song, this);
        }
        break;
    }
    case 2:
        SearchRound(range);
        break;
    case 3:
        StealthRound(luck);
        break;
    case 4:
        TurningRound(range);
        break;
    default:
        break;
    }
}

// Needs a valid area, which UpdateBardSong has checked. One pass deals with illusions and traps
// together, and the trap skill is compared directly without a roll.
void CGameSprite::SearchRound(int32_t range)
{
    const CEffectiveStats& stats = GetActiveStats();
    const int32_t skill = stats.GetStat(kStatFindTrapsId);
    const int32_t illusion = stats.GetStat(kStatDetectIllusionId);
    CItemEffectRecord dispel = Record(kOpcodeDispelSchool, 9, 5);
    CItemEffectRecord destroy = Record(kOpcodeApplyEffect, 7, 7);
    SetResource(destroy, "destself");
    for (CItemEffectRecord* record : {&dispel, &destroy}) {
        record->m_probabilityLower = 0;
        // The illusion skill becomes the upper end of the effects' probability range, so a higher
        // skill widens it. The clamp matters because the field is one byte: 300 would otherwise
        // wrap to 44.
        record->m_probabilityUpper = uint8_t(std::clamp(illusion, 0, 255));
    }
    CPtrList found;
    m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, range, GetVisibleTerrainTable(), found, 0, 1);
    // The second search fills the same list, so both groups of objects go through the single loop
    // below.
    m_area->GetBackObjectsInRange(m_position, CAIObjectType::AnyObject, range, GetVisibleTerrainTable(), found, 0, 0,
                                  1);
    const CAITrigger trapFound(kTriggerTrapFound, GetAIType(), 0);
    for (int32_t id : Ids(found)) {
        CGameObject* object = Shared(id);
        if (object == nullptr)
            continue;
        switch (object->GetObjectType()) {
        case CGameObject::kTypeCreature:
            // Allies are left out; any other creature in range is sent both records.
            if (!object->GetAIType().IsAllyOf(GetAIType()))
                for (CItemEffectRecord* record : {&dispel, &destroy})
                    if (CGameEffect* effect =
                            CGameEffect::CreateFromItemEffect(record, m_position, m_id, object->m_position, -1))
                        GamePostMessage(new CMessageAddEffect(effect, 1, m_id, id));
            break;
        case CGameObject::kTypeDoor: {
            auto* door = static_cast<CGameDoor*>(object);
            if (!door->m_trapped)
                break;
            // The test for a known trap comes first, so the trigger, the feedback and the pause
            // happen only at the discovery. Later rounds just renew the outline.
            if (door->m_trapDetected) {
                door->SetDrawPoly(kOutlineTicks);
            } else if (TrapFound(door->m_trapDetectDifficulty, skill) && (door->m_flags & CGameDoor::kTrapDetectable)) {
                GamePostMessage(new CMessageSetTrigger(trapFound, m_id, id));
                // Set before the status message is built from the door, so that the message
                // carries the new state.
                door->m_trapDetected = 1;
                DisplayFeedback(11);
                AutoPause(kPauseTrapFound);
                door->SetDrawPoly(kOutlineTicks);
                GamePostMessage(new CMessageDoorStatus(*door));
            }
            break;
        }
        case OBJECT_REGION: {
            auto* region = static_cast<CGameTrigger*>(object);
            // Regions that are switched off are passed over entirely, so even a trap already
            // detected there gets no new outline.
            if (!region->m_trapped || (region->m_flags & (CGameTrigger::kDeactivated | CGameTrigger::kInactive)))
                break;
            if (region->m_trapDetected) {
                region->SetDrawPoly(kOutlineTicks);
            } else if (TrapFound(region->m_trapDetectionDifficulty, skill)
                       && (region->m_flags & CGameTrigger::kDetectable)) {
                GamePostMessage(new CMessageSetTrigger(trapFound, m_id, id));
                region->m_trapDetected = 1;
                DisplayFeedback(11);
                AutoPause(kPauseTrapFound);
                region->SetDrawPoly(kOutlineTicks);
                GamePostMessage(new CMessageTriggerStatus(region->m_flags, region->m_trapDetected, region->m_trapped,
                                                          m_id, id));
            }
            break;
        }
        case CGameObject::kTypeContainer: {
            auto* container = static_cast<CGameContainer*>(object);
            if (!container->m_trapped)
                break;
            if (container->m_trapDetected) {
                container->SetDrawPoly(kOutlineTicks);
            } else if (TrapFound(container->m_trapDetectDifficulty, skill)) {
                // Containers have no detectable flag to satisfy, unlike doors and regions; the
                // skill alone decides.
                GamePostMessage(new CMessageSetTrigger(trapFound, m_id, id));
                container->SetTrapDetected(1);
                DisplayFeedback(11);
                AutoPause(kPauseTrapFound);
                container->SetDrawPoly(kOutlineTicks);
                GamePostMessage(new CMessageContainerStatus(container->m_flags, container->m_trapDetected,
                                                            container->m_trapped, m_id, id));
            }
            break;
        }
        default:
            break;
        }
    }
}

// Works on every third counted round and changes nothing on the others. It reads the game's clock
// without a null test, so it depends on UpdateBardSong having made sure that there is a game.
void CGameSprite::StealthRound(int32_t luck)
{
    if (m_nRoundCount % 3 != 0)
        return;
    const CEffectiveStats& stats = GetActiveStats();
    const int32_t roll = BiasedRandom(100, -luck);
    bool hidden = false;
    // A roll of 99 fails whatever the skill, and so does a nonzero first mark.
    if (roll != 99 && stats.m_marks[0] == 0) {
        const int32_t enemy =
            m_area->GetNearestObject(m_id, GetAIType().GetOpposingEAType(), GetVisibleDistance(),
                                     GetVisibleTerrainTable(), 1, CanSeeInvisible(), 0, 0);
        const int32_t skill = (stats.GetStat(kStatMoveSilentlyId) + stats.GetStat(kStatHideId)) / 2;
        // Light scales the average of the two skills down. At light level 40 and skill 50 the
        // product is 60 * 50 / 100 = 30, so rolls up to 29 succeed. An enemy in view prevents
        // starting to hide but not staying hidden.
        if ((100 - GetLightLevel()) * skill / 100 >= roll + 1 && (enemy == -1 || m_bHidden)) {
            // The sound marks the moment of hiding; renewing it in later rounds is silent.
            if (enemy == -1 && !m_bHidden)
                PlaySoundResRef(CResRef("ACT_07"), 0);
            hidden = true;
        }
    }
    if (hidden) {
        DisplayFeedback(17);
        CItemEffectRecord record = Record(kOpcodeInvisible, 1, 0);
        record.m_durationType = kTimingAbsolute;
        CVasGame* game = GameGetGame();
        // The invisibility ends 300 units of game time from now unless a later success posts it
        // again.
        record.m_duration = game->m_worldTime.m_gameTime + 300;
        if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, -1))
            GamePostMessage(new CMessageAddEffect(effect, 1, m_id, m_id));
        m_bHidden = 1;
        return;
    }
    // Any failure ends the mode as well: the flag is cleared, the modal state goes back to 0 and a
    // delay is set.
    m_bHidden = 0;
    DisplayFeedback(13);
    SetModalState(0, 1);
    m_nStealthDelay = 90;
    RefreshButtonArray(255);
}

// Makes two passes, first over creatures of general type 4 and then over class 207. The second has
// its own rules and runs only for a good or evil turner. Each pass plays its sound at most once.
void CGameSprite::TurningRound(int32_t range)
{
    DisplayFeedback(54);
    CAIObjectType undead;
    undead.m_general = 4;
    CPtrList found;
    m_area->GetObjectsInRange(m_position, undead, range, GetVisibleTerrainTable(), found, 0, 0);
    // The compound assignment does not short-circuit, so later targets are still turned after the
    // first success.
    bool any = false;
    for (int32_t id : Ids(found))
        if (CGameObject* object = Shared(id); object != nullptr && object->GetObjectType() == kTypeCreature)
            any |= TurnUndeadTarget(*static_cast<CGameSprite*>(object));
    if (any)
        PlaySoundResRef(CResRef("ACT_06"), 0);

    const uint8_t alignment = GetAIType().m_alignment;
    if (!IsGood(alignment) && !IsEvil(alignment))
        return;
    CAIObjectType fiends;
    fiends.m_class = 207;
    CPtrList second;
    m_area->GetObjectsInRange(m_position, fiends, range, GetVisibleTerrainTable(), second, 0, 0);
    const int32_t turning = GetActiveStats().GetStat(kStatTurningId);
    bool affected = false;
    for (int32_t id : Ids(second)) {
        CGameObject* object = Shared(id);
        if (object == nullptr || object->GetObjectType() != kTypeCreature)
            continue;
        auto& target = *static_cast<CGameSprite*>(object);
        const uint8_t theirs = target.GetAIType().m_alignment;
        // Only opposites are affected: a good turner acts on evil targets and an evil one on good
        // targets. Neutral ones are skipped either way.
        if (IsGood(alignment) ? !IsEvil(theirs) : !IsGood(theirs))
            continue;
        const int32_t level = target.GetActiveStats().GetStat(kStatLevelId);
        // The random part is 0 to 3. With turning 10 and level 5 the comparison is 7 against 5 to
        // 8, so the target escapes only when the random part is 3.
        if (turning - 3 < int32_t((PellixRand() >> 13) & 3) + level)
            continue;
        affected = true;
        DisplayFeedback(74);
        // The glow of the turning goes to the target, as for the undead.
        CItemEffectRecord glow = Record(kOpcodeVisual, 0, 0);
        if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&glow, m_position, m_id, target.m_position, -1))
            GamePostMessage(new CMessageAddEffect(effect, 1, m_id, id));
        const uint8_t theirLevel = target.GetActiveStats().GetEffectiveLevel(target.GetAIType().m_class);
        // The loop variable is a copy because the elements of an initializer list are const, and
        // the probability has to be changed on it.
        for (CItemEffectRecord record : {Record(kOpcodePanic, 0, 0), Record(kOpcodeStateIcon, 0, 36)}) {
            // The clamp protects the one-byte field: level 50 gives -9, which would wrap to 247.
            // Level 10 gives 31.
            record.m_probabilityLower = uint8_t(std::clamp(41 - int32_t(theirLevel), 0, 255));
            if (CGameEffect* effect =
                    CGameEffect::CreateFromItemEffect(&record, m_position, m_id, target.m_position, -1))
                GamePostMessage(new CMessageAddEffect(effect, 1, m_id, id));
        }
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTurned, GetAIType(), 0), m_id, id));
    }
    if (affected)
        PlaySoundResRef(CResRef("ACT_06"), 0);
}

// Returns true once an attempt is made, even if the turning is too weak to have any effect, so the
// caller's sound reports the attempt and not a success. False means that the target or this
// creature was ruled out beforehand.
bool CGameSprite::TurnUndeadTarget(CGameSprite& target)
{
    if (target.m_derivedStats.GetStat(187) != 0)
        return false;
    CVasGame* game = GameGetGame();
    // Looks for this creature's own id, not the target's; if it is on the global list, it turns
    // nothing.
    if (game != nullptr)
        for (POSITION at = game->m_lstGlobalCreatures.GetHeadPosition(); at != nullptr;)
            if (int32_t(reinterpret_cast<intptr_t>(game->m_lstGlobalCreatures.GetNext(at))) == m_id)
                return false;
    const int32_t turning = GetActiveStats().GetStat(kStatTurningId);
    // One random draw is used for both thresholds. With level 6 and a draw of 1 the value is 7, so
    // turning 12 or more gives the strong result, 7 to 11 makes the target flee, and less does
    // nothing.
    const int32_t against = int32_t((PellixRand() >> 13) & 3) + target.GetActiveStats().GetStat(kStatLevelId);
    if (turning >= against + 5) {
        // At five or more above the threshold an evil turner takes control, for a duration of 60,
        // while other alignments send the death effect.
        CItemEffectRecord record = IsEvil(GetAIType().m_alignment) ? Record(kOpcodeControl, 0, 4)
                                                                    : Record(kOpcodeDeath, 0, 8);
        if (record.m_effectId == kOpcodeControl)
            record.m_duration = 60;
        if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, target.m_position, -1))
            GamePostMessage(new CMessageAddEffect(effect, 1, m_id, target.m_id));
    } else if (turning >= against) {
        DisplayFeedback(56);
        CItemEffectRecord glow = Record(kOpcodeVisual, 0, 0);
        if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&glow, m_position, m_id, target.m_position, -1))
            GamePostMessage(new CMessageAddEffect(effect, 1, m_id, target.m_id));
        // The trigger is posted ahead of the flight order, so the target is told that it was
        // turned as well as being made to run.
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTurned, GetAIType(), 0), m_id, target.m_id));
        CAIAction flee(kActionRunAwayFrom, GetAIType(), turning * 100, 0, 0);
        GamePostMessage(new CMessageAddAction(flee, m_id, target.m_id));
    }
    return true;
}
