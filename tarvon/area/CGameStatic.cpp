/*
 * Shows an area's placed animations as a sprite cell, a looping video or a still texture, chosen
 * by record flags. Create places the object, rolls whether it starts and loads its picture. From
 * then on AIUpdate advances frames and Render draws, both behind the same Runs test of shown flag,
 * performance option and schedule. m_bPlaying links the two: until TryStart succeeds nothing is
 * drawn, and sprite cells keep trying on later updates.
 */
#include "tarvon/area/CGameStatic.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResPVR.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/VidTexturePage.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr uint32_t kTicksPerHour = 4500;
constexpr uint32_t kTicksPerDay = 108000;

uint8_t ListOf(uint32_t flags)
{
    const bool behind = flags & CGameStatic::kBehind, flying = flags & CGameStatic::kFlying;
    return behind && flying ? DRAW_LIST_UNDER : behind ? DRAW_LIST_BACK : flying ? DRAW_LIST_FLIGHT : DRAW_LIST_FRONT;
}

} // namespace

bool CGameStatic::ScheduleActive(uint32_t schedule, uint32_t gameTime)
{
    // The 24 stored bits are rotated left by one, so stored bit 23 governs hour 0 and bit 0
    // governs hour 1. Hours begin half an hour early: time 2250 already reads as hour 1.
    const uint32_t turned = ((schedule << 1) | ((schedule >> 23) & 1)) & 0xFFFFFF;
    const uint32_t hour = ((gameTime + kTicksPerHour / 2) % kTicksPerDay) / kTicksPerHour;
    return (turned >> hour) & 1;
}

CGameStatic::CGameStatic(const CAreaFileStatic& record) : m_record(record)
{
    m_type = OBJECT_STATIC;
    m_height = record.m_height;
    m_loopChance = AreaFileStaticPlayChance(record);
    // A mask of 0 leaves no frame bits to match, so the update is not thinned out over frames.
    if ((record.m_flags & kVideo) && (record.m_flags & kEveryTick))
        m_updateMask = 0;
}

CGameStatic* CGameStatic::Create(CGameArea* pArea, const CAreaFileStatic& record)
{
    auto* animation = new CGameStatic(record);
    // It stands at y + height and is written back where it was read.
    if (!Place(animation, pArea, CPoint(record.m_x, AreaFileStaticStandY(record)), record.m_height,
               ListOf(record.m_flags)))
        return nullptr;
    // No cell exists yet, so the start roll passes false and leaves the choice of first frame to
    // LoadPicture. For videos and textures this is the one roll they get.
    animation->TryStart(false);
    animation->LoadPicture();
    const CString name = AreaFileName(record.m_name);
    animation->m_aiObjectType.m_name = name;
    pArea->AddScriptingName(name.GetString(), animation->m_id);
    return animation;
}

CGameStatic::~CGameStatic()
{
    // Cells and palette are made with new here and deleted here. The video and texture come from
    // the resource lookup and are not deleted.
    delete m_pCell;
    for (CVidCell* cell : m_extraCells)
        delete cell;
    delete m_pPalette;
}

