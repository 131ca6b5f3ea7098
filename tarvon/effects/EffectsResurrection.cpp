// Raising the dead: one creature (with a new character body on request) or
// the whole party.

#include "tarvon/effects/EffectsResurrection.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/ui/CButtonData.h"

#include <cstdio>

namespace {

// Brings the dead back: the state bits of death are cleared, the GLOBAL death counts go down, the
// body is stood up in its area or beside the party leader, and only then are the hit points set to
// 1. CGameEffectResurrect does this for its target and refreshes portrait and quick items at the
// end, for a living target too. CGameEffectResurrectParty raises nobody itself; it posts one
// effect of opcode 32 for each portrait, and that effect runs the single raise. Setting m_done is
// what ends either effect.
constexpr uint32_t kStateDead = 0x800;
// Frozen, stone, exploding, flames, acid: a body a plain raise cannot mend.
constexpr uint32_t kStatesBroken = 0x7C0;
// The dead bit 0x800 together with the broken-body bits 0x7C0, so one mask clears both.
constexpr uint32_t kStatesOfDeath = 0xFC0;
// Compared with a plain less-than: a body at -9 can still be raised, one at -10 cannot.
constexpr int32_t kBodyLimit = -9;
constexpr uint8_t kVariableAdd = 1;
constexpr int32_t kFirstQuickItemSlot = 15;
constexpr int32_t kLocationItem = 3;
constexpr int32_t kCellWidth = 16;
constexpr int32_t kCellHeight = 12;
constexpr int32_t kOpcodeResurrect = 32;

// Takes one death off a GLOBAL count that holds one; a count that is
// missing or at 0 or below stays as it is.
void LowerDeathCount(CVasGame& game, const CString& name, int32_t id)
{
    // The count is only read here and changed by the message: a count of 1 goes to 0, while a
    // count of 0 posts nothing and so is not driven to -1.
    const CVariable* variable = game.m_variables.Find(name);
    if (variable == nullptr || variable->m_intValue < 1)
        return;
    GamePostMessage(new CMessageSetVariable(CString("GLOBAL"), name, -1, kVariableAdd, id, id));
}

// A death may be counted under two names, one with the script name and one with the character
// slot, such as SPRITE_IS_DEADPLAYER2 for slot 2. Both have to go down, or scripts reading the
// other would still see a death.
void LowerDeathCounts(CVasGame& game, CGameSprite& creature)
{
    CString name("SPRITE_IS_DEAD");
    name += CString(creature.m_scriptName);
    LowerDeathCount(game, name, creature.m_id);
    const int32_t slot = game.GetCharacterSlot(creature.m_id);
    if (slot != -1) {
        char slotName[48];
        std::snprintf(slotName, sizeof slotName, "%sPLAYER%d", "SPRITE_IS_DEAD", int(slot));
        LowerDeathCount(game, CString(slotName), creature.m_id);
    }
}

CGameSprite* Leader(CVasGame& game)
{
    CGameObject* object = nullptr;
    const int32_t id = game.GetPartyLeaderId();
    // Zero from GetShared means the object was found. The type test has to come before the cast
    // below, since the registry hands out plain game objects.
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != 0 || object == nullptr ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    auto* leader = static_cast<CGameSprite*>(object);
    // A leader that stands in no area counts as none, so JoinLeader can use its m_area without a
    // test.
    return leader->m_area != nullptr ? leader : nullptr;
}

// A party member raised outside any area joins its leader, on the open cell
// nearest to it and facing it.
void JoinLeader(CVasGame& game, CGameSprite& creature, CGameSprite& leader)
{
    CGameArea* area = leader.m_area;
    // Positions become search-map cells by whole division: a leader at (100, 50) is in cell (6,
    // 4).
    const CPoint start(leader.m_position.x / kCellWidth, leader.m_position.y / kCellHeight);
    // The override wins, then the size of the animation object; the stored size serves a creature
    // that has no animation.
    const int32_t space = creature.m_bPersonalSpaceOverride ? creature.m_personalSpaceOverride
                          : creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetPersonalSpace()
                                                             : creature.m_nAnimationPersonalSpace;
    const CPoint cell = area->m_searchMap.FindNearestOpenCell(start, creature.GetTerrainTable(), space, -1);
    // Back to the middle of the cell: cell (6, 4) gives the point (104, 54).
    const CPoint point(cell.x * kCellWidth + kCellWidth / 2, cell.y * kCellHeight + kCellHeight / 2);
    // The transfer flag is up for the AddToArea call alone and must come down again right after
    // it.
    game.m_bAreaTransfer = 1;
    creature.AddToArea(area, point, 0, 0);
    game.m_bAreaTransfer = 0;
    creature.SetSequence(CGameSprite::kSeqReady);
    creature.SetDirection(creature.GetDirectionTo(leader.m_position));
    creature.m_bRemoveMe = 0;
}

// Refills the quick items from item slots 15 onwards. An empty or null list leaves that quick item
// as it was, and the list is released in either case.
void RebuildQuickItems(CGameSprite& creature)
{
    for (int i = 0; i < CGameSprite::kQuickItems; ++i) {
        CGameButtonList* buttons = creature.GetItemAbilityButtons(kFirstQuickItemSlot + i, kLocationItem, 0);
        if (buttons != nullptr && !buttons->IsEmpty()) {
            const CButtonData* first = buttons->GetHead();
            // The condition covers the whole "or": a button with count 0 is kept if its flags have
            // a bit above the low eight (0x100 does, 0xFF does not), else an empty button is
            // stored. The button is copied by value because its list is freed below.
            creature.m_quickItems[i] = first->m_nCount != 0 || (first->m_nFlags >> 8) != 0 ? *first : CButtonData();
        }
        FreeButtonList(buttons);
    }
}

} // namespace

