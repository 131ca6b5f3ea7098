// Projectiles from projectile files written by the data kit and read through
// the real resource manager: the fields each part of the header gives, the
// holder's refusals, and a projectile named in the identifier list carrying
// an effect file's effect to a creature loaded from its file in an area
// loaded from its file.

#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/projectiles/ProjectileFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <memory>

namespace {

using datakit::ProjectileFileData;

// The tests build projectile files in memory, write them as overrides and rescan, then check what
// comes back at three levels: the fields of a CProjectile built from the bytes, the holder that
// finds and refuses resources, and a whole delivery. For the delivery a second fixture writes an
// area, a creature, an effect and an identifier list, and starts the application on them. There a
// projectile is created by id, given an effect and brought to its target, and the router has to
// process its messages before the creature holds the effect.
class CProjectileFileTest : public ProjectileTest {
protected:
    // Writes the files and lets the resource manager find them.
    void Write(const std::vector<std::pair<std::string, ProjectileFileData>>& files)
    {
        for (const auto& [name, data] : files)
            Override(name + ".pro", datakit::WriteProjectileFile(data));
        // The scan comes after the loop, so one pass covers every file of the list.
        dimmScanOverrides("*", "*");
    }
    // The projectile the resource of that name gives, or null.
    std::unique_ptr<CProjectile> Read(const char* name)
    {
        // The holder is local and stays in scope while the constructor reads the bytes. It is gone
        // once the caller looks at the projectile, so the fields checked later must be the
        // projectile's own. Null stands both for a missing resource and for a refused one.
        CProjectileFileRef file;
        file.SetResRef(CResRef(name));
        uint32_t size = 0;
        const uint8_t* data = file.GetData(size);
        return data ? std::make_unique<CProjectile>(data, size) : nullptr;
    }
};

TEST_F(CProjectileFileTest, TheHeaderGivesEachFieldItsValue)
{
    struct Expect {
        uint8_t drawList;
        // This is the second speed where that is not zero, as with 7 in BACK, and otherwise the
        // speed of 20.
        int16_t hitRadius;
        // The count is taken only with extended flag 0x1, and a count of 0 then becomes 5: FLIGHT
        // gives 5, UNDER gives its own 3, and rows without the flag give 0.
        int32_t bounces;
        int32_t sparkle;
        uint16_t sparkleColor;
        uint8_t launchHeight;
        int32_t travelLoops, arrivalLoops, skipCaster;
    };
    // Most rows set a single flag so that a wrong bit shows in one field. The draw list is built
    // from two of them: 0x20 adds 1 and 0x100 adds 2, so UNDER with 0x120 lands in list 3. LOOPS
    // sets 0x4 and 0x8 together, and TRAVLOOP shows which of them belongs to the travel sound.
    const struct {
        const char* name;
        uint32_t flags;
        uint32_t extended;
        int16_t secondSpeed;
        uint32_t bounces;
        Expect expect;
    } cases[] = {
        {"PLAIN", 0, 0, 0, 0, {0, 20, 0, 0, 0, 0, 0, 0, 0}},
        {"BACK", 0x20, 0, 7, 0, {1, 7, 0, 0, 0, 0, 0, 0, 0}},
        {"FLIGHT", 0x100, 0x1, 0, 0, {2, 20, 5, 0, 0, 0, 0, 0, 0}},
        {"UNDER", 0x120, 0x1, 0, 3, {3, 20, 3, 0, 0, 0, 0, 0, 0}},
        {"SPARKLE", 0x1, 0, 0, 0, {0, 20, 0, 1, 9, 0, 0, 0, 0}},
        {"LAUNCH", 0x2, 0, 0, 0, {0, 20, 0, 0, 0, 1, 0, 0, 0}},
        {"LOOPS", 0xC, 0, 0, 0, {0, 20, 0, 0, 0, 0, 1, 1, 0}},
        {"TRAVLOOP", 0x4, 0, 0, 0, {0, 20, 0, 0, 0, 0, 1, 0, 0}},
        {"SKIP", 0x10, 0, 0, 0, {0, 20, 0, 0, 0, 0, 0, 0, 1}},
    };
    std::vector<std::pair<std::string, ProjectileFileData>> files;
    for (const auto& k : cases) {
        ProjectileFileData data;
        data.flags = k.flags;
        data.extendedFlags = k.extended;
        data.secondSpeed = k.secondSpeed;
        data.bounces = k.bounces;
        data.sparkleColor = 9;  // taken only with the sparkle flag
        files.push_back({k.name, data});
    }
    Write(files);
    for (const auto& k : cases) {
        std::unique_ptr<CProjectile> p = Read(k.name);
        ASSERT_NE(p, nullptr) << k.name;
        EXPECT_EQ(p->m_drawList, k.expect.drawList) << k.name;
        EXPECT_EQ(p->m_speed, 20) << k.name;
        EXPECT_EQ(p->m_hitRadius, k.expect.hitRadius) << k.name;
        EXPECT_EQ(p->m_bounces, k.expect.bounces) << k.name;
        EXPECT_EQ(p->m_bSparkleTrail, k.expect.sparkle) << k.name;
        EXPECT_EQ(p->m_sparkleColor, k.expect.sparkleColor) << k.name;
        EXPECT_EQ(p->m_bLaunchHeight, k.expect.launchHeight) << k.name;
        EXPECT_EQ(p->m_bTravelSoundLoops, k.expect.travelLoops) << k.name;
        EXPECT_EQ(p->m_bArrivalSoundLoops, k.expect.arrivalLoops) << k.name;
        EXPECT_EQ(p->m_bSkipCaster, k.expect.skipCaster) << k.name;
        // The flags are kept whole as well as being spread over the fields above.
        EXPECT_EQ(p->m_projectileFlags, k.flags) << k.name;
        EXPECT_EQ(p->m_parentId, -1);
        EXPECT_EQ(p->m_visualEffectId, -1);
    }
}

TEST_F(CProjectileFileTest, EveryOtherHeaderFieldReadsBackFromItsOffset)
{
    ProjectileFileData data;
    // A negative speed has to keep its sign. No second speed is set here, so the hit radius below
    // takes the same -3.
    data.speed = -3;
    data.travelSound = "TRAVEL";
    data.arrivalSound = "ARRIVAL";
    data.visualEffect = "SPARKS";
    // The top bit is set, so the value must come back as unsigned, and the bits in the middle must
    // survive although no other field here depends on them.
    data.extendedFlags = 0x82800001;
    // The four bytes differ, so a wrong byte order or a read that starts one byte off changes the
    // number.
    data.text = 0x01020304;
    data.glowColor = 0x00C0FFEE;
    data.glowSpeed = 0x1122;
    data.screenShake = 0x3344;
    // The four neighbouring fields get different values, so that two of them read in swapped order
    // would fail.
    data.firstCheckValue = 11;
    data.firstCheckRow = 12;
    data.secondCheckValue = 13;
    data.secondCheckRow = 14;
    data.firstSpell = "SPELLONE";
    data.secondSpell = "SPELLTWO";
    Write({{"FULL", data}});
    std::unique_ptr<CProjectile> p = Read("FULL");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_speed, -3);
    EXPECT_EQ(p->m_hitRadius, -3);
    EXPECT_EQ(p->m_travelSound, "TRAVEL");
    EXPECT_EQ(p->m_arrivalSound, "ARRIVAL");
    EXPECT_EQ(p->m_visualEffectName, CString("SPARKS"));
    EXPECT_EQ(p->m_extendedFlags, 0x82800001u);
    EXPECT_EQ(p->m_text, 0x01020304);
    EXPECT_EQ(p->m_glowColor, 0x00C0FFEEu);
    EXPECT_EQ(p->m_glowSpeed, 0x1122);
    EXPECT_EQ(p->m_screenShake, 0x3344);
    EXPECT_EQ(p->m_firstCheckValue, 11);
    EXPECT_EQ(p->m_firstCheckRow, 12);
    EXPECT_EQ(p->m_secondCheckValue, 13);
    EXPECT_EQ(p->m_secondCheckRow, 14);
    EXPECT_EQ(p->m_firstSpell, "SPELLONE");
    EXPECT_EQ(p->m_secondSpell, "SPELLTWO");
    // Fields the resource does not give keep the defaults.
    EXPECT_EQ(p->m_sourceId, -1);
    EXPECT_EQ(p->m_targetId, -1);
    // The table is not filled with one value: entries 0, 10 and 13 hold 255 while entry 1 holds 5.
    EXPECT_EQ(p->m_terrainTable[0], 255);
    EXPECT_EQ(p->m_terrainTable[10], 255);
    EXPECT_EQ(p->m_terrainTable[13], 255);
    EXPECT_EQ(p->m_terrainTable[1], 5);
}

