// Effects that take a creature out of the game or put another in its
// place: replacement, self-destruction, and the copies (mislead doubles,
// projected images, simulacra) bound to the creature they copy.

#include "tarvon/effects/EffectsReplacement.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>
#include <memory>

namespace {

// Removes creatures, puts others in their place, or makes copies that answer to their original.
// Replacement and self-destruction settle the target's party membership before or along with its
// end. Copying strips the duplicate of scripts and dialogue, gives it effects according to the
// kind of copy, places it and lets it cast a spell on itself. Its puppet effect then links copy
// and original through statistics on both.
constexpr int kReplaceCreatureType = 1009;
// A creature whose file says it may not be replaced.
constexpr uint32_t kFlagNoReplace = 0x4000;
// Cleared in the copy's base flags.
constexpr uint32_t kFlagCopyMayFall = 0x800;
constexpr int16_t kActionLeaveParty = 21;
// The first two statistics are written on the puppet, for its master's id and its kind;
// kStatPuppet is written on the master and holds the puppet's id.
constexpr int32_t kStatPuppetMaster = 138;
constexpr int32_t kStatPuppetKind = 139;
constexpr int32_t kStatPuppet = 141;
constexpr int kLastPartySlot = 5;
constexpr uint8_t kCopyGender = 7;

// Read from the copying effect's m_dWFlags and passed on as the puppet effect's param2, which ends
// up in kStatPuppetKind.
enum CopyKind : int32_t { kPlainCopy = 0, kMislead = 1, kProjectedImage = 2, kSimulacrum = 3 };
constexpr int32_t kOpcodeAttacks = 1;
constexpr int32_t kOpcodeInvisible = 20;
constexpr int32_t kOpcodeDisableButton = 144;
constexpr int32_t kOpcodeDisableSpellType = 145;
constexpr int32_t kOpcodeLevelDrain = 216;

void LeavePartyHere(CGameSprite& creature)
{
    // A member another machine controls leaves by its own hand.
    if (GameInSession() && !CVasGame::IsControlledHere(&creature))
        GamePostMessage(new CMessageAddAction(CAIAction(kActionLeaveParty, CPoint(-1, -1), 0, -1), creature.m_id,
                                              creature.m_id));
    else
        creature.LeaveParty();
}

// Puts a death effect on the creature, carrying the source and originator of the effect that
// caused it. The two parameters become the death's amount and flags.
void Kill(CGameSprite& creature, const CGameEffect& cause, int32_t param1, int32_t param2)
{
    auto* death = new CGameEffectDeath();
    death->m_effectId = CGameEffectDeath::kOpcode;
    death->m_firstCall = 1;
    death->m_effectAmount = param1;
    death->m_dWFlags = param2;
    death->m_source = cause.m_source;
    death->m_sourceId = cause.m_sourceId;
    death->m_originatorId = cause.m_originatorId;
    creature.AddEffect(death, 1, 1, 1);
}

// Enters a creature under its scripting name in a name table.
void NameIn(CVariableHash& table, const CGameSprite& creature)
{
    CVariable entry{};
    // One character longer than a name and zeroed, so a name that fills its whole field is still
    // terminated.
    char name[CVariable::kNameLength + 1] = {};
    std::memcpy(name, creature.m_scriptName, CVariable::kNameLength);
    entry.SetName(name);
    entry.m_intValue = creature.m_id;
    table.Add(entry);
}

// An effect the copy receives from its original.
void GiveCopy(CGameSprite& copy, const CGameSprite& original, const CPoint& target, int32_t opcode, int32_t param1,
              int32_t param2, int32_t timing, uint32_t duration, int32_t param3 = 0)
{
    // Unlike a posted effect, this one is added to the copy directly. The original supplies its
    // source position and caster id.
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(opcode));
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = uint32_t(param2);
    record.m_durationType = uint16_t(timing);
    record.m_duration = duration;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, original.m_position, original.m_id, target, -1);
    if (effect == nullptr)
        return;
    effect->m_param3 = param3;
    copy.AddEffect(effect, 1, 1, 1);
}

