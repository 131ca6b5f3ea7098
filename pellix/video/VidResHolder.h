#pragma once
// Holds the resource an image draws from, with its eight-character name.
// Lookups go through the seams of VidImageSeams.h and never create a
// resource; a name nobody supplies leaves the holder empty.

#include <cstring>

template <class T, T* (*Find)(const char*)>
class VidResHolder {
public:
    // Same name: nothing. Empty or unknown: no resource.
    void SetResRef(const char* name)
    {
        // Most calls name the image already held, in its capitals.
        if (name != nullptr && m_szName[0] != 0 && SameAsHeld(name))
            return;
        char upper[9] = {};
        for (int i = 0; name && name[i] && i < 8; ++i)
            upper[i] = (name[i] >= 'a' && name[i] <= 'z') ? char(name[i] - 32) : name[i];
        if (m_szName[0] && std::strcmp(upper, m_szName) == 0)
            return;
        m_pRes = upper[0] ? Find(upper) : nullptr;
        std::memcpy(m_szName, m_pRes ? upper : "", m_pRes ? sizeof(upper) : 1);
    }
    // A resource found elsewhere, without its name.
    void SetResource(T* resource)
    {
        m_pRes = resource;
        m_szName[0] = 0;
    }
    T* GetRes() const { return m_pRes; }
    // The parsed resource, or null when there is none.
    T* Demand() const { return m_pRes; }
    const char* GetResRef() const { return m_szName; }

    char m_szName[9] = {};
    T* m_pRes = nullptr;

private:
    // The name as given equals the held one, within the eight characters
    // a name has.
    bool SameAsHeld(const char* name) const
    {
        for (int i = 0; i < 8; ++i) {
            if (name[i] != m_szName[i])
                return false;
            if (name[i] == 0)
                return true;
        }
        return m_szName[8] == 0;
    }
};
