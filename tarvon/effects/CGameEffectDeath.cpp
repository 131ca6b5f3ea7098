// A death: the creature's conditions and effects are stripped, the kind of
// death decides what is left of the body (a corpse, chunks, a statue, a
// block of ice, a burning body), a lost companion is sent away, the body
// gives up its items, and in a deathmatch the member rises again.

#include "tarvon/effects/EffectsDeath.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kDeathStateFrozen = 0x40;
constexpr uint32_t kDeathStatePetrified = 0x80;
constexpr uint32_t kDeathStateDead = 0x800;
constexpr uint32_t kDeathStatePoisoned = 0x4000;
constexpr uint8_t kDeathSoundHurt = 12;
constexpr uint8_t kDeathSoundDying = 13;
constexpr uint32_t kAutoPauseDied = 16;
constexpr int16_t kTriggerDied = 37;
constexpr int16_t kActionLeaveParty = 21;
constexpr int16_t kActionTravel = 110;
constexpr int32_t kOpcodeResurrect = 32;
constexpr int32_t kDeathCountdown = 30;
constexpr uint8_t kGeneralDead = 3;
constexpr uint8_t kGeneralStatue = 6;
constexpr uint32_t kFlagKeepsDeathTime = 0x2;
constexpr uint32_t kFlagStatueDialog = 0x800;
constexpr int32_t kMagicWeaponSlot = 34;

// Hit points and state bits of a kind of death; a kind not listed changes
// neither.
struct DeathBody {
    int32_t kind;
    int32_t hitPoints;
    uint32_t bits;
};
constexpr DeathBody kDeathBodies[] = {
    {0, -10, 0xC00},  {1, -10, 0xA00},   {2, -10, 0x900},   {4, 0, 0x800},     {8, -10, 0x900},  {16, 0, 0x80},
    {32, 0, 0x40},    {64, -10, 0x900},  {128, -10, 0x900}, {256, -10, 0xA00}, {512, -10, 0x900}, {1024, -10, 0x900},
};

bool IsSpecialKind(int32_t kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 8: case 16: case 64: case 128: case 256: case 512: case 1024: return true;
    default: return false;
    }
}

void SetDeathBody(CGameSprite& creature, int32_t kind)
{
    for (const DeathBody& body : kDeathBodies) {
        if (body.kind != kind)
            continue;
        creature.m_baseStats.m_hitPoints = int16_t(body.hitPoints);
        creature.m_nHitPoints = int16_t(body.hitPoints);
        creature.m_baseStats.m_generalState |= body.bits;
        creature.m_derivedStats.m_stateFlags |= body.bits;
        creature.m_derivedState |= body.bits;
        return;
    }
}

// What the steps of one death share.
struct DeathContext {
    CGameEffectDeath& effect;
    CGameSprite& creature;
    CVasGame& game;
    int32_t portraitSlot;
    bool controlledHere;
    bool partyLeader;
};

void SetGeneral(CGameSprite& creature, uint8_t general)
{
    CAIObjectType type = creature.GetAIType();
    type.m_general = general;
    creature.SetAITypeAll(type, 0, 0);
    creature.m_startType.m_general = general;
}

// A lost companion leaves the party by its own action.
void KickOut(const DeathContext& c)
{
    GamePostMessage(new CMessageSetVariable(CString("LOCALS"), CString("KickedOut"), 1, 0, c.creature.m_id,
                                            c.creature.m_id));
    if (c.portraitSlot != -1)
        GamePostMessage(new CMessageAddAction(CAIAction(kActionLeaveParty, CPoint(-1, -1), 0, -1), c.creature.m_id,
                                              c.creature.m_id));
}

void CommonEnd(const DeathContext& c)
{
    CGameSprite& creature = c.creature;
    creature.UnequipAll(1);
    creature.RemoveItemFromSlot(kMagicWeaponSlot, 0);
    creature.EquipAll(1);
    creature.ClearAllActions();
    creature.SetCurrentAction(CAIAction::NoAction);
    creature.ClearPath();
    creature.CancelPathSearch();
    creature.m_nDisplayCountdown = 0;
    creature.m_nMoraleHp = 0;
    c.game.UpdatePortrait(c.portraitSlot, 1);
    if (c.controlledHere)
        creature.m_bSendFullUpdate = 1;
    creature.m_baseStats.m_morale = 10;
}

// The time of death of a body that keeps it, and the viewer's sight.
void DeathTimeAndSight(const DeathContext& c)
{
    CGameSprite& creature = c.creature;
    if (c.portraitSlot == -1 && (creature.m_creatureFlags & kFlagKeepsDeathTime))
        creature.m_nDeathTime = c.game.GetWorldTimer()->GetCurrentTime();
    if (creature.m_area != nullptr && creature.m_area->m_visibility.HasViewer(creature.m_id) && c.controlledHere)
        GamePostMessage(new CMessageVisibilityMapMove(0, creature.m_id, creature.m_id));
}

