#pragma once
// The lists a creature's statistics carry beside their numbers: immunities,
// bounces, bonuses against kinds of targets, equip restrictions, effects on
// hit and critical modifiers. Effects fill them while the statistics are
// rebuilt; attacks, saves, the effect immunity check and the item rules look
// them up. Each list owns its elements: emptying frees them and copying makes
// new ones, so a copy of the statistics never shares an element.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/actions/CImmunitiesAIType.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CPersistantEffect.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>
#include <type_traits>

// A list that owns records of type T, copied through T's copy constructor.
template <class T>
class COwnedRecordList : public CTypedPtrList<CPtrList, T*> {
public:
    COwnedRecordList() : CTypedPtrList<CPtrList, T*>(10) {}
    ~COwnedRecordList() override { ClearAll(); }
    void ClearAll()
    {
        while (!this->IsEmpty())
            delete this->RemoveHead();
    }
    // Ends holding copies of the source's records in its order. Records that
    // can be assigned are copied into the ones already held, so that the
    // copy a statistics pass makes every update allocates only for growth.
    void Copy(const COwnedRecordList& source)
    {
        POSITION theirs = source.GetHeadPosition();
        if constexpr (std::is_copy_assignable_v<T>) {
            POSITION mine = this->GetHeadPosition();
            while (mine != nullptr && theirs != nullptr)
                *this->GetNext(mine) = *source.GetNext(theirs);
            while (this->GetCount() > source.GetCount())
                delete this->RemoveTail();
        } else {
            ClearAll();
        }
        while (theirs != nullptr)
            this->AddTail(new T(*source.GetNext(theirs)));
    }
};

// A list that owns effects, deleted through their virtual destructor and
// copied through their virtual copy (an effect whose copy is null is left
// out of the copy).
template <class T>
class COwnedEffectList : public CTypedPtrList<CPtrList, T*> {
public:
    COwnedEffectList() : CTypedPtrList<CPtrList, T*>(10) {}
    ~COwnedEffectList() override { ClearAll(); }
    void ClearAll()
    {
        while (!this->IsEmpty())
            delete this->RemoveHead();
    }
    void Copy(const COwnedEffectList& source)
    {
        ClearAll();
        POSITION position = source.GetHeadPosition();
        while (position != nullptr)
            if (T* copy = source.GetNext(position)->Copy())
                this->AddTail(copy);
    }
};

// A list of numbers held in the element pointers themselves.
class CValueList : public CTypedPtrList<CPtrList, void*> {
public:
    CValueList() : CTypedPtrList(10) {}
    void ClearAll() { RemoveAll(); }
    void Add(int32_t value) { AddTail(reinterpret_cast<void*>(intptr_t(value))); }
    bool Contains(int32_t value) const { return Find(reinterpret_cast<void*>(intptr_t(value))) != nullptr; }
    void Copy(const CValueList& source)
    {
        POSITION mine = GetHeadPosition();
        POSITION theirs = source.GetHeadPosition();
        while (mine != nullptr && theirs != nullptr) {
            const POSITION at = mine;
            GetNext(mine);
            SetAt(at, source.GetNext(theirs));
        }
        while (GetCount() > source.GetCount())
            RemoveTail();
        while (theirs != nullptr)
            AddTail(source.GetNext(theirs));
    }
};

class CImmunitiesProjectile : public CValueList {};
class CImmunitiesSchoolAndSecondary : public CValueList {};

// Effect templates: a copy carries each template's match mode, which the
// effects' own copy leaves at 0 since it is what makes a template.
class CImmunitiesEffect : public COwnedEffectList<CGameEffect> {
public:
    void Copy(const CImmunitiesEffect& source);
};
class CApplyEffectList : public COwnedEffectList<CGameEffect> {};
class CPersistantEffectListRegenerated : public COwnedEffectList<CPersistantEffect> {
public:
    // The steps of this block's persistent effects since the block was
    // built; emptying, the reset of a pass and copying leave it as it is, so
    // that the tick an effect is handed stays in its rhythm.
    int32_t m_nPassCount = 0;
    // Cancels every entry of the kind; the next step removes it, so a cure
    // met in the middle of a step deletes nothing under it.
    void CancelKind(int32_t kind) { CancelPersistantKind(*this, kind); }
    void SlowKind(int32_t kind, int32_t factor) { SlowPersistantKind(*this, kind, factor); }
    void Process(CGameSprite* creature, int32_t elapsed)
    {
        ProcessPersistantList(*this, creature, elapsed, &m_nPassCount);
    }
};

// The creature's own persistent effects: colour pulses, fades and burning
// deaths that outlive what made them.
class CPersistantEffectList : public COwnedEffectList<CPersistantEffect> {
public:
    void CancelKind(int32_t kind) { CancelPersistantKind(*this, kind); }
    void SlowKind(int32_t kind, int32_t factor) { SlowPersistantKind(*this, kind, factor); }
    void Process(CGameSprite* creature, int32_t elapsed) { ProcessPersistantList(*this, creature, elapsed, nullptr); }
};

// Whether some template of an effect-immunity list covers the effect: an
// equal effect, or a template whose match mode's fields agree.
bool EffectListCovers(const CImmunitiesEffect& list, const CGameEffect& effect);

