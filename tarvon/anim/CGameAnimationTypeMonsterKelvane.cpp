/*
 * Plays a creature from one cell file per sequence, with an optional weapon layer kept in step
 * with the body. SetSequence picks the file's base and extend cells, then SetDirection picks the
 * side and the cycle and so decides m_currentCell, which stepping, measuring and drawing read.
 * EquipWeapon names the weapon cells and joins them to the body's file, facing and frame; a null
 * m_currentWeaponCell means unarmed. The constructor must have the prefix, from the INI or a
 * built-in row, before it can name a file. With sprite mirroring on, the extend cells stay unnamed
 * and the base cells are drawn flipped instead.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by File, so the order must follow that enum: entry 7 is "GH" because kGH is 7.
constexpr const char* kBodySuffixes[CGameAnimationTypeMonsterKelvane::kFileCount] = {
    "A1", "A2", "A3", "A4", "Gu", "Sl", "De", "GH", "Sd", "Sc", "Sp", "Ca", "Tw", "Wk"};
// Indexed by what WeaponFileOf returns, not by File: without "De" and "Tw" the later entries move
// up, so "GH" is 6 here.
constexpr const char* kWeaponSuffixes[CGameAnimationTypeMonsterKelvane::kWeaponFileCount] = {
    "A1", "A2", "A3", "A4", "Gu", "Sl", "GH", "Sd", "Sc", "Sp", "Ca", "Wk"};

using KelvaneFile = CGameAnimationTypeMonsterKelvane::File;

} // namespace

CGameAnimationTypeMonsterKelvane::CGameAnimationTypeMonsterKelvane(uint16_t id, const uint8_t* colors,
                                                                   int32_t facing)
    : m_currentCell(&BodyCell(kSc)), m_groupCell(&BodyCell(kSc)), m_groupExtendCell(&BodyExtendCell(kSc))
{
    // The body has no colour ranges.
    (void)colors;
    // Masking wraps any facing into 0 to 15, so 16 becomes 0 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    m_soundFreq = -1;
    // The built-in row is a fallback for an id without INI settings. One of the two has to run
    // before the files are named below, since both supply m_resRef.
    if (!ReadKindINI(id))
        SetDefaults(id);
    SetMoveScaleFromTable(m_moveScale);
    // Without a sound name of its own the creature uses the first eight characters of its prefix
    // in capitals.
    if (!m_soundRef.IsValid()) {
        CString sound = m_resRef.Left(8);
        sound.MakeUpper();
        m_soundRef = sound;
    }
    CalculateEllipse();
    const bool mirror = MonsterAnimSpriteMirror();
    // Prefix "MOr1" gives "MOr1A1" for the base cell and "MOr1A1E" for the extend cell.
    for (int file = 0; file < kFileCount; ++file) {
        BodyCell(File(file)).SetResRef((m_resRef + kBodySuffixes[file]).GetString());
        if (!mirror)
            BodyExtendCell(File(file)).SetResRef((m_resRef + kBodySuffixes[file] + "E").GetString());
    }
    if (mirror) {
        // Mirrored shadows fall the wrong way: they are not drawn.
        for (int file = 0; file < kFileCount; ++file)
            BodyCell(File(file)).m_bShadowOn = 0;
        // Weapon cells lie in pairs like the body's, base at the even index; the odd ones are not
        // drawn while mirroring is on.
        for (int file = 0; file < kWeaponFileCount; ++file)
            m_weaponCells[2 * file].m_bShadowOn = 0;
    }
    // Facings 0 to 9 come from the base cells, 10 to 15 from the extend or mirrored ones.
    // SetDirection compares against this value, so it is set first.
    m_extendDirection = 9;
    SetDirection(m_direction);
}

CGameAnimationTypeMonsterKelvane::~CGameAnimationTypeMonsterKelvane() = default;

// Maps a body file to the index of its weapon file. De and Tw have none and give 11, the walk
// file, so that the result is a valid index for every body file.
int CGameAnimationTypeMonsterKelvane::WeaponFileOf(File file)
{
    static constexpr int8_t kWeaponOf[kFileCount] = {0, 1, 2, 3, 4, 5, 11, 6, 7, 8, 9, 10, 11, 11};
    return kWeaponOf[file];
}

// The facing alone does not decide this: with extend files in use, facings 10 to 15 have drawings
// of their own and nothing is flipped.
int32_t CGameAnimationTypeMonsterKelvane::IsMirrored() const
{
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

// Turns body and weapon to a facing, keeping the chosen file. SetSequence and EquipWeapon also
// call it to make a newly chosen pair current, so it must run after the pair pointers change.
void CGameAnimationTypeMonsterKelvane::SetDirection(int32_t facing)
{
    m_direction = int16_t(facing & 15);
    const int32_t d = m_direction;
    const bool mirror = MonsterAnimSpriteMirror();
    const bool extend = !mirror && d > m_extendDirection;
    // Two neighbouring facings share a cycle: 12 and 13 both use cycle 6, in the extend cell when
    // there is one. Mirrored, they become (17 - 12) / 2 and (17 - 13) / 2, both 2, the cycle of
    // facings 4 and 5. Counting from 16 would split the pair into 2 and 1.
    int32_t cycle = d / 2;
    if (mirror && d > m_extendDirection)
        cycle = ((17 - d) % 16) / 2;
    m_currentCell = extend ? m_groupExtendCell : m_groupCell;
    m_currentCell->SequenceSet(cycle);
    // The weapon takes the same side and cycle as the body. A null pointer is left null, so
    // turning never arms an unarmed creature.
    if (m_currentWeaponCell != nullptr) {
        m_currentWeaponCell = extend ? m_weaponGroupExtendCell : m_weaponGroupCell;
        m_currentWeaponCell->SequenceSet(cycle);
    }
}

// Changes only the pair; the current weapon cell stays on the old file until SetDirection runs.
void CGameAnimationTypeMonsterKelvane::ChooseWeaponFile(File file)
{
    const int weapon = WeaponFileOf(file);
    m_weaponGroupCell = &m_weaponCells[2 * weapon];
    m_weaponGroupExtendCell = &m_weaponCells[2 * weapon + 1];
}

// Starts a sequence at frame 0 and returns the number the caller should regard as playing, which
// can differ from the one asked for. Anything falling back to Sc returns 7, and the attacks 11 to
// 13 return 0: asking for 2 without a Ca file plays Sc and gives 7. Numbers outside 1 to 16 keep
// the current file, restart it and come back unchanged.
int16_t CGameAnimationTypeMonsterKelvane::SetSequence(int16_t sequence)
{
    m_renderWeapon = 1;
    if (sequence > 0 && sequence <= 16) {
        // Some files are optional; a cell without a resource makes the cases below choose a
        // substitute.
        const auto loaded = [this](File file) { return BodyCell(file).GetRes() != nullptr; };
        File file = kSc;
        int16_t returned = sequence;
        switch (sequence) {
        case 1: file = kGu; break;
        case 2: file = loaded(kCa) ? kCa : kSc; break;
        case 3: file = loaded(kSp) ? kSp : kSc; break;
        case 4: file = kGH; break;
        case 5: file = kDe; break;
        case 6: file = kSd; break;
        case 8: file = loaded(kA4) ? kA4 : kSc; break;
        case 9: file = kTw; break;
        case 10: file = kWk; break;
        case 11: file = kA1; break;
        case 12: file = loaded(kA2) ? kA2 : kA1; break;
        // Without A3 the choice is drawn from the remaining attacks: one random bit decides
        // between A1 and A2, and A1 is used when A2 is missing too.
        case 13:
            if (loaded(kA3))
                file = kA3;
            else if (loaded(kA2))
                file = (PellixRand() & 0x4000) ? kA1 : kA2;
            else
                file = kA1;
            break;
        default: file = kSc; break;  // 7, 14, 15
        }
        // Sequence 16 has passed through the default case and holds kSc at this point. It has to
        // be replaced before the next test, or it would be reported as 7.
        if (sequence == 16)
            file = kSl;
        if (file == kSc)
            returned = 7;
        if (sequence >= 11 && sequence <= 13)
            returned = 0;
        if (sequence == 16)
            returned = 16;
        m_groupCell = &BodyCell(file);
        m_groupExtendCell = &BodyExtendCell(file);
        // These two files have no weapon counterpart, so the weapon is hidden and its pair stays
        // on the previous file. The flag is raised again at the start of the next call.
        if (file == kDe || file == kTw)
            m_renderWeapon = 0;
        else if (m_currentWeaponCell != nullptr)
            ChooseWeaponFile(file);
        sequence = returned;
    }
    // Must precede FrameSet, because it may switch m_currentCell to another cell, whose frame is
    // the one to reset.
    SetDirection(m_direction);
    m_currentCell->FrameSet(0);
    if (m_renderWeapon && m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameSet(0);
    return sequence;
}

// Replaces the weapon layer. The creature ends up unarmed if the code is empty, weapons are hidden
// or the weapon's first file is not found.
void CGameAnimationTypeMonsterKelvane::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                                   const uint16_t* values)
{
    (void)colors;
    (void)values;
    m_weaponLeftHand = 0;
    // The old weapon's effects are cleared while m_currentWeaponCell is still set, because
    // ForLayer skips the weapon cells once it is null.
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    m_currentWeaponCell = m_weaponGroupCell = m_weaponGroupExtendCell = nullptr;
    if (code.IsEmpty() || m_hideWeapons)
        return;
    // Only the code's first letter enters the name: prefix "MOr1" and a code starting with S give
    // "MOr1SA1", and "MOr1SA1E" for the extend cell.
    const CString prefix = m_resRef + code.GetString()[0];
    m_weaponCells[0].SetResRef((prefix + kWeaponSuffixes[0]).GetString());
    // The A1 file stands for the whole set: if it is missing, the creature is taken to have no
    // drawings for this weapon and the pointers stay null.
    if (m_weaponCells[0].GetRes() == nullptr)
        return;
    const bool mirror = MonsterAnimSpriteMirror();
    for (int file = 0; file < kWeaponFileCount; ++file) {
        if (file > 0)
            m_weaponCells[2 * file].SetResRef((prefix + kWeaponSuffixes[file]).GetString());
        if (!mirror)
            m_weaponCells[2 * file + 1].SetResRef((prefix + kWeaponSuffixes[file] + "E").GetString());
    }
    // Joins the sequence already playing. If the body is on kGH, its cell index 14 gives file 7
    // and so weapon file 6. On De or Tw the walk file is chosen, but m_renderWeapon still hides
    // it.
    ChooseWeaponFile(GroupFile());
    if (flags & 0x80)
        m_weaponLeftHand = 1;
    // SetDirection turns a current weapon cell to the body's side and cycle.
    m_currentWeaponCell = m_weaponGroupCell;
    // The weapon is put on the body's frame, since IncrementFrame and DecrementFrame move both
    // layers by one step and would keep any offset between them.
    const uint16_t frame = m_currentCell->m_nCurrentFrame;
    SetDirection(m_direction);
    m_currentWeaponCell->FrameSet(frame);
}

int32_t CGameAnimationTypeMonsterKelvane::IsBeginningOfSequence() const
{
    return m_currentCell->m_nCurrentFrame == 0 ? 1 : 0;
}

// A body without a loaded file counts as finished, so a caller waiting for the end is not held up
// by it. IsFrameCycleDone follows the same rule.
int32_t CGameAnimationTypeMonsterKelvane::IsEndOfSequence() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeMonsterKelvane::IsFrameCycleDone() const
{
    return m_currentCell->GetRes() == nullptr || m_currentCell->IsFrameCycleDone() ? 1 : 0;
}

// A hidden weapon is stepped as well; m_renderWeapon affects only measuring, drawing and the frame
// reset in SetSequence.
void CGameAnimationTypeMonsterKelvane::IncrementFrame()
{
    m_currentCell->FrameAdvance();
    if (m_currentWeaponCell != nullptr)
        m_currentWeaponCell->FrameAdvance();
}

void CGameAnimationTypeMonsterKelvane::DecrementFrame()
{
    MonsterAnimStepBack(*m_currentCell);
    if (m_currentWeaponCell != nullptr)
        MonsterAnimStepBack(*m_currentWeaponCell);
}

// The cycle is counted within the current cell, so the same number can mean a base or an extend
// drawing.
bool CGameAnimationTypeMonsterKelvane::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_currentCell->m_nCurrentSequence);
    frame = int16_t(m_currentCell->m_nCurrentFrame);
    return true;
}

// Measures the frame in its own coordinates, starting from the body and joined with the weapon's
// frame if that is shown and can be measured.
void CGameAnimationTypeMonsterKelvane::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    CPoint size, bodyCentre;
    MonsterAnimFrame(m_currentCell, size, bodyCentre);
    centre = bodyCentre;
    CPoint weaponSize, weaponCentre;
    if (m_renderWeapon && m_currentWeaponCell != nullptr &&
        MonsterAnimFrame(m_currentWeaponCell, weaponSize, weaponCentre))
        MonsterAnimJoinFrame(rect, centre, bodyCentre, size, weaponCentre, weaponSize);
    else
        rect = CRect(0, 0, size.x, size.y);
    // A creature without a height takes it from the first body frame measured; the weapon's size
    // does not count.
    if (GetHeight() == 0)
        m_height = size.y;
    MonsterAnimGrowFrame(*this, rect, centre);
}

CRect CGameAnimationTypeMonsterKelvane::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    return MonsterAnimRenderRect(point, frame, centre, IsMirrored() != 0);
}

// Draws body and weapon into the view's effect buffer, then hands the buffer over to be finished
// at the point. Both layers are drawn at the same centre, which is what lines them up.
void CGameAnimationTypeMonsterKelvane::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                              uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    const bool mirror = MonsterAnimSpriteMirror();
    const bool mirrored = IsMirrored() != 0;
    uint32_t f = flags;
    if (mirrored)
        f |= kDrawMirror;
    if (!mirror)
        f |= 0x4;
    // The 0x1 bit is set only for an opaque creature under sprite mirroring; the other three
    // combinations get 0x80.
    f |= mirror && transparency == 0 ? 0x1 : 0x80;
    if (transparency != 0)
        f |= 0x2;
    if (m_brightest)
        f |= 0x8;
    if (m_multiplyBlend)
        f |= 0x2200;
    // Each of these three states removes both 0x30000 bits, even when the caller passed them in.
    if (m_brightest || m_lightSource || m_multiplyBlend)
        f &= ~uint32_t(0x30000);
    const int32_t level = std::clamp(transparency, 0, 255);

    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Leaves before any tint is changed, so there is nothing to restore on this path.
    if (!view.BeginEffectBuffer(frame, f))
        return;
    if (m_bNewPalette)
        MonsterAnimApplyNewPalette(m_newPalette, *m_currentCell, m_newPaletteEntries);
    CVidCell* weapon = m_renderWeapon ? m_currentWeaponCell : nullptr;
    // The cells' own tints carry the effect set by SetColorEffect with kind 0. They are lowered by
    // the given tint for this draw and put back afterwards; otherwise each drawing would darken
    // them further.
    const uint32_t bodyTint = m_currentCell->GetTintColor();
    const uint32_t weaponTint = weapon ? weapon->GetTintColor() : 0;
    m_currentCell->SetTintColor(MonsterAnimLowerTint(bodyTint, tint));
    if (weapon)
        weapon->SetTintColor(MonsterAnimLowerTint(weaponTint, tint));
    // The weapon is behind the body where the holding hand is turned away.
    const int32_t w = mirrored ? (16 - m_direction) % 16 : m_direction;
    // Facing 8 puts the weapon behind the body for either hand. Facing 12 from an extend file
    // leaves w at 12, so only a left-hand weapon goes first; drawn mirrored, w is 4 and the
    // right-hand weapon goes first instead.
    const bool weaponFirst = w == 8 || (m_weaponLeftHand ? w >= 9 : (w >= 3 && w <= 7));
    if (weapon && weaponFirst)
        view.DrawCellToEffectBuffer(*weapon, centre.x, centre.y, f, level);
    view.DrawCellToEffectBuffer(*m_currentCell, centre.x, centre.y, f, level);
    if (weapon && !weaponFirst)
        view.DrawCellToEffectBuffer(*weapon, centre.x, centre.y, f, level);
    m_currentCell->SetTintColor(bodyTint);
    if (weapon)
        weapon->SetTintColor(weaponTint);
    MonsterAnimFinishBuffer(*this, view, point, frame, centre, GetRenderRect(point), f);
}

// Returns a buffer inside the object, which the next call overwrites; an empty string means
// silence. A setting of "-" is silent, a name with a count is used as it is, and "*" or a name
// without a count goes by the terrain. With no setting the id decides.
const char* CGameAnimationTypeMonsterKelvane::GetWalkSound(uint8_t terrainClass) const
{
    m_walkSoundName[0] = 0;
    const char* base = nullptr;
    int variants = 0;
    if (m_walkSound == "-")
        return m_walkSoundName;
    if (!m_walkSound.IsEmpty()) {
        if (m_walkSound != "*" && m_walkSoundCount > 0) {
            MonsterAnimWalkName(m_walkSoundName, m_walkSound.GetString(), m_walkSoundCount);
            return m_walkSoundName;
        }
        if (!MonsterAnimTerrainSound(terrainClass, base, variants))
            return m_walkSoundName;
    } else {
        // An id ending in 0x410 has s 4 and m 1 and gets "WAL_26" in two variants, while one
        // ending in 0x030 is silent.
        const int s = (m_animationID >> 8) & 0xF, m = (m_animationID >> 4) & 0xF;
        if ((s == 0 && m == 3) || s == 1)
            return m_walkSoundName;
        if (s == 4)
            base = "WAL_26", variants = 2;
        else if (s == 15)
            base = "WAL_01", variants = 4;
        else
            base = "WAL_09", variants = 4;
    }
    MonsterAnimWalkName(m_walkSoundName, base, variants);
    return m_walkSoundName;
}

// The code selects a layer and nothing finer, as the cells have no colour ranges: below 0x10 the
// body, 0x10 to 0x1F the weapon while one is equipped, above that nothing. With mirroring on, a
// step of 2 passes over the unnamed extend cells.
template <class Apply>
void CGameAnimationTypeMonsterKelvane::ForLayer(uint8_t code, Apply apply)
{
    const int step = MonsterAnimSpriteMirror() ? 2 : 1;
    if (code < 0x10) {
        for (int n = 0; n < 2 * kFileCount; n += step)
            apply(m_bodyCells[n]);
    } else if (code < 0x20 && m_currentWeaponCell != nullptr) {
        for (int n = 0; n < 2 * kWeaponFileCount; n += step)
            apply(m_weaponCells[n]);
    }
}

void CGameAnimationTypeMonsterKelvane::ClearColorEffects(uint8_t code)
{
    ForLayer(code, [](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

// One code from each layer is enough, since ForLayer treats the codes of a layer alike.
void CGameAnimationTypeMonsterKelvane::ClearColorEffectsAll()
{
    ClearColorEffects(0x00);
    ClearColorEffects(0x10);
}

// Kind 0 replaces the tint, other kinds set a timed effect. These always flag range 0, whatever
// the code, because the whole cell counts as one range. The change goes to all files of the layer,
// so it survives a change of sequence.
void CGameAnimationTypeMonsterKelvane::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    ForLayer(code, [&](CVidCell& cell) {
        if (kind == 0) {
            cell.SetTintColor(color);
        } else {
            cell.SetColorEffect(kind, color, period);
            cell.SetRangeEffectFlag(0);
        }
    });
}

void CGameAnimationTypeMonsterKelvane::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    SetColorEffect(kind, 0x00, color, period);
    SetColorEffect(kind, 0x10, color, period);
}

// Names the files now in use. A weapon hidden by m_renderWeapon is still reported.
bool CGameAnimationTypeMonsterKelvane::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                         CString& fourth) const
{
    first = m_currentCell->GetResRef();
    second = m_currentWeaponCell != nullptr ? CString(m_currentWeaponCell->GetResRef()) : CString();
    third = fourth = CString();
    return true;
}

// Keys are told apart by their first four letters, so "resref" arrives as RESR. Unknown keys are
// ignored and leave the earlier value.
bool CGameAnimationTypeMonsterKelvane::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_kelvane",
                        [](CGameAnimationType& animation, const char* key, const char* value) {
                            auto& monster = static_cast<CGameAnimationTypeMonsterKelvane&>(animation);
                            switch (MakeUpperFourCC(key)) {
                            case AnimIniCode("DETE"):
                                monster.m_detectedByInfravision = uint8_t(AnimIniNumber(value));
                                break;
                            case AnimIniCode("RESR"): monster.m_resRef = value; break;
                            case AnimIniCode("HIDE"): monster.m_hideWeapons = AnimIniNumber(value); break;
                            default: break;
                            }
                        });
}

void CGameAnimationTypeMonsterKelvane::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end. The hand is the last equipping's and is not read back.
    char keys[2048];
    std::snprintf(keys, sizeof(keys), "detected_by_infravision=%d\nresref=%s\nweapon_left_hand=%d\n",
                  int(m_detectedByInfravision), m_resRef.GetString(), int(m_weaponLeftHand));
    WriteKindINI("monster_kelvane", keys, text, length);
}
