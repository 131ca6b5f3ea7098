/*
 * Animates a two-part creature that is either hidden or emerged. SetSequence turns a sequence
 * number and that state into a file and a cycle group for both parts, and SetDirection then picks
 * the cell and cycle for the facing. Both parts step through their frames together, but the main
 * part alone answers questions about progress, cycle and file name. The constructor must name the
 * cells and give each part a drawn cell before anything else runs, because the other methods use
 * m_drawn without a null test.
 */
#include "tarvon/anim/CGameAnimationTypeMonsterTunnek.h"

#include "tarvon/anim/AnimationIniKeys.h"
#include "tarvon/anim/MonsterAnimation.h"
#include "tarvon/area/CAreaView.h"

#include <algorithm>
#include <cstdio>

namespace {

// Without mirroring a group has eight cycles, and two neighbouring facings share one.
constexpr int32_t kTunnekPairs = 8;
constexpr int32_t kTunnekMirroredFacings = 9;

} // namespace

// Settings come first, since the prefix and the mirror switch decide which files are named. The
// cells are named only here, so a later change to m_resRef or m_bMirror does not rename them.
CGameAnimationTypeMonsterTunnek::CGameAnimationTypeMonsterTunnek(uint16_t id, const uint8_t* colors, int32_t facing)
{
    (void)colors;
    const bool read = ReadKindINI(id);
    // The built-in values need both a zero second nibble and no INI settings read; any other id
    // without settings keeps the class defaults.
    if (((id >> 8) & 0xF) == 0 && !read) {
        m_colorChunks = 255;
        m_moveScale = m_moveScaleCurrent = 6;
        m_resRef = "MAKH";
        m_personalSpace = 5;
        m_deathSound = "FAL_03B";
    }
    SetMoveScaleFromTable(m_moveScale);
    // Without a sound name of its own, the creature uses the first eight characters of its file
    // prefix.
    if (m_soundRef.GetResRef()[0] == 0)
        m_soundRef = m_resRef.Left(8);
    CalculateEllipse();
    static const char* const kSuffix[3] = {"G1", "G2", "G3"};
    for (int file = 0; file < 3; ++file) {
        // Even slots hold base files and odd slots extend files. With MAKH and file = 1, slot 2
        // gets MAKHG2 and MAKHDG2, and slot 3 gets MAKHG2E and MAKHDG2E. The last is exactly eight
        // characters, so a prefix of more than four letters loses the end of that name to Left(8).
        const CString main = m_resRef + kSuffix[file];
        const CString d = m_resRef + "D" + kSuffix[file];
        m_main.m_cells[2 * file].SetResRef(main.Left(8).GetString());
        m_dPart.m_cells[2 * file].SetResRef(d.Left(8).GetString());
        // With mirroring on, the odd slots stay unnamed; Orient then never draws from them and
        // ForMain passes over them.
        if (!m_bMirror) {
            m_main.m_cells[2 * file + 1].SetResRef((main + "E").Left(8).GetString());
            m_dPart.m_cells[2 * file + 1].SetResRef((d + "E").Left(8).GetString());
        }
    }
    // Use leaves m_drawn alone, so it is set here, before SetDirection makes its first use of it.
    for (Part* part : {&m_main, &m_dPart}) {
        part->Use(1);
        part->m_drawn = part->m_sequence;
    }
    m_cycleGroup = 3;
    SetDirection(facing);
}

CGameAnimationTypeMonsterTunnek::~CGameAnimationTypeMonsterTunnek() = default;

const CRect& CGameAnimationTypeMonsterTunnek::GetEllipseRect() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const CRect kNone(0, 0, 0, 0);
    return m_bEmerged ? m_rEllipse : kNone;
}

int32_t CGameAnimationTypeMonsterTunnek::IsMirrored() const
{
    // The program option, not the body's own mirror switch, answers: the
    // holder's facing rules follow the option.
    return MonsterAnimSpriteMirror() && m_direction > m_extendDirection ? 1 : 0;
}