void CGameStatic::LoadPicture()
{
    const CResRef name(m_record.m_animation);
    if (m_record.m_flags & kVideo) {
        m_pVideo = dynamic_cast<CResWebm*>(dimmGetResByName(name.GetResRefStr().GetString(), CResWebm::kType, 0));
        // The pointer doubles as the success flag: after any failed step it is null, and updating
        // and drawing then skip the video.
        if (!m_pVideo || !CRes::Demand(m_pVideo) || !m_pVideo->IsParsed()) {
            m_pVideo = nullptr;
            return;
        }
        m_pVideo->SetLooping(true);
        if (m_record.m_flags & kAllSequences) {
            // Sequence and frame give the scroll speeds in hundredths of a
            // pixel per video frame.
            int width = 0, height = 0;
            m_pVideo->GetDisplaySize(&width, &height);
            // Speeds are passed as a fraction of the picture: a sequence field of 200 on a width
            // of 400 is 2 pixels, or 0.005 per frame. A zero size gives speed 0 instead of a
            // division by zero.
            m_pVideo->SetScrolling(width ? float(m_record.m_sequence) / 100.0f / float(width) : 0.0f,
                                   height ? float(m_record.m_frame) / 100.0f / float(height) : 0.0f);
        }
        // The lit flag wins when the blended flag is set too.
        m_pVideo->SetBlendMode((m_record.m_flags & kLit) ? 1 : (m_record.m_flags & kBlended) ? 2 : 0);
        // Decodes one frame now, because AIUpdate decodes further ones only while the video plays
        // and is in view.
        m_pVideo->DecodeNextFrame();
        return;
    }
    if (m_record.m_flags & kTexture) {
        m_pTexture = dynamic_cast<CResPVR*>(dimmGetResByName(name.GetResRefStr().GetString(), 1028, 0));
        if (m_pTexture && !m_pTexture->GetTexture())
            m_pTexture = nullptr;
        return;
    }
    m_pCell = new CVidCell(name.GetResRefStr().GetString());
    m_pCell->SequenceSet(m_record.m_sequence);
    int frame = 0;
    if (!(m_record.m_flags & kFirstFrame)) {
        // The two bytes form a 16-bit number, low byte first: 0x05 and 0x01 give 261. Zero means
        // the sequence's own length is used.
        const int range = m_record.m_kept3A[2] | (m_record.m_kept3A[3] << 8);
        const int length = range != 0 ? range : m_pCell->GetSequenceLength(m_record.m_sequence);
        // The result stays below the length: 8 frames and the top roll 32767 give 7. A negative
        // length is raised to 0 first, as it would turn huge when made unsigned, and 0 gives frame
        // 0.
        frame = int((uint32_t(PellixRand() & 0x7FFF) * uint32_t(std::max(length, 0))) >> 15);
    }
    m_pCell->FrameSet(frame);
    if (m_record.m_flags & kAllSequences) {
        // The main cell already shows the record's sequence. The extra cells take sequences 1
        // upward and begin on the same frame, so that they move together.
        for (int sequence = 1; sequence < m_pCell->GetNumberSequences(); ++sequence) {
            auto* extra = new CVidCell(name.GetResRefStr().GetString());
            extra->SequenceSet(sequence);
            extra->FrameSet(frame);
            m_extraCells.push_back(extra);
        }
    }
    if (m_record.m_flags & kPalette)
        SetPalette(CResRef(m_record.m_kept40));
}

void CGameStatic::SetPalette(const CResRef& name)
{
    // An invalid name removes the palette, and the flag is cleared with it so the record matches
    // what is drawn.
    if (!name.IsValid()) {
        m_record.m_flags &= ~kPalette;
        if (m_pCell)
            m_pCell->SetPaletteEntries(nullptr, 0, 0);
        return;
    }
    m_record.m_flags |= kPalette;
    name.CopyTo(m_record.m_kept40);
    delete m_pPalette;
    m_pPalette = new CVidBitmapImage(name.GetResRefStr().GetString());
    const CResBitmap* bitmap = m_pPalette->GetRes();
    // The bitmap must be loaded before its palette can be read. If that fails, the cell keeps its
    // former colours although the record already names the new palette.
    if (m_pCell && bitmap && CRes::Demand(const_cast<CResBitmap*>(bitmap)) && bitmap->GetPalette())
        m_pCell->SetPaletteEntries(reinterpret_cast<const uint32_t*>(bitmap->GetPalette()),
                                   bitmap->GetPaletteEntryCount(), 0);
}

void CGameStatic::SetStopped(bool bStopped)
{
    // The flag halts AIUpdate but is not tested when drawing, so a stopped animation stays visible
    // on its current frame.
    if (bStopped)
        m_record.m_flags |= kStopped;
    else
        m_record.m_flags &= ~kStopped;
}

