// Charm: the creature changes sides while the effect lasts. The charmer's
// side and whether charmer and target were both in the party are learnt
// once and kept in the effect's dice fields, so they survive a save.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIObjectType.h"

namespace Cond = ConditionSupport;

namespace {

constexpr int32_t kCharmQuietTypes = 1000;
constexpr int32_t kCharmSideUnknown = -1;
constexpr uint8_t kCharmSideHostile = 255;
constexpr uint8_t kCharmGoodCutoff = 30;
constexpr uint32_t kCharmTextCharmed = 0xF0001F;
constexpr uint32_t kCharmTextDominated = 0xF00020;
constexpr uint32_t kCharmTextMastered = 0xF00025;

// One charm type: the new allegiance for a charmer of the party's side and
// for a hostile one, the feedback line and whether the type keeps the
// charmer's enemies as the creature's afterwards.
struct CharmRow {
    uint8_t eaFriendly;
    uint8_t eaHostile;
    uint32_t text;
    bool turnsHostileAfter;
};

constexpr CharmRow kCharmTypes[] = {
    {7, 254, kCharmTextCharmed, false},
    {7, 254, kCharmTextCharmed, true},
    {5, 255, kCharmTextDominated, false},
    {5, 255, kCharmTextDominated, true},
    {5, 255, kCharmTextMastered, true},
    {255, 255, kCharmTextCharmed, false},
};
constexpr int32_t kCharmTypeCount = int32_t(sizeof kCharmTypes / sizeof kCharmTypes[0]);
constexpr int32_t kCharmTypeBerserk = 5;

int32_t CharmTypeOf(const CGameEffect& charm)
{
    return charm.m_dWFlags >= kCharmQuietTypes ? charm.m_dWFlags - kCharmQuietTypes : charm.m_dWFlags;
}

bool CharmReaches(const CGameEffect& charm, const CGameSprite& creature)
{
    return charm.m_effectAmount == 0 || charm.m_effectAmount == int32_t(creature.GetAIType().m_general);
}

int32_t CharmPortraitSlot(const CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetPortraitSlot(creature.m_id) : -1;
}

} // namespace

int32_t CGameEffectCharm::OnAddSpecific(CGameSprite* target)
{
    (void)target;
    m_numDice = kCharmSideUnknown;
    m_diceSize = kCharmSideUnknown;
    return 1;
}

int32_t CGameEffectCharm::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || !CharmReaches(*this, *target))
        return 1;
    if (m_firstCall) {
        target->ClearActions(1);
        m_firstCall = 0;
    }

    // The charmer's side, learnt once.
    uint8_t side = 0;
    int32_t pair = 0;
    CAIObjectType opposite(CAIObjectType::AnyObject);
    opposite.m_ea = 0;
    if (m_numDice == kCharmSideUnknown) {
        CVasGame* game = GameGetGame();
        CGameObject* charmer = nullptr;
        if (game != nullptr && m_sourceId != -1 &&
            game->m_objectRegistry.GetShared(uint32_t(m_sourceId), &charmer) == CGameObjectRegistry::kSuccess &&
            charmer != nullptr) {
            side = charmer->GetAIType().m_ea > kCharmGoodCutoff ? kCharmSideHostile : 0;
            opposite = charmer->GetAIType().GetOpposingEAType();
            pair = CharmPortraitSlot(*target) != -1 && game->GetPortraitSlot(charmer->m_id) != -1 ? 1 : 0;
        }
    } else {
        side = uint8_t(m_numDice);
        pair = m_diceSize;
        CAIObjectType stored(CAIObjectType::AnyObject);
        stored.m_ea = side;
        opposite = stored.GetOpposingEAType();
    }
    m_numDice = side;
    m_diceSize = pair;

    const int32_t type = CharmTypeOf(*this);
    const CharmRow* row = type >= 0 && type < kCharmTypeCount ? &kCharmTypes[type] : nullptr;
    if (row != nullptr) {
        const uint8_t ea = side == kCharmSideHostile ? row->eaHostile : row->eaFriendly;
        if (type == kCharmTypeBerserk)
            StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatCharmed, 1);
        if (Cond::IsPermanent(*this)) {
            // The creature keeps the allegiance when the effect has gone.
            target->m_startType.m_ea = ea;
            m_done = 1;
        } else if (row->turnsHostileAfter) {
            // Outside the party the creature stays an enemy of its
            // charmer's side once the charm is over.
            if (pair == 0 && CharmPortraitSlot(*target) == -1) {
                target->m_startType.m_ea = opposite.m_ea;
                m_done = 0;
            }
        } else {
            m_done = 0;
        }
        CAIObjectType now = target->GetAIType();
        now.m_ea = ea;
        target->SetAITypeAll(now, 0, 0);
        target->m_liveType.m_ea = ea;
    }

    target->m_derivedStats.m_stateFlags |= Cond::kCharmed;
    if (Cond::IsPermanent(*this))
        target->m_baseStats.m_generalState |= Cond::kCharmed;

    if (row != nullptr && (row->text == kCharmTextCharmed || row->text == kCharmTextDominated)) {
        int32_t icon = Cond::kIconCharmed;
        if (row->text == kCharmTextDominated)
            icon = m_dWFlags >= kCharmQuietTypes ? Cond::kIconDominatedQuiet : Cond::kIconDominated;
        target->AddPortraitIcon(icon);
        if (CVasGame* game = GameGetGame())
            game->UpdatePortrait(CharmPortraitSlot(*target), 1);
    }
    return 1;
}

void CGameEffectCharm::DisplayString(CGameSprite* target)
{
    if (target == nullptr || !CharmReaches(*this, *target) || m_dWFlags >= kCharmQuietTypes)
        return;
    const int32_t type = CharmTypeOf(*this);
    if (type < 0 || type >= kCharmTypeCount || !(Cond::TextLevel() & Cond::kTextShort))
        return;
    Cond::PostFeedback(*target, kCharmTypes[type].text);
}
