// The damage and death visuals a creature shows in place (fire, shock,
// blood): a one-shot cell, then a spray of spurts over the body that the
// effect upkeep advances and the drawing shows.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

enum : int32_t { kKindBlood = 0, kKindFire = 1, kKindShock = 2, kKindFire2 = 3, kKindOverrideOnly = 4 };
// DMGTYPES rows of the kinds.
constexpr int kRowFire = 0, kRowShock = 5, kRowFire2 = 6, kRowOverrideOnly = 8;
// Spray flags of a visual the table names, and of the built-in sparks.
constexpr uint32_t kFlagsNamedVisual = 520;
constexpr uint32_t kFlagsShock = 8;

// A visual the table names: a resource of that name exists and is not "*".
bool NamesVisual(const CResRef& name)
{
    if (!name.IsValid() || name == "*")
        return false;
    const CString text = name.GetResRefStr();
    return dimmResExists(text.GetString(), RESTYPE_CEV);
}

// The cell with palette ranges 0 and 1 from two rows of the game's colour
// gradients (none: the cell's own colours).
void LoadCell(CVidCell& cell, CVidColorPalette& palette, const char* name, int row0, int row1)
{
    cell.SetResRef(name);
    if (row0 >= 0) {
        CVasGame* game = GameGetGame();
        palette.SetType(1);
        if (game != nullptr) {
            palette.SetRange(0, row0, game->m_masterPalette);
            if (row1 >= 0)
                palette.SetRange(1, row1, game->m_masterPalette);
        }
        cell.SetPalette(palette);
    }
    cell.SequenceSet(0);
    cell.FrameSet(0);
}

} // namespace

void CGameSprite::PlayDamageVisual(int32_t kind, int32_t variant, int32_t extraFrames)
{
    CGameSpriteOverlays& o = Overlays();
    // A fresh visual.
    o.m_nSprayEndCounter = 0;
    o.FreeSprayTables();
    o.m_nDamageFlags = 0;
    o.m_nSprayFlags = 0;
    o.m_nSprayStart = 0;
    o.m_nSprayLength = 1;
    o.m_nSpurtCount = 0;
    o.m_nSprayFrameCount = 1;
    o.m_damageCell.SetResRef("");
    o.m_sprayCell.SetResRef("");
    CVasGame* game = GameGetGame();
    auto column = [&](int col, int row) {
        if (game == nullptr)
            return CResRef();
        return col == 1 ? game->m_ruleTables.m_dmgTypeRes1[row] : game->m_ruleTables.m_dmgTypeRes2[row];
    };
    // The cells of the kind.
    auto fireLike = [&](int row, int gradient) {
        const CResRef impact = column(1, row);
        if (NamesVisual(impact))
            PlayVisualEffectOnSelf(impact);
        else
            LoadCell(o.m_damageCell, o.m_oneShotPalette, "SPFIRIMP", gradient, 65);
        const CResRef spray = column(2, row);
        if (NamesVisual(spray)) {
            LoadCell(o.m_sprayCell, o.m_sprayPalette, spray.GetResRefStr().GetString(), -1, -1);
            o.m_nSprayFlags = kFlagsNamedVisual;
        } else {
            LoadCell(o.m_sprayCell, o.m_sprayPalette, "SPBURN", gradient, 65);
        }
        o.m_nSpurtCount = 1;
        o.m_nSprayLayout = 1;
        o.m_nSprayFrameCount = o.m_sprayCell.GetSequenceLength(0);
    };
    switch (kind) {
    case kKindFire:
    case kKindFire2:
        fireLike(kind == kKindFire ? kRowFire : kRowFire2, kind == kKindFire ? 67 : 71);
        break;
    case kKindShock: {
        const CResRef impact = column(1, kRowShock);
        if (NamesVisual(impact)) {
            PlayVisualEffectOnSelf(impact);
        } else {
            LoadCell(o.m_damageCell, o.m_oneShotPalette, "SPSHKIMP", -1, -1);
            o.m_nDamageFlags = kFlagsShock;
        }
        const CResRef spray = column(2, kRowShock);
        const bool named = NamesVisual(spray);
        LoadCell(o.m_sprayCell, o.m_sprayPalette, named ? spray.GetResRefStr().GetString() : "SPSPARKS", -1, -1);
        o.m_nSprayFlags = named ? kFlagsNamedVisual : kFlagsShock;
        o.m_nSpurtCount = o.m_sprayCell.GetNumberSequences();
        o.m_nSprayLayout = 0;
        o.m_nSprayFrameCount = o.m_sprayCell.GetSequenceLength(0);
        break;
    }
    case kKindOverrideOnly: {
        const CResRef impact = column(1, kRowOverrideOnly);
        if (NamesVisual(impact))
            PlayVisualEffectOnSelf(impact);
        else
            o.m_nSprayFrameCount = 0;
        break;
    }
    case kKindBlood: {
        const char* name = variant == 3 || variant == 7 ? "BLOODL"
                           : variant == 4                ? "BLOODM"
                           : variant == 5                ? "BLOODS"
                           : variant == 6                ? "BLOODCR"
                                                         : nullptr;
        if (name == nullptr)
            return;
        const uint8_t blood = m_pAnimation != nullptr && !m_bBloodColorKept ? m_pAnimation->m_colorBlood : m_nBloodColor;
        LoadCell(o.m_damageCell, o.m_oneShotPalette, name, blood, -1);
        break;
    }
    default:
        break;
    }
    // Variants spread the spray: more rows start further back.
    if (kind == kKindFire || kind == kKindShock) {
        static constexpr int8_t kStart[3] = {-2, -1, 0};
        static constexpr uint8_t kLength[3] = {4, 3, 2};
        if (variant >= 0 && variant <= 2) {
            o.m_nSprayStart = kStart[variant];
            o.m_nSprayLength = kLength[variant];
        }
    }
    // The spray's frame and position tables.
    const int32_t entries = o.m_nSprayFrameCount * (o.m_nSprayStart + o.m_nSprayLength - 1);
    if (entries >= 1) {
        o.m_sprayFrames = new uint16_t[size_t(entries)];
        o.m_sprayPositions = new CPoint[size_t(entries)];
        std::fill(o.m_sprayFrames, o.m_sprayFrames + entries, uint16_t(0xFFFF));
    }
    // How long it runs.
    if (o.m_nSprayFrameCount != 0) {
        const int32_t oneShot = o.m_damageCell.GetResRef()[0] != '\0' ? o.m_damageCell.GetSequenceLength(0) : 0;
        o.m_nSprayEndCounter = (extraFrames + o.m_nSprayFrameCount + oneShot - 2) & 255;
    }
    // Where it shows.
    if (m_pAnimation != nullptr)
        m_pAnimation->GetBoundingRect(o.m_sprayRect, o.m_sprayCentre);
}