void CGameStatic::SetSequence(uint16_t sequence)
{
    m_record.m_sequence = sequence;
    m_record.m_frame = 0;
    if (m_pCell)
        m_pCell->SequenceSet(sequence);
}

void CGameStatic::TryStart(bool bResetFrame)
{
    CVasGame* game = GameGetGame();
    const uint32_t period = uint32_t(m_record.m_period) * 15;
    const uint32_t now = game ? game->m_worldTime.m_gameTime : 0;
    // Starts are tied to the id's place in the period, which spreads statics over time. A period
    // field of 4 is 60 ticks, so id 130 may start at 10, 70, 130 and so on; a period of 0 allows
    // any tick.
    if (period != 0 && now % period != uint32_t(m_id) % period)
        return;
    // The roll runs from 0 to 99, so a chance of 100 always passes and 0 never does.
    if (int32_t(((PellixRand() & 0x7FFF) * 100) >> 15) >= m_loopChance)
        return;
    m_bPlaying = true;
    if (!bResetFrame)
        return;
    if (m_pCell)
        m_pCell->FrameSet(0);
    for (CVidCell* cell : m_extraCells)
        cell->FrameSet(0);
}

bool CGameStatic::Runs() const
{
    CVasGame* game = GameGetGame();
    if (!game || !(m_record.m_flags & kShown))
        return false;
    // The very low performance option hides a static as well as halting it, since Render asks this
    // too.
    if (game->GetOptions()->m_bVeryLowPerformance && !(m_record.m_flags & kAlwaysRuns))
        return false;
    return ScheduleActive(m_record.m_schedule, game->m_worldTime.m_gameTime);
}

bool CGameStatic::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    return CGameObject::ShouldAIUpdate(active, frame) && Runs();
}

void CGameStatic::AIUpdate()
{
    CVasGame* game = GameGetGame();
    if (!game || game->m_bTimeStop || (m_record.m_flags & kStopped))
        return;
    if (m_record.m_flags & kVideo) {
        // Video and texture statics have no later start: the roll at
        // construction decided.
        if (m_pVideo && m_bPlaying && PictureInView())
            m_pVideo->DecodeNextFrame();
        return;
    }
    if ((m_record.m_flags & kTexture) || !m_pCell)
        return;
    // When a restart is refused at the end of a sequence, m_bPlaying stays true and the cell rests
    // on its last frame, still drawn, until a later update gets through.
    if (!m_bPlaying || m_pCell->IsEndOfSequence()) {
        TryStart(true);
        return;
    }
    // Extra cells step with the main one, whose end of sequence alone decides when all of them
    // restart.
    m_pCell->FrameAdvance();
    for (CVidCell* cell : m_extraCells)
        cell->FrameAdvance();
}

void CGameStatic::Render()
{
    // The drawing methods below rely on these tests: RenderCell uses the area and the game without
    // checking, and Runs is false when there is no game.
    if (!m_area || !m_bPlaying || !Runs())
        return;
    if (m_record.m_flags & kVideo)
        RenderVideo();
    else if (m_record.m_flags & kTexture)
        RenderTexture();
    else if (m_pCell)
        RenderCell();
}

CRect CGameStatic::PictureRect() const
{
    // For videos and textures the position is the top left corner, and the two kept fields serve
    // as width and height.
    return CRect(m_position.x, m_position.y, m_position.x + m_record.m_kept48, m_position.y + m_record.m_kept4A);
}

bool CGameStatic::PictureInView() const
{
    if (!m_area)
        return false;
    const CAreaView& view = m_area->m_view;
    const CRect picture = PictureRect();
    const CPoint& corner = view.m_lastRenderPosition;
    // The comparisons are strict, so a picture that merely touches the edge of the view counts as
    // outside.
    return picture.left < corner.x + view.m_viewRect.Width() && picture.right > corner.x
           && picture.top < corner.y + view.m_viewRect.Height() && picture.bottom > corner.y;
}