TEST_F(CProjectileFileTest, TheHolderKeepsOneReferenceAndNeverCreatesOne)
{
    Write({{"BOLT", ProjectileFileData()}});
    // The count is taken after the scan, which may itself add entries, so that it measures only
    // what the holder does.
    const int known = dimmResCount();
    CProjectileFileRef file;
    file.SetResRef(CResRef("BOLT"));
    CResBinary* held = file.GetRes();
    ASSERT_NE(held, nullptr);
    // Names match without regard to case, so this must lead to the very same resource object and
    // not to a second one.
    file.SetResRef(CResRef("bolt"));
    EXPECT_EQ(file.GetRes(), held);
    file.SetResRef(CResRef("NOSUCH"));
    EXPECT_EQ(file.GetRes(), nullptr);
    EXPECT_FALSE(file.GetResRef().IsValid());
    // The manager is asked directly, because a null from the holder alone would not show whether
    // the failed lookup had left an entry behind.
    EXPECT_EQ(dimmGetResByName("NOSUCH", ProjectileFile::kResourceType, 0), nullptr);
    EXPECT_EQ(dimmResCount(), known);
}

TEST_F(CProjectileFileTest, DataShortOfItsKindsSectionsIsRefusedWithALineNamingIt)
{
    // The length sets how many bytes the file gets, independent of the kind, so a file can stop
    // one byte short of what its kind needs.
    auto sized = [](uint16_t kind, size_t length) {
        ProjectileFileData data;
        data.kind = kind;
        data.length = length;
        return data;
    };
    // The least length depends on the kind: 0x58 for kind 1, 0x100 more for kind 2 (0x158), and
    // another 0xF4 for kind 3 (0x24C). Each limit is tried one byte below and exactly on it. Kind
    // 7 is none of these and is held to the 0x58 of the header alone.
    const struct {
        const char* name;
        ProjectileFileData data;
        bool accepted;
    } cases[] = {
        {"EIGHT", sized(1, 8), false},       {"NINE", sized(1, 9), false},
        {"HEAD57", sized(1, 0x57), false},   {"HEAD58", sized(1, 0x58), true},
        {"TRAV157", sized(2, 0x157), false}, {"TRAV158", sized(2, 0x158), true},
        {"AREA24B", sized(3, 0x24B), false}, {"AREA24C", sized(3, 0x24C), true},
        {"ODD58", sized(7, 0x58), true},
    };
    std::vector<std::pair<std::string, ProjectileFileData>> files;
    for (const auto& k : cases)
        files.push_back({k.name, k.data});
    Write(files);
    for (const auto& k : cases) {
        LogCapture log;
        CProjectileFileRef file;
        file.SetResRef(CResRef(k.name));
        // A short file is still found as a resource. The refusal happens in GetData, not in the
        // lookup.
        ASSERT_NE(file.GetRes(), nullptr) << k.name;
        // It starts at 1 so that the 0 expected after a refusal has to be written by GetData.
        uint32_t size = 1;
        const uint8_t* data = file.GetData(size);
        EXPECT_EQ(data != nullptr, k.accepted) << k.name;
        EXPECT_EQ(size, k.accepted ? uint32_t(k.data.length) : 0u) << k.name;
        if (k.accepted) {
            EXPECT_TRUE(log.Lines().empty()) << k.name;
        } else {
            ASSERT_EQ(log.Lines().size(), 1u) << k.name;
            EXPECT_NE(log.Lines()[0].find(std::string("Projectile ") + k.name + " refused"), std::string::npos)
                << log.Lines()[0];
        }
    }
}

