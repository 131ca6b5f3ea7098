// Protections that wear off: each stops spells up to a number of spell
// levels (param1, counted down by the creature's deflection queue as it
// stops them), then casts its end spell and leaves. And the spell immunity
// that holds while a spell-protection row does.

#include "tarvon/effects/EffectsSpellProtection.h"

#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"

namespace {

// Gives a creature protections that last for a number of spell levels, held in m_effectAmount.
// Each of them passes through LevelsLeft first, which either lets the protection be entered in the
// derived statistics with its portrait icon, or casts the end spell and finishes the effect.
// Protections by spell level fill a table slot, while those by school or secondary type append a
// counter to a list. The spell immunity at the end has no count: it holds for as long as its
// spell-protection row does, and may announce itself once.
constexpr int32_t kIconBounceLevels = 65;
constexpr int32_t kIconImmunityLevels = 67;
constexpr int32_t kIconSpellTrap = 117;
constexpr int32_t kIconSchoolImmunity = 73;
constexpr int32_t kIconSchoolBounce = 67;
const char* const kWornOffSound = "EFF_E02";
// The statistic of a spell-protection row whose message names the source.
constexpr int32_t kStatNamedProtection = 265;
constexpr uint32_t kFromIdentifiedItem = 0x80000000;

// True while levels are left; at 0 or below the end spell is cast (the
// source's name with "B" when the effect names none) and the effect ends.
bool LevelsLeft(CGameEffect& effect, CGameSprite& creature)
{
    // An amount of 1 still protects; 0 or less ends the protection.
    if (effect.m_effectAmount >= 1)
        return true;
    // The made-up name is stored in the effect: a source called SPELL1 gives SPELL1B.
    if (!effect.m_res.IsValid()) {
        effect.m_res = effect.m_sourceRes;
        effect.m_res.Append("B");
    }
    effect.ApplySpellToTarget(effect.m_res, &creature, 0, effect.m_casterLevel, effect.m_sourceId);
    effect.m_done = 1;
    return false;
}

void SetLevelPair(CGameEffect& effect, CGameSprite& creature, CSpellLevelDecrement* pairs, int32_t icon)
{
    // This call can cast the end spell, so it must be made once per application. It stands before
    // the range check so that an effect with an unusable level still runs out.
    if (!LevelsLeft(effect, creature))
        return;
    if (effect.m_dWFlags < 0 || effect.m_dWFlags > 9)
        return;
    pairs[effect.m_dWFlags].m_active = 1;
    // Assigned, not added: of two effects on the same level, the one applied later decides, so 5
    // followed by 3 leaves 3.
    pairs[effect.m_dWFlags].m_levelsLeft = effect.m_effectAmount;
    creature.AddPortraitIcon(icon);
}

// Unlike the level tables, two effects for the same school or type keep separate entries, each
// with its own count.
void AddCounter(CGameEffect& effect, CGameSprite& creature, CImmunitiesSchoolAndSecondaryDecrementing& list,
                int32_t icon)
{
    if (!LevelsLeft(effect, creature))
        return;
    auto* entry = new CSchoolAndSecondaryDecrementing;
    entry->m_value = effect.m_dWFlags;
    // This is a copy. Lowering the entry alone does not reach m_effectAmount, which is what
    // LevelsLeft reads on the next application.
    entry->m_levelsLeft = effect.m_effectAmount;
    list.AddTail(entry);
    creature.AddPortraitIcon(icon);
}

void PlayWornOff(CGameSprite* creature)
{
    if (creature != nullptr)
        GamePostMessage(new CMessagePlaySoundRef(CResRef(kWornOffSound), 1, creature->m_id, creature->m_id));
}

} // namespace

int32_t CGameEffectBounceLevelDecrement::ApplyEffect(CGameSprite* target)
{
    SetLevelPair(*this, *target, target->m_derivedStats.m_spellLevelTable1, kIconBounceLevels);
    return 1;
}

void CGameEffectBounceLevelDecrement::OnRemove(CGameSprite* target) { PlayWornOff(target); }

int32_t CGameEffectImmunityLevelDecrement::ApplyEffect(CGameSprite* target)
{
    SetLevelPair(*this, *target, target->m_derivedStats.m_spellLevelTable2, kIconImmunityLevels);
    return 1;
}

