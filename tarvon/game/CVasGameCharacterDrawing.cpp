// The character as the character, inventory and creation menus draw it: a
// colour swatch of a colour location, the band of all its choices, the
// portrait, and the paper doll recoloured from PLT images, each part's
// bitmap made once for the same image and colours.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CResPLT.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstring>

namespace {

// Draws a character's colours, portrait and paper doll for the menus. The swatch, the band and the
// paper doll start from ShownCharacter, while the portrait takes its slot from the caller.
// DrawPaperDoll prepares one cell for each part, turns parts with a suitable palette into
// recoloured bitmaps and draws the others straight from their cells. m_paperDollCache remembers
// between draws which image and colours each bitmap was made from, so an entry may change just
// when its bitmap does.
constexpr int kPaperDollWidth = 128;
constexpr int kPaperDollHeight = 160;
// Half of the doll's height of 160: the second frame of a part drawn from its cell starts here.
constexpr int kLowerHalf = 80;
constexpr int kBandInset = 14;
constexpr uint32_t kBandFrame = 0x646464;
constexpr int kTypeCell = 1000;

// The layer is the one asked of the animation for name and palette; the bitmap is the resource
// name under which the recoloured image is made and later drawn.
struct PaperDollPart {
    int32_t layer;
    const char* bitmap;
};
// Body, weapon, shield, headgear: the cache's order.
constexpr PaperDollPart kParts[CVasGame::kPaperDollParts] = {
    {0, "PPDOLLBO"}, {16, "PPDOLLWE"}, {32, "PPDOLLSH"}, {48, "PPDOLLHE"}};
// Drawn body, weapon, headgear, shield, so the shield covers the hand.
constexpr int kDrawOrder[CVasGame::kPaperDollParts] = {0, 1, 3, 2};

// Turns -1, unknown ids and objects that are not creatures into nullptr, so callers can pass an id
// unchecked.
CGameSprite* Creature(const CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

CGameSprite* CreationCreature(const CVasGame& game)
{
    const CTarvonPellix* app = g_pTarvonPellix;
    return app != nullptr && app->m_pScreenCreateChar != nullptr ? Creature(game, app->m_pScreenCreateChar->m_nCharacterId)
                                                                 : nullptr;
}

// The creature being created while its screen shows; otherwise the party
// member of the portrait slot the active screen shows.
CGameSprite* ShownCharacter(const CVasGame& game)
{
    const CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr)
        return nullptr;
    CWarp* active = app->GetActiveEngine();
    // The null test matters: without an active engine and a creation screen, two null pointers
    // would compare as equal.
    if (active != nullptr && active == static_cast<CWarp*>(app->m_pScreenCreateChar))
        return CreationCreature(game);
    // An active engine of another type, or none at all, gives a null pointer here, and slot 0 is
    // used.
    const auto* screen = dynamic_cast<const CTarvonEngine*>(active);
    const int32_t slot = screen != nullptr ? screen->GetSelectedCharacter() : 0;
    if (slot < 0 || slot >= game.m_nCharacters)
        return nullptr;
    return Creature(game, game.m_characterPortraits[slot]);
}

VidRect ToVid(const CRect& r)
{
    return VidRect{r.left, r.top, r.right, r.bottom};
}

// Seven bytes, one row for each colour location from 0 to 6.
bool SameRows(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, 7) == 0;
}

} // namespace

CGameSprite* CVasGame::GetShownCharacter() const
{
    return ShownCharacter(*this);
}

int32_t CVasGame::GetPaletteSize(int32_t location) const
{
    return CreatureColors::GetColorChoiceCount(location);
}

void CVasGame::DrawColorGradient(const CRect& rect, int32_t location, int32_t pressed)
{
    CGameSprite* creature = ShownCharacter(*this);
    // Falls back to the character being created even when its screen is not the active one.
    if (creature == nullptr)
        creature = CreationCreature(*this);
    if (creature == nullptr || location < 0 || location > 6)
        return;
    const uint8_t row = creature->m_baseStats.m_colors[location];
    // The cell shares the palette's table: the palette outlives it.
    CVidColorPalette palette(1);
    palette.SetRange(0, row, m_masterPalette);
    CVidCell cell("COLGRAD");
    cell.SequenceSet(0);
    cell.FrameSet(pressed ? 1 : 0);
    cell.SetPalette(palette);
    VidPoint size{};
    if (!cell.GetCurrentFrameSize(size))
        return;
    // The frame is centred in the rectangle: 30 pixels in a width of 40 start 5 pixels in. The
    // frame that is not pressed is moved a further 2 right and 1 down, so it starts at 7.
    int x = rect.left + (rect.Width() - size.x) / 2;
    int y = rect.top + (rect.Height() - size.y) / 2;
    if (!pressed) {
        x += 2;
        y += 1;
    }
    cell.Render(x, y, ToVid(rect), nullptr, 0, 0, 255);
}

