/*
 * Builds an item from a name, a stored record or another item, and answers questions about it from
 * fixed offsets in the bound item file. Construction stores the usage counts, then binds the name,
 * which may replace the first count, and then reads the ability count and makes the usability
 * effects. The field accessors go through Data(), which demands the resource and gives null when
 * nothing is parsed, so they fall back to a neutral value. Equipping and ability effects are made
 * afresh on request and handed to the caller, while the usability effects stay with the item.
 */
#include "tarvon/rules/CItem.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstring>

using ItemBytes::U16;
using ItemBytes::U32;

namespace {

// Paper-doll buttons of the item types 0 to 38.
constexpr int8_t kInventoryButtons[39] = {5, 14, 11, 21, 25, 15, 12, 13, 5, 5, 22, 5, 26, 5, 15, 1, 1, 1, 1, 1,
                                          1, 1,  1,  1,  1,  1,  1,  1,  1, 1, 1,  15, 24, 5, 5, 5, 5, 5, 5};

// 4500 units of game time make one hour, so a game time of 9000 gives 2. Without a game the hour
// is 0.
uint32_t CurrentGameHour()
{
    CVasGame* game = GameGetGame();
    return game ? game->m_worldTime.m_gameTime / 15 / 60 / 5 : 0;
}

} // namespace

CItem::CItem() = default;

CItem::CItem(const CItem& other) : CResHelper<CResItem, 1005>()
{
    // The counts must be copied before SetResRefResolved, which overwrites the first one when the
    // name itself carries a count.
    m_useCount1 = other.m_useCount1;
    m_useCount2 = other.m_useCount2;
    m_useCount3 = other.m_useCount3;
    // A stamped expiry lies above 255, so SetExpiry takes it over as it is and does not add the
    // days a second time.
    SetExpiry(other.m_wear);
    m_flags = other.m_flags;
    SetResRefResolved(other.m_resRef);
    GetAbilityCount();
    RebuildUsabilityEffects();
    // An item that needs no lore counts as identified from the start. This has to follow both the
    // binding of the name, which supplies the lore value, and the assignment of m_flags, which
    // would wipe the bit.
    if (GetLoreToIdentify() == 0)
        m_flags |= kIdentified;
}

CItem::CItem(const CItemFileRecord& record)
{
    Init(CResRef(reinterpret_cast<const uint8_t*>(record.m_itemId)), record.m_usageCount[0], record.m_usageCount[1], record.m_usageCount[2],
         record.m_wear, record.m_flags);
}

CItem::CItem(const CResRef& resRef, int32_t usage1, int32_t usage2, int32_t usage3, uint16_t expiry, uint32_t flags)
{
    Init(resRef, uint16_t(usage1), uint16_t(usage2), uint16_t(usage3), expiry, flags);
}

void CItem::Init(const CResRef& resRef, uint16_t usage1, uint16_t usage2, uint16_t usage3, uint16_t expiry,
                 uint32_t flags)
{
    m_useCount1 = usage1;
    m_useCount2 = usage2;
    m_useCount3 = usage3;
    SetResRefResolved(resRef);
    // Asking whether the item stacks needs the bound file, so this follows the name. A stack is
    // never built with a count of 0, while an item that does not stack may start with 0 charges.
    if (IsStackable()) {
        m_useCount1 = std::max<uint16_t>(m_useCount1, 1);
        m_useCount2 = std::max<uint16_t>(m_useCount2, 1);
        m_useCount3 = std::max<uint16_t>(m_useCount3, 1);
    }
    SetExpiry(expiry);
    m_flags = flags;
    GetAbilityCount();
    RebuildUsabilityEffects();
    if (GetLoreToIdentify() == 0)
        m_flags |= kIdentified;
}

CItem::~CItem()
{
    // The usability effects are heap objects held by the list as bare pointers, so they are
    // deleted here.
    ClearUsabilityEffects();
}

// The record starts zeroed, and the name is copied as 8 raw bytes without a terminator. The expiry
// is written in its stamped form; reading the record back goes through Init and SetExpiry, which
// leave values above 255 alone.
CItemFileRecord CItem::GetFileRecord() const
{
    CItemFileRecord record{};
    std::memcpy(record.m_itemId, m_resRef.GetResRef(), 8);
    record.m_wear = m_wear;
    record.m_usageCount[0] = m_useCount1;
    record.m_usageCount[1] = m_useCount2;
    record.m_usageCount[2] = m_useCount3;
    record.m_flags = m_flags;
    return record;
}

