#include "tarvon/network/TunnelFraming.h"

void WriteTunnelHeader(uint8_t* header, uint32_t length, uint8_t channel)
{
    for (int i = 0; i < 4; ++i)
        header[i] = uint8_t(length >> (8 * i));
    header[4] = channel;
    header[5] = header[6] = header[7] = 0;
}

uint32_t TunnelHeaderLength(const uint8_t* header)
{
    return uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
}

uint8_t TunnelHeaderChannel(const uint8_t* header)
{
    return header[4];
}