uint32_t GameNow()
{
    CVasGame* game = GameGetGame();
    return game ? game->m_worldTime.m_gameTime : 0;
}

// Writes one type to the live, starting and current types and the two bytes held apart, so that
// they agree. A changed local type has no effect on the copy until it passes through here.
void WriteCopyTypes(CGameSprite& copy, const CAIObjectType& type)
{
    copy.m_liveType = type;
    copy.m_startType = type;
    copy.SetAITypeAll(type, 0, 0);
    copy.m_typeBytes[0] = type.m_ea;
    copy.m_typeBytes[5] = type.m_gender;
}

} // namespace

int32_t CGameEffectReplaceSelf::ApplyEffect(CGameSprite* target)
{
    CGameArea* area = target->m_area;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr || (target->m_baseStats.m_flags & kFlagNoReplace) != 0)
        return 1;
    // Checked before the target is touched, so a missing file ends the effect and leaves the
    // creature as it was.
    if (!dimmResExists(m_res.GetResRefStr().GetString(), kReplaceCreatureType)) {
        m_done = 1;
        return 1;
    }
    const bool member = game->GetPortraitSlot(target->m_id) != -1;
    const bool memory = game->GetOptions()->m_gore != 0;
    const uint32_t fate = uint32_t(m_dWFlags);
    // Fate 0 removes the target quietly, and with the gore setting off every other fate comes here
    // too. A target outside the party then also gets a death effect when its fate was not 0.
    if (fate == 0 || !memory) {
        if (member)
            LeavePartyHere(*target);
        target->m_bRemoveMe = 1;
        if (fate != 0 && !member)
            Kill(*target, *this, 1, 4);
    } else if (fate == 1) {
        // Here a party member is killed without first leaving the party, and with a different
        // amount from an outsider's.
        Kill(*target, *this, member ? 0 : 1, 8);
    } else if (fate == 2) {
        // A member leaves before the death effect is added, so it dies as an outsider.
        if (member)
            LeavePartyHere(*target);
        Kill(*target, *this, 1, member ? 8 : 4);
    }
    CGameSprite* replacement = MakeSummonedCreature(m_res);
    // A file that exists but cannot be made into a creature will not be on
    // the next pass either, and the target's fate is already settled.
    m_done = 1;
    if (replacement == nullptr)
        return 1;
    PlaceSummonedCreature(*replacement, area, target->m_position);
    // Scripts of the area can find the newcomer by its scripting name.
    NameIn(area->m_scriptingNames, *replacement);
    return 1;
}

int32_t CGameEffectDestroySelf::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    // Only a party member who is not the leader is dismissed first; anyone else is just marked for
    // removal.
    if (game != nullptr && game->GetPortraitSlot(target->m_id) != -1 && game->GetPartyLeaderId() != target->m_id) {
        CString dialog = game->m_ruleTables.GetPostDialogFile(CString(target->m_scriptName));
        // Members without a dialogue of their own for after leaving fall back on this one.
        if (dialog.IsEmpty())
            dialog = "MULTIJ";
        target->m_dialog = CResRef(dialog.GetString());
        target->SetScript(7, new CAIScript());
        target->LeaveParty();
    }
    target->m_bRemoveMe = 1;
    return 1;
}