// The weapon properties an attack is made with, or that an immunity names.
struct CWeaponIdentification {
    uint16_t m_itemType = 0;  // 0: any
    uint32_t m_flags = 0;
    uint32_t m_mask = 0;      // the flag bits the entry cares about
    uint32_t m_enchantment = 0;
    static constexpr uint32_t kImageSize = 16;
    // The flag bits the immunities compare.
    static constexpr uint32_t kComparedFlags = 0x2 | 0x10 | 0x40 | 0x100 | 0x200;
};

class CImmunitiesWeapon : public COwnedRecordList<CWeaponIdentification> {
public:
    // Whether some entry names the weapon: same item type or the entry's 0,
    // equal flags where the entry's mask says, and an enchantment of the
    // weapon not above the entry's.
    bool Matches(const CWeaponIdentification& weapon) const;
    // The 16-byte image of each entry; 0 and no buffer for an empty list,
    // else a new[] buffer the caller frees.
    uint32_t Marshal(uint8_t** out) const;
    // Appends one entry per whole 16 bytes.
    void Unmarshal(const uint8_t* buffer, uint32_t length);
};

struct CSelectiveBonus {
    CAIObjectType m_type;
    int32_t m_bonus = 0;
};

class CSelectiveBonusList : public COwnedRecordList<CSelectiveBonus> {
public:
    // The bonus of the first entry whose kind of target the live type
    // matches; 0 when none does.
    int32_t GetBonus(const CAIObjectType& type) const;
};

struct CSelectiveWeaponType {
    int32_t m_slot = -1;  // -1: any slot
    CAIObjectType m_type;
    CWeaponIdentification m_weapon;
};

class CSelectiveWeaponTypeList : public COwnedRecordList<CSelectiveWeaponType> {
public:
    // Merges into the accumulator the properties of each entry that applies
    // to the slot, item type and live type.
    void Apply(const CAIObjectType& type, int32_t slot, uint16_t itemType, CWeaponIdentification& accumulator) const;
};

struct CCriticalEntry {
    CResRef m_resRef;
    int32_t m_kind = 0;          // 0 critical hit, 1 critical miss
    int32_t m_slot = -1;         // -1 any, 9 off hand only, else main hand only
    int32_t m_abilityType = 0;   // 0: any
    int32_t m_itemType = 0;      // 0: any
    int32_t m_amount = 0;
    static constexpr int32_t kOffHandSlot = 9;
};

class CCriticalEntryList : public COwnedRecordList<CCriticalEntry> {};

// An item the creature may not equip, the text saying why and an effect
// that comes with the refusal (owned; may be null).
struct CImmunitiesItemEquip {
    CImmunitiesItemEquip() = default;
    CImmunitiesItemEquip(const CImmunitiesItemEquip& other);
    CImmunitiesItemEquip& operator=(const CImmunitiesItemEquip&) = delete;
    ~CImmunitiesItemEquip() { delete m_effect; }
    CResRef m_resRef;
    int32_t m_strref = -1;
    CGameEffect* m_effect = nullptr;
};

struct CImmunitiesItemTypeEquip {
    CImmunitiesItemTypeEquip() = default;
    CImmunitiesItemTypeEquip(const CImmunitiesItemTypeEquip& other);
    CImmunitiesItemTypeEquip& operator=(const CImmunitiesItemTypeEquip&) = delete;
    ~CImmunitiesItemTypeEquip() { delete m_effect; }
    int32_t m_itemType = 0;
    int32_t m_strref = -1;
    CGameEffect* m_effect = nullptr;
};

class CImmunitiesItemEquipList : public COwnedRecordList<CImmunitiesItemEquip> {
public:
    // The first entry naming the item: its text and a copy of its effect
    // (the caller owns it; null when it holds none). None: -1, null, false.
    bool Find(const CResRef& item, int32_t& strref, CGameEffect*& effect) const;
};

class CImmunitiesItemTypeEquipList : public COwnedRecordList<CImmunitiesItemTypeEquip> {
public:
    bool Find(int32_t itemType, int32_t& strref, CGameEffect*& effect) const;
};

struct CImmunitySpell {
    CResRef m_resRef;
    int32_t m_strref = -1;  // -1: no message
    int32_t m_flag = 0;
};

class CImmunitiesSpellList : public COwnedRecordList<CImmunitySpell> {
public:
    // The first entry of that spell; with onlyFlagged, unflagged entries are
    // passed over.
    bool Contains(const CResRef& spell, bool onlyFlagged) const { return Find(spell, onlyFlagged) != nullptr; }
    CImmunitySpell* Find(const CResRef& spell, bool onlyFlagged) const;
};

struct CSchoolAndSecondaryDecrementing {
    int32_t m_value = 0;       // school or secondary-type number
    int32_t m_levelsLeft = 0;
};

class CImmunitiesSchoolAndSecondaryDecrementing : public COwnedRecordList<CSchoolAndSecondaryDecrementing> {
public:
    bool Contains(int32_t value) const;
};

// An entry of the per-spell-level tables that wear off: set, and the spell
// levels it still stops.
struct CSpellLevelDecrement {
    int32_t m_active = 0;
    int32_t m_levelsLeft = 0;
};
