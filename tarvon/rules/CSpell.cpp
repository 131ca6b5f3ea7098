/*
 * Reads a spell file's header at fixed offsets and builds effect objects from its records. The
 * header accessors go through Data(), which demands the resource on each call and yields it only
 * when parsed, so a spell that cannot be read gives a neutral value. GetAbility skips that demand
 * and relies on an earlier call to have loaded the data. Effects of an ability are also stamped
 * with the spell's identity and the caster's level, while casting effects are returned just as
 * they were created from the record.
 */
#include "tarvon/rules/CSpell.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <cstring>

using ItemBytes::U16;
using ItemBytes::U32;

namespace {

CGameEffect* MakeEffect(const uint8_t* record)
{
    // Creation is handed a copy of the record rather than the resource's own bytes, with (-1, -1)
    // for both points and -1 for both numbers.
    ItemBytes::EffectCopy copy(record);
    return CGameEffect::CreateFromItemEffect(copy.m_bytes, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

} // namespace

CResSpell* CSpell::Data() const
{
    // A bound pointer is not enough: the demand has to succeed before the parsed state is asked
    // for, and callers read m_pHeader only after both.
    if (!m_resRef.IsValid() || m_pRes == nullptr || CRes::Demand(m_pRes) == nullptr)
        return nullptr;
    return m_pRes->IsParsed() ? m_pRes : nullptr;
}

bool CSpell::IsValid() const
{
    if (!m_resRef.IsValid() || m_pRes == nullptr)
        return false;
    // The outcome of the demand does not change the answer: true means that a name and a resource
    // are bound, not that the data parsed.
    CRes::Demand(m_pRes);
    return true;
}

int32_t CSpell::GetAbilityCount() const
{
    const CResSpell* res = Data();
    return res ? U16(res->m_pHeader, 0x68) : 0;
}

const uint8_t* CSpell::GetAbility(int32_t nAbility) const
{
    if (!m_resRef.IsValid() || m_pRes == nullptr || !m_pRes->IsParsed())
        return nullptr;
    const uint8_t* ability = m_pRes->GetAbility(nAbility);
    // Only an index that the count at 0x68 promises but the data does not hold can be logged. With
    // a count of 3, asking for ability 3 gives a silent null.
    if (ability == nullptr && nAbility >= 0 && nAbility < U16(m_pRes->m_pHeader, 0x68)
        && ItemBytes::IsFirstOutside(nAbility, [&](int32_t i) { return m_pRes->GetAbility(i); }))
        PellixLog("Spell %s: ability %d lies outside the file's data; ignored", m_resRef.GetResRefStr().GetString(),
                  int(nAbility));
    return ability;
}

bool CSpell::GetIconResRef(uint8_t* pField) const
{
    const CResSpell* res = Data();
    if (res == nullptr || pField == nullptr)
        return false;
    // Exactly 8 bytes are copied and no terminator is added, so the field needs room for 8 and a
    // full-length name ends without a zero.
    std::memcpy(pField, res->m_pHeader + 0x3A, 8);
    return true;
}

int16_t CSpell::GetLevel() const
{
    const CResSpell* res = Data();
    return res ? int16_t(U32(res->m_pHeader, 0x34)) : 0;
}

uint32_t CSpell::GetExclusionFlags() const
{
    const CResSpell* res = Data();
    return res ? U32(res->m_pHeader, 0x1E) : 0;
}

int32_t CSpell::GetNameStrref() const
{
    const CResSpell* res = Data();
    return res ? int32_t(U32(res->m_pHeader, 0x08)) : -1;
}

int32_t CSpell::GetDescriptionStrref() const
{
    const CResSpell* res = Data();
    return res ? int32_t(U32(res->m_pHeader, 0x50)) : -1;
}

uint16_t CSpell::GetSpellType() const
{
    const CResSpell* res = Data();
    return res ? U16(res->m_pHeader, 0x1C) : 0;
}

uint32_t CSpell::GetFlags() const
{
    const CResSpell* res = Data();
    return res ? U32(res->m_pHeader, 0x18) : 0;
}

uint8_t CSpell::GetSchool() const
{
    const CResSpell* res = Data();
    return res ? res->m_pHeader[0x25] : 0;
}

uint16_t CSpell::GetCastingGraphic() const
{
    const CResSpell* res = Data();
    return res ? U16(res->m_pHeader, 0x22) : 0;
}

CResRef CSpell::GetSoundResRef() const
{
    const CResSpell* res = Data();
    return res ? CResRef(res->m_pHeader + 0x10) : CResRef();
}

int16_t CSpell::GetCastingEffectCount() const
{
    const CResSpell* res = Data();
    // The count is taken as signed, so 0x8000 or more turns negative and GetCastingEffect then
    // accepts no index.
    return res ? int16_t(U16(res->m_pHeader, 0x70)) : 0;
}

CGameEffect* CSpell::GetCastingEffect(int32_t nEffect) const
{
    const CResSpell* res = Data();
    if (res == nullptr || nEffect < 0 || nEffect >= GetCastingEffectCount())
        return nullptr;
    const uint8_t* record = res->GetCastEffect(nEffect);
    if (record == nullptr) {
        if (ItemBytes::IsFirstOutside(nEffect, [&](int32_t k) { return res->GetCastEffect(k); }))
            PellixLog("Spell %s: casting effect %d lies outside the file's data; ignored",
                  m_resRef.GetResRefStr().GetString(), int(nEffect));
        return nullptr;
    }
    return MakeEffect(record);
}

CGameEffect* CSpell::GetAbilityEffect(int32_t nAbility, int32_t nEffect, CGameAIBase* pCaster)
{
    const CResSpell* res = Data();
    if (res == nullptr || nEffect < 0 || nEffect >= res->GetAbilityEffectCount(nAbility))
        return nullptr;
    const uint8_t* record = res->GetAbilityEffect(nAbility, nEffect);
    if (record == nullptr) {
        if (ItemBytes::IsFirstOutside(nEffect, [&](int32_t k) { return res->GetAbilityEffect(nAbility, k); }))
            PellixLog("Spell %s: effect %d of ability %d lies outside the file's data; ignored",
                  m_resRef.GetResRefStr().GetString(), int(nEffect), int(nAbility));
        return nullptr;
    }
    CGameEffect* effect = MakeEffect(record);
    if (effect == nullptr)
        return nullptr;
    // School, secondary type and flags belong to the whole spell, so they are taken from its
    // header and replace what creation set.
    effect->m_school = res->m_pHeader[0x25];
    effect->m_secondaryType = res->m_pHeader[0x27];
    effect->m_sourceType = 1;
    effect->m_sourceRes = m_resRef;
    effect->m_sourceFlags = U32(res->m_pHeader, 0x18);
    // Without a caster, the level and save modifier stay as creation left them.
    if (pCaster == nullptr)
        return effect;
    if (pCaster->GetObjectType() == CGameObject::kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(pCaster);
        // The kit's low 16 bits are turned into an index and compared with the school; a match
        // takes 2 off the save modifier, so 0 becomes -2. School 0 is excluded first and so never
        // earns this.
        if (effect->m_school != 0 && FlagBitToIndex(creature->GetKit() & 0xFFFF) == effect->m_school)
            effect->m_saveMod -= 2;
        effect->m_casterLevel = creature->GetCasterLevel(this, 1);
    } else {
        effect->m_casterLevel = 1;
    }
    return effect;
}
