// Effects that cast a spell or apply one at once, learn one, and add or
// remove innate abilities; and the wish, which casts one spell of 25 picked
// by the creature's wisdom.

#include "tarvon/effects/EffectsSpellCasting.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/script/CAIAction.h"

#include <algorithm>

namespace {

constexpr int16_t kActionCastAtObject = 113;
constexpr int16_t kActionCastAtPoint = 114;
constexpr int32_t kStatWisdom = 39;
// A mage of no school.
constexpr uint16_t kNoMageSchool = 0x4000;
constexpr int32_t kSpecialistShift = 15;
constexpr uint8_t kLastPartySideEA = 15;
constexpr int32_t kXPBonusLearnRow = 2;
constexpr uint16_t kSpellTypeMage = 1;
constexpr uint16_t kSpellTypePriest = 2;

int32_t Roll100() { return int32_t((uint32_t(PellixRand() & 0x7FFF) * 100) >> 15); }

} // namespace

const WishRow g_wishRows[25] = {
    {"SPWISH01", 10, 25}, {"SPWISH02", 10, 25}, {"SPWISH03", 10, 25}, {"SPWISH04", 10, 25}, {"SPWISH05", 0, 25},
    {"SPWISH06", 10, 25}, {"SPWISH07", 0, 25},  {"SPWISH08", 15, 25}, {"SPWISH09", 0, 25},  {"SPWISH10", 0, 25},
    {"SPWISH11", 0, 25},  {"SPWISH12", 0, 25},  {"SPWISH13", 0, 25},  {"SPWISH14", 0, 25},  {"SPWISH15", 15, 25},
    {"SPWISH16", 0, 25},  {"SPWISH17", 0, 25},  {"SPWISH18", 0, 17},  {"SPWISH19", 0, 9},   {"SPWISH20", 0, 17},
    {"SPWISH21", 0, 17},  {"SPWISH22", 0, 9},   {"SPWISH23", 0, 9},   {"SPWISH24", 0, 9},   {"SPWISH25", 0, 25},
};

int32_t CGameEffectCastSpell::ApplyEffect(CGameSprite* target)
{
    if (m_sourceId == -1)
        m_sourceId = target->m_id;
    switch (m_dWFlags) {
    case 0: {
        // The source casts it the normal way, after what it is doing.
        CAIAction action(kActionCastAtObject, target->GetAIType(), m_effectAmount, 0, 0);
        action.m_name1 = m_res.GetResRefStr();
        GamePostMessage(new CMessageInsertAction(action, target->m_id, m_sourceId));
        break;
    }
    case 2: ApplySpellToTarget(m_res, target, 0, m_effectAmount, m_sourceId); break;
    default: GamePostMessage(new CMessageFireSpell(m_res, target->m_id, target->m_id, m_sourceId)); break;
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectCastSpellPoint::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags != 0) {
        target->FireSpellAtPoint(m_res, m_target);
    } else {
        // Addressed to the source as it stands: the router drops a message
        // to no object, so an effect without a source casts nothing.
        CAIAction action(kActionCastAtPoint, m_target, m_effectAmount, 0);
        action.m_name1 = m_res.GetResRefStr();
        GamePostMessage(new CMessageInsertAction(action, target->m_id, m_sourceId));
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectLearnSpell::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    // The chance to learn by intelligence and the roll; a negative difficulty
    // multiplier always succeeds.
    int32_t chance = int32_t(game->m_ruleTables.m_tabINTMOD.GetAtLong(0, target->m_previousStats.m_intelligence));
    int32_t roll = Roll100();
    const CGameOptions& options = game->m_options;
    if ((GameInSession() ? options.m_nMPDifficultyMultiplier : options.m_nDifficultyMultiplier) < 0)
        roll = 1;
    // A specialist learns its own school more easily and the others less.
    CSpell spell(m_res);
    const int32_t level = spell.GetLevel();
    const uint16_t type = spell.GetSpellType();
    const uint16_t school = target->m_baseStats.m_kitLow;
    if (school != kNoMageSchool)
        chance += FlagBitToIndex(school) == int32_t(spell.GetSchool()) ? kSpecialistShift : -kSpecialistShift;
    // A failed roll learns nothing.
    if ((type == kSpellTypeMage || type == kSpellTypePriest) && roll > chance)
        return 1;
    // The spell joins the book of its kind.
    if (type == kSpellTypePriest)
        target->AddKnownSpellPriest(m_res, level - 1);
    else if (type == kSpellTypeMage)
        target->AddKnownSpellMage(m_res, level - 1);
    else
        target->AddKnownSpell(m_res, 0);
    // The party gains experience for a learned spell.
    if (target->GetAIType().m_ea <= kLastPartySideEA)
        game->AddPartyExperience(int32_t(game->m_ruleTables.m_tabXPBonus.GetAtLong(level - 1, kXPBonusLearnRow)));
    return 1;
}

int32_t CGameEffectAddInnateAbility::ApplyEffect(CGameSprite* target)
{
    if (dimmResExists(m_res.GetResRefStr().GetString(), 1006))
        target->AddKnownSpell(m_res, 0);
    m_done = 1;
    return 1;
}

int32_t CGameEffectRemoveInnateAbility::ApplyEffect(CGameSprite* target)
{
    target->RemoveKnownSpellMage(m_res);
    m_done = 1;
    return 1;
}

int32_t CGameEffectApplySpell::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    CGameSprite* source = GameResolveCreature(m_sourceId);
    if (game != nullptr && game->m_ruleTables.CheckSpellProtection(m_dWFlags, target, source, m_effectAmount))
        ApplySpellToTarget(m_res, target, 0, m_casterLevel, m_sourceId);
    m_done = 1;
    return 1;
}

int32_t CGameEffectApplySpellOnMove::ApplyEffect(CGameSprite* target)
{
    // Waits on the list until the creature walks; its update starts a pass
    // the moment it sets off.
    target->m_bApplySpellOnMove = 1;
    if (target->m_pPath != nullptr) {
        m_done = 1;
        ApplySpellToTarget(m_res, target, 0, m_casterLevel, m_sourceId);
    }
    return 1;
}

int32_t CGameEffectWish::ApplyEffect(CGameSprite* target)
{
    // Bonus statistics may push wisdom past the rows' ranges, where no row
    // would fit and the draw would never end: it counts as the nearest end.
    const int32_t wisdom = std::clamp(target->GetActiveStats().GetStat(kStatWisdom), 0, 25);
    const WishRow* row = nullptr;
    do {
        row = &g_wishRows[(uint32_t(PellixRand() & 0x7FFF) * 25) >> 15];
    } while (wisdom < row->wisdomLow || wisdom > row->wisdomHigh);
    target->FireSpellAtObject(CResRef(row->spell), target);
    m_done = 1;
    return 1;
}
