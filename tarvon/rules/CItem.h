#pragma once
// An item as the game holds it: an item file (type 1005) found by name and
// the little state that differs between copies: three usage counts
// (charges, or the stack size), an expiry and a flag word (bit 0
// identified, bit 2 stolen). Everything else is read from the file on each
// access; without a name or a resource every accessor gives its neutral
// value. Creature, area and store files keep items as CItemFileRecord.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/sound/CSound.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/effects/CGameEffectUsability.h"

#include <cstddef>
#include <cstdint>

class CGameEffect;
class CGameSprite;

// CItemFileRecord, the 20-byte stored form of an item, is laid out with
// the creature file's records.
static_assert(sizeof(CItemFileRecord) == 20);
static_assert(offsetof(CItemFileRecord, m_wear) == 0x08);
static_assert(offsetof(CItemFileRecord, m_usageCount) == 0x0A);
static_assert(offsetof(CItemFileRecord, m_flags) == 0x10);

// What the weapon-immunity tests of an attack compare.
struct CWeaponProtectionKey {
    uint16_t m_itemType = 0;
    uint32_t m_flags = 0;
    uint32_t m_reserved = 0;
    uint32_t m_value = 0;
};

class CItem : public CResHelper<CResItem, 1005> {
public:
    static constexpr uint32_t kIdentified = 0x1;
    static constexpr uint32_t kStolen = 0x4;
    // Header flags.
    static constexpr uint32_t kFlagTwoHanded = 0x2;
    static constexpr uint16_t kTypeArmor = 2;
    static constexpr uint16_t kTypeHeadgear = 7;
    static constexpr uint16_t kTypeShield = 12;
    static constexpr int kAbilitySize = 56;
    static constexpr const char* kGroundIconDefault = "GSACK01";

    CItem();
    CItem(const CItem& other);
    explicit CItem(const CItemFileRecord& record);
    CItem(const CResRef& resRef, int32_t usage1, int32_t usage2, int32_t usage3, uint16_t expiry, uint32_t flags);
    // Usage counts 1, 1, 1, no expiry, flags 0.
    explicit CItem(const CResRef& resRef) : CItem(resRef, 1, 1, 1, 0, 0) {}
    virtual ~CItem();
    CItem& operator=(const CItem&) = delete;

    CItemFileRecord GetFileRecord() const;

    // Binds the item file of that name (no random resolution); an empty or
    // unknown name leaves no resource and an empty name.
    void SetResRef(const CResRef& resRef);
    // Resolves random-treasure and random-table names, gold cells and
    // "NAME*count" first.
    void SetResRefResolved(const CResRef& resRef);
    bool IsValid() const;
    // 1 to 255: that many days from the current game hour; other values as
    // they are.
    void SetExpiry(uint16_t expiry);
    uint16_t GetExpiry() const { return m_wear; }
    uint32_t GetItemFlags() const { return m_flags; }
    void SetItemFlags(uint32_t flags) { m_flags = flags; }

    // The item file's fields.
    int32_t GetAbilityCount();
    uint16_t GetLoreToIdentify() const;
    uint16_t GetMaxStackAmount() const;
    bool IsStackable() const { return GetMaxStackAmount() > 1; }
    uint16_t GetItemType() const;
    uint16_t GetAnimationCode() const;
    uint32_t GetWeight() const;
    CResRef GetReplacementItem() const;
    int32_t GetNameStrref() const;
    uint32_t GetFlags() const;
    uint32_t GetUsabilityFlags() const;
    uint32_t GetKitUsabilityFlags() const;
    CResRef GetIconResRef() const;
    CResRef GetGroundIconResRef() const;
    CResRef GetDescriptionPicture() const;
    uint32_t GetPrice() const;
    int32_t GetDescriptionStrref() const;
    uint8_t GetMinLevel() const { return HeaderByte(0x24); }
    uint8_t GetMinSTR() const { return HeaderByte(0x26); }
    uint8_t GetMinSTRExtra() const { return HeaderByte(0x28); }
    uint8_t GetMinINT() const { return HeaderByte(0x2A); }
    uint8_t GetMinDEX() const { return HeaderByte(0x2C); }
    uint8_t GetMinWIS() const { return HeaderByte(0x2E); }
    uint8_t GetMinCON() const { return HeaderByte(0x30); }
    uint8_t GetMinCHR() const { return HeaderByte(0x32); }
    uint8_t GetProficiencyType() const { return HeaderByte(0x31); }
    // Leaves the key untouched without a resource.
    void GetWeaponProtectionKey(CWeaponProtectionKey& key) const;

    // Abilities, charges and stacks. Usage count 1 serves ability 0 and
    // every ability from the fourth on, 2 ability 1, 3 ability 2.
    const uint8_t* GetAbility(int32_t nAbility) const;
    uint16_t GetUsageCount(int32_t nAbility);
    void SetUsageCount(int32_t nAbility, uint16_t nValue);
    uint16_t GetMaxUsageCount(int32_t nAbility);
    // A new effect of entry j of ability a, owned by the caller, or null.
    CGameEffect* GetAbilityEffect(int32_t nAbility, int32_t nEffect, CGameSprite* pCreature);
    // The equipping effects: their number and effect i made for the item
    // (the caller's to delete), or null.
    int32_t GetEquipEffectCount() const;
    CGameEffect* MakeEquipEffect(int i) const;
    int32_t GetInventorySlot() const;

    // One usability effect per equipping effect of opcode 319.
    void RebuildUsabilityEffects();
    void ClearUsabilityEffects();
    const CGameEffectUsabilityList& GetUsabilityEffects() const { return m_usabilityEffects; }

    // Puts the item's look and (unless skipped) its equipping effects on a
    // creature for a slot, and takes them off again.
    void Equip(CGameSprite* pCreature, int32_t nSlot, int bSkipEffects);
    void Unequip(CGameSprite* pCreature, int32_t nSlot, int bRefreshStats, int bKeepEffects);
    // 0 none, 1 armour, 2 headgear, 3 shield, 4 weapon; the code in sCode.
    int32_t GetAnimationSlot(CString& sCode, const CGameSprite* pCreature) const;

    // The paragraph saying who may use the item (CItemUsabilityText.cpp);
    // empty when nothing restricts it.
    CString GetUsabilityText();
    // Pushes the item as a new table on the Lua stack (name, icon, count,
    // res, usages, description, descPicture, identified, tint, isBag); a
    // non-zero flag leaves the description empty.
    void PushLuaTable(int bNoDescription);

    int32_t m_nAbilityCount = 0;
    uint16_t m_useCount1 = 1;
    uint16_t m_useCount2 = 1;
    uint16_t m_useCount3 = 1;
    uint16_t m_wear = 0;
    uint32_t m_flags = 0;
    CSound m_sound1;
    CSound m_sound2;

private:
    void Init(const CResRef& resRef, uint16_t usage1, uint16_t usage2, uint16_t usage3, uint16_t expiry,
              uint32_t flags);
    // The parsed resource, or null without a name, a resource or data.
    CResItem* Data() const;
    uint8_t HeaderByte(int at) const;
    uint16_t& UsageCountFor(int32_t nAbility);

    CGameEffectUsabilityList m_usabilityEffects;
};