// What the body carried goes to the ground pile at its feet, on the
// machine that runs it: after a body is destroyed (`destroyed`) only the
// items flagged to survive it, and in a deathmatch only what it carried
// (its equipment stays on it).
void DeadTail(const DeathContext& c, bool destroyed)
{
    SetGeneral(c.creature, kGeneralDead);
    c.creature.m_nDeathCountdown = kDeathCountdown;
    if (c.controlledHere)
        c.creature.DropAllItems(destroyed ? 1 : 0, c.game.m_bDeathmatch ? 1 : 0);
    DeathTimeAndSight(c);
    CommonEnd(c);
}

void KickTail(const DeathContext& c, bool destroyed)
{
    if (!c.partyLeader && !c.game.m_bDeathmatch)
        KickOut(c);
    DeadTail(c, destroyed);
}

void BodyKeptTail(const DeathContext& c, bool kick)
{
    c.creature.m_listRefresh[0] = 1;
    c.creature.m_listRefresh[1] = 0;
    if (c.creature.m_baseStats.m_hitPoints < -9) {
        KickTail(c, false);
        return;
    }
    if (kick && !c.partyLeader && !c.game.m_bDeathmatch)
        KickOut(c);
    DeadTail(c, false);
}

void BurstTail(const DeathContext& c, int32_t chunkKind, bool destroyed)
{
    CGameSprite& creature = c.creature;
    creature.m_listRefresh[0] = 1;
    creature.m_listRefresh[1] = 0;
    creature.RemoveFromSearchMap();
    creature.ExplodeIntoChunks(chunkKind);
    creature.AddToSearchMap(0);
    KickTail(c, destroyed);
}

void StatueTail(const DeathContext& c, uint8_t colour)
{
    CGameSprite& creature = c.creature;
    if (creature.m_pAnimation != nullptr && creature.m_pAnimation->IsFalseColor()) {
        creature.m_bColorRangesChanged = 1;
        for (uint8_t location = 0; location < 7; ++location) {
            creature.m_derivedStats.m_colorRanges.Add(location, colour);
            creature.m_pAnimation->SetColorRange(location, colour);
        }
    }
    SetGeneral(creature, kGeneralStatue);
    if (!c.partyLeader) {
        // A script name the table has no row for reads its default.
        CString dialog = c.game.m_ruleTables.GetPostDialogFile(CString(creature.m_scriptName));
        if (dialog.IsEmpty() || dialog == c.game.m_ruleTables.m_tabPDIALOG.GetDefault())
            dialog = "MULTIJ";
        creature.m_dialog = CResRef(dialog.GetString());
        creature.SetScript(7, new CAIScript());
        KickOut(c);
    }
    DeathTimeAndSight(c);
    CommonEnd(c);
}

void AddShatterSparkles(const DeathContext& c, int32_t colour)
{
    CGameSprite& creature = c.creature;
    if (creature.m_area == nullptr)
        return;
    CRect bounds;
    CPoint centre;
    if (creature.m_pAnimation != nullptr)
        creature.m_pAnimation->GetBoundingRect(bounds, centre);
    const int32_t height = (bounds.bottom - bounds.top) / 2;
    const CPoint aims[2] = {c.effect.m_source, CPoint(-c.effect.m_source.x, -c.effect.m_source.y)};
    for (const CPoint& aim : aims) {
        auto* cluster = new CSparkleCluster(colour, CSparkleCluster::kExplosion, 25);
        cluster->m_target = aim;
        cluster->m_nFirstGravity = 100;
        cluster->AddToArea(creature.m_area, creature.m_position, height, 1);
    }
}

