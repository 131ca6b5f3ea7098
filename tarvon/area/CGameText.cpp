/*
 * Builds floating texts and runs their countdown, fading and placement. Create registers the
 * object, then fixes the wrap width and owner before handing over to SetText, which reads both.
 * From then on AIUpdate spends one tick per call and sets the position again from the owner. Every
 * path out ends in RemoveFromArea, which may free the object.
 */
#include "tarvon/area/CGameText.h"

#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstring>

namespace {

// Area script objects own texts without carrying them along.
constexpr uint8_t kTypeAreaScript = 0x61;

// The floating texts' font is measured up to this many pixels.
constexpr int kMeasureLimit = 256;

int32_t CountBreaks(const CString& text)
{
    // Counting starts at one, so an empty text is one line and "a\nb" is two.
    int32_t lines = 1;
    for (const char* c = text.GetString(); *c != '\0'; ++c)
        if (*c == '\n')
            ++lines;
    return lines;
}

int FontZoom()
{
    return GetPrivateProfileInt("Fonts", "Zoom", 112);
}

} // namespace

CGameText::CGameText() : m_pFont(std::make_unique<CVidTextFont>())
{
    m_pFont->SetResRef("FLOATTXT");
    m_pFont->SetColor(0xFFFFFFFFu);
    m_pFont->SetZoom(FontZoom());
}

// Defined here because the header only forward-declares CVidTextFont, and unique_ptr needs the
// complete type to delete it.
CGameText::~CGameText() = default;

bool CGameText::HasFont() const
{
    return m_pFont->GetFont() != nullptr || m_pFont->GetBitmapFont() != nullptr;
}

int32_t CGameText::CountLines() const
{
    const int lineHeight = m_pFont->GetLineHeight();
    if (lineHeight <= 0)
        return CountBreaks(m_text);
    // With a line height of 12, a measured height of 36 gives 3 lines; an empty text still counts
    // as one.
    return std::max(1, m_pFont->GetStringHeight(m_text.GetString(), m_wrapWidth) / lineHeight);
}

void CGameText::Lift()
{
    const int lineHeight = m_pFont->GetLineHeight();
    // A height of zero means no lift, and leaving here also keeps it out of the division below.
    if (m_height == 0 || lineHeight <= 0)
        return;
    const int textHeight = m_pFont->GetStringHeight(m_text.GetString(), m_wrapWidth);
    m_position.y -= lineHeight * textHeight / m_height + lineHeight;
    DrawOrderRenew();
}

CGameText* CGameText::Create(CGameArea* area, const CPoint& point, int32_t height, int32_t duration, uint16_t fade,
                             const CString& text, int32_t keepDuration, int32_t ownerId)
{
    CVasGame* game = GameGetGame();
    CGameText* created = new CGameText;
    uint32_t id = 0;
    if (game == nullptr || game->m_objectRegistry.Add(&id, created, 0) != CGameObjectRegistry::kSuccess) {
        delete created;
        return nullptr;
    }
    created->m_id = int32_t(id);
    if (area != nullptr)
        created->CGameObject::AddToArea(area, point, height, DRAW_LIST_FLIGHT);
    created->m_ownerId = ownerId;
    const int32_t viewWidth = area ? area->m_view.m_viewRect.Width() : kMeasureLimit;
    const int32_t textWidth = created->HasFont() ? created->m_pFont->GetStringWidth(text.GetString(), kMeasureLimit) : 0;
    // SetText counts lines at this width, so it must be set first; without a font it is 1.
    created->m_wrapWidth = std::min(textWidth + 1, viewWidth);
    created->SetText(point, height, duration, fade, text, keepDuration);
    return created;
}

// The owner is held by id and looked up on each call, so one that has left the registry yields
// null instead of a dangling pointer.
CGameObject* CGameText::Owner() const
{
    CVasGame* game = GameGetGame();
    CGameObject* owner = nullptr;
    if (m_ownerId == -1 || game == nullptr ||
        game->m_objectRegistry.GetShared(uint32_t(m_ownerId), &owner) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return owner;
}

void CGameText::SetText(const CPoint& point, int32_t height, int32_t duration, uint16_t fade, const CString& text,
                        int32_t keepDuration)
{
    m_text = text;
    m_height = height;
    // A duration of 30 with two lines lasts 90 ticks. CountLines reads m_text, so the text is
    // stored first.
    m_nRemaining = keepDuration ? duration : duration * (CountLines() + 1);
    m_nFade = fade;
    CGameObject* owner = Owner();
    if (owner != nullptr && owner->GetObjectType() != kTypeAreaScript && owner->m_area == m_area)
        m_position = owner->m_position;
    else
        m_position = point;
    // Lift returns early for a height of zero, so the order is renewed here for the unlifted
    // position too.
    DrawOrderRenew();
    Lift();
    m_color = 0xFFFFFF;
}

void CGameText::AIUpdate()
{
    if (m_nRemaining == 0) {
        RemoveFromArea();
        return;
    }
    // With a fade of 10, t = 10 gives grey 239 and t = 1 gives 100.
    const int32_t t = m_nRemaining--;
    // Darkening from white to grey 100 over the last ticks.
    if (m_nFade >= t)
        m_color = (uint32_t((t - 1) * 155 / m_nFade + 100) & 0xFF) * 0x010101;
    if (m_ownerId == -1)
        return;
    CGameObject* owner = Owner();
    if (owner == nullptr) {
        RemoveFromArea();
        return;
    }
    if (owner->GetObjectType() != kTypeAreaScript) {
        // Starting again from the owner's position keeps successive lifts from adding up.
        m_position = owner->m_position;
        DrawOrderRenew();
        Lift();
    }
}

void CGameText::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    // The object frees itself once the registry has let go of its id, so callers must return
    // without touching members.
    if (CVasGame* game = GameGetGame())
        if (game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
            delete this;
}

bool CGameText::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    (void)active;
    // With a mask of 3, id 5 is updated on frames 1, 5, 9 and so on, which spreads texts over the
    // frames.
    return ((uint32_t(m_id) ^ frame) & m_updateMask) == 0;
}
