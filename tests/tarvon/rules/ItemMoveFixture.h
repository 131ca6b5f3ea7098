#pragma once
// Items, the item tables and a party over the real application, for the
// usability rules and the item moves: item files of every kind the slot
// rules tell apart, party members registered in the game, an area for
// containers and ground piles, and the router's queue to read what was
// posted.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/rules/ItemFixture.h"

#include <vector>

class ItemMoveTest : public ItemAppTest {
protected:
    static constexpr uint32_t kMovable = 0x4;

    static datakit::ItemFileData Kind(uint16_t type, uint32_t flags = kMovable, std::vector<uint8_t> abilities = {1})
    {
        datakit::ItemFileData item;
        item.itemType = type;
        item.flags = flags;
        item.icon = "ICON";
        item.identifiedName = 77;
        // Items that need no lore are identified whatever their flags say.
        item.lore = 10;
        for (uint8_t kind : abilities) {
            datakit::ItemAbilityRecord ability;
            ability.type = kind;
            ability.location = 1; // a weapon's: its button goes on the weapon bar
            item.abilities.push_back(ability);
        }
        return item;
    }
    static datakit::ItemFileData Stack(uint16_t type, uint16_t maximum)
    {
        datakit::ItemFileData item = Kind(type);
        item.maxStack = maximum;
        return item;
    }

    void WriteItems()
    {
        Item("HELM", Kind(7));
        Item("ARMOR", Kind(2));
        Item("SWORD", Kind(20));
        Item("DAGGER", Kind(16));
        Item("HALB", Kind(30, kMovable | CItem::kFlagTwoHanded));
        Item("DART", Kind(24, kMovable, {2}));
        Item("BOW", Kind(15, kMovable, {4}));
        Item("BOW2", Kind(15, kMovable, {4}));
        Item("SHIELD", Kind(12));
        Item("RING", Kind(10));
        Item("RINGX", Kind(10));
        Item("RINGY", Kind(10));
        Item("POTION", Stack(9, 20));
        Item("MISC86", Kind(9));
        Item("NOABIL", Kind(9, kMovable, {}));
        Item("ARROW", Stack(5, 20));
        Item("CURSED", Kind(10, kMovable | 0x10));
        Item("STUCK", Kind(7, 0));
        datakit::ItemFileData glowing = Kind(10);
        glowing.equipEffects = {Effect(0, 2, 1)};
        Item("GLOW", glowing);
        Table("ITEMTYPE", datakit::TwoDAWriter("-1").Columns({"SLOT"}).Row("2", {"1"}));
        Table("itemexcl", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("RINGX", {"1"}).Row("RINGY", {"1"}));
        // BOUNDn is bound to the creature named "hero" by flag n.
        datakit::TwoDAWriter use("0");
        use.Columns({"USER", "STRREF", "FLAG"});
        for (int flag = 1; flag <= 7; ++flag) {
            const std::string name = "BOUND" + std::to_string(flag);
            Item(name, Kind(7));
            use.Row(name, {"hero", "5000", std::to_string(flag)});
        }
        Table("ITEM_USE", use);
    }

    void SetUp() override
    {
        ItemAppTest::SetUp();
        WriteItems();
        WriteMore();
        m_game = &Start();
        m_hero = AddMember("HERO");
        // Piles answer hit tests only while a party member leads.
        m_game->m_group.Add(m_hero->m_id);
        m_app->SelectEngine(m_app->m_pScreenWorld);
    }
    // Further files a test program needs before the application starts.
    virtual void WriteMore() {}

    // A party member of the game's registry: a human fighter (class 2,
    // race 1) of neutral alignment with middling scores.
    CGameSprite* AddMember(const char* scriptName)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        creature->SetAITypeAll(CAIObjectType(2, 0, 1, 2, 0, 1, 0x22, creature->m_id));
        std::snprintf(creature->m_scriptName, sizeof creature->m_scriptName, "%s", scriptName);
        CEffectiveStats& stats = creature->GetActiveStats();
        stats.m_level1 = 5;
        stats.m_strength = 12;
        stats.m_intelligence = 12;
        stats.m_dexterity = 12;
        stats.m_wisdom = 12;
        stats.m_constitution = 12;
        stats.m_charisma = 12;
        // The same scores in the base statistics, which a statistics pass
        // rebuilds from (an ability below 1 would kill the member).
        CCreatureFileBaseStats& base = creature->m_baseStats;
        base.m_level[0] = 5;
        base.m_str = base.m_int = base.m_dex = base.m_wis = base.m_con = base.m_cha = 12;
        base.m_hitPoints = base.m_maxHitPoints = 30;
        creature->m_nHitPoints = 30;
        const int slot = m_game->m_nCharacters;
        m_game->m_characterPortraits[slot] = creature->m_id;
        m_game->m_characters[slot] = creature->m_id;
        m_game->m_nCharacters = int16_t(slot + 1);
        return creature;
    }
    // The item goes straight into the slot (the slot owns it).
    CItem* Put(CGameSprite* creature, int slot, const char* name, uint16_t count = 1, uint32_t flags = 1)
    {
        delete creature->m_items[slot];
        creature->m_items[slot] = new CItem(CResRef(name), count, 0, 0, 0, flags);
        return creature->m_items[slot];
    }
    CGameArea* Area()
    {
        if (m_area == nullptr) {
            m_area = new CGameArea(0);
            m_area->m_resourceName = "AR0100";
            m_game->m_gameAreas[0] = m_area;
        }
        return m_area;
    }
    CGameContainer* Pile(int x, int y)
    {
        return CGameContainer::CreatePile(Area(), CRect(x, y, x + 17, y + 13));
    }
    // Stands the creature in the area without listing it there (the
    // area's lists are not needed), so it leaves it before teardown.
    void Place(CGameSprite* creature, int x, int y)
    {
        creature->m_area = Area();
        creature->m_position = CPoint(x, y);
        m_placed.push_back(creature);
    }
    void TearDown() override
    {
        for (CGameSprite* creature : m_placed)
            creature->m_area = nullptr;
        ItemAppTest::TearDown();
    }
    // The messages waiting to run here, oldest first.
    template <class T>
    std::vector<T*> Queued() const
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(position))))
                found.push_back(message);
        return found;
    }
    bool IsQueuedForDeletion(const CItem* item) const
    {
        return m_game->m_lstItemsToDelete.Find(const_cast<CItem*>(item)) != nullptr;
    }

    CVasGame* m_game = nullptr;
    CGameSprite* m_hero = nullptr;
    CGameArea* m_area = nullptr;
    std::vector<CGameSprite*> m_placed;
};
