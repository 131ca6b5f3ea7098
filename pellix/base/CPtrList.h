/*
 * Keeps elements in nodes that move between a free list and the linked chain. Adding takes a node
 * through NewNode and then ties the neighbours to it; removing unties the neighbours first and
 * then calls FreeNode, which runs RemoveAll when the count reaches 0. Positions are plain node
 * addresses, so they stay valid while other elements come and go, and end with their own node. The
 * derived classes fix the element type or add casts and hold no state of their own.
 */
#pragma once
// Doubly linked lists whose nodes are carved from blocks (10 nodes per block
// throughout the system). All blocks are freed the moment a list empties, so
// an empty list holds no memory. Lists of pointers never own what they
// point at.

#include "pellix/base/CMemBlock.h"
#include "pellix/base/CObject.h"
#include "pellix/base/CString.h"

#include <new>
#include <type_traits>

template <class TYPE, class ARG_TYPE>
class CList : public CObject {
protected:
    // In a free node pNext links the free list and data is not a live object; in a listed node
    // both links describe the neighbours, with null at the ends.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size must be at least 1, since NewNode takes a node from the free list right after
    // adding a block.
    explicit CList(int blockSize = 10) : m_nBlockSize(blockSize) {}
    ~CList() override { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // Head and tail access reads through the end node, so the list must not be empty.
    TYPE& GetHead() { return m_pNodeHead->data; }
    const TYPE& GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    const TYPE& GetTail() const { return m_pNodeTail->data; }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // Returns the element at the position and moves the position to the following node, or to null
    // after the last. The position must not be null on entry. As it has already moved on, the
    // returned element's node can be removed without upsetting the walk, provided its position was
    // saved beforehand.
    TYPE& GetNext(POSITION& position)
    {
        CNode* node = ToNode(position);
        position = ToPosition(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& position) const
    {
        CNode* node = ToNode(position);
        position = ToPosition(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& position)
    {
        CNode* node = ToNode(position);
        position = ToPosition(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& position) const
    {
        CNode* node = ToNode(position);
        position = ToPosition(node->pPrev);
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION position, ARG_TYPE element) { ToNode(position)->data = element; }

    POSITION AddHead(ARG_TYPE element)
    {
        // NewNode sets just the new node's own links; the old head, or the tail pointer if the
        // list was empty, is tied to it below.
        CNode* node = NewNode(nullptr, m_pNodeHead);
        node->data = element;
        if (m_pNodeHead != nullptr)
            m_pNodeHead->pPrev = node;
        else
            m_pNodeTail = node;
        m_pNodeHead = node;
        return ToPosition(node);
    }

    POSITION AddTail(ARG_TYPE element)
    {
        CNode* node = NewNode(m_pNodeTail, nullptr);
        node->data = element;
        if (m_pNodeTail != nullptr)
            m_pNodeTail->pNext = node;
        else
            m_pNodeHead = node;
        m_pNodeTail = node;
        return ToPosition(node);
    }

    // Puts the other list's elements before the head, keeping their order.
    void AddHead(const CList* other)
    {
        // Walking from the tail while adding at the head keeps the order: {a, b} before {c} adds
        // b, then a, and gives {a, b, c}. The other list must not be this one, as the walk would
        // keep meeting the nodes it adds.
        for (CNode* node = other->m_pNodeTail; node != nullptr; node = node->pPrev)
            AddHead(node->data);
    }

    void AddTail(const CList* other)
    {
        for (CNode* node = other->m_pNodeHead; node != nullptr; node = node->pNext)
            AddTail(node->data);
    }

    // The list must not be empty.
    TYPE RemoveHead()
    {
        CNode* node = m_pNodeHead;
        // The element is copied out first, because FreeNode destroys it and may free its whole
        // block.
        TYPE element = node->data;
        // The ends are updated before FreeNode, which overwrites pNext. With a single node both
        // ends become null, so the RemoveAll that follows finds no element to destroy twice.
        m_pNodeHead = node->pNext;
        if (m_pNodeHead != nullptr)
            m_pNodeHead->pPrev = nullptr;
        else
            m_pNodeTail = nullptr;
        FreeNode(node);
        return element;
    }

    TYPE RemoveTail()
    {
        // Mirror image of RemoveHead, with the same order of copying, unlinking and freeing; the
        // list must not be empty here either.
        CNode* node = m_pNodeTail;
        TYPE element = node->data;
        m_pNodeTail = node->pPrev;
        if (m_pNodeTail != nullptr)
            m_pNodeTail->pNext = nullptr;
        else
            m_pNodeHead = nullptr;
        FreeNode(node);
        return element;
    }

    // A null position means the front of the list, so the element becomes the new head.
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        if (position == nullptr)
            return AddHead(element);
        CNode* old = ToNode(position);
        // The new node is built between old->pPrev and old, so old->pPrev must stay unchanged
        // until the previous node, or the head pointer, has been redirected.
        CNode* node = NewNode(old->pPrev, old);
        node->data = element;
        if (old->pPrev != nullptr)
            old->pPrev->pNext = node;
        else
            m_pNodeHead = node;
        old->pPrev = node;
        return ToPosition(node);
    }

    // A null position means the end of the list, the opposite of InsertBefore.
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        if (position == nullptr)
            return AddTail(element);
        CNode* old = ToNode(position);
        CNode* node = NewNode(old, old->pNext);
        node->data = element;
        if (old->pNext != nullptr)
            old->pNext->pPrev = node;
        else
            m_pNodeTail = node;
        old->pNext = node;
        return ToPosition(node);
    }

    // The position must belong to this list and is dead afterwards. Each side is handled on its
    // own, so a sole node passes through both end cases and leaves head and tail null.
    void RemoveAt(POSITION position)
    {
        CNode* node = ToNode(position);
        if (node == m_pNodeHead)
            m_pNodeHead = node->pNext;
        else
            node->pPrev->pNext = node->pNext;
        if (node == m_pNodeTail)
            m_pNodeTail = node->pPrev;
        else
            node->pNext->pPrev = node->pPrev;
        FreeNode(node);
    }

    // Null for an index below 0 or not below the count.
    POSITION FindIndex(int index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        // Steps from the head, so the cost grows with the index: index 2 follows two links.
        CNode* node = m_pNodeHead;
        while (index-- > 0)
            node = node->pNext;
        return ToPosition(node);
    }

    // The first node holding the element, searching after startAfter (from
    // the head when it is null).
    POSITION Find(ARG_TYPE element, POSITION startAfter = nullptr) const
    {
        // Passing the last result as startAfter finds the next duplicate. The search uses the
        // element type's ==, which for pointers compares addresses and not what they point at.
        CNode* node = startAfter == nullptr ? m_pNodeHead : ToNode(startAfter)->pNext;
        for (; node != nullptr; node = node->pNext)
            if (node->data == element)
                return ToPosition(node);
        return nullptr;
    }

    void RemoveAll()
    {
        // Walks the linked nodes only, since free nodes hold no live element. This has to come
        // before the blocks are released, as the nodes lie inside them.
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext)
                node->data.~TYPE();
        }
        m_nCount = 0;
        m_pNodeHead = nullptr;
        m_pNodeTail = nullptr;
        // The free list points into the blocks too, so it is dropped together with them; the next
        // NewNode then starts with a fresh block.
        m_pNodeFree = nullptr;
        m_pBlocks = CMemBlock::FreeChain(m_pBlocks);
    }

