// Protections that hold while they last: immunities and bounces by
// projectile, effect, spell level, school, secondary type and spell, the
// protection from kinds of creatures and the protection circle; and the two
// one-shot checks, the magic reveal and the end of a spell immunity.

#include "tarvon/effects/EffectsSpellProtection.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"

namespace {

// Enters lasting protections in the target's derived statistics and runs two one-shot effects.
// Projectiles, schools and secondary types are stored as plain numbers, spell levels as flags, and
// spells, effects and the protection circle as entries allocated here. MakePattern and KindOf turn
// an effect's parameters into something that arriving effects or creatures can be compared with.
// The protections leave m_done alone; the magic reveal and the removal of spell immunities set it
// and do their work in a single application.
constexpr int32_t kIconBounce = 67;
constexpr int32_t kOpcodeOnlyParam2Matters = 24;
constexpr int32_t kOpcodeGlow = 50;
constexpr int32_t kOpcodeSpellImmunity = 206;
constexpr int32_t kCircleToHitPenalty = 2;
const char* const kRevealSound = "EFF_M35A";

// The pattern an effect list matches arriving effects against: an effect
// of the opcode with nothing else set, owned by the caller (null for an
// opcode that builds nothing).
CGameEffect* MakePattern(int32_t opcode)
{
    CItemEffectRecord record;
    // The opcode is cut to 16 bits, so 0x10018 gives the same pattern as 0x18.
    record.InitForOpcode(uint16_t(opcode));
    return CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

bool IsLevel(int32_t value) { return value >= 0 && value <= 9; }

// The kind of object param2 names, with param1's low byte as its
// identifier; any other param2 leaves it matching every object.
CAIObjectType KindOf(const CGameEffect& effect)
{
    // Starts from a kind that matches everything and narrows one field: param2 4 with param1 0x103
    // sets only the race, to 3, as the upper bits of param1 are dropped.
    CAIObjectType kind = CAIObjectType::AnyObject;
    const auto value = uint8_t(effect.m_effectAmount & 0xFF);
    switch (effect.m_dWFlags) {
    case 2: kind.m_ea = value; break;
    case 3: kind.m_general = value; break;
    case 4: kind.m_race = value; break;
    case 5: kind.m_class = value; break;
    case 6: kind.m_specific = value; break;
    case 7: kind.m_gender = value; break;
    case 8: kind.m_alignment = value; break;
    default: break;
    }
    return kind;
}

bool HasDispellable(const CGameEffectList& list)
{
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        if (list.GetNext(at)->m_flags & 0x1)
            return true;
    return false;
}

} // namespace

int32_t CGameEffectImmunityToProjectile::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_projectileImmunities.Add(m_dWFlags);
    return 1;
}

// Adds no portrait icon, unlike the bounces by school, secondary type, level and effect.
int32_t CGameEffectBounceProjectile::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_projectileBounces.Add(m_dWFlags);
    return 1;
}

int32_t CGameEffectBounceSchool::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_schoolBounces.Add(m_dWFlags);
    target->AddPortraitIcon(kIconBounce);
    return 1;
}

int32_t CGameEffectBounceSecondaryType::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_secondaryTypeBounces.Add(m_dWFlags);
    target->AddPortraitIcon(kIconBounce);
    return 1;
}

int32_t CGameEffectImmunitySchool::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_schoolImmunities.Add(m_dWFlags);
    return 1;
}

int32_t CGameEffectImmunitySecondaryType::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_secondaryTypeImmunities.Add(m_dWFlags);
    return 1;
}

int32_t CGameEffectImmunityToSpellLevel::ApplyEffect(CGameSprite* target)
{
    // The level is in param1, where the school and type effects use param2. It indexes the flags
    // directly, so anything outside 0 to 9 is ignored.
    if (IsLevel(m_effectAmount))
        target->m_derivedStats.m_spellLevelImmunities[m_effectAmount] = 1;
    return 1;
}

int32_t CGameEffectBounceLevel::ApplyEffect(CGameSprite* target)
{
    // The icon belongs inside the check: a level out of range bounces nothing and shows nothing.
    if (IsLevel(m_effectAmount)) {
        target->m_derivedStats.m_spellLevelBounces[m_effectAmount] = 1;
        target->AddPortraitIcon(kIconBounce);
    }
    return 1;
}

int32_t CGameEffectImmunitySpell::ApplyEffect(CGameSprite* target)
{
    auto* entry = new CImmunitySpell;
    entry->m_resRef = m_res;
    // An amount of 0 becomes -1, the value the other spell entries use when they carry no string
    // reference; 500 stays 500.
    entry->m_strref = m_effectAmount != 0 ? m_effectAmount : -1;
    entry->m_flag = 0;
    target->m_derivedStats.m_spellImmunities.AddTail(entry);
    return 1;
}

