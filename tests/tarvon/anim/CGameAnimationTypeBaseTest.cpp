// What every animation kind shares: the kind an id makes, the selection
// ellipse, the combat-round bitmaps, the direction offsets and speeds, the
// [general] keys of the animation INI and the text the writer produces.
// The INIs, bitmaps and waves are written by the data kit into the
// override folder and read through the real resource manager.

#include "tarvon/anim/CGameAnimationTypeAmbient.h"
#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/anim/CGameAnimationTypeFlying.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge16.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayeredSpell.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMultiNew.h"
#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"
#include "tarvon/anim/CGameAnimationTypeMonsterQuadrant.h"
#include "tarvon/anim/CGameAnimationTypeMonsterTunnek.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

#include "pellix/res/CMemINI.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Animation = std::unique_ptr<CGameAnimationType>;

// Takes ownership of the raw pointer from CreateAnimationType. An id of family 15 leaves the
// result empty, so a test that dereferences it at once has to use an id that makes a kind.
Animation MakeAnimation(uint16_t id, int32_t facing = 0)
{
    return Animation(CGameAnimationType::CreateAnimationType(id, nullptr, facing));
}

// The payload is 64 filler bytes. The tests that override waves check which names are counted, not
// how the waves sound.
std::string FootstepWave()
{
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(64, 'w')}});
}

// A 5 x 3 bitmap whose pixel (x, y) holds (y * 5 + x) % 16 + 1, or all
// pixels `fill` when it is not 0.
std::string RoundBitmap(int bits, uint8_t fill = 0)
{
    datakit::BmpImage image;
    image.width = 5;
    image.height = 3;
    // A palette is filled for depths up to 8 bits, 16 or 256 entries, with one colour throughout.
    // An entry that differs from pixel to pixel can therefore come only from the pixel's index,
    // not from its colour.
    image.bits = bits;
    if (bits <= 8)
        image.palette.assign(size_t(1) << bits, 0x404040);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The + 1 keeps 0 out of the pattern, so an expected 0 means that no pixel was taken.
            // The largest value here is 2 * 5 + 4 + 1 = 15, which still fits a 4-bit pixel.
            const uint8_t value = fill ? fill : uint8_t((y * 5 + x) % 16 + 1);
            // Depths up to 8 bits hand the writer one byte per pixel, 4-bit images included; 24
            // bits repeat the value three times.
            for (int b = 0; b < (bits <= 8 ? 1 : bits / 8); ++b)
                image.pixels.push_back(value);
        }
    return datakit::WriteBmp(image);
}

} // namespace

class CGameAnimationTypeBaseTest : public TarvonAppTest {
protected:
    // Puts the sections in the override folder under the name that belongs to the id. The tests
    // here write their INIs before MakeWithEngines.
    void Ini(uint16_t id, const std::vector<datakit::IniSection>& sections)
    {
        Override(datakit::AnimationIniName(id) + ".ini", datakit::WriteIni(sections));
    }
    // WriteINI hands back a new[] buffer through its reference arguments and the caller frees it,
    // so the text is copied into a string before the delete[]. Comparing strlen with the length
    // shows that the buffer is terminated, holds no zero inside and does not count its terminator.
    static std::string Written(const CGameAnimationType& animation)
    {
        char* text = nullptr;
        uint32_t length = 0;
        animation.WriteINI(text, length);
        std::string out(text, length);
        EXPECT_EQ(std::strlen(text), length);
        delete[] text;
        return out;
    }
};

