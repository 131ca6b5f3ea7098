#pragma once
// One button of the action bar and of a creature's quick slots: what it
// shows (icon, count, name) and what it fires (item slot and ability, or a
// spell or item by name). A default record is the empty button.

#include "pellix/base/CResRef.h"

#include <cstdint>

struct CButtonData {
    CResRef m_icon;
    uint16_t m_count = 0;
    uint8_t m_bCountShown = 0;
    int32_t m_nameStrref = -1;
    uint8_t m_bDisabled = 0;
    uint8_t m_kind = 0;
    int16_t m_itemSlot = -1;
    int16_t m_ability = -1;
    CResRef m_resRef;
    int32_t m_splitCount = 0;
};