void CGameAnimationTypeMonsterTunnek::Orient(Part& part) const
{
    const int32_t d = m_direction;
    int32_t cycle = 0;
    if (m_bMirror) {
        // Mirrored files hold nine facings a group: a facing past the
        // extend direction plays its mirror image.
        part.m_drawn = part.m_sequence;
        // Facing 12 in group 2, with the extend direction at 9, becomes 16 - 12 = 4 and plays
        // cycle 9 * 2 + 4 = 22, the cycle of facing 4.
        cycle = kTunnekMirroredFacings * m_cycleGroup + (d <= m_extendDirection ? d : 16 - d);
    } else {
        // Facing 12 in group 3, with the extend direction at 9, draws from the extend cell at
        // cycle 12 / 2 + 8 * 3 = 30; facing 13 gives the same cycle.
        part.m_drawn = d > m_extendDirection ? part.m_extend : part.m_sequence;
        cycle = d / 2 + kTunnekPairs * m_cycleGroup;
    }
    part.m_drawn->SequenceSet(cycle);
}

void CGameAnimationTypeMonsterTunnek::SetDirection(int32_t facing)
{
    // The mask wraps any input into 0 to 15: 17 becomes 1 and -1 becomes 15.
    m_direction = int16_t(facing & 15);
    Orient(m_main);
    Orient(m_dPart);
}

// The result is the sequence actually taken up, which can differ from the request: asking for 1
// while hidden plays file 2, group 0 and returns 7. Callers should go by the returned number.
int16_t CGameAnimationTypeMonsterTunnek::SetSequence(int16_t sequence)
{
    int file = 0;
    uint16_t group = 0;
    bool randomStart = false;
    int16_t returned = sequence;
    // A number outside 1 to 16 leaves file at 0: cells, group and state stay as they are, but the
    // frame still goes back to 0 and the number is returned unchanged.
    if (sequence > 0 && sequence <= 16) {
        if (m_bEmerged) {
            switch (sequence) {
            case 1:
            case 5:
            case 16: file = 1, group = 1; break;
            case 2: file = 3, group = 1; break;
            case 12: file = 3, group = 1, returned = 0; break;
            case 8: file = 3, group = 0; break;
            case 11:
            case 13: file = 3, group = 0, returned = 0; break;
            case 9: file = 1, group = 2; break;
            // Going down is possible only from the emerged state. The flag changes at once, so
            // ellipse, move scale and targeting follow the hidden state while these frames are
            // still playing.
            case 15:
                file = 2, group = 2;
                m_bEmerged = 0;
                break;
            default:  // 3, 4, 6, 7, 10, 14
                file = 1, group = 3, randomStart = true;
                break;
            }
        } else {
            switch (sequence) {
            case 5:
            case 9:
            case 10:
            case 16: file = 1, group = 0; break;
            // The only way up. Once emerged, a second 14 falls to the default above and does not
            // repeat the rise.
            case 14:
                file = 2, group = 1;
                m_bEmerged = 1;
                break;
            case 6: file = 2, group = 0, randomStart = true; break;
            default:  // 1, 2, 3, 4, 7, 8, 11, 12, 13, 15
                file = 2, group = 0, randomStart = true, returned = 7;
                break;
            }
        }
    }
    if (file != 0) {
        // Must be worked out before Use and m_cycleGroup change. A random start applies only on
        // entering a cycle group; asking again for the group already playing restarts it at frame
        // 0.
        const bool already = m_main.m_sequence == &m_main.m_cells[2 * (file - 1)] && m_cycleGroup == group;
        randomStart = randomStart && !already;
        m_main.Use(file);
        m_dPart.Use(file);
        m_cycleGroup = group;
        // Use changed only the sequence and extend pointers; orienting again with the same facing
        // moves m_drawn to the new file and selects its cycle.
        SetDirection(m_direction);
    }
    int32_t frame = 0;
    // The length is that of the cycle just selected, so this has to follow SetDirection. Both
    // parts get the same frame number to stay in step.
    if (randomStart)
        frame = MonsterAnimRandomFrame(m_main.m_drawn->GetSequenceLength(m_main.m_drawn->m_nCurrentSequence));
    m_main.m_drawn->FrameSet(frame);
    m_dPart.m_drawn->FrameSet(frame);
    // True only for sequence 1 while emerged. Stepping back from frame 0 lets the first advance
    // show frame 0 instead of skipping it.
    if (returned == 1)
        DecrementFrame();
    return returned;
}

