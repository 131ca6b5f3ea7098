#pragma once
// A store in memory: one trading place (shop, tavern, inn, temple) or the
// contents of a bag, loaded from its store resource (type 1014,
// "STORV1.0"), changed as items come and go, and written back into the
// same resource with Save. The header is kept as the 148 bytes that follow
// the signature, so every field is reached by its file offset and fields
// the program does not read survive a save.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/creature/CreatureFileRecords.h"

#include <cstdint>

class CItem;

#pragma pack(push, 1)
// One stock entry: the item, how many are in stock and the entry flags
// (bit 0 infinite). Usage count 1 of a stackable item is the stack unit.
struct CStoreFileItem {
    CItemFileRecord m_item;
    uint32_t m_nInStock;
    uint32_t m_nFlags;
};

struct CStoreFileDrink {
    uint8_t m_unused[8];
    int32_t m_strref;
    int32_t m_nPrice;
    int32_t m_nRumorChance;
};

struct CStoreFileCure {
    char m_spell[8];
    int32_t m_nPrice;
};
#pragma pack(pop)

static_assert(sizeof(CStoreFileItem) == 28);
static_assert(sizeof(CStoreFileDrink) == 20);
static_assert(sizeof(CStoreFileCure) == 12);

class CStore {
public:
    static constexpr int32_t kResType = 1014;
    static constexpr uint32_t kHeaderSize = 156;
    static constexpr uint32_t kHeaderCopySize = 148;
    static constexpr uint32_t kInfinite = 0x1;
    static constexpr uint32_t kNotFound = 0x7FFFFFFF;
    static constexpr uint32_t kTypeBag = 5;
    // Store flags.
    static constexpr uint32_t kFlagIdentifiesAny = 0x80;
    static constexpr uint32_t kFlagIgnoresReputation = 0x2000;
    // File offsets of the header fields.
    static constexpr uint32_t kFieldType = 0x08;
    static constexpr uint32_t kFieldName = 0x0C;
    static constexpr uint32_t kFieldFlags = 0x10;
    static constexpr uint32_t kFieldSellMarkup = 0x14;
    static constexpr uint32_t kFieldBuyMarkup = 0x18;
    static constexpr uint32_t kFieldDepreciation = 0x1C;
    static constexpr uint32_t kFieldCapacity = 0x22;
    static constexpr uint32_t kFieldTypesOffset = 0x2C;
    static constexpr uint32_t kFieldTypesCount = 0x30;
    static constexpr uint32_t kFieldItemsOffset = 0x34;
    static constexpr uint32_t kFieldItemsCount = 0x38;
    static constexpr uint32_t kFieldLore = 0x3C;
    static constexpr uint32_t kFieldDrinksOffset = 0x4C;
    static constexpr uint32_t kFieldDrinksCount = 0x50;
    static constexpr uint32_t kFieldCuresOffset = 0x70;
    static constexpr uint32_t kFieldCuresCount = 0x74;

    CStore();
    explicit CStore(const CResRef& resRef);
    ~CStore();
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    // Replaces the contents by the resource's; without a resource, valid
    // data or lists that fit the data the store stays empty.
    void Load(const CResRef& resRef);
    // Writes the store into its resource (created when missing), tagged
    // with the save generation.
    void Save();
    // Spoils the signature of an untagged local copy so that its next load
    // gives an empty store (a session client then asks the host again).
    static void InvalidateStoreResource(const CResRef& resRef);

    // Stock.
    uint32_t GetStockTotal() const;
    uint32_t GetItemStockCount(int32_t nIndex) const;
    CStoreFileItem* GetItemEntry(int32_t nIndex) const;
    CResRef GetItemResRef(int32_t nIndex) const;
    bool GetItem(int32_t nIndex, CItem& item);
    bool RemoveItem(int32_t nIndex, bool bAll);
    void RemoveEmptyItems();
    uint32_t FindItem(const CResRef& itemName, bool bMatchIdentified, bool bIdentified) const;
    int32_t ReplaceItemResRef(int32_t nIndex, const CResRef& newName);
    int32_t AddItem(CItem& item);
    int32_t AddItemWithStock(CItem& item, uint32_t nFlags);
    int32_t GetEntryCount() const { return m_lInventory.GetCount(); }

    // Questions of the store screen.
    uint32_t GetBuyPrice(CItem& item) const;
    uint32_t GetSellPrice(CItem& item, int32_t nCharisma, int32_t nReputation) const;
    bool WillBuyItemType(CItem& item) const;
    bool CanIdentifyItem(CItem& item) const;
    bool GetDrink(uint32_t nIndex, int32_t& strref, int32_t& nPrice, int32_t& nRumorChance) const;
    bool GetCure(uint32_t nIndex, CResRef& spell, int32_t& nPrice) const;

    // Header fields by file offset (0x08 to 0x9B).
    uint32_t GetField32(uint32_t fileOffset) const;
    void SetField32(uint32_t fileOffset, uint32_t value);
    uint16_t GetField16(uint32_t fileOffset) const;
    uint32_t GetStoreType() const { return GetField32(kFieldType); }
    bool IsBag() const { return GetStoreType() == kTypeBag; }
    // The signature read by the last load is "STORV1.0".
    bool HasValidSignature() const;

    CResRef m_resRef;
    uint8_t m_header[kHeaderCopySize] = {};
    CTypedPtrList<CPtrList, CStoreFileItem*> m_lInventory;
    uint32_t* m_pBuyTypes = nullptr;
    uint32_t m_nBuyTypes = 0;
    CStoreFileDrink* m_pDrinks = nullptr;
    uint32_t m_nDrinks = 0;
    CStoreFileCure* m_pCures = nullptr;
    uint32_t m_nCures = 0;
    char m_signatureRead[8] = {};
    int32_t m_bDataTagged = 0;

private:
    void Clear();
    bool ReadLists(const uint8_t* data, uint32_t size);
    bool FindsEntryForBag(const CStoreFileItem& entry, CItem& item) const;
};