// Makes one copy per effect. The order matters: strip the copy, give it the effects of its kind,
// settle its side, place it, and only then cast its spell.
int32_t CGameEffectCopySelf::ApplyEffect(CGameSprite* original)
{
    CGameArea* area = original->m_area;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr)
        return 1;
    // Read back from a saved game: its copy was made long ago.
    if (!m_firstCall) {
        m_done = 1;
        return 1;
    }
    // Both flags are set before the copy is tried, so a failed attempt is not repeated.
    m_firstCall = 0;
    m_done = 1;
    CGameSprite* copy = original->CreateCopy(0, 1, uint64_t(1) << 32);
    if (copy == nullptr)
        return 1;
    std::memset(copy->m_scriptName, 0, sizeof copy->m_scriptName);
    // Four letters without a terminator; the zeros written just before provide it.
    std::memcpy(copy->m_scriptName, "COPY", 4);

    // The timer names the copy as its own source, so it is tied to the copy and not to the
    // original.
    if (CGameEffect* timer = MakeUnsummonTimer(*this)) {
        timer->m_source = copy->m_position;
        timer->m_sourceId = copy->m_id;
        timer->m_originatorId = -1;
        timer->m_target = m_target;
        copy->AddEffect(timer, 1, 1, 1);
    }
    // Script level 4 is kept in the fourth slot (level 3 has none).
    const CString slot4Name =
        copy->m_scripts[3] != nullptr ? copy->m_scripts[3]->m_resRef.GetResRefStr() : CString();
    // Level 4 is cleared here as well, which is why its script's name was read first; the mislead
    // branch still needs it.
    for (int slot : {0, 1, 2, 4, 5, 6, 7})
        copy->SetScript(slot, nullptr);
    copy->m_dialog = CResRef();
    copy->m_interactionDialog = CResRef();
    copy->m_baseStats.m_xpValue = 0;
    copy->m_baseStats.m_flags &= ~kFlagCopyMayFall;

    const uint8_t originalSide = original->GetAIType().m_ea;
    const int32_t slot = game->FindCharacterSlot(original->m_id);
    // m_duration is an end time on the game clock: 4500 read at time 3000 leaves 1500, which gives
    // 100.
    const uint32_t remaining = (m_duration - GameNow()) / 15;
    CAIObjectType type = copy->GetAIType();
    bool genderWith = false;
    const char* spell = nullptr;
    switch (m_dWFlags) {
    case kMislead: {
        // A slot of -1, for an original that has none, makes the puppet effect look up its master
        // by source id instead.
        GiveCopy(*copy, *original, m_target, CGameEffectPuppetMaster::kOpcode, slot, kMislead, kTimingPermanent,
                 remaining);
        GiveCopy(*copy, *original, m_target, kOpcodeAttacks, 0, 1, kTimingPermanent, remaining);
        for (int32_t kind : {0, 1, 2})
            GiveCopy(*copy, *original, m_target, kOpcodeDisableSpellType, 0, kind, kTimingPermanent, remaining);
        for (int32_t button : {8, 9, 11, 12, 13})
            GiveCopy(*copy, *original, m_target, kOpcodeDisableButton, 0, button, kTimingPermanent, remaining);
        // The double gets twice the hit points the copy came with: 20 become 40.
        copy->m_baseStats.m_hitPoints = int16_t(copy->m_baseStats.m_hitPoints * 2);
        type.m_gender = kCopyGender;
        WriteCopyTypes(*copy, type);
        // A double of a creature outside the party acts by its own script.
        if (originalSide >= 31) {
            CString name = slot4Name;
            // The name may have eight letters at most, so a full one loses its last: "ABCDEFGH"
            // becomes "ABCDEFGM", but "ABCDE" becomes "ABCDEM".
            if (name.GetLength() >= 8)
                name = name.Left(7) + "M";
            else
                name += "M";
            copy->SetScript(4, new CAIScript(CResRef(name), false));
        }
        spell = "MISLEAD";
        break;
    }
    case kProjectedImage:
        GiveCopy(*copy, *original, m_target, kOpcodeAttacks, 0, 1, kTimingPermanent, remaining);
        // The original's hit points at this moment travel in the last argument, param3.
        GiveCopy(*copy, *original, m_target, CGameEffectPuppetMaster::kOpcode, slot, kProjectedImage,
                 kTimingPermanent, 0, int16_t(original->m_baseStats.m_hitPoints));
        // The gender is not changed here but together with the side, further down.
        genderWith = true;
        spell = "PROJIMAG";
        break;
    case kSimulacrum: {
        uint8_t first = 0, former = 0;
        original->GetAIType().GetDualClasses(&first, &former);
        const int32_t level = original->m_derivedStats.GetEffectiveLevel(first);
        // Two fifths of the first class's level are drained, multiplied before dividing: level 9
        // loses 18 / 5 = 3, level 14 loses 5.
        GiveCopy(*copy, *original, m_target, kOpcodeLevelDrain, level * 2 / 5, 0, kTimingPermanent, 0);
        GiveCopy(*copy, *original, m_target, CGameEffectPuppetMaster::kOpcode, slot, kSimulacrum, kTimingPermanent,
                 0);
        spell = "SIMULACR";
        break;
    }
    // A plain copy gets neither puppet effect nor spell and keeps its side, yet it is still placed
    // below.
    default:
        break;
    }
    if (spell != nullptr) {
        // The copy's side follows its original's (15 and 200 mark the
        // party's friends and foes here).
        type = copy->GetAIType();
        if (genderWith)
            type.m_gender = kCopyGender;
        // A side up to 15 becomes 4 and the copy is entered as a global creature; from 200 up it
        // becomes 255. Sides between keep their value, so 128 stays 128.
        if (originalSide <= 15) {
            game->AddGlobalCreature(copy->m_id);
            type.m_ea = 4;
            WriteCopyTypes(*copy, type);
        } else if (originalSide >= 200) {
            type.m_ea = 255;
            WriteCopyTypes(*copy, type);
        }
    }

    // The copy stands in the area before its spell: what the spell brings
    // must find it there.
    const CPoint at =
        FindSummonPoint(*area, original->m_position, original->GetTerrainTable(), original->GetFootprintSize());
    copy->m_bIsCopy = 1;
    PlaceSummonedCreature(*copy, area, at);

    if (spell != nullptr) {
        copy->FireSpellAtObject(CResRef(spell), copy, false, -1, nullptr, false, false);
        // Only mislead hides the original as well. The hiding takes this effect's own timing and
        // end time, not the remaining count given to the copy.
        if (m_dWFlags == kMislead) {
            CItemEffectRecord record;
            record.InitForOpcode(kOpcodeInvisible);
            record.m_durationType = uint16_t(m_durationType);
            record.m_duration = m_duration;
            if (CGameEffect* hide =
                    CGameEffect::CreateFromItemEffect(&record, original->m_position, original->m_id, CPoint(-1, -1),
                                                      -1)) {
                hide->m_school = 5;
                original->AddEffect(hide, 1, 1, 1);
            }
        }
    }
    return 1;
}