int32_t CGameAnimationTypeMonsterTunnek::IsEndOfSequence() const
{
    // A main cell without a resource counts as finished, so code waiting for the end is not held
    // up by a file that did not load.
    return m_main.m_drawn->GetRes() == nullptr || m_main.m_drawn->IsEndOfSequence() ? 1 : 0;
}

int32_t CGameAnimationTypeMonsterTunnek::IsFrameCycleDone() const
{
    return m_main.m_drawn->GetRes() == nullptr || m_main.m_drawn->IsFrameCycleDone() ? 1 : 0;
}

void CGameAnimationTypeMonsterTunnek::IncrementFrame()
{
    m_main.m_drawn->FrameAdvance();
    m_dPart.m_drawn->FrameAdvance();
}

void CGameAnimationTypeMonsterTunnek::DecrementFrame()
{
    // 16-bit frame numbers: 0 steps back to 65535 and the next advance
    // shows frame 0.
    for (Part* part : {&m_main, &m_dPart})
        part->m_drawn->FrameSet(uint16_t(part->m_drawn->m_nCurrentFrame - 1));
}

bool CGameAnimationTypeMonsterTunnek::GetFrameAndCycle(int16_t& cycle, int16_t& frame) const
{
    cycle = int16_t(m_main.m_drawn->m_nCurrentSequence);
    // After a step back from frame 0 the number 65535 comes out as -1 in the signed 16 bits.
    frame = int16_t(m_main.m_drawn->m_nCurrentFrame);
    return true;
}

bool CGameAnimationTypeMonsterTunnek::GetCurrentResRefs(CString& first, CString& second, CString& third,
                                                        CString& fourth) const
{
    first = m_main.m_drawn->GetResRef();
    second = third = fourth = CString();
    return true;
}

// Joins the current frames of both parts around the main part's centre, so the result changes with
// sequence, facing and frame.
void CGameAnimationTypeMonsterTunnek::GetBoundingRect(CRect& rect, CPoint& centre) const
{
    CPoint mainSize, mainCentre, dSize, dCentre;
    MonsterAnimFrame(m_main.m_drawn, mainSize, mainCentre);
    MonsterAnimFrame(m_dPart.m_drawn, dSize, dCentre);
    centre = mainCentre;
    MonsterAnimJoinFrame(rect, centre, mainCentre, mainSize, dCentre, dSize);
    // Taken from the main part's frame alone, not from the joined rectangle, and only while
    // GetHeight answers 0; this const method writes m_height.
    if (GetHeight() == 0)
        m_height = mainSize.y;
    MonsterAnimGrowFrame(*this, rect, centre);
}

CRect CGameAnimationTypeMonsterTunnek::GetRenderRect(const CPoint& point) const
{
    CRect frame;
    CPoint centre;
    GetBoundingRect(frame, centre);
    // Follows the body's own mirror switch, as Render does, and not IsMirrored, which follows the
    // program option.
    return MonsterAnimRenderRect(point, frame, centre, DrawnMirrored());
}

