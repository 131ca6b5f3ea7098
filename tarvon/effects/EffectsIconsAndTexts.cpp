// Portrait icons and their removal, the immunity markers against icons,
// texts and visual effects, effect texts over a creature, floating texts
// that come back now and then while their source lasts, and the seven
// wards' eyes.

#include "pellix/base/PellixRandom.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"

#include <cstdio>

namespace {

// Puts looks and texts on a creature, partly by writing into the statistics being built and partly
// by posting messages. Immunities last because their marker is added again on each pass. The
// floating text is a chain: a mode 1 effect stays listed and sets a spell state, and delayed mode
// 2 copies each show one text and schedule the next while that state is set. The two ward effects
// are tied through param1 of the second, which the first lowers when it is removed.
constexpr uint32_t kIconStateDead = 0x800;
constexpr int32_t kIconNeverShown = 79;
constexpr uint32_t kIconTextShort = 0x8;
constexpr uint32_t kIconDisplayStringColor = 0xBED7D7;
constexpr int32_t kIconOpcodePortraitIcon = 142;
constexpr int32_t kIconOpcodeDisplayString = 139;
constexpr int32_t kIconOpcodeVisualEffect = 215;

// A marker of another opcode in the immunity list of the statistics being
// built: a later effect it covers is refused while this one lasts.
CGameEffect* AddLookImmunityMarker(CGameSprite& target, int32_t opcode)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(opcode));
    CGameEffect* marker = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    // The list holds the marker from here on; the returned pointer lets the caller fill in what is
    // to be matched. It is null when no marker could be made.
    if (marker != nullptr)
        target.m_derivedStats.m_effectImmunities.AddTail(marker);
    return marker;
}

void PostLookText(CGameSprite& target, uint32_t textRef, uint32_t textColor, int32_t mode)
{
    const uint32_t nameColor = CreatureColors::GetColor(target.m_baseStats.m_colors[2]);
    GamePostMessage(new CMessageDisplayTextRef(target.GetNameStrRef(), textRef, int32_t(nameColor),
                                               int32_t(textColor), -1, 0, mode, 0, 1, target.m_id, target.m_id));
}

} // namespace

int32_t CGameEffectPortraitIcon::ApplyEffect(CGameSprite* target)
{
    // This icon number is skipped, but the effect stays listed.
    if (m_dWFlags == kIconNeverShown)
        return 1;
    target->AddPortraitIcon(m_dWFlags);
    if (CVasGame* game = GameGetGame())
        game->UpdatePortrait(game->GetPortraitSlot(target->m_id), 1);
    return 1;
}

int32_t CGameEffectRemovePortraitIcon::ApplyEffect(CGameSprite* target)
{
    CGameEffectList& equipped = target->m_equipedEffectList;
    CGameEffectList& timed = target->m_timedEffectList;
    // Both lists are searched because an icon may come from either, and only icons with this
    // effect's number go. Passing each list's current position spares the entry being stepped,
    // which may be this effect.
    equipped.RemoveAllOfType(target, kIconOpcodePortraitIcon, equipped.m_posCurrent, m_dWFlags);
    timed.RemoveAllOfType(target, kIconOpcodePortraitIcon, timed.m_posCurrent, m_dWFlags);
    m_done = 1;
    return 1;
}

int32_t CGameEffectImmunityToPortraitIcon::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* marker = AddLookImmunityMarker(*target, kIconOpcodePortraitIcon)) {
        // The marker is matched by opcode and param2 alone, so immunity to icon 30 refuses icon 30
        // from any source and lets icon 31 through.
        marker->m_dWFlags = m_dWFlags;
        marker->m_compareIdAndFlagsOnly = 1;
    }
    return 1;
}

int32_t CGameEffectImmunityToDisplayString::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* marker = AddLookImmunityMarker(*target, kIconOpcodeDisplayString)) {
        // Here param1, the text's reference, decides what is refused.
        marker->m_effectAmount = m_effectAmount;
        marker->m_compareIdAndEffectAmountOnly = 1;
    }
    return 1;
}

int32_t CGameEffectImmunityToVisualEffect::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* marker = AddLookImmunityMarker(*target, kIconOpcodeVisualEffect)) {
        // Here the resource name decides what is refused.
        marker->m_res = m_res;
        marker->m_compareIdAndResrefOnly = 1;
    }
    return 1;
}

