#pragma once
// The session layer's packets over a lobby tunnel's reliable byte stream:
// each packet is an 8-byte header (its length as a little-endian uint32,
// its channel, three zero bytes) followed by its bytes.

#include <cstdint>

constexpr uint32_t kTunnelHeaderSize = 8;

void WriteTunnelHeader(uint8_t* header, uint32_t length, uint8_t channel);
// The length and channel of a complete header.
uint32_t TunnelHeaderLength(const uint8_t* header);
uint8_t TunnelHeaderChannel(const uint8_t* header);