void CGameAnimationTypeMonsterTunnek::Render(const CAreaView& constView, const CPoint& point, uint32_t flags,
                                             uint32_t tint, int32_t transparency)
{
    // Drawing changes only the view's effect buffer.
    CAreaView& view = const_cast<CAreaView&>(constView);
    uint32_t f = flags;
    if (DrawnMirrored())
        f |= kDrawMirror;
    // Bits are only added to the caller's flags, and both passes share the result: 0x86 with a
    // transparency, 0x5 without.
    f |= transparency != 0 ? (0x80 | 0x6) : (0x1 | 0x4);
    bool first = true;
    // The main part is blitted second and so covers the D part where the two overlap.
    for (Part* part : {&m_dPart, &m_main}) {
        const bool firstPass = first;
        first = false;
        CVidCell& cell = *part->m_drawn;
        CPoint size, centre;
        MonsterAnimFrame(&cell, size, centre);
        CRect frame(0, 0, size.x, size.y);
        MonsterAnimGrowFrame(*this, frame, centre);
        // A pass that cannot have the buffer is skipped; the other part
        // still draws.
        if (!view.BeginEffectBuffer(frame, f))
            continue;
        // Done during the D pass but given the main part's cell, which is not drawn until the
        // second pass.
        if (firstPass && m_bNewPalette)
            MonsterAnimApplyNewPalette(m_newPalette, *m_main.m_drawn, m_newPaletteEntries);
        cell.SetTintColor(tint);
        view.DrawCellToEffectBuffer(cell, centre.x, centre.y, f, transparency);
        MonsterAnimFinishBuffer(*this, view, point, frame, centre,
                                MonsterAnimRenderRect(point, frame, centre, DrawnMirrored()), f);
    }
}

// Covers all three files, not just the one playing, so a colour effect stays in place when
// SetSequence changes file.
template <class Apply>
void CGameAnimationTypeMonsterTunnek::ForMain(Apply apply)
{
    for (int file = 0; file < 3; ++file) {
        apply(m_main.m_cells[2 * file]);
        if (!m_bMirror)
            apply(m_main.m_cells[2 * file + 1]);
    }
}

void CGameAnimationTypeMonsterTunnek::ClearColorEffects(uint8_t code)
{
    // Codes 0 to 15 all clear the whole main part, since effects are not kept by range here;
    // higher codes do nothing.
    if (code > 15)
        return;
    ClearColorEffectsAll();
}

void CGameAnimationTypeMonsterTunnek::ClearColorEffectsAll()
{
    ForMain([](CVidCell& cell) {
        cell.SetTintColor(0xFFFFFF);
        cell.ClearColorEffects();
        cell.m_rangeEffectFlags = 0;
    });
}

void CGameAnimationTypeMonsterTunnek::SetColorEffect(uint8_t kind, uint8_t code, uint32_t color, uint8_t period)
{
    if (code > 15)
        return;
    // The code only passes the limit test and is then dropped: an effect asked for one range
    // colours the entire main part.
    SetColorEffectAll(kind, color, period);
}

void CGameAnimationTypeMonsterTunnek::SetColorEffectAll(uint8_t kind, uint32_t color, uint8_t period)
{
    // The D part is never coloured: only Render's tint reaches it.
    ForMain([&](CVidCell& cell) { MonsterAnimCellColorEffect(cell, false, kind, 0, color, period); });
}

bool CGameAnimationTypeMonsterTunnek::ReadINI(const char* name)
{
    return ReadINIFrame(name, "monster_tunnek", [](CGameAnimationType& animation, const char* key, const char* value) {
        // The cast relies on ReadINIFrame handing back the object it was called on.
        auto& t = static_cast<CGameAnimationTypeMonsterTunnek&>(animation);
        if (AnimIniKeyIs(key, "resref"))
            t.m_resRef = value;
        else if (AnimIniKeyIs(key, "mirror"))
            t.m_bMirror = AnimIniNumber(value);
        else if (AnimIniKeyIs(key, "extend_direction"))
            t.m_extendDirection = uint8_t(AnimIniNumber(value));
    });
}

void CGameAnimationTypeMonsterTunnek::WriteINI(char*& text, uint32_t& length) const
{
    // "resref" is read without a length limit: the text is cut at the
    // buffer's end.
    char keys[2048];
    std::snprintf(keys, sizeof(keys), "resref=%s\n", m_resRef.GetString());
    WriteKindINI("monster_tunnek", keys, text, length);
}
