// Healing a party member with memorised healing spells while the party
// rests, and how much such spells could heal.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CSpell.h"

#include <memory>
#include <vector>

namespace {

using CMemorizedList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;
using CKnownList = CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>;

// Byte offsets in a spell ability record; both fields are 16 bits wide with the low byte first.
constexpr int kAbilityMinLevel = 16;
constexpr int kAbilityEffectCount = 30;
constexpr int32_t kStatMageSpellFailure = 51;
constexpr int32_t kStatPriestSpellFailure = 52;
// A failure chance from which spells on the creature never work.
constexpr int32_t kCertainFailure = 100;

// The field has no terminator when all eight characters are used, so the length is bounded before
// the string is built.
CResRef NameOf(const char (&id)[8])
{
    return CResRef(std::string(id, strnlen(id, 8)).c_str());
}

// The ability the caster casts: the last one its level reaches.
int32_t AbilityFor(CGameSprite& caster, CSpell& spell)
{
    const int32_t count = spell.GetAbilityCount();
    const int32_t level = caster.GetCasterLevel(&spell, 1);
    // With minimum levels 1, 5 and 10, a level of 7 chooses index 1. A level below them all leaves
    // -1, which HealEffects turns into an empty result.
    int32_t chosen = -1;
    for (int32_t i = 0; i < count; ++i)
        if (const uint8_t* ability = spell.GetAbility(i))
            if (int32_t(ability[kAbilityMinLevel] | ability[kAbilityMinLevel + 1] << 8) <= level)
                chosen = i;
    return chosen;
}

// The effects of the spell's ability for the caster that pass the test;
// owned by the caller.
template <class Test>
std::vector<std::unique_ptr<CGameEffect>> HealEffects(CGameSprite& caster, const CResRef& name, Test test)
{
    std::vector<std::unique_ptr<CGameEffect>> out;
    CSpell spell(name);
    const int32_t ability = AbilityFor(caster, spell);
    const uint8_t* record = ability >= 0 ? spell.GetAbility(ability) : nullptr;
    if (record == nullptr)
        return out;
    const int32_t count = record[kAbilityEffectCount] | record[kAbilityEffectCount + 1] << 8;
    for (int32_t i = 0; i < count; ++i) {
        // The unique_ptr takes each effect at once, so the ones that are turned down are freed.
        // The opcode is checked before the caller's test, which therefore sees heals only.
        std::unique_ptr<CGameEffect> effect(spell.GetAbilityEffect(ability, i, &caster));
        if (effect != nullptr && effect->m_effectId == CGameEffectHeal::kOpcode && effect->m_effectAmount != 0 &&
            test(*effect))
            out.push_back(std::move(effect));
    }
    return out;
}

// Type 1 reaches the caster alone and type 2 the chosen creature, as HealWithSpells applies them;
// here either one counts.
bool HealsAnyone(const CGameEffect& effect)
{
    return effect.m_targetType == 1 || effect.m_targetType == 2;
}

// The first known spell of the level with a heal, or an empty name.
template <class Test>
CResRef HealingSpellOf(CGameSprite& caster, const CKnownList& known, Test test)
{
    // The list order decides between several healing spells. The effects are built merely to see
    // whether there are some, then thrown away.
    for (POSITION at = known.GetHeadPosition(); at;)
        if (const CCreatureFileKnownSpell* spell = known.GetNext(at))
            if (!HealEffects(caster, NameOf(spell->m_spellId), test).empty())
                return NameOf(spell->m_spellId);
    return CResRef();
}

} // namespace

// Sums expected healing as if each memorised mage or priest entry were spent on its level's
// healing spell, and each innate ability on itself. Three entries on a level whose spell is
// expected to heal 8 add 24. Entries count whether or not they are still castable, and nothing is
// spent.
int64_t CGameSprite::CountHealingAvailable(int32_t value)
{
    int64_t total = 0;
    auto sum = [&](const CResRef& name) {
        for (const auto& effect : HealEffects(*this, name, HealsAnyone))
            total += CGameEffectHeal::GetExpectedHealing(*effect, value);
    };
    for (POSITION at = m_memorizedSpellsInnate.GetHeadPosition(); at;)
        if (const CCreatureFileMemorizedSpell* entry = m_memorizedSpellsInnate.GetNext(at))
            sum(NameOf(entry->m_spellId));
    auto level = [&](const CKnownList& known, const CMemorizedList& memorized) {
        if (memorized.IsEmpty())
            return;
        const CResRef spell = HealingSpellOf(*this, known, HealsAnyone);
        if (!spell.IsValid())
            return;
        for (int32_t n = int32_t(memorized.GetCount()); n > 0; --n)
            sum(spell);
    };
    for (int i = 8; i >= 0; --i)
        level(m_knownSpellsMage[i], m_memorizedSpellsMage[i]);
    for (int i = 6; i >= 0; --i)
        level(m_knownSpellsPriest[i], m_memorizedSpellsPriest[i]);
    return total;
}