// A member of a deathmatch rises where its resurrection variable says.
void DeathmatchReturn(const DeathContext& c)
{
    CGameSprite& creature = c.creature;
    char name[48];
    std::snprintf(name, sizeof name, "DEATHMATCH_RESURRECT%d", int(c.game.GetCharacterSlot(creature.m_id) + 1));
    const CString key(name);
    CVariable* found = nullptr;
    auto look = [&](const CVariableHash* hash) {
        if (found == nullptr && hash != nullptr) {
            CVariable* variable = hash->Find(key);
            if (variable != nullptr && variable->m_intValue != -1)
                found = variable;
        }
    };
    look(creature.m_pLocalVariables);
    if (creature.m_area != nullptr) {
        look(&creature.m_area->m_variables);
        look(&c.game.m_variables);
    }
    if (found == nullptr)
        return;
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kOpcodeResurrect));
    record.m_durationType = uint16_t(CGameEffect::kTimingPermanent);
    if (CGameEffect* rise = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1)) {
        rise->m_source = creature.m_position;
        rise->m_sourceId = creature.m_id;
        rise->m_originatorId = -1;
        rise->m_target = c.effect.m_target;
        creature.AddEffect(rise, 1, 0, 1);
    }
    char area[CVariable::kNameLength + 1] = {};
    std::memcpy(area, found->m_stringValue, CVariable::kNameLength);
    const CPoint point(found->m_intValue, int32_t(found->m_dwValue));
    const int32_t facing = (PellixRand() >> 11) & 0xF;
    GamePostMessage(new CMessageAddAction(CAIAction(kActionTravel, point, facing, CString(area), CString()),
                                          creature.m_id, creature.m_id));
}

} // namespace

