#pragma once
// Drifting fog over an area: a small stable-fluids solver carrying a
// density field on an 80 x 80 grid, fed along the grid's edges or at a point
// a table gives for the area. A full step is spread over five updates, the
// shown density blends the last two finished steps, and the whole grid is
// drawn as one filtered texture over the area.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameArea;

class CAreaFog {
public:
    static constexpr int32_t N = 80;
    static constexpr int32_t kCells = (N + 2) * (N + 2);
    static constexpr int32_t kCellSize = 68;
    static constexpr int32_t kLeft = -164;
    static constexpr int32_t kTop = -700;
    static constexpr float kDt = 0.0005f;
    static constexpr float kDiffusion = 0.0f;
    static constexpr float kViscosity = 0.0f;
    static constexpr float kSourceDensity = 200.0f;
    static constexpr int32_t kTexels = N + 3;

    CAreaFog();
    ~CAreaFog();
    CAreaFog(CAreaFog&&) noexcept;
    CAreaFog& operator=(CAreaFog&&) noexcept;

    static int32_t At(int32_t i, int32_t j) { return i + (N + 2) * j; }
    // The swirl point, which moves once every five steps; it is kept for
    // the run of the program, as the fogs of different areas share one sky
    // (-1 until first placed).
    static int32_t s_nSwirlX;
    static int32_t s_nSwirlY;

    // 1 with every field allocated; 0 (logged) when one cannot be had, and
    // the fog then stays inactive.
    int32_t Allocate();
    void Clear();
    void Release();
    // The appearance and the table source for the area, from "FOGAREA" and
    // "FOGPT" by the area's name (and "FOG_TYPE" when that variable exists).
    void ReadTables(const CGameArea* area);
    static CString RowKey(const CGameArea* area);
    // One of the five phases of a step (phase k mod 5); nothing outside
    // weather areas or while inactive.
    void Step(uint32_t k, const CGameArea* area);
    // The fog texture over the area; tint 0x00BBGGRR.
    void Render(const CPoint& renderPosition, const CRect& visible, uint32_t tint, const CGameArea* area);

    // The solver's building blocks.
    static void FluidSetBoundary(int32_t b, float* x);
    static void FluidRelax(int32_t b, float* x, const float* x0, float a, float c);
    static void FluidAdvect(int32_t b, float* d, const float* d0, const float* u, const float* v);
    static void FluidProject(float* u, float* v, float* p, float* div);

    // k = (259 (c + 255)) / (255 (259 - c)), in integers.
    static int32_t ContrastFactor(int32_t contrast);
    // The fog strength of a shown density, and the texel it gives
    // (0xAABBGGRR, alpha the strength) before visibility.
    int32_t Strength(float density) const;
    uint32_t Texel(float density, uint32_t tint) const;

    std::unique_ptr<float[]> m_u, m_v, m_uPrev, m_vPrev, m_density, m_densityPrev, m_s0, m_s1, m_shown;
    uint32_t m_nSteps = 0;
    // The table source.
    bool m_bTableSource = false;
    int32_t m_nAmount = 0;
    int32_t m_nDuration = 0;
    int32_t m_nSourceX = 0;
    int32_t m_nSourceY = 0;
    float m_fSourceU = 0;
    float m_fSourceV = 0;
    // Appearance.
    int32_t m_nContrast = 85;
    uint32_t m_innerColour = 0xFFFFFF;
    uint32_t m_outerColour = 0xFFFFFF;
    float m_fAlpha = 0.85f;
    int32_t m_nPreRunSeconds = 0;
    uint8_t m_bActive = 0;
    uint8_t m_bFadeOut = 0;
    // The texture the grid is drawn with (-1 none yet) and its texels, in
    // the channel order uploads take (blue first when the display asks).
    int m_nTexture = -1;
    std::vector<uint32_t> m_texels;

private:
    void AddSources();
};