// Spends the caster's memorised spells on this creature until its hit points are within the margin
// of the maximum. It tries innate abilities, then mage levels, then priest levels. The result is 1
// for success and 0 when the caster is unusable or no heal helped.
int32_t CGameSprite::HealWithSpells(int32_t casterId, int32_t margin, int32_t bAnySpell)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(casterId), &object) != CGameObjectRegistry::kSuccess ||
        object == nullptr || object->GetObjectType() != kTypeCreature)
        return 0;
    CGameSprite& caster = *static_cast<CGameSprite*>(object);
    if (!caster.IsControllable(0))
        return 0;

    // A heal that works on its caster alone counts only when the creature is healing itself.
    auto heals = [&](const CGameEffect& effect) {
        return effect.m_targetType == 2 || (effect.m_targetType == 1 && &caster == this);
    };
    // Evaluated afresh after each cast. With a margin of 5, 40 of 45 hit points are enough.
    auto whole = [&] { return m_baseStats.m_hitPoints + margin >= GetActiveStats().m_maxHitPoints; };
    // The flags differ: met means a usable healing spell was found, applied that an effect was put
    // on the creature, cast that an entry was spent.
    bool met = false, applied = false, cast = false;
    // Spends the entry, with the spell's heals put on this creature unless
    // its spells always fail.
    auto castAs = [&](CCreatureFileMemorizedSpell& entry, const CResRef& spell, bool fails) {
        // A failing spell adds no effect, but its entry is used up all the same.
        if (!fails) {
            for (auto& effect : HealEffects(caster, spell, heals)) {
                effect->m_source = caster.m_position;
                effect->m_sourceId = caster.m_id;
                effect->m_target = m_position;
                // Ownership of the effect passes to AddEffect.
                AddEffect(effect.release(), 1, 0, 1);
                applied = true;
            }
        }
        // Clearing bit 0 marks the entry as spent, which SetQuickSpell reads when it counts
        // castable copies.
        entry.m_flags &= ~1u;
        cast = true;
        // Statistics and quick slots follow the spell that was memorised, even when another
        // spell's healing was applied in its place.
        caster.m_statistics.CountSpellUse(NameOf(entry.m_spellId));
        CButtonData key;
        key.m_nKind = CButtonData::kKindSpell;
        key.m_resRef = NameOf(entry.m_spellId);
        caster.UpdateQuickSlotCount(key, -1, 0, 0);
    };
    auto finish = [&](int32_t result) {
        // The caster's buttons are refreshed once at the end, and just when something was spent.
        if (cast)
            caster.RefreshButtonArray(255);
        return result;
    };

    // Innate abilities, each as its own spell.
    for (POSITION at = caster.m_memorizedSpellsInnate.GetHeadPosition(); at;) {
        CCreatureFileMemorizedSpell* entry = caster.m_memorizedSpellsInnate.GetNext(at);
        if (entry == nullptr)
            continue;
        const CResRef name = NameOf(entry->m_spellId);
        if (!HealEffects(caster, name, heals).empty()) {
            // Set even for an ability already used up, so the later result depends on applied as
            // well.
            met = true;
            if (entry->m_flags & 1)
                castAs(*entry, name, false);
        }
        if (whole())
            return finish(met ? 1 : 0);
    }

    // Mage levels from the highest, then priest levels: each castable
    // entry is spent on the level's healing spell.
    auto level = [&](CKnownList& known, CMemorizedList& memorized, int32_t failureStat) -> bool {
        // Returns true when the creature is healed enough, which ends the whole search; false
        // moves on to the next level.
        if (memorized.IsEmpty())
            return false;
        const CResRef healing = HealingSpellOf(caster, known, heals);
        if (!healing.IsValid())
            return false;
        met = true;
        // The failure chance is read from the creature being healed, not from the caster.
        const bool fails = GetActiveStats().GetStat(failureStat) >= kCertainFailure;
        for (POSITION at = memorized.GetHeadPosition(); at;) {
            CCreatureFileMemorizedSpell* entry = memorized.GetNext(at);
            if (entry == nullptr || !(entry->m_flags & 1))
                continue;
            // With bAnySpell the entry's own spell supplies the effects, so an entry that does not
            // heal is spent without adding any.
            castAs(*entry, bAnySpell ? NameOf(entry->m_spellId) : healing, fails);
            if (whole())
                return true;
        }
        return false;
    };
    for (int i = 8; i >= 0; --i)
        if (level(caster.m_knownSpellsMage[i], caster.m_memorizedSpellsMage[i], kStatMageSpellFailure))
            return finish(1);
    for (int i = 6; i >= 0; --i)
        if (level(caster.m_knownSpellsPriest[i], caster.m_memorizedSpellsPriest[i], kStatPriestSpellFailure))
            return finish(1);
    // Reached when the spells ran out first. Healing that was found but always failed gives 0.
    return finish(met && applied ? 1 : 0);
}
