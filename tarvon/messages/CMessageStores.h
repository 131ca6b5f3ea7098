/*
 * Declares messages in three groups: opening and closing store mode on other machines, a
 * creature's shopping flag, and requests or stock changes that find a store by its name. Marshal
 * and Unmarshal must agree on field order, since a frame holds bare values without labels. Run
 * then acts by role: demand and release work on the session's host alone, while the stock changes
 * share one routine that treats host, client and open store screen differently. The route decides
 * whether the sender runs the message too or has to make the change itself.
 */
#pragma once
// Messages on stores. The stock messages keep every machine's view of a store
// in step with the host's cached copy: the host applies them to that copy,
// a client spoils its local copy so that it asks the host again.

#include "pellix/base/CResRef.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageEnterStoreMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 23;
    // Unlike kRequired, this lets a frame through whose target is (0, -1): the store can open
    // without a registered target, as Run works from the two specifiers and the store name.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEnterStoreMode() = default;
    CMessageEnterStoreMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Uses the customer's instance as both caller and target; the merchant appears only in its
    // specifier. Unmarshal relies on this when it rebuilds the caller.
    CMessageEnterStoreMode(const CAIObjectType& merchant, const CAIObjectType& customer, const CResRef& store)
        : CMessage(customer.m_instance, customer.m_instance), m_merchant(merchant), m_customer(customer),
          m_store(store)
    {
    }
    // Goes to the other machines, so the sender opens the store on its own screen by itself.
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The target's reference, the store name with its length, then the
    // proprietor's and the customer's specifier records; an instance this
    // machine does not know drops the message, except (0, -1).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The store opens here too, as the world screen's rules allow.
    void Run() override;

    CAIObjectType m_merchant;
    CAIObjectType m_customer;
    CResRef m_store;
};

// Has no fields of its own. Run needs none, as it ends store mode on the world screen whichever
// store is open.
class CMessageExitStoreMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 25;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageExitStoreMode() = default;
    CMessageExitStoreMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The customer's machine left the store: store mode ends here.
    void Run() override;
};

class CMessageStoreAddItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 78;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreAddItem() = default;
    CMessageStoreAddItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Both ids are -1 because no object is involved: the receiver finds the store by its name.
    CMessageStoreAddItem(const CResRef& store, const CItemFileRecord& item, int32_t stockFlags)
        : CMessage(-1, -1), m_store(store), m_item(item), m_stockFlags(stockFlags)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Eight bytes of store name, the item record and four bytes of flags. That leaves 20 for the
    // record, which Marshal writes with its sizeof, so a new field in CItemFileRecord would change
    // the frame.
    static constexpr uint32_t kPayloadSize = 32;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
    // Travels as raw memory, so its layout must be the same on both ends. Unmarshal passes the
    // item name inside it through CResRef and back before the record is used.
    CItemFileRecord m_item = {};
    int32_t m_stockFlags = 0;
};

class CMessageStoreRemoveItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 79;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreRemoveItem() = default;
    CMessageStoreRemoveItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStoreRemoveItem(const CResRef& store, const CResRef& item, int32_t whole)
        : CMessage(-1, -1), m_store(store), m_itemName(item), m_whole(whole)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The store and item names, then the whole-entry flag, so that a
    // receiver clears a whole entry as the sender did; a 16-byte frame
    // without the flag takes one.
    static constexpr uint32_t kPayloadSize = 20;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
    CResRef m_itemName;
    // Only the lowest bit counts: Run tests m_whole & 1, so 1 and 3 remove the whole entry, while
    // 0 and 2 do not.
    int32_t m_whole = 0;
};

class CMessageStoreRelease : public CMessage {
public:
    static constexpr int32_t kSubtype = 96;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreRelease() = default;
    CMessageStoreRelease(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    explicit CMessageStoreRelease(const CResRef& store) : CMessage(-1, -1), m_store(store) {}
    // Sent to all, so the sender need not know which machine is the host. Run does nothing on a
    // client or outside a session.
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    static constexpr uint32_t kPayloadSize = 8;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
};

class CMessageSetInStore : public CMessage {
public:
    static constexpr int32_t kSubtype = 98;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetInStore() = default;
    CMessageSetInStore(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetInStore(uint8_t inStore, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_inStore(inStore)
    {
    }
    // Goes to all, so the sender's own copy of the creature gets its flag through Run as well.
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's store flag; its portrait is redrawn.
    void Run() override;

    uint8_t m_inStore = 0;
};

// The counterpart of CMessageStoreRelease: on the host Run calls GetStore for this name and drops
// the result, so the call matters for its effect there and nothing is sent back from here.
class CMessageStoreDemand : public CMessage {
public:
    static constexpr int32_t kSubtype = 116;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreDemand() = default;
    CMessageStoreDemand(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    explicit CMessageStoreDemand(const CResRef& store) : CMessage(-1, -1), m_store(store) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Just the name, always as a full field of eight bytes with no length before it, unlike the
    // name in CMessageEnterStoreMode.
    static constexpr uint32_t kPayloadSize = 8;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
};

class CMessageStoreReplaceItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 131;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreReplaceItem() = default;
    CMessageStoreReplaceItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Three arguments of one type, so the compiler cannot notice a swap: the store comes first,
    // then the item to look for, then the one that takes its place.
    CMessageStoreReplaceItem(const CResRef& store, const CResRef& oldItem, const CResRef& newItem)
        : CMessage(-1, -1), m_store(store), m_oldItem(oldItem), m_newItem(newItem)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Three name fields of eight bytes each, in the order of the constructor: 3 * 8 = 24.
    static constexpr uint32_t kPayloadSize = 24;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
    CResRef m_oldItem;
    CResRef m_newItem;
};

class CMessageChangeStoreMarkup : public CMessage {
public:
    static constexpr int32_t kSubtype = 134;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageChangeStoreMarkup() = default;
    CMessageChangeStoreMarkup(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Sell comes before buy, here and in the frame. Both are plain integers, so swapped arguments
    // would compile and exchange the two prices.
    CMessageChangeStoreMarkup(const CResRef& store, int32_t sellMarkup, int32_t buyMarkup)
        : CMessage(-1, -1), m_store(store), m_sellMarkup(sellMarkup), m_buyMarkup(buyMarkup)
    {
    }
    // The add, remove and replace messages go to the others only, which leaves the sender to
    // change its own copy. This one reaches the sender too, whose copy is then changed by Run.
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Eight bytes of name and two 32-bit markups: 8 + 4 + 4 = 16.
    static constexpr uint32_t kPayloadSize = 16;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_store;
    // Run passes both markups on together and 0 is not treated as "unchanged", so a sender that
    // alters one must also fill in the present value of the other.
    int32_t m_sellMarkup = 0;
    int32_t m_buyMarkup = 0;
};
