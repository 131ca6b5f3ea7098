// An effect cell's making, placing, turning and ticking.
#include "tarvon/projectiles/CVEFVidCell.h"

#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstring>

namespace {

// 1000 x cosine of the 16 facings, 22.5 degrees apart.
constexpr int32_t kCos1000[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};

// Sine is the cosine four facings (90 degrees) earlier; 12 is -4 modulo 16 and the mask keeps the
// index in the table. Facing 4 reads entry 0 and gives 1000, facing 0 reads entry 12 and gives 0.
int32_t Sin1000(int32_t facing)
{
    return kCos1000[(facing + 12) & 15];
}

bool NameSet(const char* field)
{
    return field[0] != '\0';
}

CResRef NameOf(const char* field)
{
    return CResRef(reinterpret_cast<const uint8_t*>(field));
}

std::unique_ptr<CVidCell> CellOf(const char* field)
{
    return std::make_unique<CVidCell>(NameOf(field).GetResRefStr().GetString());
}

} // namespace

// The palette, bitmap image and sound exist from here on, so other methods use m_sound without a
// null test. The three animations stay null until a name builds them and must be tested.
CVEFVidCell::CVEFVidCell()
    : m_palette(std::make_unique<CVidColorPalette>(0)), m_paletteBitmapImage(std::make_unique<CVidBitmapImage>()),
      m_sound(std::make_unique<CSound>())
{
}

// The cell takes itself out of the area and the registry, so the owner only has to delete it. A
// cell that never got an id, such as one whose record was refused, skips the registry.
CVEFVidCell::~CVEFVidCell()
{
    CGameObject::RemoveFromArea();
    if (m_id != -1)
        if (CVasGame* game = GameGetGame())
            game->m_objectRegistry.Delete(uint32_t(m_id));
}

// The caller owns the new cell. Neither the VVC name nor the glow fields are written here, so such
// a cell has glow level, group and suppressors of zero.
CVEFVidCell* CVEFVidCell::FromCEV(const CResRef& animation)
{
    auto* cell = new CVEFVidCell;
    animation.CopyTo(reinterpret_cast<uint8_t*>(cell->m_animation));
    cell->m_cell = CellOf(cell->m_animation);
    cell->m_kind = kKindCEV;
    return cell;
}

bool CVEFVidCell::CellsDisabled()
{
    CVasGame* game = GameGetGame();
    return game != nullptr
           && (game->m_options.m_bDisableVEFVidCells != 0
               || game->m_options.m_automatedState[CGameOptions::kAutomatedVEFVidCells] != 0);
}

bool CVEFVidCell::SoundsDisabled()
{
    CVasGame* game = GameGetGame();
    return game != nullptr
           && (game->m_options.m_bDisableVVCSounds != 0
               || game->m_options.m_automatedState[CGameOptions::kAutomatedVVCSounds] != 0);
}

// With 16 facings, left-right mirroring stores 9 cycles and both mirrorings 9 / 2 + 1 = 5. A
// direction count of 0 without mirroring gives 0, which Advance and SetDirection raise to 1 before
// using it.
int32_t CVEFVidCell::GetCyclesPerSequence() const
{
    int32_t n = m_directionCount;
    if (m_displayFlags & VvcFile::kDisplayMirrorX)
        n = n / 2 + 1;
    if (m_displayFlags & VvcFile::kDisplayMirrorY)
        n = n / 2 + 1;
    return n;
}

// Sequences count from 1: with 9 cycles each, sequence 3 starts at cycle 18. Sequence 0 means none
// and gives -1 for a positive n.
int32_t CVEFVidCell::FirstCycleOf(int32_t sequence, int32_t n)
{
    const int64_t cycle = (int64_t(sequence) - 1) * n;
    return cycle >= 0 && cycle <= 0xFFFF ? int32_t(cycle) : -1;
}

bool CVEFVidCell::LoadFromVVC(const uint8_t* data, uint32_t size, const char* label)
{
    if (!ReadVVC(data, size, label))
        return false;
    const int32_t n = GetCyclesPerSequence();
    if (NameSet(m_animation)) {
        m_cell = CellOf(m_animation);
        if (m_firstSequence >= 1 && m_currentSequence <= 0) {
            m_cell->SequenceSet(FirstCycleOf(m_firstSequence, n));
            m_currentSequence = m_firstSequence;
        }
    }
    const int32_t cycle = FirstCycleOf(m_firstSequence, n);
    if (NameSet(m_underlayAnimation)) {
        m_underlayCell = CellOf(m_underlayAnimation);
        if (m_currentSequence <= 0 && cycle >= 0)
            m_underlayCell->SequenceSet(cycle);
    }
    if (NameSet(m_overlayAnimation)) {
        m_overlayCell = CellOf(m_overlayAnimation);
        if (m_currentSequence <= 0 && cycle >= 0)
            m_overlayCell->SequenceSet(cycle);
    }
    // Only the bitmap's name is set here; Draw uses it when the palette flag is on, which
    // CreateVEFVidCell sets for a cell with a bitmap name.
    if (NameSet(m_paletteBitmap))
        m_paletteBitmapImage->SetResRef(NameOf(m_paletteBitmap).GetResRefStr().GetString());
    return true;
}