TEST_F(CGameAnimationTypeBaseTest, TheIdChoosesTheKindAndFamily15NoneAtAll)
{
    MakeWithEngines();
    // Many families are one kind throughout this table, but in 0x1000, 0x5000, 0x6000 and 0x7000
    // the lower digits decide as well. Neighbours such as 0x7001 and 0x7002, 0x7203 and 0x7204, or
    // 0x7B06 and 0x7B07 mark where the kind changes, so a change to the selection has to keep
    // these edges.
    const struct {
        uint16_t id;
        const std::type_info& kind;
    } cases[] = {
        {0x7001, typeid(CGameAnimationTypeMonsterOld)},    {0x7600, typeid(CGameAnimationTypeMonsterOld)},
        {0x76FF, typeid(CGameAnimationTypeMonsterOld)},    {0x7B06, typeid(CGameAnimationTypeMonsterOld)},
        {0x7002, typeid(CGameAnimationTypeMonster)},       {0x7300, typeid(CGameAnimationTypeMonster)},
        {0x7B07, typeid(CGameAnimationTypeMonster)},       {0x7F00, typeid(CGameAnimationTypeMonster)},
        {0x7203, typeid(CGameAnimationTypeMonsterOld)},    {0x7204, typeid(CGameAnimationTypeMonster)},
        {0x7A05, typeid(CGameAnimationTypeMonster)},       {0x7D0F, typeid(CGameAnimationTypeMonsterOld)},
        {0x5400, typeid(CGameAnimationTypeCharacterOld)},  {0x5600, typeid(CGameAnimationTypeCharacterOld)},
        {0x5700, typeid(CGameAnimationTypeCharacterOld)},  {0x6800, typeid(CGameAnimationTypeCharacterOld)},
        {0x5000, typeid(CGameAnimationTypeCharacter)},     {0x5300, typeid(CGameAnimationTypeCharacter)},
        {0x6500, typeid(CGameAnimationTypeCharacter)},     {0x1000, typeid(CGameAnimationTypeMonsterQuadrant)},
        {0x1100, typeid(CGameAnimationTypeMonsterQuadrant)}, {0x1300, typeid(CGameAnimationTypeMonsterMultiNew)},
        {0x1200, typeid(CGameAnimationTypeMonsterMulti)},  {0x1400, typeid(CGameAnimationTypeMonsterMulti)},
        {0x0010, typeid(CGameAnimationTypeEffect)},        {0x2100, typeid(CGameAnimationTypeMonsterLayeredSpell)},
        {0x3000, typeid(CGameAnimationTypeMonsterTunnek)}, {0x4001, typeid(CGameAnimationTypeTownStatic)},
        {0x8000, typeid(CGameAnimationTypeMonsterLayered)}, {0x9000, typeid(CGameAnimationTypeMonsterLarge)},
        {0xA000, typeid(CGameAnimationTypeMonsterLarge16)}, {0xB000, typeid(CGameAnimationTypeAmbientStatic)},
        {0xC000, typeid(CGameAnimationTypeAmbient)},       {0xD000, typeid(CGameAnimationTypeFlying)},
        {0xE000, typeid(CGameAnimationTypeMonsterKelvane)},
    };
    for (const auto& c : cases) {
        Animation animation = MakeAnimation(c.id, 0x13);
        ASSERT_NE(animation, nullptr) << std::hex << c.id;
        // typeid of the dereferenced pointer gives the dynamic type, so the match is exact: a
        // class derived from the expected one would fail.
        EXPECT_EQ(typeid(*animation), c.kind) << std::hex << c.id;
        EXPECT_EQ(animation->m_animationID, c.id);
    }
    EXPECT_EQ(MakeAnimation(0xF000), nullptr);
    EXPECT_EQ(MakeAnimation(0xFFFF), nullptr);
    // Only the facing's low four bits reach the kind.
    Animation town = MakeAnimation(0x4001, 0x13);
    Animation effect = MakeAnimation(0x0000, 0x13);
    // 0x13 & 0x0F is 3. The casts are to references, so a wrong kind throws std::bad_cast instead
    // of being read as something else.
    EXPECT_EQ(dynamic_cast<CGameAnimationTypeTownStatic&>(*town).m_direction, 3);
    EXPECT_EQ(dynamic_cast<CGameAnimationTypeEffect&>(*effect).m_direction, 3);
    // Flying bodies are filed in the flight list; effects and ambient
    // bodies where their holder says.
    EXPECT_EQ(MakeAnimation(0xD000)->GetListType(), 2);
    for (uint16_t id : {uint16_t(0x0000), uint16_t(0xC000)}) {
        Animation animation = MakeAnimation(id);
        EXPECT_EQ(animation->GetListType(), 0);
        animation->SetListType(1);
        EXPECT_EQ(animation->GetListType(), 1) << std::hex << id;
    }
    // A monster accepts the SetListType call but keeps reporting 0, unlike the two kinds in the
    // loop above.
    Animation monster = MakeAnimation(0x9000);
    monster->SetListType(1);
    EXPECT_EQ(monster->GetListType(), 0);
}