    // The chain of node blocks (empty while the list is).
    const CMemBlock* GetBlocks() const { return m_pBlocks; }
    int GetBlockSize() const { return m_nBlockSize; }

protected:
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION position) { return reinterpret_cast<CNode*>(position); }

    CNode* NewNode(CNode* prev, CNode* next)
    {
        if (m_pNodeFree == nullptr) {
            CMemBlock* block = CMemBlock::Create(m_pBlocks, uint32_t(m_nBlockSize), uint32_t(sizeof(CNode)));
            CNode* first = static_cast<CNode*>(block->data());
            // Threading from the back makes the first node of the block the first to be handed
            // out, with the others following in address order.
            for (int i = m_nBlockSize; i-- > 0;) {
                first[i].pNext = m_pNodeFree;
                m_pNodeFree = &first[i];
            }
        }
        CNode* node = m_pNodeFree;
        // The free-list link is read before pNext is given its new meaning as the list link.
        m_pNodeFree = node->pNext;
        node->pPrev = prev;
        node->pNext = next;
        ++m_nCount;
        ::new (static_cast<void*>(&node->data)) TYPE();
        return node;
    }

    void FreeNode(CNode* node)
    {
        // The node must already be unlinked by the caller. Its element is destroyed here, and the
        // node is then reused before any new block is allocated.
        node->data.~TYPE();
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
        // RemoveAll frees the block that holds this node, so nothing may touch the node after this
        // call.
        if (--m_nCount == 0)
            RemoveAll();
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CNode* m_pNodeFree = nullptr;
    CMemBlock* m_pBlocks = nullptr;
    int m_nBlockSize;
};

class CPtrList : public CList<void*, void*> {
public:
    explicit CPtrList(int blockSize = 10) : CList(blockSize) {}
};

class CObList : public CList<CObject*, CObject*> {
public:
    explicit CObList(int blockSize = 10) : CList(blockSize) {}
};

class CStringList : public CList<CString, const CString&> {
public:
    explicit CStringList(int blockSize = 10) : CList(blockSize) {}
    using CList::AddHead;
    using CList::AddTail;
    using CList::InsertBefore;
    // Declaring these overloads would hide the inherited ones, which the using lines bring back.
    // The text is turned into a temporary CString, from which the node's own string is assigned.
    POSITION AddHead(const char* text) { return CList::AddHead(CString(text)); }
    POSITION AddTail(const char* text) { return CList::AddTail(CString(text)); }
    POSITION InsertBefore(POSITION position, const char* text) { return CList::InsertBefore(position, CString(text)); }
};

// Typed access over an untyped list of pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(int blockSize = 10) : BASE_CLASS(blockSize) {}

    // The non-const form gives a reference to the stored pointer itself, so assigning to it
    // changes the list. It rereads the pointer's bits as TYPE, which requires that converting
    // between the two pointer types leaves the address unchanged; the const form converts a copy
    // instead.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(position)); }
    TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetNext(position)); }
    TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(position)); }
    TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(position)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION position, TYPE element) { BASE_CLASS::SetAt(position, element); }

    // These hide the base versions and do not override them, so a call through a reference to the
    // base class is untyped.
    POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
    POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
    void AddHead(const CTypedPtrList* other) { BASE_CLASS::AddHead(other); }
    void AddTail(const CTypedPtrList* other) { BASE_CLASS::AddTail(other); }
    // The cast is unchecked: the caller must have stored objects of the right type, also when they
    // were added through the base class.
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION InsertBefore(POSITION position, TYPE element) { return BASE_CLASS::InsertBefore(position, element); }
    POSITION InsertAfter(POSITION position, TYPE element) { return BASE_CLASS::InsertAfter(position, element); }
    POSITION Find(TYPE element, POSITION startAfter = nullptr) const { return BASE_CLASS::Find(element, startAfter); }
};
