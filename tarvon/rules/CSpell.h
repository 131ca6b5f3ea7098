#pragma once
// A spell file (type 1006) read for one use: header fields, abilities (40
// bytes) and effects made ready for a caster. Without a name or a resource
// every accessor gives its neutral value.

#include "pellix/base/CResRef.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

class CGameAIBase;
class CGameEffect;

class CSpell : public CResHelper<CResSpell, 1006> {
public:
    static constexpr int kAbilitySize = 40;

    CSpell() = default;
    // Binds the spell of that name; the name is kept only when a resource
    // has it.
    explicit CSpell(const CResRef& resRef) { SetResRef(resRef); }

    bool IsValid() const;
    int32_t GetAbilityCount() const;
    // Null unless the data was demanded before by another accessor.
    const uint8_t* GetAbility(int32_t nAbility) const;
    // False, the field untouched, without a resource.
    bool GetIconResRef(uint8_t* pField) const;
    int16_t GetLevel() const;
    uint32_t GetExclusionFlags() const;
    int32_t GetNameStrref() const;
    int32_t GetDescriptionStrref() const;
    uint16_t GetSpellType() const;
    uint32_t GetFlags() const;
    uint8_t GetSchool() const;
    uint16_t GetCastingGraphic() const;
    CResRef GetSoundResRef() const;
    int16_t GetCastingEffectCount() const;
    // New effects owned by the caller, or null.
    CGameEffect* GetCastingEffect(int32_t nEffect) const;
    CGameEffect* GetAbilityEffect(int32_t nAbility, int32_t nEffect, CGameAIBase* pCaster);

private:
    // The parsed resource, or null.
    CResSpell* Data() const;
};
