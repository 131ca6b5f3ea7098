// The per-update upkeep of what the creature draws over itself: the
// protective and binding overlays, the looping sound the protections share,
// and the damage spray.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr int kChannelEffectSound = 14;
constexpr uint16_t kNoSpurt = 0xFFFF;

// Keeps the low 15 bits, giving 0 to 32767, so (span * Rand15()) >> 15 yields 0 to span - 1. With
// a span of 31, a draw of 16384 gives 15.
int32_t Rand15()
{
    return PellixRand() & 0x7FFF;
}

// An overlay plays its opening sequence once, then loops one of two
// others chosen at random.
void AdvanceOverlay(CVidCell& cell)
{
    // Once the cell has left sequence 0 this branch runs on each call, so the choice below is made
    // once per opening and holds until something sets sequence 0 again.
    if (cell.m_nCurrentSequence != 0 || !cell.IsEndOfSequence()) {
        cell.FrameAdvance();
        return;
    }
    cell.SequenceSet((PellixRand() & 0x4000) ? 2 : 1);
    cell.FrameSet(0);
}

} // namespace

CGameSpriteOverlays& CGameSprite::Overlays()
{
    if (m_pOverlays == nullptr)
        m_pOverlays = new CGameSpriteOverlays;
    return *m_pOverlays;
}

void CGameSprite::KeepEffectSound(const char* name)
{
    CSound& sound = Sounds().m_effectSound;
    // The three protections share this one sound, so while it plays a request for another name
    // changes nothing. With sanctuary and the minor globe both on, AFT_P01 is asked for first and
    // AFT_M02 has to wait until the sound stops.
    if (sound.IsSoundPlaying(0))
        return;
    sound.SetResRef(CResRef(name));
    sound.SetLooping(1);
    sound.SetChannel(kChannelEffectSound, m_area);
    sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
    Sounds().m_bEffectSoundStarted = true;
}

void CGameSprite::UpdateEffectAnimations()
{
    // The overlays are made the first time one is switched on.
    const bool anyOn = m_bGreasePool || m_bSanctuary || m_bMinorGlobe || m_bShieldGlobe || m_bEntangle || m_bWebHold;
    // Once the overlays exist, the update goes on even with all six flags off, because the spray
    // countdown at the end still has to run.
    if (m_pOverlays == nullptr && !anyOn)
        return;
    CGameSpriteOverlays& o = Overlays();
    if (m_bGreasePool)
        AdvanceOverlay(o.m_greasePoolCell);
    if (m_bSanctuary) {
        KeepEffectSound("AFT_P01");
        AdvanceOverlay(o.m_sanctuaryCell);
    }
    if (m_bMinorGlobe) {
        KeepEffectSound("AFT_M02");
        AdvanceOverlay(o.m_minorGlobeCell);
    }
    if (m_bShieldGlobe) {
        KeepEffectSound("AFT_M01");
        AdvanceOverlay(o.m_shieldGlobeCell);
    }
    if (m_bEntangle) {
        // Entangling has a single follow-up sequence, so it goes to 1 without the random choice of
        // AdvanceOverlay.
        if (o.m_entangleCell.m_nCurrentSequence == 0 && o.m_entangleCell.IsEndOfSequence()) {
            o.m_entangleCell.SequenceSet(1);
            o.m_entangleCell.FrameSet(0);
        } else {
            o.m_entangleCell.FrameAdvance();
        }
    }
    if (m_bWebHold)
        AdvanceOverlay(o.m_webHoldCell);

    if (o.m_nSprayEndCounter <= 0) {
        o.FreeSprayTables();
        return;
    }
    // The damage cell plays out first, and the grid moves when that cell has no resource or has
    // ended. The counter below drops in both cases.
    if (o.m_damageCell.GetResRef()[0] != '\0' && !o.m_damageCell.IsEndOfSequence())
        o.m_damageCell.FrameAdvance();
    else if (o.m_sprayFrames != nullptr)
        UpdateSprayGrid();
    --o.m_nSprayEndCounter;
}

void CGameSprite::UpdateSprayGrid()
{
    // Read without a null check: UpdateEffectAnimations has already made the overlays and tested
    // m_sprayFrames before calling.
    CGameSpriteOverlays& o = *m_pOverlays;
    CRect rect;
    CPoint centre;
    if (m_pAnimation != nullptr)
        m_pAnimation->GetBoundingRect(rect, centre);
    // Both tables are laid out as rows of n entries, n being the largest spurt count a row can
    // draw. A start of 3 and a length of 4 give n = 6 and counts from 3 to 6.
    const int32_t n = o.m_nSprayStart + o.m_nSprayLength - 1;
    const int32_t rows = o.m_nSprayFrameCount;
    if (n <= 0 || rows <= 0)
        return;
    const int32_t r = rect.right, h = rect.bottom;
    // New spurts fall in the middle third across and the lower four fifths down, relative to the
    // centre. With r = 90 and h = 100, before the centre is subtracted, x is 30 to 60 and y is 20
    // to 100.
    auto newX = [&] { return r / 3 + int32_t((int64_t(r / 3 + 1) * Rand15()) >> 15) - centre.x; };
    auto newY = [&] { return h - centre.y - int32_t((int64_t(4 * h / 5 + 1) * Rand15()) >> 15); };
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    // One row is restarted per call, chosen by half the world time: with 8 rows, times 34 and 35
    // both pick row 1.
    const int32_t turn = int32_t((now / 2) % uint32_t(rows));
    bool stored = false;
    for (int32_t b = 0; b < rows; ++b) {
        uint16_t* frames = o.m_sprayFrames + b * n;
        CPoint* positions = o.m_sprayPositions + b * n;
        if (b == turn) {
            for (int32_t j = 0; j < n; ++j)
                frames[j] = kNoSpurt;
            // With fewer updates left than there are rows, the row just emptied stays empty, so
            // the spray thins out towards its end.
            if (o.m_nSprayEndCounter < rows)
                continue;
            // Never more spurts than the row holds.
            const int32_t k = std::min<int32_t>(n, o.m_nSprayStart + ((Rand15() * o.m_nSprayLength) >> 15));
            for (int32_t j = 0; j < k; ++j) {
                // The high byte holds the chosen spurt and the low byte its frame, which the
                // increment below raises: spurt 2 starts at 0x0200 and is 0x0203 after three
                // steps.
                frames[j] = uint16_t(((Rand15() * o.m_nSpurtCount) >> 15) << 8);
                positions[j].x = newX();
                positions[j].y = newY();
            }
            continue;
        }
        // Rows are filled from the left after being wiped, so the first kNoSpurt marks the end of
        // the used entries.
        for (int32_t j = 0; j < n && frames[j] != kNoSpurt; ++j) {
            bool moved = false;
            if (positions[j].x < r / 3 - centre.x || positions[j].x > (2 * r) / 3 - centre.x) {
                positions[j].x = newX();
                moved = true;
            }
            if (positions[j].y > h - centre.y || positions[j].y < h - centre.y - 4 * h / 5 - 1) {
                positions[j].y = newY();
                moved = true;
            }
            // The rectangle and centre are the same for the whole call, so storing them at the
            // first moved spurt is enough.
            if (moved && !stored) {
                o.m_sprayRect = rect;
                o.m_sprayCentre = centre;
                stored = true;
            }
            ++frames[j];
        }
    }
}