TEST_F(CGameAnimationTypeBaseTest, TheEllipseComesFromTheRadiusOrThePersonalSpaceScaledForTouch)
{
    // The expected half widths are 1.4 times the radius with the fraction cut: 10 gives 14, 16
    // gives 22 (22.4) and 8 gives 11 (11.2). Without a usable "ellipse" the radius is personal
    // space x 8 - 8, so a space of 2 gives 8, while 0 and 1 give nothing positive and end at a
    // half width of 1. A non-zero "ellipse" wins whichever key comes first; "ellipse" 0 counts as
    // not given.
    const struct {
        uint16_t id;
        std::vector<std::pair<std::string, std::string>> general;
        CRect ellipse;
    } cases[] = {
        {0x9301, {}, CRect(-22, -12, 22, 12)},
        {0x9302, {{"personal_space", "0"}}, CRect(-1, 0, 1, 0)},
        {0x9303, {{"personal_space", "1"}}, CRect(-1, 0, 1, 0)},
        {0x9304, {{"personal_space", "2"}}, CRect(-11, -5, 11, 5)},
        {0x9305, {{"ellipse", "10"}}, CRect(-14, -8, 14, 8)},
        {0x9306, {{"ellipse", "10"}, {"personal_space", "0"}}, CRect(-14, -8, 14, 8)},
        {0x9307, {{"personal_space", "9"}, {"ellipse", "10"}}, CRect(-14, -8, 14, 8)},
        // Radius 8 x 5 - 8 = 32.
        {0x9308, {{"ellipse", "0"}, {"personal_space", "5"}}, CRect(-44, -26, 44, 26)},
    };
    // The case without keys gets no INI, so it shows the built-in ellipse.
    for (const auto& c : cases)
        if (!c.general.empty())
            Ini(c.id, {{"general", c.general}});
    MakeWithEngines();
    for (const auto& c : cases)
        EXPECT_EQ(MakeAnimation(c.id)->GetEllipseRect(), c.ellipse) << std::hex << c.id;
    // The writer gives the scaled radius, which a reader scales again.
    EXPECT_NE(Written(*MakeAnimation(0x9308)).find("\nellipse=44\n"), std::string::npos);
    // Effect and flying bodies keep no ellipse.
    EXPECT_EQ(MakeAnimation(0x0000)->GetEllipseRect(), CRect());
    EXPECT_EQ(MakeAnimation(0xD000)->GetEllipseRect(), CRect());
}

