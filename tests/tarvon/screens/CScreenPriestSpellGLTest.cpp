// The priest book as the sample ships it (the menu "PRIEST" of the sample's
// priest.menu, its styles from the sample's includes.lua) drawn on a real GL
// context over the real application: the member's known spells and slots of
// the shown level reach the lists through the character record and the
// menu's refreshPriestBook, a click on a known spell memorises it into the
// first free slot under a sparkle instance, and the book's update takes the
// sparkle away once the menu says it is done.

#include "tarvon/screens/CScreenPriestSpell.h"

#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/screens/SampleScreenGLFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The sample's PRIEST menu: 640 x 440 centred; its lists at 20 and 330 from
// the menu's left, 92 from its top, 36 pixels a row of 32-pixel buttons.
constexpr int kPriestKnownX = 192 + 20, kPriestSlotsX = 192 + 330, kPriestRowsY = 164 + 92;
const int kPriestPanel[] = {44, 36, 72}, kPriestKnownRow[] = {64, 88, 160}, kPriestSlotRow[] = {96, 64, 40},
          kPriestSparkle[] = {248, 232, 96};

class CScreenPriestSpellGLTest : public SampleScreenGLTest {
protected:
    const char* MenuFile() const override { return "menus/priest.menu"; }
    void AddFiles() override
    {
        for (const char* name : {"SPPR101", "SPPR102"})
            Override(std::string(name) + ".spl", datakit::SpellFile(datakit::SpellFileData()));
    }
    // A cleric who knows two spells of the first level, with two slots
    // there, both free, standing in the area.
    CGameSprite* MakeMember() override
    {
        datakit::CreatureFile file;
        file.klass = 3;
        file.knownSpells = {{"SPPR101", 0, 0}, {"SPPR102", 0, 0}};
        file.memorizationLevels = {{0, 2, 2, 0, 0, 0}};
        m_image = datakit::WriteCreatureFile(file);
        m_priest = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0), 0,
                                       "PRIEST");
        if (m_priest == nullptr)
            return nullptr;
        m_priest->m_sName = "Priest";
        m_priest->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
        return m_priest;
    }

    // The middle of a list's row n (from 1), at its right end, away from its
    // left-aligned label.
    static int RowY(int n) { return kPriestRowsY + 36 * (n - 1) + 18; }
    static int RowEnd(int listX) { return listX + 280; }

    std::string m_image;
    CGameSprite* m_priest = nullptr;
};

} // namespace

TEST_F(CScreenPriestSpellGLTest, TheBookDrawsTheLevelsSpellsAndSparklesOverTheNewSlot)
{
    m_world->OnLeftPanelButtonClick(CTarvonEngine::kButtonPriestBook);
    ASSERT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenPriestSpell);
    ASSERT_TRUE(uiIsMenuOnStack("PRIEST"));
    m_draw.DrawFrame();
    // Two known spells, each with its name; two free slots; nothing below.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(m_draw.Near(RowEnd(kPriestKnownX), RowY(row), kPriestKnownRow)) << "no known spell";
        EXPECT_GT(m_draw.InkOver(kPriestKnownX + 2, RowY(row) - 12, kPriestKnownX + 200, RowY(row) + 12, kPriestKnownRow), 40)
            << "no spell name";
        EXPECT_TRUE(m_draw.Near(RowEnd(kPriestSlotsX), RowY(row), kPriestSlotRow)) << "no free slot";
    }
    EXPECT_TRUE(m_draw.Near(RowEnd(kPriestKnownX), RowY(3), kPriestPanel));
    EXPECT_TRUE(m_draw.Near(RowEnd(kPriestSlotsX), RowY(3), kPriestPanel));

    // A click on the second known spell's row, as the platform delivers it
    // to the menus, memorises that spell into the first slot, under the
    // sparkle.
    m_draw.Click(kPriestKnownX + 100, RowY(2));
    const CCreatureFileMemorizedSpell* copy = m_priest->GetMemorizedSpellPriest(0, 0);
    ASSERT_NE(copy, nullptr) << "the click memorised nothing";
    EXPECT_EQ(std::string(copy->m_spellId, strnlen(copy->m_spellId, 8)), "SPPR102");
    EXPECT_EQ(m_priest->GetMemorizedSpellPriest(0, 1), nullptr);
    m_draw.DrawFrame();
    EXPECT_TRUE(m_draw.Near(RowEnd(kPriestSlotsX), RowY(1), kPriestSparkle)) << "no sparkle over the new slot";
    EXPECT_TRUE(m_draw.Near(RowEnd(kPriestSlotsX), RowY(2), kPriestSlotRow)) << "the second slot is no longer free";

    // The book's updates ask the menu about its sparkles: once done, the
    // slot shows its copy's name.
    Frames(70);
    m_draw.DrawFrame();
    EXPECT_TRUE(m_draw.Near(RowEnd(kPriestSlotsX), RowY(1), kPriestSlotRow)) << "the sparkle stayed";
    EXPECT_GT(m_draw.InkOver(kPriestSlotsX + 2, RowY(1) - 12, kPriestSlotsX + 200, RowY(1) + 12, kPriestSlotRow), 40)
        << "no name in the memorised slot";
}
