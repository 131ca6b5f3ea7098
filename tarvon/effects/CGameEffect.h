#pragma once
// An effect on a creature. So far the opcode and the two parameters; the
// effects themselves come with the effects.

#include <cstdint>

class CGameEffect {
public:
    CGameEffect(int32_t opcode, int32_t param1, int32_t param2)
        : m_effectId(opcode), m_effectAmount(param1), m_dWFlags(param2)
    {
    }
    virtual ~CGameEffect() = default;
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    int32_t m_effectId;
    int32_t m_effectAmount;
    int32_t m_dWFlags;
};