// Binds the name exactly as given; SetResRefResolved ends here once it has worked out the final
// name.
void CItem::SetResRef(const CResRef& resRef)
{
    CResHelper<CResItem, 1005>::SetResRef(resRef);
}

bool CItem::IsValid() const
{
    // This asks for a name and a bound resource. Whether the data is parsed is Data()'s test,
    // which the field accessors rely on.
    if (!m_resRef.IsValid() || m_pRes == nullptr)
        return false;
    CRes::Demand(m_pRes);
    return true;
}

void CItem::SetExpiry(uint16_t expiry)
{
    m_wear = expiry;
    // The added 255 lifts the result out of the range that means days, so a later pass through
    // here does not stamp it again. At game hour 100 an expiry of 2 becomes 100 + 48 + 255 = 403.
    if (expiry >= 1 && expiry <= 255)
        m_wear = uint16_t(CurrentGameHour() + uint32_t(expiry) * 24 + 255);
}

CResItem* CItem::Data() const
{
    // The resource is demanded on each call, so callers fetch the pointer anew in each method
    // instead of storing it in the item.
    if (!m_resRef.IsValid() || m_pRes == nullptr || CRes::Demand(m_pRes) == nullptr)
        return nullptr;
    return m_pRes->IsParsed() ? m_pRes : nullptr;
}

// The offset is not checked against the header's size; the callers in the class pass constants.
uint8_t CItem::HeaderByte(int at) const
{
    const CResItem* res = Data();
    return res ? res->m_pHeader[at] : 0;
}

int32_t CItem::GetAbilityCount()
{
    if (!m_resRef.IsValid())
        return 0;
    // The count is refreshed whenever the data can be reached. Otherwise the last one read is
    // returned, though an item without a name gives 0 at once.
    if (const CResItem* res = Data())
        m_nAbilityCount = U16(res->m_pHeader, 0x68);
    return m_nAbilityCount;
}

uint16_t CItem::GetLoreToIdentify() const
{
    const CResItem* res = Data();
    return res ? U16(res->m_pHeader, 0x42) : 0;
}

uint16_t CItem::GetMaxStackAmount() const
{
    const CResItem* res = Data();
    return res ? U16(res->m_pHeader, 0x38) : 0;
}

uint16_t CItem::GetItemType() const
{
    const CResItem* res = Data();
    return res ? U16(res->m_pHeader, 0x1C) : 0;
}

uint16_t CItem::GetAnimationCode() const
{
    const CResItem* res = Data();
    // The two bytes are letters and are joined with the first one high, unlike the fields read
    // through U16. The letters '2' and 'W' give 0x3257.
    return res ? uint16_t(res->m_pHeader[0x22] << 8 | res->m_pHeader[0x23]) : 0;
}

uint32_t CItem::GetWeight() const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return 0;
    const uint32_t weight = U32(res->m_pHeader, 0x4C);
    // A stack weighs its unit weight times the first usage count, and a count of 0 still weighs as
    // one. Twenty pieces of weight 2 give 40.
    return IsStackable() ? weight * std::max<uint32_t>(1, m_useCount1) : weight;
}

CResRef CItem::GetReplacementItem() const
{
    const CResItem* res = Data();
    return res ? CResRef(res->m_pHeader + 0x10) : CResRef();
}

int32_t CItem::GetNameStrref() const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return 0;
    // The two names sit side by side in the header, and the identified bit of this copy of the
    // item picks between them.
    return int32_t(U32(res->m_pHeader, (m_flags & kIdentified) ? 0x0C : 0x08));
}

uint32_t CItem::GetFlags() const
{
    const CResItem* res = Data();
    return res ? U32(res->m_pHeader, 0x18) : 0;
}

uint32_t CItem::GetUsabilityFlags() const
{
    const CResItem* res = Data();
    return res ? U32(res->m_pHeader, 0x1E) : 0;
}

uint32_t CItem::GetKitUsabilityFlags() const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return 0;
    const uint8_t* h = res->m_pHeader;
    // The four bytes lie at odd offsets between the minimum-ability bytes, the highest first. A
    // byte of 0x40 at 0x2D becomes bit 0x4000 of the result.
    return uint32_t(h[0x29]) << 24 | uint32_t(h[0x2B]) << 16 | uint32_t(h[0x2D]) << 8 | uint32_t(h[0x2F]);
}