// The picture's rectangle on the screen: world minus the last render
// position, plus the view's corner.
static CRect OnScreen(const CAreaView& view, const CRect& world)
{
    // With the view's left edge at 10 and the render position at 500, world x 520 lands at screen
    // x 30.
    const int32_t dx = view.m_viewRect.left - view.m_lastRenderPosition.x;
    const int32_t dy = view.m_viewRect.top - view.m_lastRenderPosition.y;
    return CRect(world.left + dx, world.top + dy, world.right + dx, world.bottom + dy);
}

void CGameStatic::RenderVideo()
{
    if (!m_pVideo || !PictureInView())
        return;
    CVasGame* game = GameGetGame();
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // A time stop greys the video outright; a pause does so only with its option.
    const bool grey = (game && game->m_bTimeStop)
                      || (world && world->m_bPaused && game && game->GetOptions()->m_bGreyscaleOnPause);
    const CRect screen = OnScreen(m_area->m_view, PictureRect());
    m_pVideo->SetRect(screen.left, screen.top, screen.right, screen.bottom);
    m_pVideo->SetGreyscale(grey);
    m_pVideo->Render();
}

void CGameStatic::RenderTexture()
{
    if (!m_pTexture || !PictureInView())
        return;
    const CAreaView& view = m_area->m_view;
    VidDrawTexturePage(*m_pTexture, OnScreen(view, PictureRect()), view.m_viewRect);
}

void CGameStatic::RenderCell()
{
    CVasGame* game = GameGetGame();
    const uint32_t flags = m_record.m_flags;
    // The object stands lower than its picture by the height, so the height is taken off again
    // here. A record y of 300 with height 40 stands at 340 and is tested and drawn at 300.
    if (!m_area->m_visibility.IsExplored(CPoint(m_position.x, m_position.y - m_height)))
        return;
    if (game->GetOptions()->m_bDisableStaticsDuringCombat && m_area->m_combatCounter > 0 && !(flags & kAlwaysRuns))
        return;
    CAreaView& view = m_area->m_view;
    const uint32_t fx = ((flags & kMirrored) ? CAreaView::FX_MIRROR_X : 0);
    const bool translucent = (m_record.m_kept3A[0] | m_record.m_kept3A[1]) != 0 || (flags & kBlended);
    CVidCell* cells[1] = {m_pCell};
    // The main cell comes first, so later sequences are drawn over it.
    std::vector<CVidCell*> all(cells, cells + 1);
    all.insert(all.end(), m_extraCells.begin(), m_extraCells.end());
    for (CVidCell* cell : all) {
        VidPoint centre{}, size{};
        if (!cell->GetRes() || !cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size))
            continue;
        // The frame's centre point is laid on the raised position: at (200, 340) with height 40,
        // centre (10, 30) and size 20 by 32, the frame spans 190 to 210 across and 270 to 302
        // down.
        const CRect frame(m_position.x - centre.x, m_position.y - centre.y - m_height,
                          m_position.x - centre.x + size.x, m_position.y - centre.y - m_height + size.y);
        if (!view.BeginEffectBuffer(frame, fx))
            continue;
        // An unlit cell gets this tint back after drawing, while a lit one is reset to white.
        const uint32_t own = cell->GetTintColor();
        if (flags & kLit)
            cell->SetTintColor(m_area->GetLightingAt(m_position, GetListType()) & 0xFFFFFF);
        view.DrawCellToEffectBuffer(*cell, centre.x, centre.y, fx, translucent ? 1 : 0);
        if (flags & kLit)
            cell->SetTintColor(0xFFFFFF);
        else
            cell->SetTintColor(own);
        // The wall mask has to go into the buffer after the cell and before the blit, so that
        // walls cut into this picture and not into what is already on the screen.
        if (!(flags & kOverWalls))
            view.DrawWallMask(m_position, m_height, CPoint(centre.x, centre.y), frame, 0, fx);
        view.BlitEffectBuffer(frame, m_position.x, m_position.y - m_height, centre.x, centre.y, fx);
    }
}