TEST_F(CGameAnimationTypeBaseTest, CombatRoundEntriesAreBitmapPixelsWithinTheirBounds)
{
    // The four base bitmaps differ in depth on purpose: 8 and 4 bits can be read as entries, 24
    // bits cannot, so bitmap 4 answers 0 although its bytes are 9. No fifth bitmap is written.
    Override("RNDBASE1.bmp", RoundBitmap(8));
    Override("RNDBASE2.bmp", RoundBitmap(4));
    Override("RNDBASE3.bmp", RoundBitmap(8));
    Override("RNDBASE4.bmp", RoundBitmap(24, 9));
    Override("OTHERRND.bmp", RoundBitmap(8, 12));
    // The key's number counts from 0 and the bitmap argument from 1, so "combat_round_2" replaces
    // bitmap 3. "combat_round_2x" must not be taken for the same key: it would bring RNDBASE1's 7
    // back where 12 is expected.
    Ini(0xB001, {{"general", {{"combat_round_2", "otherrnd"}, {"combat_round_2x", "rndbase1"}}}});
    MakeWithEngines();
    Animation plain = MakeAnimation(0xB000);
    Animation replaced = MakeAnimation(0xB001);
    // Entry (2, 3) of bitmap 1 is 2 * 5 + 3 + 1 = 14. Column 101 answers 15 without any pixel,
    // even for bitmap 5, but the bounds on bitmap and row come first: row 11 and bitmaps 0 and 6
    // give 0. Inside those bounds the image's own size still counts, so row 3 or column 5 of a 5 x
    // 3 bitmap gives 0.
    const struct {
        uint32_t bitmap, row, column;
        uint8_t plain, replaced;
    } cases[] = {
        {1, 11, 0, 0, 0},    {1, 0, 101, 15, 15}, {5, 0, 101, 15, 15}, {5, 11, 101, 0, 0}, {0, 0, 0, 0, 0},
        {6, 0, 0, 0, 0},     {6, 0, 101, 0, 0},   {1, 0, 0, 1, 1},     {1, 2, 3, 14, 14},  {1, 3, 0, 0, 0},
        {1, 0, 5, 0, 0},     {1, 10, 100, 0, 0},  {2, 0, 0, 1, 1},     {2, 0, 1, 2, 2},    {2, 1, 4, 10, 10},
        {2, 2, 0, 11, 11},   {3, 1, 1, 7, 12},    {4, 0, 0, 0, 0},     {5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain->GetCombatRoundEntry(c.bitmap, c.row, c.column), c.plain)
            << c.bitmap << " " << c.row << " " << c.column;
        EXPECT_EQ(replaced->GetCombatRoundEntry(c.bitmap, c.row, c.column), c.replaced)
            << c.bitmap << " " << c.row << " " << c.column;
    }
}

TEST_F(CGameAnimationTypeBaseTest, AnIniIsParsedOncePerResourceHoweverManyBodiesReadIt)
{
    // A large INI (100,000 keys in a section no kind reads): every body
    // made from it and every reader shares the resource's one parse, which
    // a change of the data replaces.
    std::vector<std::pair<std::string, std::string>> filler;
    for (int i = 0; i < 100000; ++i)
        filler.emplace_back("k" + std::to_string(i), "v");
    Ini(0x9310, {{"general", {{"move_scale", "6"}}}, {"filler", filler}, {"sounds", {{"attack", "swing"}}}});
    MakeWithEngines();
    // Four hexadecimal digits and the terminator.
    char name[5];
    CGameAnimationType::GetININame(0x9310, name);
    auto* res = static_cast<CResINI*>(dimmGetResByName(name, 2050, 0));
    ASSERT_NE(res, nullptr);
    // Fetching the resource parses nothing; the first body made from it does. This has to be
    // checked before any body of this id exists.
    EXPECT_EQ(res->GetSections(), nullptr);
    ASSERT_EQ(MakeAnimation(0x9310)->GetMoveScaleBase(), 6);
    // A bare address kept for comparing, which owns nothing. It is not used again after SetData
    // replaces the data.
    const CMemINISections* parsed = res->GetSections().get();
    ASSERT_NE(parsed, nullptr);
    for (int i = 0; i < 72; ++i)
        ASSERT_EQ(MakeAnimation(0x9310)->GetMoveScaleBase(), 6) << i;
    EXPECT_EQ(res->GetSections().get(), parsed);
    CMemINI reader;
    // Read returns the number of keys over the sections: 100,000 fillers, one move_scale and one
    // attack.
    EXPECT_EQ(reader.Read(CResRef(name)), 100002);
    // The same address, not just equal content, proves that the reader shares the resource's
    // sections. The upper-case name shows that the lookup ignores case.
    EXPECT_EQ(reader.FindSection("FILLER"), parsed->Find("filler"));

    const std::string changed = datakit::WriteIni({{"general", {{"move_scale", "3"}}}});
    res->SetData(const_cast<char*>(changed.data()), int(changed.size()), false, true);
    EXPECT_EQ(MakeAnimation(0x9310)->GetMoveScaleBase(), 3);
    // The reader that still holds the old sections reads them unharmed.
    EXPECT_EQ(reader.FindSection("filler")->GetCount(), 100000u);
}

