#pragma once
// One action-bar button as a creature offers it: a spell, an item ability
// or a special action, with the item or spell it uses and where that item
// sits. The quick buttons of a creature are kept as these records, and the
// lists a creature builds for the bar hold them.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CButtonData {
public:
    static constexpr uint16_t kKindSpell = 1;
    static constexpr uint16_t kKindItemAbility = 2;
    // The special actions: a class ability, an innate ability, and a spell
    // cast at once.
    static constexpr uint16_t kKindSpecialAbility = 3;
    static constexpr uint16_t kKindInnate = 4;
    static constexpr uint16_t kKindCastAtOnce = 5;
    static constexpr uint16_t kFlagsDefault = 256;

    CResRef m_icon;
    int32_t m_nName = -1;
    // For ammunition: the launcher that fires it.
    CResRef m_launcherIcon;
    int32_t m_nLauncherName = -1;
    uint16_t m_nCount = 0;
    uint16_t m_nKind = 0;
    // Equipment slot and ability of the item; -1 for none.
    int16_t m_nSlot = -1;
    int16_t m_nAbility = -1;
    // The item (for ammunition: the launcher) or the spell.
    CResRef m_resRef;
    uint8_t m_targetType = 0;
    uint8_t m_targetCount = 0;
    int32_t m_nTooltip = -1;
    uint16_t m_nFlags = kFlagsDefault;

    bool IsEmpty() const { return m_nSlot == -1 && !m_resRef.IsValid(); }
    bool operator==(const CButtonData&) const = default;
};

// Buttons a creature lists for the bar; the caller owns the list and its
// records (FreeButtonList).
using CGameButtonList = CTypedPtrList<CPtrList, CButtonData*>;

inline void FreeButtonList(CGameButtonList* list)
{
    if (list == nullptr)
        return;
    while (!list->IsEmpty())
        delete list->RemoveHead();
    delete list;
}
