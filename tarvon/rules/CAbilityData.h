#pragma once
// One level-up ability offered to the player, and the list of them that a
// class's high-level ability table gives. The list does not own its
// entries: its holder deletes every entry, empties the list, then deletes it.

#include "pellix/base/CPtrArray.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CAbilityData {
public:
    CResRef m_resRef;
    int32_t m_nNumber = -1;
    // The row's key text (a spell's resource name after its first three
    // characters).
    CString m_key;
    int32_t m_values[3] = {};
    CString m_texts[3];
};

class CGameAbilityList : public CTypedPtrArray<CPtrArray, CAbilityData*> {};