int32_t CGameEffectDeath::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (target == nullptr || game == nullptr)
        return 1;
    CGameSprite& creature = *target;
    // An invulnerable body does not die; one already dead only falls (or
    // twitches) again.
    if (creature.m_pAnimation != nullptr && creature.m_pAnimation->IsInvulnerable()) {
        m_done = 1;
        return 1;
    }
    creature.ReleaseAreaCounters(0);
    if (creature.m_baseStats.m_generalState & kDeathStateDead) {
        if (creature.m_nSequence == CGameSprite::kSeqSleep)
            creature.SetSequence(CGameSprite::kSeqTwitch);
        else if (creature.m_nSequence != CGameSprite::kSeqDie && creature.m_nSequence != CGameSprite::kSeqTwitch)
            creature.SetSequence(CGameSprite::kSeqDie);
        m_done = 1;
        return 1;
    }

    // The death itself: stone and ice states go, the game pauses for it, the
    // party reacts, the protagonist's death ends the game, the death cry, and
    // the body moves again.
    const bool inSession = GameInSession();
    DeathContext c{*this, creature, *game, game->GetPortraitSlot(creature.m_id),
                   CVasGame::IsControlledHere(&creature), game->GetPartyLeaderId() == creature.m_id};
    if (creature.m_baseStats.m_generalState & (kDeathStateFrozen | kDeathStatePetrified)) {
        creature.m_baseStats.m_generalState &= ~(kDeathStateFrozen | kDeathStatePetrified);
        creature.GetActiveStats().m_stateFlags &= ~(kDeathStateFrozen | kDeathStatePetrified);
    }
    creature.AutoPause(kAutoPauseDied);
    if (c.portraitSlot != -1 && g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->QueueDeathReactions(CString(creature.m_scriptName));
    if (game->GetCharacterSlotId(0) == creature.m_id && (!inSession || GameIsHost()))
        game->BeginGameOver();
    creature.m_bColorResetWanted = 1;
    const int32_t memoryLevel = game->GetOptions()->m_gore;
    GamePostMessage(new CMessagePlaySound(memoryLevel == 0 ? kDeathSoundHurt : kDeathSoundDying, 1, 0, creature.m_id,
                                          creature.m_id));
    creature.m_bAnimate = 1;
    creature.m_derivedStats.m_held = 0;

    // The hold and stun conditions and their icons go.
    CGameEffectList& timed = creature.m_timedEffectList;
    CGameEffectList& equipped = creature.m_equipedEffectList;
    for (const int32_t opcode : {109, 175, 185, 45}) {
        timed.RemoveAllOfType(&creature, opcode, timed.m_posCurrent);
        equipped.RemoveAllOfType(&creature, opcode, equipped.m_posCurrent);
    }
    for (const int32_t icon : {13, 55}) {
        equipped.RemoveAllOfType(&creature, 142, equipped.m_posCurrent, icon);
        timed.RemoveAllOfType(&creature, 142, timed.m_posCurrent, icon);
    }

    // The blood of the body faces the way the death came; a frozen body
    // shatters five seconds later.
    const int32_t direction = creature.GetDirectionTo(m_source);
    int32_t kind = m_dWFlags;
    if (kind == kFrozen) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(kOpcode));
        record.m_dWFlags = uint32_t(kFrozenShatter);
        record.m_durationType = uint16_t(kTimingDelayedPermanent);
        record.m_duration = 5;
        if (CGameEffect* shatter =
                CreateFromItemEffect(&record, creature.m_position, creature.m_id, CPoint(-1, -1), -1)) {
            GamePostMessage(new CMessageAddEffect(shatter->Copy(), 0, creature.m_id, creature.m_id));
            delete shatter;
        }
    }

    // The other machines learn the kind; the scripts learn the death.
    if (inSession && c.controlledHere) {
        auto* message = new CMessageSpriteDeath(creature.m_id, creature.m_id);
        message->m_kind = kind;
        GamePostMessage(message);
    }
    if (!inSession || c.controlledHere)
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerDied, creature.GetAIType(), 0), creature.m_id,
                                               creature.m_id));

    // Every timed effect goes, with poison; morale resets; a controllable
    // creature leaves the selection and its portrait shows the death.
    timed.RemoveAllEffects(&creature, timed.m_posCurrent, 0, 0, 0, 0);
    // Poison and disease end with the life they were eating.
    for (const uint16_t persistent : {CPersistantEffect::kKindPoison, CPersistantEffect::kKindDisease}) {
        creature.m_persistantEffects.CancelKind(persistent);
        creature.m_derivedStats.m_regeneratedEffects.CancelKind(persistent);
    }
    creature.m_derivedStats.m_stateFlags &= ~kDeathStatePoisoned;
    creature.m_baseStats.m_generalState &= ~kDeathStatePoisoned;
    creature.m_baseStats.m_morale = 10;
    if (creature.IsControllable(0)) {
        creature.Unselect();
        game->UpdatePortrait(c.portraitSlot, 1);
        game->UpdateButtonArrayForSelection();
        if (c.controlledHere)
            creature.m_bSendFullUpdate = 1;
    }

    // The kind: no gore asked for, or a member who must stay whole.
    bool kick = false;
    // A member who must stay whole is judged by the kind asked for, so the
    // option's change below does not bring its kick back.
    const bool specialAsked = IsSpecialKind(kind);
    if (memoryLevel == 0 && specialAsked) {
        kind = kNormal;
        m_dWFlags = kind;
        kick = true;
    }
    if (c.portraitSlot != -1 && specialAsked) {
        const CGameOptions& options = *game->GetOptions();
        const int32_t percent = inSession ? options.m_nMPDifficultyMultiplier : options.m_nDifficultyMultiplier;
        if (game->m_bDeathmatch || percent < 0 || creature.GetActiveStats().m_noPermanentDeath != 0) {
            kind = kNormal;
            kick = false;
        }
    }

    // The body, and what follows from it.
    SetDeathBody(creature, kind);
    switch (kind) {
    case kNormal:
        creature.PlayBlood(direction, 3);
        creature.SetSequence(CGameSprite::kSeqDie);
        BodyKeptTail(c, kick);
        break;
    case kChunked:
    case kGore:
        creature.SetSequence(CGameSprite::kSeqDie);
        if (creature.m_pAnimation == nullptr || creature.m_pAnimation->GetColorChunks() == 255) {
            creature.PlayBlood(direction, 3);
            BodyKeptTail(c, kick);
        } else {
            PlayEffectSound(CResRef("GORE"), &creature);
            BurstTail(c, 2, false);
        }
        break;
    case kStone:
        if (inSession && c.controlledHere) {
            auto* message = new CMessageSpritePetrify(creature.m_id, creature.m_id);
            message->m_bPetrify = 1;
            GamePostMessage(message);
        }
        creature.m_bAnimate = 0;
        if (c.portraitSlot != -1 && (creature.m_creatureFlags & kFlagStatueDialog)) {
            creature.m_dialog = CResRef("MULTIJ");
            auto* message = new CMessageSetDialogResRef(creature.m_id, creature.m_id);
            message->m_dialog = creature.m_dialog;
            GamePostMessage(message);
        }
        StatueTail(c, 72);
        break;
    case kFrozen:
        creature.m_bAnimate = 0;
        StatueTail(c, 71);
        break;
    case kStoneShatter:
    case kFrozenShatter:
        PlayEffectSound(CResRef("SHATTER"), &creature);
        AddShatterSparkles(c, kind == kStoneShatter ? 10 : 9);
        BurstTail(c, kind == kStoneShatter ? 1 : 0, true);
        break;
    case kDisintegration:
        creature.SetSequence(CGameSprite::kSeqDie);
        BurstTail(c, 3, true);
        break;
    case kBurning:
    case kElectric:
        // The body flickers darker from the creature's own list.
        if (kind == kBurning)
            creature.m_persistantEffects.AddTail(new CPersistantEffectFireDeath());
        else
            creature.m_persistantEffects.AddTail(new CPersistantEffectElectricDeath());
        BodyKeptTail(c, kick);
        break;
    default:
        // Acid, crushing and the burning deaths keep a body; a kind not in
        // the table changes nothing of it.
        BodyKeptTail(c, kick);
        break;
    }

    // An arena game brings a fallen member back.
    if (game->m_bDeathmatch && c.portraitSlot != -1)
        DeathmatchReturn(c);
    m_done = 1;
    return 0;
}