// The road through real files: the identifier list names the projectile
// resource, the effect comes from an effect file and the creature from its
// creature file, placed by its area's file.
class CProjectileFilesRoadTest : public TarvonAppTest {
protected:
    // The area from its file with the guard from its creature file, the
    // lists and the projectile and effect files.
    void LoadRoad(CVasGame*& game, CGameArea*& area, CGameSprite*& guard)
    {
        // The area file below names AR7100 as its resource, so the overlay file and the three
        // bitmaps carry that name with their own endings.
        Override("AR7100.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7100"}}, 0));
        Override("AR7100LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7100HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
        Override("AR7100SR.bmp", datakit::WriteUniformBmp(8, 10, 4));
        Override("GUARD.cre", datakit::WriteCreatureFile(datakit::CreatureFile()));
        // The list is keyed by type, one below the id given to CreateProjectile: id 42 becomes
        // type 41 and finds BOLT, id 43 becomes type 42 and finds MISSILE.
        Override("PROJECTL.ids", datakit::IdsWriter().Entry(0, "NONE").Entry(41, "BOLT").Entry(42, "MISSILE").Build());
        ProjectileFileData missile;
        missile.kind = 2;
        missile.extendedFlags = ProjectileFile::kExtArriveAtOnce;
        Override("MISSILE.pro", datakit::WriteProjectileFile(missile));
        ProjectileFileData bolt;
        bolt.kind = 1;
        bolt.speed = 15;
        Override("BOLT.pro", datakit::WriteProjectileFile(bolt));
        datakit::EffectFileData armour;
        // Opcode 0 with amount 2 is the mark by which the tests later pick this effect out of the
        // guard's lists.
        armour.opcode = 0;
        armour.targetType = 2;
        armour.param1 = 2;
        armour.timing = 0;
        armour.duration = 60;
        Override("ARMOUR.eff", datakit::EffectFile(armour));
        // The application is made once the files exist, and m_app and its game can be used only
        // from here on.
        MakeWithEngines();
        game = m_app->m_pGame;
        game->m_worldTime.m_gameTime = 3000;
        game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
        area = new CGameArea(0);
        area->m_resourceName = "AR7100";
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7100", 8).Text(0x94, "AR7100", 8);
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        actor.I16(0x20, 60).I16(0x22, 50).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, "GUARD", 8);
        writer.Section(datakit::AreaSection::Actors, {actor});
        const std::string image = writer.Image();
        // A fatal assertion in this helper leaves only the helper, not the test that called it.
        // That is why the callers check the guard again.
        ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
        guard = nullptr;
        // No update of the area has run, so the loaded creature is still waiting in the pending
        // list and not yet in the front list.
        for (POSITION at = area->m_pendingAdd[DRAW_LIST_FRONT].GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The lists store object ids in pointer form. The result of the lookup is not tested:
            // object starts as null in each turn, and a cast of null gives null.
            game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_pendingAdd[DRAW_LIST_FRONT].GetNext(at))),
                                             &object);
            if (auto* sprite = dynamic_cast<CGameSprite*>(object))
                guard = sprite;
        }
        ASSERT_NE(guard, nullptr);
    }
    // The guard's effects of the armour opcode, by the projectile type
    // that carried each.
    static std::vector<int32_t> CarriedBy(const CGameSprite& guard)
    {
        std::vector<int32_t> types;
        // Both lists are searched, so the answer does not depend on which one the effect's timing
        // puts it in. Timed effects come first in the result.
        for (const CGameEffectList* list : {&guard.m_timedEffectList, &guard.m_equipedEffectList})
            for (POSITION at = list->GetHeadPosition(); at;) {
                auto* effect = static_cast<const CGameEffect*>(list->GetNext(at));
                if (effect->m_effectId == 0 && effect->m_effectAmount == 2)
                    types.push_back(effect->m_projectileType);
            }
        return types;
    }
};

