// The action-queue overlay's icons on the real GL context: the weapon (or
// the fist), the spell and the item of an action at the creature, and the
// pointer frames at half size beside the chain point or over the target.
// Icons, the item and the spell come from the data kit through the resource
// manager.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIAction.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFist = 0x0000FF, kSword = 0x00FF00, kPotion = 0xFF0000, kSpellIcon = 0xFF00FF;
constexpr uint32_t kRest = 0x00FFFF, kTalk = 0xFFFF00;
constexpr int kRestFrame = 40, kTalkFrame = 30;

struct Square {
    int sequence;
    int frame;
    int width, height;
    uint32_t rgb;
};

// A cell whose listed frames are solid rectangles of their colours; every
// other frame of the sequences they are in is a 1-pixel dot of colour 0.
std::string Icons(const std::vector<Square>& squares)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    for (const Square& s : squares) {
        const size_t index = 10 + size_t(&s - squares.data());
        // Cell palettes hold 0x00RRGGBB; the colours here are read-back words.
        cev.palette[index] = (s.rgb & 0xFF) << 16 | (s.rgb & 0xFF00) | (s.rgb >> 16 & 0xFF);
        if (cev.cycles.size() <= size_t(s.sequence))
            cev.cycles.resize(size_t(s.sequence) + 1);
        auto& cycle = cev.cycles[size_t(s.sequence)];
        while (int(cycle.size()) < s.frame) {
            datakit::CevV1Frame dot;
            dot.width = dot.height = 1;
            dot.data.assign(1, char(0));
            cycle.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(dot);
        }
        datakit::CevV1Frame frame;
        frame.width = uint16_t(s.width);
        frame.height = uint16_t(s.height);
        frame.centerX = int16_t(s.width / 2);
        frame.centerY = int16_t(s.height / 2);
        frame.data.assign(size_t(s.width * s.height), char(index));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    return datakit::WriteCevV1(cev);
}

} // namespace

class CGameSpriteActionQueueTest : public CreatureDrawTest {
protected:
    void MoreFiles() override
    {
        // The fist is larger than the 16-pixel square; the sword is 12
        // wide, so it shows whole, 20 high.
        Override("IFIST.cev", Icons({{0, 0, 24, 24, kFist}}));
        Override("ISWORD.cev", Icons({{0, 0, 12, 20, kSword}}));
        Override("IPOTION.cev", Icons({{1, 1, 10, 10, kPotion}}));
        Override("SPICON.cev", Icons({{0, 0, 10, 10, kSpellIcon}}));
        Override("CURSORS.cev", Icons({{kTalkFrame, 0, 16, 16, kTalk}, {kRestFrame, 0, 16, 16, kRest}}));
        datakit::ItemFileData sword;
        sword.icon = "ISWORD";
        Override("SWORD.itm", datakit::ItemFile(sword));
        datakit::ItemFileData potion;
        potion.icon = "IPOTION";
        Override("POTION.itm", datakit::ItemFile(potion));
        datakit::SpellFileData spell;
        datakit::SpellAbilityRecord ability;
        ability.icon = "SPICON";
        spell.abilities.push_back(ability);
        Override("SPICONS.spl", datakit::SpellFile(spell));
    }
    CAIObjectType Guard() const
    {
        CAIObjectType target = m_guard->GetAIType();
        target.m_instance = m_guard->m_id;
        return target;
    }
    bool Shows(int x, int y, uint32_t rgb) { return Near(m_gl->PixelAt(x, y), rgb, 8); }
};

// Icons sit with their top-left 4 pixels right of and below the creature's
// foot (64, 100), that is at (68, 104).
TEST_F(CGameSpriteActionQueueTest, IconsShowWhatEachActionUses)
{
    m_game->m_options.m_nRenderActions = 2;
    m_member->m_targetMarker.UpdateColor(*m_member);
    m_member->m_items[35] = new CItem(CResRef("SWORD"));
    m_member->m_items[36] = new CItem(CResRef("POTION"));

    struct Pixel {
        int x, y;
        uint32_t rgb;  // 0: black
    };
    const struct {
        const char* what;
        CAIAction action;
        int32_t weaponSlot;
        std::vector<Pixel> pixels;
    } cases[] = {
        // The fist, cut to its top-left 16 x 16.
        {"fist", CAIAction(3, Guard(), 0, 0, 0), CGameSprite::kSlotFist,
         {{70, 106, kFist}, {83, 119, kFist}, {85, 106, 0}, {70, 121, 0}}},
        // A frame under 16 pixels across shows whole.
        {"sword", CAIAction(105, Guard(), 0, 0, 0), 35, {{70, 106, kSword}, {70, 122, kSword}, {81, 106, 0}}},
        // No target to aim at: nothing at all.
        {"no target", CAIAction(3, CAIObjectType(), 0, 0, 0), CGameSprite::kSlotFist, {{70, 106, 0}}},
        // Sequence 1, frame 1 of the item in the slot the action names.
        {"item", CAIAction(34, CAIObjectType(), 36, 0, 0), 35, {{70, 106, kPotion}, {77, 113, kPotion}}},
        // Slot numbers come from scripts: past the equipment nothing.
        {"item past the slots", CAIAction(97, CAIObjectType(), 60, 0, 0), 35, {{70, 106, 0}}},
        {"spell", CAIAction(31, Guard(), CString("SPICONS")), 35, {{70, 106, kSpellIcon}, {80, 106, 0}}},
        // Pointer frames show at half their size: 8 pixels.
        {"rest", CAIAction(25, 0), 35, {{69, 105, kRest}, {75, 111, kRest}, {77, 105, 0}}},
        // Over the guard at (180, 100), centred on (184, 104).
        {"talk", CAIAction(142, Guard(), 0, 0, 0), 35, {{181, 101, kTalk}, {187, 107, kTalk}, {189, 104, 0}}},
    };
    for (const auto& c : cases) {
        m_member->m_curAction = c.action;
        m_member->m_nSelectedWeaponSlot = c.weaponSlot;
        Draw(m_member);
        for (const Pixel& p : c.pixels) {
            if (p.rgb != 0)
                EXPECT_TRUE(Shows(p.x, p.y, p.rgb)) << c.what << " at " << p.x << "," << p.y << " " << std::hex
                                                     << m_gl->PixelAt(p.x, p.y);
            else
                EXPECT_TRUE(Shows(p.x, p.y, 0)) << c.what << " at " << p.x << "," << p.y << " " << std::hex
                                                << m_gl->PixelAt(p.x, p.y);
        }
    }
}

// A walk moves the chain point: the pointer frame of the action after it
// shows beside the walk's end, not beside the creature.
TEST_F(CGameSpriteActionQueueTest, PointerFramesFollowTheChainPoint)
{
    m_game->m_options.m_nRenderActions = 2;
    m_member->m_targetMarker.UpdateColor(*m_member);
    const CPoint walkTo(120, 200);
    m_member->m_curAction = CAIAction(23, walkTo, 0, 0);
    m_member->m_actionQueue.AddTail(new CAIAction(25, 0));
    Draw(m_member);
    EXPECT_TRUE(Shows(walkTo.x + 6, walkTo.y + 6, kRest)) << std::hex << m_gl->PixelAt(walkTo.x + 6, walkTo.y + 6);
    EXPECT_TRUE(Shows(70, 106, 0));
}