CResRef CItem::GetIconResRef() const
{
    const CResItem* res = Data();
    return res ? CResRef(res->m_pHeader + 0x3A) : CResRef();
}

CResRef CItem::GetGroundIconResRef() const
{
    const CResItem* res = Data();
    const CResRef icon = res ? CResRef(res->m_pHeader + 0x44) : CResRef();
    // The default covers both an item without data and a file whose ground icon field is empty.
    return icon.IsValid() ? icon : CResRef(kGroundIconDefault);
}

CResRef CItem::GetDescriptionPicture() const
{
    const CResItem* res = Data();
    return res ? CResRef(res->m_pHeader + 0x58) : CResRef();
}

uint32_t CItem::GetPrice() const
{
    const CResItem* res = Data();
    return res ? U32(res->m_pHeader, 0x34) : 0;
}

int32_t CItem::GetDescriptionStrref() const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return -1;
    // A value of -1 means that the file has no identified description, so an identified item then
    // shows the unidentified one. Without data the result is -1 too, not 0 as for the name.
    const int32_t identified = int32_t(U32(res->m_pHeader, 0x54));
    if ((m_flags & kIdentified) && identified != -1)
        return identified;
    return int32_t(U32(res->m_pHeader, 0x50));
}

void CItem::GetWeaponProtectionKey(CWeaponProtectionKey& key) const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return;
    key.m_itemType = U16(res->m_pHeader, 0x1C);
    key.m_flags = U32(res->m_pHeader, 0x18);
    key.m_reserved = 0;
    key.m_value = U32(res->m_pHeader, 0x60);
}

// Gives a pointer into the resource's own data, which the caller must not free. It is null for an
// index outside the header's count, for a record outside the file and for a record whose first
// byte is 0, so callers test it even for an index below the count.
const uint8_t* CItem::GetAbility(int32_t nAbility) const
{
    const CResItem* res = Data();
    if (res == nullptr || nAbility < 0 || nAbility >= U16(res->m_pHeader, 0x68))
        return nullptr;
    const uint8_t* ability = res->GetAbility(nAbility);
    if (ability == nullptr) {
        // IsFirstOutside gets a way to look up other indices and decides whether this one is
        // logged; the result is null either way.
        if (ItemBytes::IsFirstOutside(nAbility, [&](int32_t i) { return res->GetAbility(i); }))
            PellixLog("Item %s: ability %d lies outside the file's data; ignored", m_resRef.GetResRefStr().GetString(),
                  int(nAbility));
        return nullptr;
    }
    return ability[0] != 0 ? ability : nullptr;
}

// Returns a reference so that SetUsageCount can write through it. Any index is accepted, and those
// other than 1 and 2 land on the first count, so callers check the range first.
uint16_t& CItem::UsageCountFor(int32_t nAbility)
{
    return nAbility == 1 ? m_useCount2 : nAbility == 2 ? m_useCount3 : m_useCount1;
}

uint16_t CItem::GetUsageCount(int32_t nAbility)
{
    const int32_t count = GetAbilityCount();
    if (nAbility < 0)
        return 0;
    if (nAbility < count)
        return UsageCountFor(nAbility);
    // A stackable item without abilities still keeps its stack size under index 0. For a pile of
    // 40 such pieces, index 0 gives 40 and index 1 gives 0.
    return nAbility == 0 && IsStackable() ? m_useCount1 : 0;
}

void CItem::SetUsageCount(int32_t nAbility, uint16_t nValue)
{
    // Values with the top bit set are taken as negative results of a subtraction and stored as 0:
    // 3 minus 5 arrives as 0xFFFE.
    if (nValue & 0x8000)
        nValue = 0;
    if (nAbility < 0)
        return;
    if (nAbility < GetAbilityCount())
        UsageCountFor(nAbility) = nValue;
    else if (nAbility == 0 && IsStackable())
        m_useCount1 = nValue;
}

uint16_t CItem::GetMaxUsageCount(int32_t nAbility)
{
    // The count of a stackable item is its size and not a number of charges, so it has no maximum
    // here.
    if (nAbility < 0 || nAbility >= GetAbilityCount() || IsStackable())
        return 0;
    const uint8_t* ability = GetAbility(nAbility);
    return ability ? U16(ability, 0x22) : 0;
}

