/*
 * Copies what follows the header of the demanded resource into a zeroed block of fixed size: a
 * 20-byte resource gives 12 bytes and then 244 zeros.
 */
#include "pellix/resman/CSoundEffectParams.h"

#include <cstdlib>
#include <cstring>

uint8_t* CSoundEffectParams::CopyParams()
{
    CRes* pRes = GetRes();
    const uint8_t* data = static_cast<const uint8_t*>(CRes::Demand(pRes));
    if (data == nullptr)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(calloc(1, PARAM_BLOCK_SIZE));
    if (pRes->m_nSize > HEADER_SIZE) {
        const size_t n = size_t(pRes->m_nSize - HEADER_SIZE);
        memcpy(block, data + HEADER_SIZE, n < PARAM_BLOCK_SIZE ? n : size_t(PARAM_BLOCK_SIZE));
    }
    return block;
}