// Renews the link between a puppet and its master. The statistics on the puppet are written even
// when the master cannot be found, with -1 if no id was worked out.
int32_t CGameEffectPuppetMaster::ApplyEffect(CGameSprite* puppet)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    // Only the low 16 bits count, read as signed: 0xFFFF means -1, a master known by source id,
    // and 0 to 5 name a party slot.
    const int16_t choice = int16_t(m_effectAmount & 0xFFFF);
    int32_t masterId = -1;
    if (choice == -1) {
        masterId = m_sourceId;
        // The slot found is stored, so later passes go by slot; if it is -1 again, they go on
        // using the source id.
        m_effectAmount = game->FindCharacterSlot(m_sourceId);
    } else if (choice >= 0 && choice <= kLastPartySlot) {
        masterId = game->GetCharacterSlotId(choice);
    }
    StatisticScheme::SetStat(puppet->m_derivedStats, kStatPuppetMaster, masterId);
    StatisticScheme::SetStat(puppet->m_derivedStats, kStatPuppetKind, m_dWFlags);
    CGameSprite* master = game->ResolveCreature(masterId);
    if (master == nullptr)
        return 1;
    // In a session the puppet follows a party master controlled on another machine. The slot is
    // checked because it indexes the controller array.
    const int32_t masterSlot = game->FindCharacterSlot(masterId);
    if (GameInSession() && !CVasGame::IsControlledHere(master) && game->GetPortraitSlot(masterId) != -1 &&
        masterSlot >= 0 && masterSlot <= kLastPartySlot)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->GiveObjectControl(puppet->m_id,
                                         uint32_t(game->m_multiplayerSettings.m_characterControllers[masterSlot]));
    StatisticScheme::SetStat(master->m_derivedStats, kStatPuppet, puppet->m_id);
    return 1;
}
