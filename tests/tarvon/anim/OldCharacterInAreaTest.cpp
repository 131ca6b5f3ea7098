// An older paper-doll character read from its creature file, its weapon
// put on by the item's own equipping, drawn where it stands when the area
// draws: body, weapon and shadow each show at their place.

#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/creature/CreatureDrawFixture.h"

namespace {

// Body 20 x 20 on the member's foot point, the weapon an 8 x 8 square at
// its feet (over the body when facing down the screen), the shadow a
// 40 x 4 bar at the feet.
const CPoint kAreaBodyPoint(kMemberAt.x, kMemberAt.y - 15), kAreaWeaponOnly(kMemberAt.x, kMemberAt.y - 5),
    kAreaShadowOnly(kMemberAt.x - 18, kMemberAt.y - 1), kAreaNowhere(kMemberAt.x - 40, kMemberAt.y - 40);

std::string OldWeaponSquare()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 8;
    frame.centerX = 4;
    frame.centerY = 7;
    frame.data.assign(size_t(8) * 8, char(4));
    cev.frames.push_back(frame);
    for (int cycle = 0; cycle < 64; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

} // namespace

class OldCharacterInAreaTest : public CreatureDrawTest {
protected:
    void MoreFiles() override
    {
        Override("5400.ini", "[general]\n[character_old]\nresref=UTAM\nfalse_color=0\nheight_code=WPM\n");
        Override("UTAM1G1.cev", datakit::WriteMarkedCell(1, {64, 1, 20, 20, 10, 19}));
        Override("CSHDG1.cev", datakit::WriteMarkedCell(2, {64, 1, 40, 4, 20, 3}));
        Override("WPMSWG1.cev", OldWeaponSquare());
        // The weapon's range 0 from the creature's colour byte 0: row 0 red.
        datakit::BmpImage gradient;
        gradient.width = 12;
        gradient.height = 1;
        gradient.bits = 8;
        gradient.palette.assign(256, 0);
        gradient.palette[0] = 0xC00000;
        gradient.pixels.assign(12, 0);
        Override("MPALETTE.bmp", datakit::WriteBmp(gradient));
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.animation[0] = 'S';
        sword.animation[1] = 'W';
        sword.abilities.resize(1);
        sword.abilities[0].animation[0] = 34;
        sword.abilities[0].animation[1] = 33;
        sword.abilities[0].animation[2] = 33;
        Override("SWORD1.itm", datakit::ItemFile(sword));
        datakit::CreatureFile member;
        member.ea = 2;
        member.animation = 0x5400;
        member.name = 0xFFFFFFFF;
        member.items = {{"SWORD1"}};
        member.slots[9] = 0;  // the first weapon slot
        member.slots[38] = 0;
        Override("MEMBER.cre", datakit::WriteCreatureFile(member));
    }
};

TEST_F(OldCharacterInAreaTest, BodyWeaponAndShadowShowWhereItStands)
{
    auto* body = dynamic_cast<CGameAnimationTypeCharacterOld*>(m_member->m_pAnimation);
    ASSERT_NE(body, nullptr);
    CString names[4];
    body->GetCurrentResRefs(names[0], names[1], names[2], names[3]);
    EXPECT_EQ(names[0], CString("UTAM1G1"));
    EXPECT_EQ(names[1], CString("WPMSWG1"));
    EXPECT_EQ(body->m_attackStyle, 28);

    Frame();
    const uint32_t nowhere = m_gl->PixelAt(kAreaNowhere.x, kAreaNowhere.y);
    const uint32_t atBody = m_gl->PixelAt(kAreaBodyPoint.x, kAreaBodyPoint.y);
    const uint32_t atWeapon = m_gl->PixelAt(kAreaWeaponOnly.x, kAreaWeaponOnly.y);
    const uint32_t atShadow = m_gl->PixelAt(kAreaShadowOnly.x, kAreaShadowOnly.y);
    EXPECT_NE(atBody, nowhere);
    EXPECT_NE(atWeapon, nowhere);
    EXPECT_NE(atShadow, nowhere);
    EXPECT_NE(atBody, atWeapon);
    EXPECT_NE(atShadow, atWeapon);
    // The weapon is red under the area's light: no green or blue of note.
    EXPECT_GT(atWeapon & 0xFF, 0x40u) << std::hex << atWeapon;
    EXPECT_LT(atWeapon >> 8 & 0xFF, 0x10u) << std::hex << atWeapon;

    // Taken off through the item, the weapon's place shows the ground.
    ASSERT_NE(m_member->m_items[CGameSprite::kSlotFirstWeapon], nullptr);
    m_member->m_items[CGameSprite::kSlotFirstWeapon]->Unequip(m_member, CGameSprite::kSlotFirstWeapon, 0, 0);
    EXPECT_FALSE(body->HasWeapon());
    Frame();
    EXPECT_EQ(m_gl->PixelAt(kAreaWeaponOnly.x, kAreaWeaponOnly.y), m_gl->PixelAt(kAreaBodyPoint.x, kAreaBodyPoint.y));
}