TEST_F(CGameAnimationTypeBaseTest, DirectionOffsetsAndSpeeds)
{
    Ini(0x9300, {{"general", {{"move_scale", "6"}}}});
    MakeWithEngines();
    Animation animation = MakeAnimation(0x9300);
    // An offset packs two signed 16-bit halves, where 0xFFF6 is -10. Facing 5 has -10 in the low
    // half and 0 in the high one; facings 0 and 8 are opposites, with 10 and -10 in the high half;
    // facing 15 has 10 in both.
    EXPECT_EQ(animation->GetDirectionOffset(5), 0x0000FFF6u);
    EXPECT_EQ(animation->GetDirectionOffset(0), 0x000A0000u);
    EXPECT_EQ(animation->GetDirectionOffset(15), 0x000A000Au);
    EXPECT_EQ(animation->GetDirectionOffset(8), 0xFFF60000u);
    // The effect kind keeps no offsets.
    EXPECT_EQ(MakeAnimation(0x0000)->GetDirectionOffset(0), 0u);

    EXPECT_EQ(animation->GetMoveScale(), 6);
    // SetMoveScale changes the working speed and leaves the base that came from the INI, which is
    // what ResetMoveScale goes back to.
    animation->SetMoveScale(2);
    EXPECT_EQ(animation->GetMoveScale(), 2);
    EXPECT_EQ(animation->GetMoveScaleBase(), 6);
    animation->ResetMoveScale();
    EXPECT_EQ(animation->GetMoveScale(), 6);
    EXPECT_EQ(animation->GetMoveScaleBase(), 6);
}

TEST_F(CGameAnimationTypeBaseTest, TheOutlineClipMovesInByTheOutlinesWidth)
{
    MakeWithEngines();
    // A new body takes its outline from the graphics option.
    EXPECT_EQ(MakeAnimation(0x9000)->m_bOutline, 0);
    // The option is read when a body is made, so it is set before the next one. Its 3 becomes a
    // plain 1 in the body.
    m_app->m_pGame->GetOptions()->m_bUseSpriteOutlines = 3;
    EXPECT_EQ(MakeAnimation(0x9000)->m_bOutline, 1);
    Animation animation = MakeAnimation(0x9000);
    const struct {
        uint8_t outline;
        CRect out;
    } cases[] = {{0, CRect(11, 21, 109, 219)}, {1, CRect(12, 22, 107, 217)}};
    // Without an outline each side moves in by 1. With one, left and top move in by 2 but right
    // and bottom by 3: 110 becomes 107 and 220 becomes 217.
    for (const auto& c : cases) {
        animation->m_bOutline = c.outline;
        CRect rect(10, 20, 110, 220);
        animation->GetOutlineClipRect(rect);
        EXPECT_EQ(rect, c.out) << int(c.outline);
    }
}