void CVEFVidCell::LookUpGlow()
{
    // Cleared first, so that without a game or a table entry no values from an earlier lookup
    // remain.
    m_glowLevel = 0;
    m_glowGroup = 0;
    m_glowSuppressors = 0;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (const CSpellGlowEntry* entry = game->m_spellGlowTable.Find(NameOf(m_vvcName))) {
        m_glowLevel = entry->m_level;
        m_glowSuppressors = entry->m_suppressors;
        m_glowGroup = entry->m_group;
    }
}

// The caller owns the result. The steps have an order: the record is read, then the VVC name is
// copied in, and only then can LookUpGlow search by that name.
CVEFVidCell* CreateVEFVidCell(const CVVCResHelper& holder)
{
    CResBinary* res = holder.GetRes();
    const auto* data = static_cast<const uint8_t*>(holder.Demand());
    if (res == nullptr || data == nullptr)
        return nullptr;
    auto* cell = new CVEFVidCell;
    const std::string label = res->GetLabel();
    if (!cell->LoadFromVVC(data, res->m_nSize > 0 ? uint32_t(res->m_nSize) : 0u, label.c_str())) {
        delete cell;
        return nullptr;
    }
    holder.GetResRef().CopyTo(reinterpret_cast<uint8_t*>(cell->m_vvcName));
    cell->LookUpGlow();
    if (NameSet(cell->m_paletteBitmap))
        cell->m_sequenceFlags |= VvcFile::kSequencePalette;
    return cell;
}

bool CVEFVidCell::AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType, int32_t tick)
{
    // Advance compares the duration with the current tick: 90 placed at tick 1000 becomes 1090,
    // and the cell finishes at tick 1091. Zero or less stays as it is and sets no time limit.
    if (m_duration >= 1)
        m_duration += tick;
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        // The cell is gone after this, so a caller that gets false must not touch or delete it.
        delete this;
        return false;
    }
    m_id = int32_t(id);
    CGameObject::AddToArea(area, point, height, listType);
    if (NameSet(m_startSound)) {
        m_soundStage = kStageStart;
        // The start sound itself loops only when the cell loops and has no loop sound. When there
        // is a loop sound, the start sound plays once and is held, because Advance asks it whether
        // it is still playing before going on to the loop.
        const bool loops = (m_sequenceFlags & VvcFile::kSequenceLoop) != 0 && !NameSet(m_loopSound);
        // A looping sound cannot be let go: it would never end.
        PlaySound(NameOf(m_startSound), loops ? 1 : 0, !NameSet(m_loopSound) && !loops ? 1 : 0);
    }
    return true;
}

