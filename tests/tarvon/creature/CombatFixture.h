#pragma once
// Two creatures over the real application for the combat rolls, the weapon
// choice and spent items: items and rule tables written by the data kit into
// the install root, the creatures built from creature files and registered,
// messages read from the router's local queue and the rolls scripted.

#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CombatTest : public CreatureAppTest {
public:
    static constexpr uint32_t kDroppable = 0x4;

    static datakit::ItemAbilityRecord Melee(uint8_t count, uint8_t sides, int16_t bonus, uint16_t damageType = 3)
    {
        datakit::ItemAbilityRecord ability;
        ability.type = 1;
        ability.location = 1;
        ability.diceCount = count;
        ability.diceSides = sides;
        ability.damageBonus = bonus;
        ability.damageType = damageType;
        return ability;
    }
    static datakit::ItemFileData Weapon(uint16_t type, std::vector<datakit::ItemAbilityRecord> abilities,
                                        uint32_t flags = 0)
    {
        datakit::ItemFileData item;
        item.itemType = type;
        item.flags = flags | kDroppable;
        item.identifiedName = item.unidentifiedName = 1;
        item.abilities = std::move(abilities);
        return item;
    }

protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // Strength 18 with 50 exceptional: +3 and +1 damage; strength 10
        // nothing. Weapon levels 0 to 3 give 0, 1, 2 and 3 damage.
        Table("STRMOD", datakit::TwoDAWriter("0")
                            .Columns({"TO_HIT", "DAMAGE", "BEND_BARS", "WEIGHT"})
                            .Row("10", {"0", "0", "0", "0"})
                            .Row("18", {"1", "3", "0", "0"}));
        Table("STRMODEX", datakit::TwoDAWriter("0")
                              .Columns({"TO_HIT", "DAMAGE", "BEND_BARS", "WEIGHT"})
                              .Row("0", {"0", "0", "0", "0"})
                              .Row("50", {"1", "1", "0", "0"}));
        Table("WSPECIAL", datakit::TwoDAWriter("0")
                              .Columns({"HIT", "DAMAGE", "SPEED"})
                              .Row("0", {"0", "0", "0"})
                              .Row("1", {"0", "1", "0"})
                              .Row("2", {"1", "2", "0"})
                              .Row("3", {"2", "3", "0"}));
        datakit::TwoDAWriter styles("0");
        styles.Columns({"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT"});
        for (const char* name : {"TWOHANDED", "SWORDANDSHIELD", "SINGLEWEAPON", "TWOWEAPON"})
            for (int level = 0; level <= 2; ++level)
                styles.Row(std::string(name) + "-" + std::to_string(level), {StyleBonus(name, level), "0", "0", "0"});
        Table("STYLBONU", styles);
        // Dexterity 18 takes 4 from the armour class.
        Table("DEXMOD", datakit::TwoDAWriter("0")
                            .Columns({"REACTION", "MISSILE", "AC"})
                            .Row("10", {"0", "0", "0"})
                            .Row("18", {"2", "2", "-4"}));
        // A thief of level 5: two sneak-attack dice, crippling strike 1.
        Table("SNEAKATT",
              datakit::TwoDAWriter("0").Columns({"1", "2", "3", "4", "5"}).Row("THIEF", {"1", "1", "1", "1", "2"}));
        Table("CRIPPSTR",
              datakit::TwoDAWriter("0").Columns({"1", "2", "3", "4", "5"}).Row("THIEF", {"0", "0", "0", "0", "1"}));
        MoreFiles();
        Game();
        Game().GetOptions()->m_nEffectTextLevel = 0xFF;
    }
    // The main-hand damage bonus of a fighting style at a level: two-handed
    // 10 + level, single weapon 5 x level, the others the level.
    static std::string StyleBonus(const std::string& name, int level)
    {
        return std::to_string(name == "TWOHANDED" ? 10 + level : name == "SINGLEWEAPON" ? 5 * level : level);
    }
    // Items a test adds before the application starts.
    virtual void MoreFiles() {}

    CGameSprite* Fighter(const datakit::CreatureFile& file)
    {
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    void Equip(CGameSprite& creature, int slot, const char* name)
    {
        delete creature.m_items[slot];
        creature.m_items[slot] = new CItem(CResRef(name));
        ASSERT_TRUE(creature.m_items[slot]->IsValid()) << name;
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    void Drain() { m_app->m_router.DiscardMessages(); }
    // The feedback lines posted by text reference, in order.
    std::vector<uint32_t> FeedbackRefs()
    {
        std::vector<uint32_t> refs;
        for (CMessageDisplayTextRef* message : Queued<CMessageDisplayTextRef>())
            refs.push_back(message->m_textRef);
        return refs;
    }
    // The texts of the composed lines (breakdowns and to-hit reports).
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (CMessageDisplayText* message : Queued<CMessageDisplayText>())
            texts.emplace_back(message->m_text.GetString());
        return texts;
    }
};