TEST_F(CGameAnimationTypeBaseTest, GeneralKeysAreKnownByTheirFirstFourCharactersOrWhole)
{
    for (const char* name : {"WAL_04", "WAL_04A", "WAL_04B", "WAL_04D", "TEN_01"})
        Override(std::string(name) + ".wav", FootstepWave());
    for (char c = 'A'; c <= 'I'; ++c)
        Override(std::string("TEN_01") + c + ".wav", FootstepWave());
    using Keys = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Keys keys;
        std::function<bool(const CGameAnimationType&)> holds;
    };
    // A key's value is read up to the first character that is no digit, so "-70z" is -70 and "x12"
    // is 0. Values are cut to the field's width: 70000 - 65536 = 4464 and 258 - 256 = 2. Colour
    // and sound keys need their full name, so "color_bloodx" leaves the default 47. A walk name is
    // padded to seven characters with a space and cut to eight, and "*" and "-" stay as they are
    // with no steps counted.
    const std::vector<Case> cases = {
        {"movement like move_scale", {{"movement", "9"}}, [](auto& a) { return a.m_moveScale == 9; }},
        {"a later key overrides", {{"move_scale", "3"}, {"MOVEfast", "5"}}, [](auto& a) { return a.m_moveScale == 5; }},
        {"colour keys are whole", {{"color_bloodx", "9"}, {"color_chunk", "7"}},
         [](auto& a) { return a.m_colorBlood == 47 && a.m_colorChunks == 0; }},
        {"blood and chunks", {{"color_blood", "12"}, {"COLOR_CHUNKS", "255"}},
         [](auto& a) { return a.m_colorBlood == 12 && a.m_colorChunks == 255; }},
        {"not a number", {{"height", "x12"}}, [](auto& a) { return a.m_height == 0; }},
        {"height by its code", {{"HEIGxyz", "-70z"}}, [](auto& a) { return a.m_height == -70; }},
        {"truncated to the field", {{"cast_frame", "70000"}, {"personal_space", "258"}},
         [](auto& a) { return a.m_castFrame == 4464 && a.m_personalSpace == 2; }},
        {"outline", {{"outline", "7"}}, [](auto& a) { return a.m_bOutline == 1; }},
        {"no outline", {{"outline", "0"}}, [](auto& a) { return a.m_bOutline == 0; }},
        {"sound keys are whole", {{"sound_freq", "4"}, {"sound_ref", "tablename9"}, {"sound_frequency", "8"}},
         [](auto& a) { return a.m_soundFreq == 4 && a.m_soundRef == "TABLENAM"; }},
        {"switches", {{"brightest", "1"}, {"light_source", "1"}, {"multiply_blend", "1"}},
         [](auto& a) { return a.m_brightest == 1 && a.m_lightSource == 1 && a.m_multiplyBlend == 1; }},
        {"replacement palette", {{"new_palette", "whatever"}}, [](auto& a) { return a.m_bNewPalette == 1; }},
        {"walk counted", {{"walk", "wal_04  "}},
         [](auto& a) { return a.m_walkSound == "WAL_04 " && a.m_walkSoundCount == 3; }},
        {"all ten", {{"walk", "ten_01"}}, [](auto& a) { return a.m_walkSound == "TEN_01 " && a.m_walkSoundCount == 10; }},
        {"missing", {{"walk", "nostep"}}, [](auto& a) { return a.m_walkSound == "NOSTEP " && a.m_walkSoundCount == 0; }},
        {"eight characters", {{"walk", "wal_04xy"}},
         [](auto& a) { return a.m_walkSound == "WAL_04XY" && a.m_walkSoundCount == 3; }},
        {"star", {{"walk", "*"}}, [](auto& a) { return a.m_walkSound == "*" && a.m_walkSoundCount == 0; }},
        {"dash", {{"walking", "-"}}, [](auto& a) { return a.m_walkSound == "-" && a.m_walkSoundCount == 0; }},
    };
    // Ambient-static ids with bit 0x800 have no built-in row to cover
    // what [general] set.
    uint16_t id = 0xB900;
    for (const Case& c : cases)
        Ini(id++, {{"general", c.keys}});
    MakeWithEngines();
    // The second loop has to start from the same id and keep the same order, since a case is tied
    // to its INI only by its position.
    id = 0xB900;
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(*MakeAnimation(id++))) << c.name;
}