int32_t CItem::GetInventorySlot() const
{
    const uint16_t type = GetItemType();
    // The button table covers types 0 to 38, so the test also guards the index. Type 2, for
    // example, looks up button 11; higher types get their slot from the rule tables.
    if (type < 39)
        return CScreenInventory::GetSlotFromButton(kInventoryButtons[type]);
    CVasGame* game = GameGetGame();
    return game ? game->m_ruleTables.GetItemTypeSlot(type) : 0;
}

void CItem::ClearUsabilityEffects()
{
    while (!m_usabilityEffects.IsEmpty())
        delete m_usabilityEffects.RemoveHead();
}

int32_t CItem::GetEquipEffectCount() const
{
    const CResItem* res = Data();
    return res != nullptr ? res->GetEquipEffectCount() : 0;
}

CGameEffect* CItem::MakeEquipEffect(int i) const
{
    const CResItem* res = Data();
    if (res == nullptr)
        return nullptr;
    const uint8_t* record = res->GetEquipEffect(i);
    if (record == nullptr) {
        if (ItemBytes::IsFirstOutside(i, [&](int32_t k) { return res->GetEquipEffect(k); }))
            PellixLog("Item %s: equipping effect %d lies outside the file's data; ignored",
                  m_resRef.GetResRefStr().GetString(), i);
        return nullptr;
    }
    ItemBytes::EffectCopy copy(record);
    // No position or id is known here, so all are passed as -1. Equip and Unequip fill in the
    // source afterwards.
    return CGameEffect::CreateFromItemEffect(copy.m_bytes, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

void CItem::RebuildUsabilityEffects()
{
    // Clearing first lets this be called again without doubling the entries.
    ClearUsabilityEffects();
    const CResItem* res = Data();
    if (res == nullptr)
        return;
    const int count = res->GetEquipEffectCount();
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = res->GetEquipEffect(i);
        // The opcode is read from the raw record before an effect is made. The cast below depends
        // on this test, because only records of the usability opcode reach it.
        if (record == nullptr || U16(record, 0) != CGameEffectUsability::kOpcode)
            continue;
        if (CGameEffect* effect = MakeEquipEffect(i))
            m_usabilityEffects.AddTail(static_cast<CGameEffectUsability*>(effect));
    }
}

CGameEffect* CItem::GetAbilityEffect(int32_t nAbility, int32_t nEffect, CGameSprite* pCreature)
{
    const CResItem* res = Data();
    // The count of the resource bounds the effect index, and the ability index is handed to the
    // resource along with it.
    if (res == nullptr || nEffect < 0 || nEffect >= res->GetAbilityEffectCount(nAbility))
        return nullptr;
    const uint8_t* record = res->GetAbilityEffect(nAbility, nEffect);
    if (record == nullptr) {
        if (ItemBytes::IsFirstOutside(nEffect, [&](int32_t k) { return res->GetAbilityEffect(nAbility, k); }))
            PellixLog("Item %s: effect %d of ability %d lies outside the file's data; ignored",
                  m_resRef.GetResRefStr().GetString(), int(nEffect), int(nAbility));
        return nullptr;
    }
    ItemBytes::EffectCopy copy(record);
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(copy.m_bytes, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    const uint8_t* ability = GetAbility(nAbility);
    // Without a readable ability record the effect is returned as made, lacking the school and
    // source fields set below.
    if (effect == nullptr || ability == nullptr)
        return effect;
    effect->m_school = ability[0x17];
    effect->m_secondaryType = ability[0x19];
    effect->m_sourceType = 2;
    effect->m_sourceRes = m_resRef;
    effect->m_sourceFlags = U32(ability, 0x26);
    effect->m_casterLevel = 10;
    // An effect whose school equals the index of the creature's kit bit gets 2 off its save
    // modifier. School 0 is excluded, so an effect without a school cannot match, and a null
    // creature skips the test.
    if (pCreature && pCreature->GetObjectType() == CGameObject::kTypeCreature && effect->m_school != 0
        && FlagBitToIndex(pCreature->GetKit() & 0xFFFF) == effect->m_school)
        effect->m_saveMod -= 2;
    return effect;
}
