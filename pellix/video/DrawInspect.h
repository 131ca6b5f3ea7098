#pragma once
// Read-only views of the draw layer's module state, for tests and tools.

#include <cstdint>

struct DrawListEntry {
    uint32_t state;
    int32_t first;
    int32_t count; // -1: a clear
};

uint32_t DrawGetStateWord();
int DrawGetListLength();
DrawListEntry DrawGetListEntry(int index);
int DrawGetVertexTotal();
int DrawGetStackDepth();
uint32_t DrawGetCurrentColor();
// The point size last asked for (kept, not applied).
float DrawGetPointSize();
const struct DrawVertexData* DrawGetVertices();
void DrawGetProjection(int slot, float out[4]);
void DrawGetPixelScale(float& x, float& y);

struct DrawTextureInfo {
    uint32_t name;
    uint32_t second;
    int32_t width;
    int32_t height;
    bool applied;
    bool release;
    int32_t wrapS;
    int32_t wrapT;
    int32_t filter;
};
DrawTextureInfo DrawGetTextureInfo(int slot);

// Streaming texture 0 (nearest) or 1 (linear): origin of the last allocation
// and the packer's position.
void DrawGetStreamOrigin(int index, int& x, int& y);
int DrawGetStreamUsedHeight(int index);
uint32_t DrawGetProgram(int slot);
