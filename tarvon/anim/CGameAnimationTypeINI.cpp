#include "tarvon/anim/CGameAnimationType.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CResRef.h"
#include "pellix/res/CMemINI.h"
#include "tarvon/anim/AnimationIniKeys.h"

#include <algorithm>
#include <cstdio>

void CGameAnimationType::GetININame(uint16_t id, char (&name)[5])
{
    // Four lower-case hex digits; written by hand as every effect object
    // made asks for its name.
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i)
        name[i] = kDigits[(id >> (12 - 4 * i)) & 0xF];
    name[4] = '\0';
}

bool CGameAnimationType::ReadINI(const char* name)
{
    CMemINI ini;
    ini.Read(CResRef(name));
    return ReadGeneralSection(ini.FindSection("general"));
}

bool CGameAnimationType::ReadGeneralSection(const CMemINISection* section)
{
    if (!section)
        return false;
    for (const auto& pair : section->GetValues()) {
        const char* key = pair->m_key.GetString();
        const char* value = pair->m_value.GetString();
        const int32_t number = AnimIniNumber(value);
        switch (AnimIniKeyCode(key)) {
        case AnimIniCode("COMB"):
            // The combat-round bitmaps come with the combat round.
            break;
        case AnimIniCode("MOVE"):
            m_moveScale = uint8_t(number);
            break;
        case AnimIniCode("HEIG"):
            m_height = number;
            break;
        case AnimIniCode("BRIG"):
            m_brightest = uint8_t(number);
            break;
        case AnimIniCode("LIGH"):
            m_lightSource = uint8_t(number);
            break;
        case AnimIniCode("ELLI"):
            m_rEllipse.right = number;
            break;
        case AnimIniCode("WALK"):
            m_walkSound = AnimIniName(value, 8);
            break;
        case AnimIniCode("OUTL"):
            m_bOutline = number != 0 ? 1 : 0;
            break;
        case AnimIniCode("SOUN"):
            if (AnimIniKeyIs(key, "sound_freq"))
                m_soundFreq = number;
            else if (AnimIniKeyIs(key, "sound_ref"))
                m_soundRef = AnimIniName(value, 8);
            break;
        case AnimIniCode("COLO"):
            if (AnimIniKeyIs(key, "color_blood"))
                m_colorBlood = uint8_t(number);
            else if (AnimIniKeyIs(key, "color_chunks"))
                m_colorChunks = uint8_t(number);
            break;
        case AnimIniCode("PERS"):
            m_personalSpace = uint8_t(number);
            break;
        case AnimIniCode("MULT"):
            m_multiplyBlend = uint8_t(number);
            break;
        case AnimIniCode("CAST"):
            m_castFrame = uint16_t(number);
            break;
        default:
            break;
        }
    }
    return true;
}

void CGameAnimationType::CalculateEllipse()
{
    int32_t radius = m_rEllipse.right;
    if (radius == 0) {
        radius = 8 * int32_t(m_personalSpace) - 8;
        if (radius <= 1)
            radius = 1;
    }
    // The radius comes from data: bound it so the scaled edges stay in range.
    radius = std::clamp(radius, -65536, 65536);
    const int32_t half = int32_t(double(radius) * 0.6);
    // A finger covers more than a pointer: the ellipse grows on touch.
    const float scale = CTarvonPellix::IsTouchUI() ? 1.4f : 1.1f;
    m_rEllipse = CRect(int32_t(float(-radius) * scale), int32_t(float(-half) * scale), int32_t(float(radius) * scale),
                       int32_t(float(half) * scale));
}
