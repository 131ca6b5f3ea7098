// Effects that carry the effect of an effect file: for creatures of a kind
// (with the target checks made once, or none for the cursed form), or while
// a named item or an item of a type is worn. The carried effect is built
// afresh from its file on each pass and deleted after it ran, so only the
// wrapper lives in the list.

#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/EffectsItems.h"

namespace {

// Files that wrap further wrappers are followed this deep; a file naming
// itself would otherwise recurse without end.
constexpr int kMostWrapperDepth = 8;
int g_wrapperDepth = 0;

// Counts one level of wrapping while it lives; Entered() is false past the
// bound, with a log line naming the file.
class CWrapperDepth {
public:
    explicit CWrapperDepth(const CResRef& file) : m_entered(g_wrapperDepth < kMostWrapperDepth)
    {
        if (m_entered)
            ++g_wrapperDepth;
        else
            PellixLog("Effect file %s: wrapped more than %d deep; not applied", file.GetResRefStr().GetString(),
                      kMostWrapperDepth);
    }
    ~CWrapperDepth()
    {
        if (m_entered)
            --g_wrapperDepth;
    }
    CWrapperDepth(const CWrapperDepth&) = delete;
    CWrapperDepth& operator=(const CWrapperDepth&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

// Whether the creature is of the kind param2 names with param1.
bool IsOfKind(const CGameEffect& effect, CGameSprite& creature)
{
    const CAIObjectType& type = creature.GetAIType();
    const int32_t value = effect.m_effectAmount;
    auto equalOrAny = [value](uint8_t field) { return value == 0 || int32_t(field) == value; };
    switch (effect.m_dWFlags) {
    case 2: {
        CAIObjectType side;
        side.m_ea = uint8_t(value);
        return type.Matches(side);
    }
    case 3: return equalOrAny(type.m_general);
    case 4: return equalOrAny(type.m_race);
    case 5: return effect.MatchesTargetClass(type);
    case 6: return equalOrAny(type.m_specific);
    case 7: return equalOrAny(type.m_gender);
    case 8: {
        const uint8_t alignment = type.m_alignment;
        if (value == 0 || int32_t(alignment) == value)
            return true;
        if (value >= 1 && value <= 3)
            return (alignment & 0x0F) == value;
        if (value == 0x10 || value == 0x20 || value == 0x30)
            return (alignment & 0xF0) == value;
        return false;
    }
    case 9: return value == 0 || uint32_t(creature.GetKit()) == uint32_t(value);
    default: return false;
    }
}

// What the carried effect takes from its wrapper in every form.
void TakeFromWrapper(CGameEffect& wrapped, const CGameEffect& wrapper)
{
    wrapped.m_source = wrapper.m_source;
    wrapped.m_sourceId = wrapper.m_sourceId;
    wrapped.m_originatorId = wrapper.m_originatorId;
    wrapped.m_target = wrapper.m_target;
    wrapped.m_duration = wrapper.m_duration;
    wrapped.m_durationType = wrapper.m_durationType & 0xFFFF;
    wrapped.m_firstCall = wrapper.m_firstCall;
}

// The kind forms: checks once (177) or never (283); the cursed form also
// gives the time applied back.
int32_t ApplyToKind(CGameEffect& wrapper, CGameSprite& creature, bool checks)
{
    if (!IsOfKind(wrapper, creature)) {
        wrapper.m_done = 1;
        return 1;
    }
    CWrapperDepth depth(wrapper.m_res);
    if (!depth.Entered())
        return 1;
    CGameEffect* wrapped = CreateEffectFromResource(wrapper.m_res);
    if (wrapped == nullptr)
        return 1;
    TakeFromWrapper(*wrapped, wrapper);
    wrapped->m_timeApplied = wrapper.m_timeApplied;
    if (wrapper.m_firstCall == 0) {
        wrapped->m_special = wrapper.m_special;
        wrapped->m_param3 = wrapper.m_param3;
        wrapped->m_param4 = wrapper.m_param4;
    }
    if (checks && wrapper.m_param5 != 1) {
        if (!wrapped->PassesTargetChecks(&creature, creature.m_randomRolls20, &creature.m_randomRolls100[0],
                                         &creature.m_randomRolls100[1])) {
            wrapper.m_done = 1;
            delete wrapped;
            return 1;
        }
        wrapper.m_param5 = 1;
    }
    wrapped->ApplyEffect(&creature);
    if (wrapped->m_done)
        wrapper.m_done = 1;
    wrapper.m_special = wrapped->m_special;
    wrapper.m_param3 = wrapped->m_param3;
    wrapper.m_param4 = wrapped->m_param4;
    wrapper.m_firstCall = wrapped->m_firstCall;
    if (!checks)
        wrapper.m_timeApplied = wrapped->m_timeApplied;
    delete wrapped;
    return 1;
}

void RemoveWrapped(const CGameEffect& wrapper, CGameSprite* creature)
{
    CWrapperDepth depth(wrapper.m_res);
    if (!depth.Entered())
        return;
    if (CGameEffect* wrapped = CreateEffectFromResource(wrapper.m_res)) {
        wrapped->OnRemove(creature);
        delete wrapped;
    }
}

// The worn forms: the file's effect runs while the condition holds.
int32_t ApplyWhileWorn(CGameEffect& wrapper, CGameSprite& creature, const CResRef& file, bool worn)
{
    if (!worn)
        return 1;
    CWrapperDepth depth(file);
    if (!depth.Entered())
        return 1;
    CGameEffect* wrapped = CreateEffectFromResource(file);
    if (wrapped == nullptr)
        return 1;
    TakeFromWrapper(*wrapped, wrapper);
    wrapped->ApplyEffect(&creature);
    if (wrapped->m_done)
        wrapper.m_done = 1;
    wrapper.m_firstCall = wrapped->m_firstCall;
    delete wrapped;
    return 1;
}

} // namespace

int32_t CGameEffectApplyEffect::ApplyEffect(CGameSprite* target)
{
    return ApplyToKind(*this, *target, true);
}

void CGameEffectApplyEffect::OnRemove(CGameSprite* target)
{
    RemoveWrapped(*this, target);
}

int32_t CGameEffectCurseApplyEffect::ApplyEffect(CGameSprite* target)
{
    return ApplyToKind(*this, *target, false);
}

void CGameEffectCurseApplyEffect::OnRemove(CGameSprite* target)
{
    RemoveWrapped(*this, target);
}

int32_t CGameEffectApplyEffectEquipItem::ApplyEffect(CGameSprite* target)
{
    // Pack slots are skipped and of the weapon slots only the selected one
    // counts.
    const bool worn = target->FindItemSlot(m_res, 0, 1, 1) != -1;
    return ApplyWhileWorn(*this, *target, m_res2, worn);
}

int32_t CGameEffectApplyEffectEquipItemType::ApplyEffect(CGameSprite* target)
{
    const bool worn = target->HasItemTypeEquipped(uint16_t(m_dWFlags), 1) != 0;
    return ApplyWhileWorn(*this, *target, m_res, worn);
}