namespace {
// Offsets come from the file: they are turned and added wide and kept to
// what a point can hold (a point that far away is off every area anyway).
int32_t SaturatedOffset(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

// A plain rotation in thousandths, truncated toward zero: offset (100, 0) becomes (0, 100) at
// facing 4 and (70, 70) at facing 2. The mask folds any facing into 0 to 15.
CPoint CVEFVidCell::TurnOffset(const CPoint& offset, int32_t facing)
{
    const int64_t c = kCos1000[facing & 15];
    const int64_t s = Sin1000(facing & 15);
    return CPoint(SaturatedOffset((offset.x * c - offset.y * s) / 1000), SaturatedOffset((offset.x * s + offset.y * c) / 1000));
}

CPoint CVEFVidCell::OffsetPoint(const CPoint& anchor, const CPoint& offset)
{
    return CPoint(SaturatedOffset(int64_t(anchor.x) + offset.x), SaturatedOffset(int64_t(anchor.y) + offset.y));
}

// The turn uses the facing last left in m_wantedFacing, not the one the animation currently shows.
// The sound is moved last because it takes the finished m_position.
void CVEFVidCell::SetPosition(const CPoint& anchor)
{
    CPoint offset(m_offsetX, m_offsetY);
    if (m_offsetFlags & 0x1)
        offset = TurnOffset(offset, m_wantedFacing);
    m_position = OffsetPoint(anchor, offset);
    DrawOrderRenew();
    m_sound->SetPosition(m_position.x, m_position.y, m_height);
}

// The stretch undoes the flattened ground, whose search cells are 16 wide and 12 high. From (0, 0)
// to (64, 48) the second point becomes (64, 64), an exact diagonal.
int32_t CVEFVidCell::GetDirection(const CPoint& from, const CPoint& to, int32_t defaultFacing)
{
    if (from == to)
        return defaultFacing;
    return CGameSprite::GetDirectionBetweenPoints(CPoint(from.x, SaturatedOffset(int64_t(from.y) * 4 / 3)),
                                                  CPoint(to.x, SaturatedOffset(int64_t(to.y) * 4 / 3)));
}

// The flags are tested in order, so the target wins over the owner and the owner over keeping.
// With none set the cell faces along its travel, and an effect that has not moved keeps its facing
// because GetDirection returns the default.
void CVEFVidCell::UpdateFacing(const CPoint& effectPoint, const CPoint& previousPoint, const CPoint& target,
                               int32_t ownerFacing)
{
    if (m_facingFlags & VvcFile::kFacingTarget)
        m_wantedFacing = GetDirection(m_position, target, m_wantedFacing);
    else if (m_facingFlags & VvcFile::kFacingOwner)
        m_wantedFacing = ownerFacing;
    else if (m_facingFlags & VvcFile::kFacingKeep)
        return;
    else
        m_wantedFacing = GetDirection(previousPoint, effectPoint, m_wantedFacing);
}

void CVEFVidCell::PlaySound(const CResRef& name, int32_t looping, int32_t fireAndForget)
{
    if (SoundsDisabled())
        return;
    m_sound->Stop();
    // An empty name therefore just silences the cell.
    if (!name.IsValid())
        return;
    m_sound->SetResRef(name);
    // Cleared while looping and channel are set; the wanted value goes in just before playing.
    m_sound->SetFireForget(0);
    m_sound->SetLooping(looping);
    m_sound->SetChannel(kSoundChannel, m_area);
    m_sound->SetFireForget(fireAndForget);
    m_sound->PlayAtPosition(m_position.x, m_position.y, m_height, 0);
    if (fireAndForget)
        if (CRes* wave = m_sound->GetRes())
            wave->ReleaseParsedData();
}

// The main animation alone decides. Without one this is false, so such a cell can end only by its
// duration or by cells being switched off. A true result also proves that m_cell is set, which
// Advance relies on.
bool CVEFVidCell::AtEndOfCycle() const
{
    return m_cell && m_cell->IsEndOfSequence();
}

// Up to half of kTickBase a frame is shown every so many ticks: rate 10 advances on every third.
// Above half, ticks are skipped instead: rate 20 drops every third tick and keeps 20 of 30.
// Whole-number division rounds the rates between, so 12 advances on every second tick, like 15. A
// rate of zero or less freezes the frame.
bool CVEFVidCell::AdvancesOn(int32_t tick) const
{
    const int32_t r = m_frameRate;
    if (r <= 0)
        return false;
    if (r >= kTickBase)
        return true;
    if (r > kTickBase / 2)
        return tick % (kTickBase / (kTickBase - r)) != 0;
    return tick % (kTickBase / r) == 0;
}

void CVEFVidCell::Advance(int32_t tick)
{
    if (CellsDisabled()) {
        m_bFinished = 1;
        return;
    }
    // The stage moves on first, so the handover happens once. A cell with a loop sound but no
    // start sound also passes here, on its first tick, as nothing is playing.
    if (m_soundStage == kStageStart && NameSet(m_loopSound) && !m_sound->IsSoundPlaying(0)) {
        m_soundStage = kStageLoop;
        PlaySound(NameOf(m_loopSound), (m_sequenceFlags & VvcFile::kSequenceLoop) ? 1 : 0, 0);
    }
    if (AdvancesOn(tick)) {
        const bool loops = (m_sequenceFlags & VvcFile::kSequenceLoop) != 0;
        // Taken before any change of sequence, because SetDirection below moves the animation to
        // another cycle.
        const bool atEnd = AtEndOfCycle();
        const int32_t n = std::max(1, GetCyclesPerSequence());
        const int32_t before = m_currentSequence;
        // The sequences up to the current one fill m_currentSequence x n cycles, so more cycles
        // than that means another follows. With 15 cycles and n = 5, sequence 2 goes on to 3 (15 >
        // 10), and 3 falls through to the tests below (15 > 15 fails).
        if ((m_runFlags & kRunContinuous) && atEnd && m_cell->GetNumberSequences() > int64_t(m_currentSequence) * n) {
            ++m_currentSequence;
            SetDirection(m_direction);
        } else if (m_secondSequence >= 1 && m_currentSequence == m_firstSequence && atEnd) {
            // The loop flag is not asked here: a looping cell also leaves its first sequence and
            // then repeats the second.
            m_currentSequence = m_secondSequence;
            SetDirection(m_direction);
        } else if (m_endingSequence >= 1 && m_currentSequence == m_secondSequence && atEnd && !loops) {
            m_currentSequence = m_endingSequence;
            SetDirection(m_direction);
            if (NameSet(m_endSound)) {
                m_soundStage = kStageEnd;
                // No later stage waits for this sound, so it is let go.
                PlaySound(NameOf(m_endSound), 0, 1);
            }
        } else if (!loops && atEnd) {
            m_bFinished = 1;
        }
        // A sequence that has just begun shows its first frame this tick.
        if (m_currentSequence == before) {
            for (CVidCell* cell : {m_cell.get(), m_underlayCell.get(), m_overlayCell.get()}) {
                if (cell == nullptr)
                    continue;
                cell->FrameAdvance();
                // Each animation wraps at its own length, so a short underlay repeats beneath a
                // longer main animation.
                const int32_t length = cell->GetSequenceLength(cell->m_nCurrentSequence);
                if (cell->m_nCurrentFrame >= length)
                    cell->FrameSet(0);
            }
        }
    }
    if (m_duration >= 1 && m_duration < tick)
        m_bFinished = 1;
}

// Both mirrorings can apply in turn. With 16 directions, facing 10 becomes 6 drawn mirrored left
// to right, then 2 drawn mirrored top to bottom as well. Direction counts other than 8 and 16 give
// offset 0 and no mirroring.
int32_t CVEFVidCell::GetFacingOffset(int32_t facing, bool& mirrorX, bool& mirrorY) const
{
    mirrorX = mirrorY = false;
    const bool flipX = (m_displayFlags & VvcFile::kDisplayMirrorX) != 0;
    const bool flipY = (m_displayFlags & VvcFile::kDisplayMirrorY) != 0;
    int32_t d = 0;
    if (m_directionCount == 8) {
        // Eight directions use the even facings only, so an odd one falls to its lower neighbour:
        // 5 gives 4.
        d = facing & ~1;
        if (flipX && d > 8) {
            d = 16 - d;
            mirrorX = true;
        }
    } else if (m_directionCount == 16) {
        d = facing;
        if (flipX && facing > 8) {
            d = 16 - facing;
            mirrorX = true;
        }
    } else {
        return 0;
    }
    if (flipY && d >= 5 && d <= 11) {
        d = 8 - d;
        mirrorY = true;
    }
    // Without left-right mirroring the facings past the bottom would reach
    // into the sequence before: they use the first facing's cycle.
    return std::max(0, d);
}

void CVEFVidCell::SetCycle(int32_t cycle)
{
    // An animation already on the cycle is left alone and keeps its frame.
    for (CVidCell* cell : {m_cell.get(), m_underlayCell.get(), m_overlayCell.get()})
        if (cell != nullptr && cell->m_nCurrentSequence != cycle) {
            cell->SequenceSet(cycle);
            cell->FrameSet(0);
        }
}

void CVEFVidCell::SetDirection(int32_t facing)
{
    // Zero or less means that no sequence has been chosen yet.
    if (m_currentSequence <= 0)
        m_currentSequence = std::max(1, m_firstSequence);
    const int32_t n = GetCyclesPerSequence();
    const int32_t base = FirstCycleOf(m_currentSequence, std::max(1, n));
    if (m_directionCount <= 1) {
        // With a single direction the facing is only remembered; the cycle changes only when the
        // sequence does.
        if (m_cell && m_cell->m_nCurrentSequence != base)
            SetCycle(base);
        m_direction = facing;
        return;
    }
    if (m_directionCount != 8 && m_directionCount != 16) {
        m_direction = facing;
        return;
    }
    bool mirrorX = false, mirrorY = false;
    const int32_t d = GetFacingOffset(facing, mirrorX, mirrorY);
    // The cycle is compared as well as the facing, because Advance passes the unchanged
    // m_direction after choosing a new sequence.
    if (m_direction == facing && m_cell && m_cell->m_nCurrentSequence == base + d)
        return;
    // Turning keeps the frame; only a new sequence starts from its first.
    for (CVidCell* cell : {m_cell.get(), m_underlayCell.get(), m_overlayCell.get()})
        if (cell != nullptr && cell->m_nCurrentSequence != base + d) {
            // With n = 9, sequence 2 covers cycles 9 to 17. Going from 10 to 12 is a turn and
            // keeps the frame, while coming from 3 is a new sequence and starts at frame 0.
            const bool sameSequence = cell->m_nCurrentSequence >= base && cell->m_nCurrentSequence < base + n;
            cell->SequenceSet(base + d);
            if (!sameSequence)
                cell->FrameSet(0);
        }
    m_direction = facing;
}