int32_t CGameEffectResurrect::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr) {
        m_done = 1;
        return 1;
    }
    // A new body skips the check for a broken one, since it replaces whatever was left.
    if (m_dWFlags != 0) {
        // A new character body of the creature's start type.
        const uint16_t id = CRuleTables::GetCharacterAnimationId(target->m_startType);
        target->m_baseStats.m_animationType = id;
        // The creature owns its animation object, so the old one is freed before the pointer is
        // overwritten.
        delete target->m_pAnimation;
        target->m_animationId = id;
        target->m_pAnimation =
            CGameAnimationType::CreateAnimationType(id, target->m_baseStats.m_colors, target->m_nDirection);
    } else if (target->m_baseStats.m_hitPoints < kBodyLimit ||
               (target->m_previousStats.m_stateFlags & kStatesBroken)) {
        // Nothing is left to raise, unless the body is a character's.
        if (game->GetCharacterSlot(target->m_id) == -1) {
            m_done = 1;
            return 1;
        }
    }

    if (target->m_previousStats.m_stateFlags & kStateDead) {
        // Cleared in the base and in the derived statistics, so the creature is alive for the rest
        // of this pass as well as in later ones.
        target->m_baseStats.m_generalState &= ~kStatesOfDeath;
        target->m_derivedStats.m_stateFlags &= ~kStatesOfDeath;
        LowerDeathCounts(*game, *target);
        target->RestoreGeneral();
        // Only a party member without an area goes to the leader; anyone else is stood up where it
        // is. A creature outside the party may therefore get here with no area, hence the null
        // test before the viewer check.
        if (target->m_area != nullptr || game->GetPortraitSlot(target->m_id) == -1) {
            target->m_listRefresh[0] = 0;
            target->m_listRefresh[1] = 1;
            target->SetSequence(CGameSprite::kSeqReady);
            if (target->m_area != nullptr && !target->m_area->m_visibility.HasViewer(target->m_id) &&
                CVasGame::IsControlledHere(target))
                GamePostMessage(new CMessageVisibilityMapMove(1, target->m_id, target->m_id));
        } else {
            CGameSprite* leader = Leader(*game);
            // Without a leader to join the raise waits for a later pass.
            if (leader == nullptr)
                return 0;
            JoinLeader(*game, *target, *leader);
        }
        // Set after the placing, so a raise still waiting for a leader has not touched the hit
        // points.
        target->m_baseStats.m_hitPoints = 1;
        target->m_nHitPoints = 1;
    }

    game->UpdatePortrait(game->GetPortraitSlot(target->m_id), 1);
    if (CVasGame::IsControlledHere(target))
        target->m_bFullUpdateWanted = 1;
    RebuildQuickItems(*target);
    m_done = 1;
    return 1;
}

int32_t CGameEffectResurrectParty::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr) {
        // Every member in portrait order, the living too: a raise of the
        // living only refreshes it.
        for (int16_t slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
            const int32_t member = game->m_characterPortraits[slot];
            CItemEffectRecord record;
            record.InitForOpcode(uint16_t(kOpcodeResurrect));
            // Built without a source or a place, hence the ids of -1 and the points (-1, -1).
            CGameEffect* raise = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (raise != nullptr)
                GamePostMessage(new CMessageAddEffect(raise, 0, target->m_id, member));
        }
    }
    m_done = 1;
    return 1;
}