int32_t CGameEffectDisplayString::ApplyEffect(CGameSprite* target)
{
    // On a dead creature the effect is not ended, so the text waits in the list until the last
    // pass's state no longer has this bit.
    if (target->m_previousStats.m_stateFlags & kIconStateDead)
        return 1;
    CVasGame* game = GameGetGame();
    // A copy made to stand in for the creature says nothing of its own.
    if (m_effectAmount != -1 && game != nullptr && (game->GetOptions()->m_nEffectTextLevel & kIconTextShort) &&
        !target->m_bIsCopy)
        PostLookText(*target, uint32_t(m_effectAmount), kIconDisplayStringColor, 0);
    // Ends even when the option or the copy test kept the text back, so it does not turn up later.
    m_done = 1;
    return 1;
}

// Adds a delayed mode 2 copy, because a mode 2 effect ends after a single text. The delay is 20
// plus 0 to 39: a random value of 16384 gives 20 + 81920 / 4096 = 40.
void CGameEffectFloatText::ScheduleNext(CGameSprite& target) const
{
    CGameEffect* next = Copy();
    if (next == nullptr)
        return;
    next->m_dWFlags = 2;
    next->m_durationType = kTimingDelayedEquipped;
    next->m_duration = uint32_t(20 + ((PellixRand() & 0x7FFF) * 5) / 4096);
    target.AddEffect(next, 1, 1, 1);
}

// Param3 holds the first text of a run and m_special the length of that run. With 1000 and 10, a
// random value of 16384 picks 1000 + 5, and the highest pick is 1009. Modes other than 1 and 2
// show one text and end.
int32_t CGameEffectFloatText::ApplyEffect(CGameSprite* target)
{
    if (m_param3 == 0)
        m_param3 = m_effectAmount;
    if (m_dWFlags == 1) {
        if (m_firstCall) {
            m_firstCall = 0;
            // The defaults are filled in before ScheduleNext, so that the copy carries them.
            if (m_special == 0)
                m_special = kDefaultCount;
            if (m_param3 == 0)
                m_param3 = kDefaultBase;
            ScheduleNext(*target);
        }
        target->m_derivedStats.SetSpellState(kRunningState);
        return 1;
    }
    if (m_dWFlags == 2) {
        // The state must have been set earlier in this pass by a mode 1 effect. Once that source
        // is gone the rebuilt statistics lack the state, and the chain stops here.
        if (!target->m_derivedStats.HasSpellState(kRunningState)) {
            m_done = 1;
            return 1;
        }
        ScheduleNext(*target);
    }
    // Both values come from effect records: the sum wraps rather than overflows.
    const uint32_t picked = uint32_t(m_param3) + uint32_t((uint64_t(PellixRand() & 0x7FFF) * m_special) / 32768);
    // Without an area nothing is posted, yet the effect still ends. A display mode of 0 in param4
    // is turned into 1.
    if (target->m_area != nullptr) {
        if (m_param4 == 0)
            m_param4 = 1;
        PostLookText(*target, picked, kTextColor, m_param4);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectSevenWards::ApplyEffect(CGameSprite* target)
{
    // If the state in param1 is not accepted, the effect ends before the ability is given.
    if (!target->m_derivedStats.SetSpellState(m_effectAmount)) {
        m_done = 1;
        return 1;
    }
    if (m_firstCall) {
        m_firstCall = 0;
        // Removing first keeps a creature that already knows the ability from having it twice.
        target->RemoveKnownSpellMage(m_res);
        target->AddKnownSpell(m_res, 0);
    }
    return 1;
}

void CGameEffectSevenWards::OnRemove(CGameSprite* target)
{
    static constexpr int32_t kOpcodeRun = 336;
    target->RemoveKnownSpellMage(m_res);
    for (CGameEffectList* list : {&target->m_timedEffectList, &target->m_equipedEffectList})
        for (POSITION p = list->GetHeadPosition(); p;) {
            CGameEffect* effect = list->GetNext(p);
            // One eye fewer: each running display in either list counts down, from 7 to 6 for
            // instance, and ends itself when it is next applied at 0.
            if (effect->m_effectId == kOpcodeRun)
                --effect->m_effectAmount;
        }
    target->m_bStatsChanged = 1;
}

int32_t CGameEffectSevenWardsRun::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    if (m_effectAmount <= 0 || (target->m_baseStats.m_generalState & kIconStateDead)) {
        m_done = 1;
        return 1;
    }
    // Turns the count into a letter: 1 gives A and 7 gives G.
    const char letter = char(int8_t(64 + m_effectAmount));
    char name[16];
    const CString stem = m_res.GetResRefStr();
    // Six characters of the stem, a digit and the letter make at most eight. A stem of ABCDEFGH
    // with count 3 gives ABCDEF1C and then ABCDEF2C.
    std::snprintf(name, sizeof name, "%.6s1%c", stem.GetString(), letter);
    target->AddVisualEffect(CResRef(name));
    std::snprintf(name, sizeof name, "%.6s2%c", stem.GetString(), letter);
    target->AddVisualEffect(CResRef(name));
    return 1;
}