TEST_F(CGameAnimationTypeBaseTest, TheKindsSectionIsReadOnlyAfterGeneral)
{
    Ini(0xB201, {{"ambient_static", {}}});
    Ini(0xB202, {{"general", {}}, {"ambient_static", {}}});
    Ini(0xB203, {{"general", {{"move_scale", "3"}}}});
    Ini(0xB204, {{"ambient_static", {}}, {"general", {{"move_scale", "4"}}}});
    // The town-static kind: a section without [general] leaves its
    // built-in defaults (this id's: personal space 5, blood 45).
    Ini(0x4310, {{"town_static", {{"resref", "OTHER"}}}, {"sounds", {}}});
    MakeWithEngines();
    // ReadINI returns true only when [general] and the kind's own section are both there, even if
    // empty, and in either order. With [general] alone, as in 0xB203, it returns false although
    // move_scale has been taken.
    const struct {
        uint16_t id;
        bool read;
        uint8_t moveScale;
    } cases[] = {{0xB200, false, 0}, {0xB201, false, 0}, {0xB202, true, 0}, {0xB203, false, 3}, {0xB204, true, 4}};
    for (const auto& c : cases) {
        Animation animation = MakeAnimation(c.id);
        char name[5];
        CGameAnimationType::GetININame(c.id, name);
        EXPECT_EQ(animation->ReadINI(name), c.read) << std::hex << c.id;
        EXPECT_EQ(animation->m_moveScale, c.moveScale) << std::hex << c.id;
    }
    Animation body = MakeAnimation(0x4310);
    // A reference into the body, which has to stay alive for the checks below.
    auto& town = dynamic_cast<CGameAnimationTypeTownStatic&>(*body);
    EXPECT_EQ(town.m_personalSpace, 5);
    EXPECT_EQ(town.m_colorBlood, 45);
    EXPECT_STRNE(town.m_cell.GetResRef(), "OTHER");
}

TEST_F(CGameAnimationTypeBaseTest, TheWriterGivesTheGeneralSection)
{
    Ini(0xB823, {{"general",
                  {{"move_scale", "6"},
                   {"ellipse", "10"},
                   {"color_blood", "12"},
                   {"color_chunks", "255"},
                   {"sound_freq", "-3"},
                   {"sound_death", "IGNORED"},
                   {"animation_type", "7000"},
                   {"personal_space", "4"},
                   {"cast_frame", "7"},
                   {"brightest", "1"},
                   {"multiply_blend", "1"},
                   {"light_source", "1"},
                   {"sound_ref", "table1"}}}});
    MakeWithEngines();
    // The whole text is compared, so the order of keys and the blank lines are fixed too. The type
    // is the id's family, not the "7000" of the INI, the death sound is the kind's own, and
    // ellipse 10 comes out as 14. The resref is empty because bit 0x800 of 0xB823 leaves the body
    // without a built-in row.
    EXPECT_EQ(Written(*MakeAnimation(0xB823)),
              "[general]\nanimation_type=b000\nmove_scale=6\nellipse=14\ncolor_blood=12\ncolor_chunks=255\n"
              "sound_freq=-3\nsound_death=FAL_02B\npersonal_space=4\ncast_frame=7\nbrightest=1\nmultiply_blend=1\n"
              "light_source=1\nsound_ref=TABLE1\n\n\n[ambient_static]\nfalse_color=1\ninvulnerable=0\nresref=\n");
    // Without an INI: the defaults (the older character's fallback body);
    // the town-static kind has no death sound.
    EXPECT_EQ(Written(*MakeAnimation(0x6F0F)),
              "[general]\nanimation_type=6000\nmove_scale=8\nellipse=22\ncolor_blood=47\ncolor_chunks=255\n"
              "sound_freq=5\nsound_death=FAL_01B\npersonal_space=3\ncast_frame=4\nbrightest=0\nmultiply_blend=0\n"
              "light_source=0\nsound_ref=\n\n\n[character_old]\narmor_max_code=1\ncan_lie_down=0\n"
              "detected_by_infravision=1\nequip_helmet=0\nfalse_color=0\nheight_code=WPL\nheight_code_helmet=WPL\n"
              "resref=UYOT\n");
    EXPECT_NE(Written(*MakeAnimation(0x4500)).find("\nsound_death=\n"), std::string::npos);
}