int32_t CGameEffectBounceSpell::ApplyEffect(CGameSprite* target)
{
    auto* entry = new CImmunitySpell;
    entry->m_resRef = m_res;
    entry->m_strref = -1;
    entry->m_flag = 0;
    target->m_derivedStats.m_spellBounces.AddTail(entry);
    return 1;
}

int32_t CGameEffectImmunityToEffect::ApplyEffect(CGameSprite* target)
{
    CGameEffect* pattern = MakePattern(m_dWFlags);
    if (pattern == nullptr)
        return 1;
    // Only the plainest form of that opcode is covered: its param2 decides
    // what it does.
    if (pattern->m_effectId == kOpcodeOnlyParam2Matters)
        pattern->m_compareIdAndFlagsOnly = 1;
    else
        pattern->m_compareIdOnly = 1;
    // Marks the entry with its source, which is how OnRemove finds it among immunities to the same
    // opcode from other sources.
    pattern->m_sourceRes = m_sourceRes;
    target->m_derivedStats.m_effectImmunities.AddTail(pattern);
    return 1;
}

// Takes back the entry ApplyEffect added, by building the same pattern again and looking for a
// match with the same source.
void CGameEffectImmunityToEffect::OnRemove(CGameSprite* target)
{
    if (target == nullptr)
        return;
    CGameEffect* pattern = MakePattern(m_dWFlags);
    if (pattern == nullptr)
        return;
    pattern->m_compareIdOnly = 1;
    CImmunitiesEffect& list = target->m_derivedStats.m_effectImmunities;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        // The position is kept because GetNext has already moved on to the next entry, and
        // RemoveAt needs the current one.
        const POSITION here = at;
        CGameEffect* entry = list.GetNext(at);
        if (entry->IsSameEffect(*pattern) && entry->m_sourceRes == m_sourceRes) {
            list.RemoveAt(here);
            // Unlinking does not free the pattern, so it is deleted here. The loop then stops: if
            // one source gave two equal immunities, one of them stays.
            delete entry;
            break;
        }
    }
    // This pattern served only for the comparison and joined no list, so it is freed here whether
    // or not an entry was found.
    delete pattern;
}

int32_t CGameEffectBounceEffect::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* pattern = MakePattern(m_dWFlags)) {
        pattern->m_compareIdOnly = 1;
        target->m_derivedStats.m_effectBounces.AddTail(pattern);
    }
    // Shown even when the opcode builds no pattern and nothing was added to the bounces.
    target->AddPortraitIcon(kIconBounce);
    return 1;
}

int32_t CGameEffectProtectionFromCreature::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_creatureImmunities.Add(KindOf(*this));
    return 1;
}

// Reads the kind as the protection from creatures does, but stores it with a fixed bonus of 2,
// since param1 is already taken by the kind's identifier.
int32_t CGameEffectProtectionCircle::ApplyEffect(CGameSprite* target)
{
    auto* entry = new CSelectiveBonus;
    entry->m_type = KindOf(*this);
    entry->m_bonus = kCircleToHitPenalty;
    target->m_derivedStats.m_protections.AddTail(entry);
    return 1;
}

int32_t CGameEffectRevealMagic::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    // One effect with bit 0 of its flags set, on either list, is enough. With none, the effect
    // ends without glow or sound.
    if (!HasDispellable(target->m_timedEffectList) && !HasDispellable(target->m_equipedEffectList))
        return 1;
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kOpcodeGlow));
    record.m_effectAmount = 0xFF00;
    record.m_dWFlags = 0x1E0000;
    CGameEffect* glow = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    // If no glow could be built, the sound below is still played.
    if (glow != nullptr) {
        // The glow was created with -1 for its places and ids. They are filled in before
        // AddEffect, with the creature as the source of its own glow.
        glow->m_source = target->m_position;
        glow->m_sourceId = target->m_id;
        glow->m_originatorId = -1;
        glow->m_target = m_target;
        target->AddEffect(glow, 1, 0, 1);
    }
    GamePostMessage(new CMessagePlaySoundRef(CResRef(kRevealSound), 1, target->m_id, target->m_id));
    return 1;
}

int32_t CGameEffectRemoveSpellImmunity::ApplyEffect(CGameSprite* target)
{
    // Works on the effects of opcode 206 in both lists, not on the entries in m_spellImmunities,
    // which this code does not touch.
    for (CGameEffectList* list : {&target->m_equipedEffectList, &target->m_timedEffectList})
        list->RemoveAllOfType(target, kOpcodeSpellImmunity, list->m_posCurrent, -1, m_res);
    m_done = 1;
    return 1;
}
