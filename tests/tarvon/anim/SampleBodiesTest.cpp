// The sample's bodies built from the sample install root as the game
// builds them: each animation id makes the kind its role calls for, and
// that kind finds a frame in its files for every sequence at every facing,
// with its layers where the sample's items name them.

#include "tarvon/anim/CGameAnimationTypeAmbient.h"
#include "tarvon/anim/CGameAnimationTypeAmbientStatic.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/anim/CGameAnimationTypeFlying.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLarge.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayeredSpell.h"
#include "tarvon/anim/CGameAnimationTypeMonsterMulti.h"
#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"
#include "tarvon/anim/CGameAnimationTypeMonsterQuadrant.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tests/support/GameProcess.h"
#include "tests/tarvon/anim/MonsterTestSupport.h"
#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SampleCreatures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace mkinstall;

class SampleBodiesTest : public MonsterAnimationTest {
protected:
    void SetUp() override
    {
        MonsterAnimationTest::SetUp();
        dimmSetRootPaths(GameProcess::SampleInstallRoot().c_str(), m_home.Path().c_str());
        Start();
    }
    TempDir m_home;
};

// Weapon words of a one-handed melee weapon and of a bow.
constexpr uint16_t kMelee[6] = {40, 30, 30, 0, 0, 0};
constexpr uint16_t kBow[6] = {0, 0, 0, 1, 0, 0};

struct Body {
    uint16_t id;
    const char* what;
    // The kind, and what to dress it in before the sequences play.
    std::function<bool(CGameAnimationType&)> isKind;
    std::function<void(CGameAnimationType&)> dress;
    // How many of its names GetCurrentResRefs gives with that dress (0 for
    // the kinds that give none).
    int names;
    // A bow's shots have one attack file; a bow never backslashes or jabs.
    bool ranged = false;
    // Drawn only as the sample plays, the facings past the extend direction
    // mirrored: the body has no extend files.
    bool mirroredOnly = false;
};

template <class Kind>
bool Is(CGameAnimationType& body)
{
    return dynamic_cast<Kind*>(&body) != nullptr;
}

const std::vector<Body>& Bodies()
{
    static const std::vector<Body> bodies = {
        {kAnimPartyMember, "the paper doll with sword and shield", Is<CGameAnimationTypeCharacter>,
         [](CGameAnimationType& b) {
             b.EquipArmor('3', CEquipColors{});
             b.EquipWeapon(CString(kSwordCode), CEquipColors{}, 0, kMelee);
             b.EquipShield(CString(kShieldCode), CEquipColors{});
         },
         3},
        {kAnimPartyMember, "the paper doll with a bow", Is<CGameAnimationTypeCharacter>,
         [](CGameAnimationType& b) {
             b.EquipArmor('2', CEquipColors{});
             b.EquipWeapon(CString(kBowCode), CEquipColors{}, 0, kBow);
         },
         2, true},
        {kAnimVillager, "the villager", Is<CGameAnimationTypeTownStatic>, nullptr, 1},
        {kAnimPilgrim, "the pilgrim", Is<CGameAnimationTypeTownStatic>, nullptr, 1},
        {kAnimFisher, "the fisher", Is<CGameAnimationTypeCharacterOld>, nullptr, 1},
        {kAnimCow, "the cow", Is<CGameAnimationTypeAmbient>, nullptr, 0},
        {kAnimHorse, "the horse", Is<CGameAnimationTypeAmbientStatic>, nullptr, 1},
        {kAnimDog, "the dog", Is<CGameAnimationTypeMonsterOld>, nullptr, 1},
        {kAnimBird, "a bird", Is<CGameAnimationTypeFlying>, nullptr, 0},
        {kAnimBeast, "the beast", Is<CGameAnimationTypeMonsterMulti>, nullptr, 1},
        {kAnimOx, "the ox", Is<CGameAnimationTypeMonsterLarge>, nullptr, 1, false, true},
        {kAnimStag, "the stag", Is<CGameAnimationTypeMonsterQuadrant>, nullptr, 1, false, true},
        {kAnimRaider, "the swordsman", Is<CGameAnimationTypeMonster>,
         [](CGameAnimationType& b) { b.EquipWeapon(CString(kSwordCode), CEquipColors{}, 0, kMelee); }, 2},
        {kAnimLookout, "the lookout", Is<CGameAnimationTypeMonster>,
         [](CGameAnimationType& b) { b.EquipWeapon(CString(kSwordCode), CEquipColors{}, 0, kMelee); }, 2},
        {kAnimPoacher, "the poacher", Is<CGameAnimationTypeMonsterLayered>,
         [](CGameAnimationType& b) { b.EquipWeapon(CString(kBowCode), CEquipColors{}, 0, kBow); }, 2},
        {kAnimWitch, "the witch", Is<CGameAnimationTypeMonsterLayeredSpell>, nullptr, 0},
    };
    return bodies;
}

// With the program's mirror switch off (extend files) and on (the facings
// past the extend direction drawn mirrored from the base files), as the
// sample plays.
TEST_F(SampleBodiesTest, EveryBodyOfTheSampleFindsAFrameForEverySequenceAtEveryFacing)
{
    const uint8_t colours[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const bool mirror : {false, true}) {
        SpriteMirror(mirror);
        for (const Body& b : Bodies()) {
            if (b.mirroredOnly && !mirror)
                continue;
            SCOPED_TRACE(testing::Message() << b.what << (mirror ? ", mirrored" : ""));
            std::unique_ptr<CGameAnimationType> body(CGameAnimationType::CreateAnimationType(b.id, colours, 0));
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(b.isKind(*body));
            if (b.dress)
                b.dress(*body);
            for (int16_t sequence = 0; sequence <= 16; ++sequence)
                for (int32_t facing = 0; facing < 16; ++facing) {
                    SCOPED_TRACE(testing::Message() << "sequence " << sequence << ", facing " << facing);
                    body->SetSequence(sequence);
                    body->SetDirection(facing);
                    CRect frame;
                    CPoint centre;
                    body->GetBoundingRect(frame, centre);
                    EXPECT_GT(frame.Width(), 2) << "no frame drawn";
                    CString names[4];
                    if (b.names == 0 || !body->GetCurrentResRefs(names[0], names[1], names[2], names[3]))
                        continue;
                    // Casting and twitching put the weapons away; the others
                    // show every layer the dress named (a bow only in the
                    // attacks it makes).
                    int found = 0;
                    for (const CString& name : names)
                        found += name.IsEmpty() ? 0 : 1;
                    EXPECT_GE(found, 1) << "no body cell";
                    const bool bowless = b.ranged && (sequence == 12 || sequence == 13);
                    if (b.id == kAnimPartyMember && sequence != 2 && sequence != 3 && sequence != 9 && !bowless) {
                        EXPECT_EQ(found, b.names) << names[0].GetString() << " " << names[1].GetString() << " "
                                                  << names[2].GetString();
                    }
                }
        }
    }
}

} // namespace
