/*
 * Works out how a creature is marked outside the area view: the colour of its portrait, its dot on
 * the area map and the tooltip of its portrait. RenderAreaMapMarker converts the area position to
 * a map point, takes radii and colour from the two marker getters and draws a filled ellipse. The
 * marker's colour is the portrait colour unless coloured circles are switched on.
 * CreaturePortraitTooltip finds the party member behind a portrait index and asks that creature
 * for its text.
 */
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/PortraitTooltip.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kStatMaxHitPoints = 1;
constexpr int kMajorColor = 2;
constexpr int kMarkerPoints = 16;

// The party member a portrait screen has chosen, as a creature id.
int32_t ScreenCharacter(bool picked)
{
    // Gives -1 when there is no game, when the active engine is not a CTarvonEngine, or when the
    // slot lies outside 0 to 5.
    CVasGame* game = GameGetGame();
    const auto* screen = g_pTarvonPellix ? dynamic_cast<const CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine())
                                         : nullptr;
    if (!game || !screen)
        return -1;
    const int32_t slot = picked ? screen->GetPickedCharacter() : screen->GetSelectedCharacter();
    return slot >= 0 && slot < 6 ? game->m_characterPortraits[slot] : -1;
}

// Black, the colour, white, the colour again over 20 frames.
uint32_t Pulse(uint32_t rgb, uint32_t frame)
{
    // Each colour byte is blended by itself. A byte of 100 gives 40 at frame 2, 100 at 5, 162 at
    // 7, 255 at 10, 193 at 12, 100 at 15 and 60 at 17, then starts again from 0 at frame 20.
    const int t = int(frame % 20);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = int(rgb >> shift & 0xFF);
        int v;
        if (t < 5)
            v = c * t / 5;
        else if (t < 10)
            v = c + (255 - c) * (t - 5) / 5;
        else if (t < 15)
            v = 255 - (255 - c) * (t - 10) / 5;
        else
            v = c - c * (t - 15) / 5;
        out |= uint32_t(v) << shift;
    }
    return out;
}

} // namespace

uint32_t CGameSprite::GetPortraitColor() const
{
    const uint8_t ea = GetAIType().m_ea;
    uint32_t colour;
    if (ea == 2 || ea == 3 || ea == 4 || ea == 5 || ea == 7 || ea == 30) {
        // Morale failure outranks the rest, so it shows even on a member who is run elsewhere or
        // cannot be selected just now.
        if (m_bMoraleFailure)
            colour = 0x00FFFF;
        else if (!CVasGame::IsControlledHere(this) || m_nUnselectableCountdown > 0)
            colour = ScreenCharacter(false) == m_id ? 0xFFB7BE : 0xC66473;
        else
            colour = m_bSelected ? 0x00FA00 : 0x008000;
    } else if (ea == 254 || ea == 255) {
        colour = 0x2000FF;
    } else {
        colour = 0xFFFF40;
    }
    // The pulse is laid over whichever colour was chosen above, and the update count moves it on.
    if (ScreenCharacter(true) == m_id)
        colour = Pulse(colour, g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0);
    return colour;
}

// The table colour is brightened by half with each byte capped at 255: 64 becomes 96, and 200
// would be 300 and becomes 255.
uint32_t CGameSprite::GetAreaMapMarkerColor() const
{
    CVasGame* game = GameGetGame();
    if (!game || !game->m_options.m_bColorCircles)
        return GetPortraitColor();
    const uint32_t table = CreatureColors::GetColor(m_baseStats.m_colors[kMajorColor]);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::min(int((table >> shift & 0xFF) * 3 / 2), 255)) << shift;
    return out;
}

// Radii in quarter pixels, from the animation's personal space: 20 gives 18 by 15, and 3, which is
// also used without an animation, gives 3 by 2.
void CGameSprite::GetAreaMapMarkerRadii(int32_t& rx, int32_t& ry) const
{
    const int32_t p = m_pAnimation ? int32_t(m_pAnimation->GetPersonalSpace()) : 3;
    rx = std::max(3, p - 2);
    ry = 3 * p / 4;
}

void CGameSprite::RenderAreaMapMarker(const CRect& mapRect, const CPoint& position)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CScreenMap* map = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenMap : nullptr;
    CVasGame* game = GameGetGame();
    if (!app || !map || !game)
        return;
    // In arena mode the map does not give away where other players' creatures stand.
    if (game->m_bDeathmatch && !CVasGame::IsControlledHere(this))
        return;
    const CPoint at = map->AreaToMapPoint(position);
    const VidPoint centre{mapRect.left + at.x, mapRect.top + at.y};
    int32_t rx = 0, ry = 0;
    GetAreaMapMarkerRadii(rx, ry);
    // Radii are quarter pixels; the dot keeps at least one pixel.
    const float fx = std::max(1.0f, float(rx) / 4.0f), fy = std::max(1.0f, float(ry) / 4.0f);
    // The centre decides whether the dot is drawn. The right and bottom edges lie outside the map,
    // so a centre exactly on them is dropped.
    if (centre.x < mapRect.left || centre.x >= mapRect.right || centre.y < mapRect.top || centre.y >= mapRect.bottom)
        return;
    // Point 0 is the middle and points 1 to 16 lie on the rim, hence one more point than
    // kMarkerPoints; each rim point starts one triangle of three indices.
    VidPoint points[kMarkerPoints + 1];
    uint32_t colours[kMarkerPoints + 1];
    uint16_t fan[kMarkerPoints * 3];
    const uint32_t colour = 0xFF000000u | app->m_vid.ApplyBrightnessContrast(GetAreaMapMarkerColor());
    points[0] = {0, 0};
    for (int i = 0; i <= kMarkerPoints; ++i) {
        colours[i] = colour;
        if (i == 0)
            continue;
        const double angle = 2.0 * M_PI * (i - 1) / kMarkerPoints;
        // The points are relative to the middle; the draw call gets the centre separately.
        points[i] = {int(std::lround(fx * std::cos(angle))), int(std::lround(fy * std::sin(angle)))};
        fan[(i - 1) * 3] = 0;
        fan[(i - 1) * 3 + 1] = uint16_t(i);
        // The modulo closes the ring: triangle 1 joins points 1 and 2, and triangle 16 joins point
        // 16 back to point 1.
        fan[(i - 1) * 3 + 2] = uint16_t(i % kMarkerPoints + 1);
    }
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawIndexedTriangles(colours, points, fan, kMarkerPoints * 3, centre);
    DrawPopState();
}

// Gives the name and, on a second line, current and maximum hit points such as "12/40"; hidden
// health leaves the name alone.
CString CGameSprite::GetPortraitTooltipText()
{
    const CString& name = GetName(false);
    if (IsHealthHidden())
        return name;
    char text[64];
    std::snprintf(text, sizeof(text), "\n%d/%d", int(m_nHitPoints), int(GetActiveStats().GetStat(kStatMaxHitPoints)));
    return name + text;
}

bool CreaturePortraitTooltip(int portraitIndex, std::string* text)
{
    CVasGame* game = GameGetGame();
    if (!game || !text || portraitIndex < 0 || portraitIndex >= CVasGame::kPartySlots)
        return false;
    // A slot whose id is not in the registry, or whose object is not a creature, gives false and
    // leaves the text untouched.
    CGameObject* member = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(game->m_characterPortraits[portraitIndex]), &member) !=
            CGameObjectRegistry::kSuccess ||
        member->GetObjectType() != CGameObject::kTypeCreature)
        return false;
    *text = static_cast<CGameSprite*>(member)->GetPortraitTooltipText().GetString();
    return true;
}
