#pragma once
// What a creature draws over itself: the six protective and binding
// overlays switched by visual-effect messages, and the damage visual (a
// one-shot cell, then a spray of spurts in a grid of rows). Kept apart so
// that the creature's header does not pull in the video layer.

#include "pellix/base/CRect.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"

#include <cstdint>

class CGameSpriteOverlays {
public:
    ~CGameSpriteOverlays() { FreeSprayTables(); }
    void FreeSprayTables()
    {
        delete[] m_sprayFrames;
        delete[] m_sprayPositions;
        m_sprayFrames = nullptr;
        m_sprayPositions = nullptr;
    }

    // The cells of the six overlays and of the state icons, bound once when
    // the creature is built.
    void BindCells()
    {
        m_sanctuaryCell.SetResRef("Sanctry");
        m_entangleCell.SetResRef("SPEntaCI");
        m_minorGlobeCell.SetResRef("MinorGlb");
        m_shieldGlobeCell.SetResRef("SpShield");
        m_greasePoolCell.SetResRef("GreaseD");
        m_webHoldCell.SetResRef("WebEntD");
        m_stateIconCell.SetResRef("STATES");
    }

    CVidCell m_greasePoolCell;
    CVidCell m_sanctuaryCell;
    CVidCell m_minorGlobeCell;
    CVidCell m_shieldGlobeCell;
    CVidCell m_entangleCell;
    CVidCell m_webHoldCell;
    // The state icons drawn over the creature.
    CVidCell m_stateIconCell;

    // Damage visual: the one-shot cell; the spray cell's sequences a spurt
    // chooses from; ticks left; rows of the grid; spurts a row starts with
    // (start plus a random share of length); per entry a frame value
    // (sequence in the high byte, 0xFFFF none) and a position.
    CVidCell m_damageCell;
    int32_t m_nSpurtCount = 0;
    int32_t m_nSprayEndCounter = 0;
    int32_t m_nSprayFrameCount = 0;
    int8_t m_nSprayStart = 0;
    uint8_t m_nSprayLength = 0;
    uint16_t* m_sprayFrames = nullptr;
    CPoint* m_sprayPositions = nullptr;
    CRect m_sprayRect;
    CPoint m_sprayCentre;
    // The visual's own cell flags (8: drawn additively at the body's
    // middle) and the height it was started for.
    uint32_t m_nDamageFlags = 0;
    int32_t m_nDamageHeight = 0;
    // The spray's cell with its flags (520 a visual the damage table names,
    // 8 the built-in sparks) and layout (1 rows over the body, 0 scattered),
    // and the palettes the two cells take their colour ranges from.
    CVidCell m_sprayCell;
    uint32_t m_nSprayFlags = 0;
    uint8_t m_nSprayLayout = 0;
    CVidColorPalette m_oneShotPalette;
    CVidColorPalette m_sprayPalette;
};
