// Per-resource tuning of areas, sounds and animations: path-search nodes,
// fog, reverb environments and animation speeds.

#include "tarvon/area/PathSearchNodes.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kDefaultFogContrast = 85;
constexpr float kDefaultFogAlpha = 0.85f;

// Not above the lower bound gives the lower bound, not below the upper bound
// the upper one (so a value that is no number at all ends at the lower).
template <class T>
T Clamp(T value, T lower, T upper)
{
    if (!(value > lower))
        return lower;
    if (!(value < upper))
        return upper;
    return value;
}

float ReadFloat(const CString& cell)
{
    // sscanf writes nothing when the cell does not begin with a number, so the result is then 0.
    float value = 0.0f;
    std::sscanf(cell, "%f", &value);
    return value;
}

} // namespace

int32_t CRuleTables::GetAreaSearchNodes(const CResRef& area) const
{
    const int32_t nodes = std::atoi(m_tabAREANODE.GetAt(RuleKeys::VALUE, area.GetResRefStr()));
    // A cell of 0, or one that is no number, means the area has no setting of its own and takes
    // the global node count.
    return nodes != 0 ? nodes : g_nPathSearchNodes;
}

// Replaces -1 cells by defaults for contrast and colors and any negative alpha by its default; the
// seconds are passed on as read. The result is 1 in every case.
int CRuleTables::GetFogAreaSettings(const CResRef& area, int32_t& nContrast, int32_t& nInnerColor,
                                    int32_t& nOuterColor, float& fAlpha, int32_t& nPreDisperseSeconds) const
{
    const CString row = area.GetResRefStr();
    auto cell = [&](const char* column) { return std::atoi(m_tabFOGAREA.GetAt(column, row)); };
    auto color = [&](const char* red, const char* green, const char* blue) {
        const int32_t r = cell(red), g = cell(green), b = cell(blue);
        // One -1 among the three parts makes the whole color white.
        if (r == -1 || g == -1 || b == -1)
            return kWhite;
        // Red goes in the lowest byte: 16, 32, 48 gives 0x302010.
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
    };
    nContrast = cell("CONTRAST");
    if (nContrast == -1)
        nContrast = kDefaultFogContrast;
    nInnerColor = color("INNER_RED", "INNER_GREEN", "INNER_BLUE");
    nOuterColor = color("OUTER_RED", "OUTER_GREEN", "OUTER_BLUE");
    fAlpha = float(std::atof(m_tabFOGAREA.GetAt("ALPHA", row)));
    if (fAlpha < 0.0f)
        fAlpha = kDefaultFogAlpha;
    nPreDisperseSeconds = cell("PRE_DISPERSE_SECONDS");
    return 1;
}

// If X is -1, the amount, duration and x have been written, while y, fU and fV keep the caller's
// values. A point therefore cannot have -1 as a coordinate, but 0 is accepted.
int CRuleTables::GetFogPointSettings(const char* szLabel, int32_t& nAmount, int32_t& nDuration, CPoint& point,
                                     float& fU, float& fV) const
{
    // Each value is stored before it is checked; the first -1 stops.
    int32_t* const values[] = {&nAmount, &nDuration, &point.x, &point.y};
    const char* const columns[] = {"AMOUNT", "DURATION", "X", "Y"};
    for (int i = 0; i < 4; ++i) {
        *values[i] = std::atoi(m_tabFOGPT.GetAt(columns[i], szLabel));
        if (*values[i] == -1)
            return 0;
    }
    fU = float(std::atof(m_tabFOGPT.GetAt("U_VEC", szLabel)));
    fV = float(std::atof(m_tabFOGPT.GetAt("V_VEC", szLabel)));
    return 1;
}

// Works in two steps: the first table gives the sound an environment name, and that name is the
// row in the second table. If either look-up yields the table's default, the result is 0 and no
// output is touched.
int CRuleTables::GetSoundEnvironment(const CResRef& sound, int32_t& nEnvironment, float& fDamping, float& fDecay,
                                     float& fVolume, float& fReverbLevel) const
{
    const CString& name = m_tabSndResRf.GetAt(RuleKeys::ENVIRONMENT, sound.GetResRefStr());
    if (name == m_tabSndResRf.GetDefault())
        return 0;
    const CString& id = m_tabSndEnvrn.GetAt(RuleKeys::ENVIRONMENT, name);
    if (id == m_tabSndEnvrn.GetDefault())
        return 0;
    // Numbers outside the range are moved to its nearest end, so 30 becomes 25.
    nEnvironment = Clamp<int32_t>(std::atoi(id), 0, 25);
    fDamping = Clamp(ReadFloat(m_tabSndEnvrn.GetAt(RuleKeys::DAMPING, name)), 0.0f, 1.0f);
    // The lower bound is 0.1 here, not 0, so a cell without a number gives a decay of 0.1.
    fDecay = Clamp(ReadFloat(m_tabSndEnvrn.GetAt(RuleKeys::DECAY, name)), 0.1f, 100.0f);
    fVolume = Clamp(ReadFloat(m_tabSndEnvrn.GetAt(RuleKeys::VOLUME, name)), 0.0f, 1.0f);
    fReverbLevel = Clamp(ReadFloat(m_tabSndEnvrn.GetAt(RuleKeys::REVERB_LEVEL, name)), 0.0f, 1.0f);
    return 1;
}

int32_t CRuleTables::GetAnimationSpeed(uint16_t nAnimationId, int32_t nDefault) const
{
    // Asked once for every animation made, effects included: no formatted
    // string on the way.
    char row[8] = {};
    // The largest id, 65535, takes five characters. to_chars adds no terminator; the zeroed buffer
    // and the byte held back supply it.
    std::to_chars(row, row + sizeof(row) - 1, int(nAnimationId));
    const CString& speed = m_tabEXTSPEED.GetAt("SPEED", row);
    // Comparing with the default text, not with 0, lets a table entry of 0 count as a real speed.
    return speed != m_tabEXTSPEED.GetDefault() ? std::atoi(speed) : nDefault;
}

// The id is not looked at: the answer is 0 for every animation.
int CRuleTables::HasExtendedAnimation(uint16_t)
{
    return 0;
}
