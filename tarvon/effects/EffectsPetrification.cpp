// Stone and frost: petrification turns a creature into a statue that keeps
// its place (a party member leaves the party, the leader may end the game),
// stone to flesh and defrost bring it back with 1 hit point.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIScript.h"

namespace {

constexpr uint32_t kStoneFrozen = 0x40;
constexpr uint32_t kStonePetrified = 0x80;
constexpr uint8_t kStoneGeneral = 6;
constexpr uint8_t kStoneGradient = 72;
constexpr uint32_t kStoneFlagStatueDialog = 0x800;
constexpr uint32_t kStoneFlagExpires = 0x2;
constexpr int16_t kStoneActionLeaveParty = 21;
constexpr int32_t kStoneDeathKind = 4;

void PostPetrify(const CGameSprite& creature, uint8_t on)
{
    auto* message = new CMessageSpritePetrify(creature.m_id, creature.m_id);
    message->m_bPetrify = on;
    GamePostMessage(message);
}

void PostDialog(CGameSprite& creature, const CResRef& dialog)
{
    creature.m_dialog = dialog;
    auto* message = new CMessageSetDialogResRef(creature.m_id, creature.m_id);
    message->m_dialog = dialog;
    GamePostMessage(message);
}

// GENERAL back from the live copy, which a petrification leaves alone.
void RestoreGeneral(CGameSprite& creature)
{
    CAIObjectType type = creature.GetAIType();
    type.m_general = creature.m_liveType.m_general;
    creature.SetAITypeAll(type, 0, 0);
    creature.m_startType.m_general = creature.m_liveType.m_general;
}

} // namespace

int32_t CGameEffectPetrification::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    m_done = 1;
    if (game == nullptr)
        return 0;
    CGameSprite& creature = *target;
    const int32_t slot = game->GetPortraitSlot(creature.m_id);
    const bool inSession = GameInSession();
    const bool here = CVasGame::IsControlledHere(&creature);
    // The party reacts to a member turned to stone; the protagonist's ends the
    // game; the other machines learn it.
    if (slot != -1 && g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->QueueDeathReactions(CString(creature.m_scriptName));
    if (game->GetCharacterSlotId(0) == creature.m_id &&
        ((!inSession && !game->m_bArenaCampaign) || (inSession && GameIsHost())))
        game->BeginGameOver();
    if (inSession && here)
        PostPetrify(creature, 1);
    // The death is counted; the body is stone, dead and still.
    CGameEffectDeath::UpdateDeathCounters(&creature, m_sourceId, 0);
    creature.m_baseStats.m_hitPoints = 0;
    creature.m_baseStats.m_generalState |= kStonePetrified;
    creature.m_derivedStats.m_stateFlags |= kStonePetrified;
    creature.m_bAnimate = 0;
    // A member may speak the statue's dialog; a false-colour body turns grey.
    if (here) {
        if (slot != -1 && (creature.m_creatureFlags & kStoneFlagStatueDialog))
            PostDialog(creature, CResRef("MULTIJ"));
        if (creature.m_pAnimation != nullptr && creature.m_pAnimation->IsFalseColor()) {
            creature.m_bColorRangesChanged = 1;
            for (uint8_t range = 0; range < 7; ++range) {
                creature.m_derivedStats.m_colorRanges.Add(range, kStoneGradient);
                creature.m_pAnimation->SetColorRange(range, kStoneGradient);
            }
        }
    }
    // It is a statue now, in its live and its start type.
    CAIObjectType type = creature.GetAIType();
    type.m_general = kStoneGeneral;
    creature.SetAITypeAll(type, 0, 0);
    creature.m_startType.m_general = kStoneGeneral;
    // A member other than the leader leaves the party as one kicked out, with
    // its post-party dialog.
    if (game->GetPartyLeaderId() != creature.m_id || game->m_bArenaCampaign) {
        creature.SetScript(7, new CAIScript());
        GamePostMessage(new CMessageSetVariable(CString("LOCALS"), CString("KickedOut"), 1, 0, creature.m_id,
                                                creature.m_id));
        if (slot != -1) {
            const CString scriptName(creature.m_scriptName);
            CString dialog = game->m_ruleTables.GetPostDialogFile(scriptName);
            if (dialog.IsEmpty())
                dialog = "MULTIJ";
            creature.m_dialog = CResRef(dialog.GetString());
            if (here)
                creature.LeaveParty();
            else
                GamePostMessage(new CMessageAddAction(CAIAction(kStoneActionLeaveParty, CPoint(-1, -1), 0, -1),
                                                      creature.m_id, creature.m_id));
        }
    }
    // A stranger's statue expires; a viewer stops seeing.
    if (slot == -1 && (creature.m_creatureFlags & kStoneFlagExpires))
        creature.m_expiryTime = int32_t(game->GetWorldTimer()->m_gameTime);
    if (creature.m_area != nullptr && creature.m_area->m_visibility.HasViewer(creature.m_id) && here)
        GamePostMessage(new CMessageVisibilityMapMove(0, creature.m_id, creature.m_id));
    // Every action and path ends; the portrait shows the change; its next
    // snapshot goes whole.
    creature.ClearAllActions();
    creature.SetCurrentAction(CAIAction::NoAction);
    creature.ClearPath();
    creature.CancelPathSearch();
    game->UpdatePortrait(slot, 1);
    if (here)
        creature.m_bSendFullUpdate = 1;
    return 0;
}

int32_t CGameEffectStoneToFlesh::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    m_done = 1;
    CGameSprite& creature = *target;
    if (game != nullptr && game->m_bDeathmatch) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(CGameEffectDeath::kOpcode));
        record.m_dWFlags = uint32_t(kStoneDeathKind);
        CGameEffect* death = CGameEffect::CreateFromItemEffect(&record, m_source, m_sourceId, CPoint(-1, -1),
                                                               m_originatorId);
        if (death != nullptr) {
            death->m_firstCall = 1;
            creature.AddEffect(death, 1, 1, 1);
        }
        return 1;
    }
    const bool inSession = GameInSession();
    const bool here = CVasGame::IsControlledHere(&creature);
    if (inSession && !here)
        creature.m_bAnimate = 1;
    if (!((creature.m_derivedStats.m_stateFlags | creature.m_baseStats.m_generalState) & kStonePetrified))
        return 1;
    if (inSession && here)
        PostPetrify(creature, 0);
    creature.m_bColorsChanged = 1;
    if (creature.m_pAnimation != nullptr)
        for (uint8_t range = 0; range < 7; ++range)
            creature.m_pAnimation->SetColorRange(range, creature.m_baseStats.m_colors[range]);
    creature.m_derivedStats.m_stateFlags &= ~kStonePetrified;
    creature.m_baseStats.m_generalState &= ~kStonePetrified;
    RestoreGeneral(creature);
    creature.m_baseStats.m_hitPoints = 1;
    creature.SetSequence(CGameSprite::kSeqReady);
    creature.ClearPath();
    CGameEffectDeath::UpdateDeathCounters(&creature, m_sourceId, 1);
    return 1;
}

int32_t CGameEffectDefrost::ApplyEffect(CGameSprite* target)
{
    CGameSprite& creature = *target;
    if (creature.m_derivedStats.m_stateFlags & kStoneFrozen) {
        creature.m_baseStats.m_generalState &= ~kStoneFrozen;
        creature.m_derivedStats.m_stateFlags &= ~kStoneFrozen;
        creature.m_previousStats.m_stateFlags &= ~kStoneFrozen;
        RestoreGeneral(creature);
        creature.m_baseStats.m_hitPoints = 1;
    }
    m_done = 1;
    return 1;
}