TEST_F(CProjectileFilesRoadTest, AListedPlainProjectileCarriesAnEffectFilesEffectToALoadedCreature)
{
    CVasGame* game = nullptr;
    CGameArea* area = nullptr;
    CGameSprite* guard = nullptr;
    LoadRoad(game, area, guard);
    ASSERT_NE(guard, nullptr);

    CProjectile* projectile = CProjectile::CreateProjectile(42, nullptr);
    EXPECT_EQ(projectile->GetProjectileType(), 41);
    EXPECT_EQ(projectile->m_speed, 15) << "read from the listed resource";
    CGameEffect* effect = CreateEffectFromResource(CResRef("ARMOUR"));
    ASSERT_NE(effect, nullptr);
    projectile->AddEffect(effect);
    // As a flying kind leaves it at its target.
    uint32_t id = 0;
    // Here the test does by hand what Fire would otherwise do: the projectile is registered to get
    // an id, told its target and put in the area, and only then arrives.
    ASSERT_EQ(game->m_objectRegistry.Add(&id, projectile, 0), CGameObjectRegistry::kSuccess);
    projectile->m_id = int32_t(id);
    projectile->m_targetId = guard->m_id;
    projectile->AddToArea(area, CPoint(10, 10), 0, projectile->m_drawList);
    projectile->OnArrival();
    // The effect travels as a message, so the guard's lists are unchanged until the router has
    // run.
    m_app->m_router.ProcessMessages();

    const CGameEffect* held = nullptr;
    for (const CGameEffectList* list : {&guard->m_timedEffectList, &guard->m_equipedEffectList})
        for (POSITION at = list->GetHeadPosition(); at;) {
            auto* candidate = static_cast<const CGameEffect*>(list->GetNext(at));
            if (candidate->m_effectId == 0 && candidate->m_effectAmount == 2)
                held = candidate;
        }
    ASSERT_NE(held, nullptr);
    // The effect file says nothing of a projectile; the type was stamped on the effect on its way.
    EXPECT_EQ(held->m_projectileType, 41);
}