void CVasGame::DrawColorChoices(const CRect& rect, int32_t location)
{
    if (ShownCharacter(*this) == nullptr)
        return;
    int32_t count = -1;
    const uint8_t* rows = CreatureColors::GetColorChoiceList(location, count);
    const int top = rect.top + kBandInset;
    const int bottom = rect.bottom - kBandInset;
    if (rows != nullptr && count > 0) {
        // The width stays fractional so that the bars fill the band: 100 pixels for 7 colours are
        // about 14.29 each, while whole bars of 14 would end at 98.
        const float width = float(rect.right - rect.left) / float(count);
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
        DrawDisable(GL_TEXTURE_2D);
        DrawBegin(DRAW_TRIANGLE_STRIP);
        float x = float(rect.left);
        for (int32_t i = 0; i < count; ++i) {
            // Each colour adds four corners to a single strip. A bar begins where the last one
            // ended, so the triangles joining them have no area and no colour runs into the next.
            DrawColor(CreatureColors::GetColor(rows[i]) | 0xFF000000u);
            DrawVertex(int16_t(x), int16_t(top));
            DrawVertex(int16_t(x), int16_t(bottom));
            DrawVertex(int16_t(x + width), int16_t(top));
            DrawVertex(int16_t(x + width), int16_t(bottom));
            x += width;
        }
        DrawEnd();
        DrawPopState();
    }
    // The outline is drawn even when the location has no colours to offer.
    if (CAppDisplay* display = g_pTarvonPellix != nullptr ? g_pTarvonPellix->GetDisplay() : nullptr)
        display->m_vid.DrawRectOutline(VidRect{rect.left, top, rect.right, bottom}, ToVid(rect), kBandFrame);
}

void CVasGame::DrawPortraitCharacter(int32_t slot, const CRect& rect, const CRect& clip, int32_t worldScreen)
{
    if (slot < 0 || slot >= m_nCharacters)
        return;
    if (CGameSprite* creature = Creature(*this, m_characterPortraits[slot]))
        creature->RenderPortrait(CPoint(rect.left, rect.top), CSize(rect.Width(), rect.Height()), CString(), false,
                                 worldScreen != 0, clip, true);
}

// Prepares the cell and name of one part from the animation's layer. False means the layer has no
// image, and the caller then leaves the part out.
bool CVasGame::SetupPaperDollPart(CVidCell& cell, CString& name, int32_t layer)
{
    CGameSprite* creature = ShownCharacter(*this);
    if (creature == nullptr || creature->m_pAnimation == nullptr)
        return false;
    const CVidColorPalette* palette = creature->m_pAnimation->GetLayerPalette(layer);
    const CString layerName = creature->m_pAnimation->GetLayerResRef(layer);
    if (layerName.IsEmpty())
        return false;
    name = layerName + "INV";
    // Resource names hold 8 characters: a layer named ABCDEF becomes ABCDEFIN here. The name
    // handed back is uncut, so later uses cut it the same way.
    cell.SetResRef(name.Left(8).GetString());
    if (palette != nullptr)
        cell.SetPalette(*palette);
    return true;
}

void CVasGame::DrawPaperDoll(const CPoint& point, int32_t bodyFromLayer)
{
    CGameSprite* creature = ShownCharacter(*this);
    if (creature == nullptr || creature->m_pAnimation == nullptr)
        return;
    const VidRect clip{point.x, point.y, point.x + kPaperDollWidth, point.y + kPaperDollHeight};
    CVidCell cells[kPaperDollParts];
    CString names[kPaperDollParts];
    bool set[kPaperDollParts] = {};
    if (bodyFromLayer) {
        set[0] = SetupPaperDollPart(cells[0], names[0], 0);
    } else {
        names[0] = creature->m_pAnimation->GetBaseName() + "1INV";
        cells[0].SetResRef(names[0].Left(8).GetString());
        if (const CVidColorPalette* palette = creature->m_pAnimation->GetLayerPalette(0))
            cells[0].SetPalette(*palette);
        // This name is put together here rather than given by a layer, so the body counts as set
        // just when such a cell exists.
        set[0] = dimmGetResByName(names[0].Left(8).GetString(), kTypeCell, 0) != nullptr;
    }
    for (int part = 1; part < kPaperDollParts; ++part)
        set[part] = SetupPaperDollPart(cells[part], names[part], kParts[part].layer);

    bool asBitmap[kPaperDollParts] = {};
    for (int part = 0; part < kPaperDollParts; ++part) {
        if (!set[part])
            continue;
        const CVidColorPalette& palette = cells[part].m_palette;
        CPaperDollCacheEntry& cached = m_paperDollCache[part];
        const CResRef partName(names[part].Left(8).GetString());
        // Both the name and all seven colour rows must match; a changed colour alone makes the
        // bitmap anew.
        if (cached.m_name == partName && SameRows(cached.m_colors, palette.m_rangeRows)) {
            asBitmap[part] = true;
            continue;
        }
        // Palettes of another type have no colour rows to apply, and the part is drawn from its
        // cell.
        if (palette.m_nType != 1)
            continue;
        CResHelper<CResPLT, 6> plt;
        plt.SetResRef(partName);
        // The cache entry is written after the bitmap has been made. On failure the part falls
        // back to its cell and the next draw tries again.
        if (plt.GetRes() != nullptr && plt.Demand() != nullptr
            && plt.GetRes()->MakeBitmap(CResRef(kParts[part].bitmap), true, palette.m_rangeRows)) {
            cached.m_name = partName;
            std::memcpy(cached.m_colors, palette.m_rangeRows, 7);
            asBitmap[part] = true;
        }
    }

    // A bitmap shows its part whole, while a cell gives its upper frame here and its lower one in
    // the loop below.
    for (int part : kDrawOrder) {
        if (!set[part])
            continue;
        if (asBitmap[part]) {
            CVidBitmapImage bitmap(kParts[part].bitmap);
            bitmap.Render(point.x, point.y, clip, 0);
        } else {
            cells[part].SequenceSet(0);
            cells[part].FrameSet(0);
            cells[part].Render(point.x, point.y, clip, nullptr, 0, 0, 255);
        }
    }
    // The lower frames follow once all parts have had their first pass, in the same order, so the
    // shield still comes last. Frame 2 goes 80 pixels further down.
    for (int part : kDrawOrder) {
        if (!set[part] || asBitmap[part])
            continue;
        cells[part].FrameSet(2);
        cells[part].Render(point.x, point.y + kLowerHalf, clip, nullptr, 0, 0, 255);
    }
}
