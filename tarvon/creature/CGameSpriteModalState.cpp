// The creature's modal state (song, searching, hiding, turning) with its
// feedback, and the two measures stealth and searching read: how lit the
// creature's spot is and its chance to notice a secret door.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/CVasButtonArray.h"

namespace {

constexpr uint8_t kModalSong = 1;
constexpr uint8_t kModalSearch = 2;
constexpr uint8_t kModalHide = 3;
constexpr uint8_t kModalTurn = 4;
constexpr uint8_t kModalOtherSong = 5;

int32_t EndFeedbackOf(uint8_t state)
{
    switch (state) {
    case kModalSearch:
        return 53;
    case kModalHide:
        return 23;
    case kModalTurn:
        return 55;
    case kModalSong:
    case kModalOtherSong:
        return 58;
    default:
        return -1;
    }
}

int32_t StartFeedbackOf(uint8_t state)
{
    switch (state) {
    case kModalSong:
    case kModalOtherSong:
        return 57;
    case kModalTurn:
        return 54;
    default:
        return -1;
    }
}

// Perceived brightness in percent, in the integer steps the rules use.
int32_t Luminance(uint32_t color)
{
    const int32_t r = int32_t(color & 0xFF), g = int32_t(color >> 8 & 0xFF), b = int32_t(color >> 16 & 0xFF);
    return ((r * 299 + g * 587 + b * 114) / 2) / 1275;
}

// The light that counts as neither dark nor bright: R 100, G 100, B 200.
constexpr uint32_t kReferenceLight = 100u | 100u << 8 | 200u << 16;
constexpr uint16_t kAreaDayNight = 0x2;
constexpr uint16_t kAreaOwnLight = 0x40;
// The area keeps its own light by day and night only with both bits (the
// second one is bit 1 of the type's second byte).
constexpr uint16_t kAreaOwnLightAllDay = 0x200;

constexpr int32_t kSecretDoorByClass[21] = {5, 10, 10, 15, 15, 10, 10, 10, 15, 15, 10,
                                            10, 15, 10, 15, 10, 10, 10, 5, 15, 10};

} // namespace

void CGameSprite::SetModalState(uint8_t state, int32_t bFeedback)
{
    if (state == m_nModalState)
        return;
    if (const int32_t end = EndFeedbackOf(m_nModalState); end != -1)
        DisplayFeedback(end);
    if (const int32_t start = StartFeedbackOf(state); start != -1)
        DisplayFeedback(start);
    m_nModalState = state;
    if (!bFeedback)
        return;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_group.GetGroupLeader() == m_id)
        game->GetButtonArray()->UpdateButtons();
}

int32_t CGameSprite::LightLevelOf(uint32_t light, uint32_t tint, uint16_t areaType)
{
    if ((areaType & kAreaDayNight) && (!(areaType & kAreaOwnLight) || !(areaType & kAreaOwnLightAllDay))) {
        uint32_t tinted = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            tinted |= ((light >> shift & 0xFF) * (tint >> shift & 0xFF) / 255) << shift;
        light = tinted;
    }
    const int32_t reference = Luminance(kReferenceLight);
    // Truncated toward zero, then halved toward minus infinity.
    return ((Luminance(light) - reference) * 100 / (100 - reference)) >> 1;
}

int32_t CGameSprite::GetLightLevel()
{
    if (m_area == nullptr)
        return LightLevelOf(0xFFFFFF, 0xFFFFFF, 0);
    const uint8_t list = GetListType();
    CPoint foot = m_position;
    foot.y += m_area->GetHeightOffsetAt(m_position, list) + m_height;
    uint32_t tint = 0xFFFFFF;
    if (CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr)
        tint = app->m_vid.GetTintColor();
    return LightLevelOf(m_area->GetLightingAt(foot, list), tint, m_area->GetAreaTypeFlags());
}

int32_t CGameSprite::GetSecretDoorChance() const
{
    if (m_nModalState == kModalSearch)
        return 100;
    const CAIObjectType& type = GetAIType();
    const uint8_t cls = type.m_class;
    int32_t chance = cls >= 1 && cls <= 21 ? kSecretDoorByClass[cls - 1] : 5;
    switch (type.m_race) {
    case 2:
        chance += 20;
        break;
    case 4:
        chance += 10;
        break;
    case 5:
        chance += 5;
        break;
    default:
        break;
    }
    return chance;
}