TEST_F(CProjectileFilesRoadTest, ASpellHitAndAListedMissileFiredAtALoadedCreatureDeliverAndLeave)
{
    CVasGame* game = nullptr;
    CGameArea* area = nullptr;
    CGameSprite* guard = nullptr;
    LoadRoad(game, area, guard);
    ASSERT_NE(guard, nullptr);
    // Id 119 is built in code as a spell hit, while 43 goes through the list to MISSILE. Both must
    // end with the same result.
    for (const uint16_t id : {uint16_t(119), uint16_t(43)}) {
        SCOPED_TRACE(id);
        CProjectile* projectile = CProjectile::CreateProjectile(id, nullptr);
        CGameEffect* effect = CreateEffectFromResource(CResRef("ARMOUR"));
        ASSERT_NE(effect, nullptr);
        projectile->AddEffect(effect);
        // A cell projectile leaves from its source: the guard itself here.
        projectile->Fire(area, guard->m_id, guard->m_id, guard->m_position, 0, 0);
        // A spell hit stays for its animation (none here: one update).
        for (int tick = 0; tick < 3; ++tick) {
            CGameObject* object = nullptr;
            for (const CPtrList* list : {&area->m_frontList, &area->m_pendingAdd[DRAW_LIST_FRONT]})
                for (POSITION at = list->GetHeadPosition(); at;) {
                    const auto objectId = uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at)));
                    if (game->m_objectRegistry.GetShared(objectId, &object) == CGameObjectRegistry::kSuccess
                        && dynamic_cast<CProjectile*>(object) != nullptr) {
                        // The update can end the projectile and change the list being walked, so
                        // the walk stops right after it. The break leaves only this list; the
                        // pending list is still searched in the same tick.
                        object->AIUpdate();
                        break;
                    }
                }
        }
        m_app->m_router.ProcessMessages();
    }
    // The types are one below the ids, in the order of firing.
    EXPECT_EQ(CarriedBy(*guard), (std::vector<int32_t>{118, 42}));
    // Nothing of either is left in the registry.
    int projectiles = 0;
    // Both lists are needed, since a fired projectile may still be pending. An entry whose id no
    // longer resolves is not counted.
    for (const CPtrList* list : {&area->m_frontList, &area->m_pendingAdd[DRAW_LIST_FRONT]})
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            if (game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(list->GetNext(at))), &object)
                    == CGameObjectRegistry::kSuccess
                && dynamic_cast<CProjectile*>(object) != nullptr)
                ++projectiles;
        }
    EXPECT_EQ(projectiles, 0);
}

} // namespace
