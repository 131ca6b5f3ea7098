#pragma once
// The fixed-size values of a creature's snapshot that the sending machine
// compares with what it last sent (CMessageSpriteUpdate). The snapshot and
// the creature's last-sent copy hold them in this one layout, which has no
// padding: a single comparison of the whole tells the usual creature that
// changed nothing, and only a difference needs the group-by-group test.

#include "pellix/base/CRect.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

struct CSpriteSnapshotValues {
    CPoint m_destination{0, 0};
    CPoint m_position{0, 0};
    uint32_t m_stateFlags = 0;
    int32_t m_hitPointBonus = 0;
    int16_t m_sequence = 0;
    int16_t m_facing = 0;
    int16_t m_hitPoints = 0;
    int16_t m_maxHitPoints = 0;
    // Stats 2 to 6: the armour class and its four modifiers.
    int16_t m_armour[5] = {};
    // The allegiance group, in wire order.
    uint8_t m_ea = 0;
    uint8_t m_liveEa = 0;
    uint8_t m_moraleFailure = 0;
    uint8_t m_general = 0;
    uint8_t m_liveGeneral = 0;
    uint8_t m_moveScale = 0;
    uint8_t m_bonusFeedback = 0;
    // Stats 150, 75, 63, 169, 58 and the imprisonment-active flag, as the
    // miscellany group carries them.
    uint8_t m_misc[6] = {};
    uint8_t m_spellStates[32] = {};
    // Where padding would lie; always zero, so that the whole compares.
    uint8_t m_zero = 0;

    bool SameValues(const CSpriteSnapshotValues& other) const
    {
        return std::memcmp(this, &other, sizeof(CSpriteSnapshotValues)) == 0;
    }
};

static_assert(std::has_unique_object_representations_v<CSpriteSnapshotValues>,
              "every byte of the snapshot values is a value: no padding to compare");