void CGameEffectImmunityLevelDecrement::OnRemove(CGameSprite* target) { PlayWornOff(target); }

int32_t CGameEffectSpellTrapLevelDecrement::ApplyEffect(CGameSprite* target)
{
    SetLevelPair(*this, *target, target->m_derivedStats.m_spellLevelTable3, kIconSpellTrap);
    return 1;
}

int32_t CGameEffectImmunitySchoolDecrement::ApplyEffect(CGameSprite* target)
{
    AddCounter(*this, *target, target->m_derivedStats.m_schoolImmunityDecrements, kIconSchoolImmunity);
    return 1;
}

// The entry has the same form as one for a school, and m_value does not tell them apart; only the
// list it is put in does.
int32_t CGameEffectImmunitySecondaryTypeDecrement::ApplyEffect(CGameSprite* target)
{
    AddCounter(*this, *target, target->m_derivedStats.m_secondaryTypeImmunityDecrements, kIconSchoolImmunity);
    return 1;
}

int32_t CGameEffectBounceSchoolDecrement::ApplyEffect(CGameSprite* target)
{
    AddCounter(*this, *target, target->m_derivedStats.m_schoolBounceDecrements, kIconSchoolBounce);
    return 1;
}

int32_t CGameEffectBounceSecondaryTypeDecrement::ApplyEffect(CGameSprite* target)
{
    AddCounter(*this, *target, target->m_derivedStats.m_secondaryTypeBounceDecrements, kIconSchoolBounce);
    return 1;
}

int32_t CGameEffectImmunitySpellKFM::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    // Returns without setting m_done, so the row can still be tested on a later application.
    if (game == nullptr)
        return 1;
    CRuleTables& rules = game->m_ruleTables;
    // The row is tested again on every application, and the first failure ends the effect. If that
    // is the very first application, neither immunity nor notice is given.
    if (!rules.CheckSpellProtection(m_dWFlags, target, GameResolveCreature(m_sourceId), m_effectAmount)) {
        m_done = 1;
        return 1;
    }
    auto* entry = new CImmunitySpell;
    entry->m_resRef = m_res;
    // m_effectAmount is the value for the row check here, so it is not used as a string reference
    // as in the plain spell immunity.
    entry->m_strref = -1;
    entry->m_flag = 1;
    target->m_derivedStats.m_spellImmunities.AddTail(entry);
    // Other effect ids handled by this class give the immunity silently.
    if (m_effectId != 324 || !m_firstCall)
        return 1;
    m_firstCall = 0;

    // The notice, once: what the creature is protected from, named by the
    // spell or item that protects it.
    const bool named = rules.GetSpellProtectionStat(m_dWFlags) == kStatNamedProtection;
    // If the source has a name, this choice stands. If it has none, a row with statistic 265 falls
    // back to 0xF00073 and any other row gives no notice. Without a source resource no name is
    // looked up and the choice stands as well.
    uint32_t message = named ? 0xF00074 : 0xF00080;
    if (m_sourceRes.IsValid()) {
        int32_t name = -1;
        // Source type 2 is loaded as an item, every other type as a spell. The item counts as
        // identified only if the top bit of the effect's flags is set.
        if (m_sourceType == 2) {
            CItem item(m_sourceRes, 1, 1, 1, 0, (m_flags & kFromIdentifiedItem) ? CItem::kIdentified : 0);
            name = item.GetNameStrref();
        } else {
            name = CSpell(m_sourceRes).GetNameStrref();
        }
        if (name == -1) {
            if (!named)
                return 1;
            message = 0xF00073;
        } else if (CStringTable* strings = GameGetStringTable()) {
            CStringTableEntry text;
            strings->Fetch(uint32_t(name), text);
            // The token has to be in place before the message text is fetched below.
            strings->m_tokens["RESOURCE"] = text.m_text;
        }
    }
    GamePostMessage(new CMessageDisplayText(target->GetName(), GameFetchText(message),
                                            int32_t(CreatureColors::GetColor(target->m_baseStats.m_colors[2])),
                                            int32_t(CGameEffect::kFeedbackColor), -1, target->m_id, target->m_id));
    return 1;
}
