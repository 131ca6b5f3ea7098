/*
 * Storage is managed through SetSize: growing writes and insertions call it, and it alone replaces
 * the buffer. Every slot up to the capacity holds a constructed element, not just those below the
 * size, and allocation, growth and release all depend on that. The typed wrapper at the end adds
 * no data; it converts between the stored pointer type and the caller's.
 */
#pragma once
// Growable arrays. Capacity grows by the stored grow-by, or when it is 0 by
// one eighth of the size (at least 4, at most 1024 elements); it never
// shrinks except through SetSize(0). Indices are not checked. Arrays of
// pointers never own what they point at. Elements move as raw bytes, so the
// element type must be movable bytewise (plain values, pointers, CString).

#include "pellix/base/CObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override { FreeStorage(); }
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }

    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }
    TYPE& GetAt(int index) { return m_pData[index]; }
    const TYPE& GetAt(int index) const { return m_pData[index]; }
    TYPE& ElementAt(int index) { return m_pData[index]; }
    void SetAt(int index, ARG_TYPE element) { m_pData[index] = element; }
    TYPE& operator[](int index) { return m_pData[index]; }
    const TYPE& operator[](int index) const { return m_pData[index]; }

    // A growBy of -1 keeps the stored step. References and pointers to elements become invalid
    // whenever the buffer is replaced or freed, which a size of 0 or less does at once.
    void SetSize(int newSize, int growBy = -1)
    {
        if (growBy != -1)
            m_nGrowBy = growBy;
        if (newSize <= 0) {
            FreeStorage();
            return;
        }
        if (m_pData == nullptr) {
            m_pData = Allocate(newSize);
            ClearRange(m_pData, 0, newSize);
            m_nSize = m_nMaxSize = newSize;
            return;
        }
        // Within the capacity nothing is allocated. Slots given up by an earlier shrink still hold
        // old values, so they are cleared when the size covers them again.
        if (newSize <= m_nMaxSize) {
            if (newSize > m_nSize)
                ClearRange(m_pData, m_nSize, newSize);
            m_nSize = newSize;
            return;
        }
        // With 100 elements, a capacity of 100 and no grow-by, asking for 101 gives a step of 12
        // and a new capacity of 112.
        int step = m_nGrowBy;
        if (step == 0)
            step = std::min(1024, std::max(4, m_nSize / 8));
        int newMax = std::max(newSize, m_nMaxSize + step);
        TYPE* data = Allocate(newMax);
        // Every constructed element moves, also those behind the size.
        std::memcpy(static_cast<void*>(data), static_cast<const void*>(m_pData), sizeof(TYPE) * size_t(m_nMaxSize));
        // Slots below the old capacity arrived constructed with the copy, so construction starts
        // there. Clearing starts at the old size, because slots between it and the old capacity
        // may hold leftovers.
        ConstructRange(data, m_nMaxSize, newMax);
        ClearRange(data, m_nSize, newSize);
        // The old buffer is freed without destructors, because the byte copy has handed its
        // elements to the new one.
        std::free(m_pData);
        m_pData = data;
        m_nSize = newSize;
        m_nMaxSize = newMax;
    }

    void RemoveAll() { SetSize(0); }

    // Writing past the end fills the gap with cleared elements: index 5 in an array of 2 makes the
    // size 6 and clears 2 to 4.
    void SetAtGrow(int index, ARG_TYPE element)
    {
        if (index >= m_nSize)
            SetSize(index + 1);
        m_pData[index] = element;
    }

    int Add(ARG_TYPE element)
    {
        int index = m_nSize;
        SetAtGrow(index, element);
        return index;
    }

    void InsertAt(int index, ARG_TYPE element, int count = 1)
    {
        if (count <= 0)
            return;
        // The element may live in this array: keep a copy across the growth.
        TYPE value = element;
        // Inserting 2 elements at index 1 of {a, b, c} grows the size to 5 and moves b and c to 3
        // and 4. The move runs from the back because the ranges can overlap.
        if (index < m_nSize) {
            int oldSize = m_nSize;
            SetSize(m_nSize + count);
            std::move_backward(m_pData + index, m_pData + oldSize, m_pData + oldSize + count);
            ClearRange(m_pData, index, index + count);
        } else {
            // At or behind the end nothing has to move, and a gap before the index is left
            // cleared.
            SetSize(index + count);
        }
        for (int i = 0; i < count; ++i)
            m_pData[index + i] = value;
    }

    // index + count must not exceed the size. The capacity stays even when the last element goes,
    // and the vacated slots stay constructed until they are reused or the storage is freed.
    void RemoveAt(int index, int count = 1)
    {
        if (index + count != m_nSize)
            std::move(m_pData + index + count, m_pData + m_nSize, m_pData + index);
        m_nSize -= count;
    }

protected:
    static TYPE* Allocate(int count)
    {
        TYPE* data = static_cast<TYPE*>(std::malloc(sizeof(TYPE) * size_t(count)));
        ConstructRange(data, 0, count);
        return data;
    }

    static void ConstructRange(TYPE* data, int from, int to)
    {
        // Trivial types are left uninitialised here; SetSize clears the part that becomes visible.
        if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
            for (int i = from; i < to; ++i)
                ::new (static_cast<void*>(data + i)) TYPE();
        }
    }

    // New elements are zero bytes (for plain values) or default values.
    static void ClearRange(TYPE* data, int from, int to)
    {
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            if (to > from)
                std::memset(static_cast<void*>(data + from), 0, sizeof(TYPE) * size_t(to - from));
        } else {
            for (int i = from; i < to; ++i)
                data[i] = TYPE();
        }
    }

    // Destroys up to the capacity, not the size, to match what was constructed. The grow-by
    // setting survives.
    void FreeStorage()
    {
        if (m_pData != nullptr) {
            if constexpr (!std::is_trivially_destructible_v<TYPE>) {
                for (int i = 0; i < m_nMaxSize; ++i)
                    m_pData[i].~TYPE();
            }
            std::free(m_pData);
        }
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<uint32_t, uint32_t> {};

// Typed access over an untyped array of pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(int index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    // Reinterprets the stored pointer in place so that it can be assigned through the reference.
    // This agrees with the static_cast in GetAt only when converting between the two pointer types
    // leaves the address unchanged.
    TYPE& ElementAt(int index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    void SetAt(int index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(int index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    int Add(TYPE element) { return BASE_CLASS::Add(element); }
    void InsertAt(int index, TYPE element, int count = 1) { BASE_CLASS::InsertAt(index, element, count); }
    TYPE& operator[](int index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    TYPE operator[](int index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
};
