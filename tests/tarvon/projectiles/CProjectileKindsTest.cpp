// The projectile factory over its hard-wired ids and its identifier lists,
// and the small kinds it builds: instants, invisible carriers, mushroom
// clouds and the one-shot animations, in a real area with files written by
// the data kit.
#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/projectiles/CProjectileKinds.h"
#include "tarvon/projectiles/CProjectileLeastKinds.h"
#include "tarvon/projectiles/CProjectileSpellHit.h"
#include "tests/tarvon/projectiles/ProjectileCellFixture.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace {

// The fixture writes cells, projectile files and two identifier lists that together give the
// factory a case for each of its branches. The first tests only create projectiles and compare
// their exact class and settings; a compile-time table then records which operations each class
// declares itself; the last tests fire the small kinds and step them by hand until they end.
// StartKinds has to run before anything is created. Creation ids are one above types throughout,
// and the engine mode is a global that the fixture saves and puts back.
class CProjectileKindsTest : public ProjectileCellTest {
protected:
    void SetUp() override
    {
        ProjectileCellTest::SetUp();
        m_savedMode = g_engineIdentity.engineMode;
    }
    // The mode is shared by the whole process, so a test that changes it would alter the factory
    // for those after it. It is put back here, which also happens when a test fails halfway.
    void TearDown() override
    {
        g_engineIdentity.engineMode = m_savedMode;
        ProjectileCellTest::TearDown();
    }
    // Cells of the hard-wired kinds, "VEFProj", "Projectl" and resources of
    // every kind under their names.
    void StartKinds()
    {
        datakit::ProjectileFileData plain;
        plain.kind = 1;
        datakit::ProjectileFileData cell;
        cell.kind = 2;
        cell.cell = "FIVE";
        datakit::ProjectileFileData area;
        area.kind = 3;
        area.cell = "FIVE";
        datakit::ProjectileFileData odd;
        odd.kind = 4;
        // This copy differs from the plain cell file only in asking for a text, so the text test
        // compares nothing but that flag and its number.
        datakit::ProjectileFileData shown = cell;
        shown.extendedFlags = ProjectileFile::kExtShowText;
        shown.text = 4321;
        // The copy is taken inside the lambda, so the flags of one file do not leak into the next.
        auto flagged = [&](uint32_t flags) {
            datakit::ProjectileFileData data = cell;
            data.extendedFlags = flags;
            return Data(data);
        };
        datakit::IdsWriter projectl;
        // Types 205 and 206 belong to the bolt ids 206 and 207. They are listed here although code
        // normally builds those ids, so that the engine mode test can see which source wins.
        projectl.Entry(0, "NONE").Entry(205, "PAREA").Entry(206, "PAREA");
        // Type 300 is in both lists; the visual list wins.
        for (const auto& [value, name] : std::vector<std::pair<int, const char*>>{
                 {300, "PCELL"}, {400, "PPLAIN"}, {401, "PCELL"}, {402, "PAREA"}, {403, "PODD"}, {404, "PTINY"},
                 {405, "MISSING"}, {406, "PSHOWN"}, {408, "PSKY"}, {409, "PMULTI"},
                 {410, "PSCOR"}})
            projectl.Entry(value, name);
        // Two gaps are left on purpose: MISSING is listed but gets no file, and type 407 is in
        // neither list.
        std::vector<std::pair<std::string, std::string>> files;
        for (const char* name : {"SPBRNHND", "COLRSPRY", "SPMAGMIS", "SPSCORIC", "SPLIGHTB", "SPFIREBL", "ACOWG1"})
            files.push_back({std::string(name) + ".cev", visualeffects::Cell(16, 2)});
        // The second number of Cell is the frame count, on which the tick counts below rest: three
        // for SPBOOM and SHAIR, one for ONE, two and three for the door. PTINY has 8 bytes, too
        // few for a header. PSKY and PMULTI each set two flags to show which one is preferred.
        files.insert(files.end(), {{"FIVE.cev", visualeffects::Cell(5, 2)},
                      {"SPBOOM.cev", visualeffects::Cell(1, 3)},
                      {"SHAIR.cev", visualeffects::Cell(1, 3)},
                      {"ONE.cev", visualeffects::Cell(1, 1)},
                      {"SPDIMDR1.cev", visualeffects::Cell(1, 2)},
                      {"SPDIMDR2.cev", visualeffects::Cell(1, 3)},
                      {"PPLAIN.pro", Data(plain)},
                      {"PCELL.pro", Data(cell)},
                      {"PAREA.pro", Data(area)},
                      {"PODD.pro", Data(odd)},
                      {"PSHOWN.pro", Data(shown)},
                      {"PTINY.pro", std::string(8, 'P')},
                      {"PSKY.pro", flagged(ProjectileFile::kExtSkyStrike | ProjectileFile::kExtMulti)},
                      {"PMULTI.pro", flagged(ProjectileFile::kExtMulti | ProjectileFile::kExtScorcher)},
                      {"PSCOR.pro", flagged(ProjectileFile::kExtScorcher)},
                      {"PROJECTL.ids", projectl.Build()},
                      {"NOISE.wav", visualeffects::Wave('n')},
                      {"EFF_M09.wav", visualeffects::Wave('d')},
                      {"VEFPROJ.ids", datakit::IdsWriter().Entry(300, "GLOWY").Build()}});
        StartEffects(files);
        // The lists are loaded after StartEffects, which is handed the files they are read from.
        m_game->m_ruleTables.m_idsVEFProj.LoadList(CResRef("VEFPROJ"), 0);
        m_game->m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
    }
    // The result owns the projectile, so this is only for those that are not fired. A fired one
    // ends its own life, and the owner would then delete it a second time; tests that fire call
    // CreateProjectile directly.
    std::unique_ptr<CProjectile> Make(uint16_t id, CGameObject* source = nullptr)
    {
        return std::unique_ptr<CProjectile>(CProjectile::CreateProjectile(id, source));
    }
    int32_t m_savedMode = 0;
};

// The comparison is with the exact class. A dynamic_cast would also accept derived kinds, so that
// Is<CProjectile> would hold for all of them and prove nothing.
template <class T>
bool Is(const CProjectile& p)
{
    return typeid(p) == typeid(T);
}

TEST_F(CProjectileKindsTest, HardWiredIdsBuildTheirKindsWithTheirNamesAndSettings)
{
    StartKinds();
    struct Row {
        uint16_t id;
        std::function<bool(const CProjectile&)> kind;
        const char* cell;
        const char* palette;
        const char* travel;
        // Rows that leave this out expect 0.
        uint8_t launch = 0;
    };
    const Row rows[] = {
        {22, Is<CProjectileFireHands>, "SPBRNHND", "", "TRA_30", 1},
        {25, Is<CProjectileConeOfCold>, "SPBRNHND", "", "TRA_08", 1},
        {26, Is<CProjectileConeOfCold>, "SPBRNHND", "", "EFF_M20", 1},
        {68, Is<CProjectileMagicMissileMulti>, "SPMAGMIS", "", "TRA_22", 1},
        {78, Is<CProjectileMagicMissileMulti>, "SPMAGMIS", "", "TRA_22", 1},
        {81, Is<CProjectileLightningStorm>, "SPMAGMIS", "", ""},
        {97, Is<CProjectileColorSpray>, "COLRSPRY", "", "TRA_05", 1},
        {191, Is<CProjectileScorcher>, "spscoric", "", "TRA_08", 1},
        {206, Is<CProjectileLightningBoltGround>, "SPLightB", "", "TRA_09", 1},
        {207, Is<CProjectileLightningBounce>, "SPLightB", "", "TRA_09b"},
        {1, Is<CProjectileInstant>, "", "", ""},
        {45, Is<CProjectileAmbiant>, "Spsmkjet", "", "", 1},
        {66, Is<CProjectileSkyStrike>, "HLYMITE", "", ""},
        {146, Is<CProjectileSkyStrike>, "FlmStrk", "", ""},
        {79, Is<CProjectileInvisibleTravelling>, "SPFIREBL", "", ""},
        {110, Is<CProjectileTravelDoor>, "SPDimDr2", "", "EFF_M09"},
        {119, Is<CProjectileSpellHit>, "SHAir", "", "", 1},
        {121, Is<CProjectileSpellHit>, "SHWater", "", "", 1},
        {122, Is<CProjectileSpellHit>, "SHAir", "SHAir1", "", 1},
        {127, Is<CProjectileSpellHit>, "SHWater", "SHWater2", "", 1},
        {142, Is<CProjectileSpellHit>, "SHWater", "SHWater7", "", 1},
        {143, Is<CProjectileMushroom>, "SPBOOM", "", ""},
        {148, Is<CProjectileSpellHit>, "SHAir", "SHAir7", "", 1},
        {195, Is<CProjectileSkyStrike>, "HLYMITE", "", ""},
        {196, Is<CProjectileSpellHit>, "SHAREA", "", "", 1},
        {197, Is<CProjectileSpellHit>, "SHAREA", "SHAREA1", "", 1},
        {203, Is<CProjectileSpellHit>, "SHAREA", "SHAREA2", "", 1},
        {208, Is<CProjectileSpellHit>, "SPFDEATH", "", "", 1},
        {242, Is<CProjectileSkyStrike>, "SPHOLYMT", "", ""},
        {255, Is<CProjectileSkyStrike>, "SPgenHLa", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = Make(row.id);
        ASSERT_TRUE(row.kind(*p)) << typeid(*p).name();
        EXPECT_EQ(p->GetProjectileType(), row.id - 1);
        EXPECT_TRUE(p->m_travelSound == row.travel) << p->m_travelSound.GetResRefStr().GetString();
        EXPECT_FALSE(p->m_arrivalSound.IsValid());
        EXPECT_EQ(p->m_bLaunchHeight, row.launch);
        // Each family keeps its animation name in a different member, so the check is chosen by
        // class. Kinds outside all three families, such as the instant, get only the common checks
        // above.
        if (auto* hit = dynamic_cast<CProjectileOneShotLook*>(p.get())) {
            EXPECT_TRUE(hit->m_animation == row.cell) << hit->m_animation.GetResRefStr().GetString();
            EXPECT_TRUE(hit->m_paletteName == row.palette);
            // The palette image is used exactly when a palette is named: 122 names SHAir1 and gets
            // 1, 119 names none and gets 0.
            EXPECT_EQ(hit->m_usePaletteImage, row.palette[0] != 0 ? 1 : 0);
        } else if (auto* strike = dynamic_cast<CProjectileSkyStrike*>(p.get())) {
            EXPECT_TRUE(strike->m_animation == row.cell);
        } else if (auto* cell = dynamic_cast<CProjectileCell*>(p.get())) {
            EXPECT_TRUE(CResRef(cell->m_cell->GetResRef()) == row.cell) << cell->m_cell->GetResRef();
        }
    }
    // The strikes: life, bright flag and the tint of 195.
    auto holy = Make(195);
    EXPECT_EQ(static_cast<CProjectileSkyStrike&>(*holy).m_tint, 255);
    // The temporary owner lives to the end of the whole expression, so the member can still be
    // read here.
    EXPECT_EQ(static_cast<CProjectileSkyStrike&>(*Make(255)).m_life, 29);
    EXPECT_EQ(static_cast<CProjectileSkyStrike&>(*Make(67)).m_bright, 0);
    // The clouds' colour rows and granularity.
    for (const auto& [id, row] : std::vector<std::pair<uint16_t, int>>{{143, 67}, {144, 65}, {145, 69}}) {
        // The three clouds differ in their colour row and not in an order one could derive from
        // the id, so each is listed.
        auto cloud = Make(id);
        EXPECT_EQ(static_cast<CProjectileMushroom&>(*cloud).m_gradient, row);
        EXPECT_EQ(static_cast<CProjectileMushroom&>(*cloud).m_faceGranularity, 1);
    }
    // Counters: 1 to 11 missiles and links, the bolt's bounces, the fall.
    for (uint16_t id = 68; id <= 78; ++id)
        EXPECT_EQ(static_cast<CProjectileMulti&>(*Make(id)).m_missileCount, id - 67);
    // The same rule with another base: id 81 has 1 strike left, 85 has 5 and 91 has 11.
    for (uint16_t id = 81; id <= 91; ++id)
        EXPECT_EQ(static_cast<CProjectileChain&>(*Make(id)).m_strikesLeft, id - 80);
    EXPECT_EQ(Make(207)->m_bounces, 1);
    auto fall = Make(189);
    // The fall stands apart from the table because the table expects no arrival sound, and this
    // kind has one, the same as its travel sound.
    ASSERT_TRUE(Is<CProjectileFall>(*fall));
    EXPECT_TRUE(fall->m_travelSound == "AMB_E42A");
    EXPECT_TRUE(fall->m_arrivalSound == "AMB_E42A");
    EXPECT_EQ(fall->m_speed, 40);
    EXPECT_EQ(fall->m_bLaunchHeight, 1);
    EXPECT_EQ(static_cast<CProjectileFall&>(*fall).m_slantStep, 10);
    // The invisible carrier: never drawn, a timed flight, five-way facing.
    auto carrier = Make(79);
    const auto& invisible = static_cast<CProjectileInvisibleTravelling&>(*carrier);
    EXPECT_EQ(invisible.m_bVisible, 0);
    EXPECT_EQ(invisible.m_bTimedFlight, 1);
    EXPECT_EQ(invisible.m_faceGranularity, 5);
    EXPECT_TRUE(invisible.m_visualEffectName.IsEmpty());
    // Id 14 is built as id 4, type included.
    auto aliased = Make(14);
    // The type is 3, from the id it is built as, and not the 13 that the usual one-below rule
    // would give for 14.
    EXPECT_EQ(aliased->GetProjectileType(), 3);
    EXPECT_TRUE(Is<CProjectileInstant>(*aliased));
}

TEST_F(CProjectileKindsTest, AStormStrikesTheOtherSideOfItsCaster)
{
    StartKinds();
    struct Row {
        int ea; // -1: no caster
        uint8_t specifier;
    };
    // The answer changes between 199 and 200, so both sides of the border are tried along with the
    // far values. A storm without a caster is treated like one whose caster is below 200.
    for (const Row& row : {Row{-1, 200}, Row{2, 200}, Row{199, 200}, Row{200, 199}, Row{255, 199}}) {
        SCOPED_TRACE(row.ea);
        CGameSprite* caster = row.ea < 0 ? nullptr : Standing(CPoint(200, 200), uint8_t(row.ea));
        auto storm = Make(85, caster);
        EXPECT_EQ(storm->GetTargetType().m_ea, row.specifier);
    }
}

TEST_F(CProjectileKindsTest, TheGeneralPathFollowsTheListsAndTheResourceKind)
{
    StartKinds();
    struct Row {
        uint16_t type;
        std::function<bool(const CProjectile&)> kind;
    };
    // Kinds 1, 2 and 3 give the plain projectile, the cell and the area. An unknown kind (403), a
    // file too short (404), a missing file (405) and an unlisted type (407) all fall back to the
    // instant, not to null. For cells the flags are ranked: sky strike goes before multi in 408,
    // and multi before scorcher in 409.
    const Row rows[] = {
        {300, Is<CProjectileInvisibleTravelling>}, {400, Is<CProjectile>},         {401, Is<CProjectileCell>},
        {402, Is<CProjectileArea>},                {403, Is<CProjectileInstant>},  {404, Is<CProjectileInstant>},
        {405, Is<CProjectileInstant>},             {407, Is<CProjectileInstant>},
        {408, Is<CProjectileSkyStrikeCell>},       {409, Is<CProjectileMulti>},    {410, Is<CProjectileNewScorcher>},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        auto p = Make(uint16_t(row.type + 1));
        EXPECT_TRUE(row.kind(*p)) << typeid(*p).name();
        EXPECT_EQ(p->GetProjectileType(), row.type);
    }
    // For a type of the visual list the listed name is no projectile file: it is kept as the name
    // of the effect to show.
    auto carrier = Make(301);
    EXPECT_STREQ(carrier->m_visualEffectName.GetString(), "GLOWY");
    // The kind read from the resource: the cell is the resource's own.
    auto cell = Make(402);
    EXPECT_TRUE(CResRef(static_cast<CProjectileCell&>(*cell).m_cell->GetResRef()) == "FIVE");
    // None of the rows above asks for a text, so creation alone must not queue one.
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(CProjectileKindsTest, TheBoltIdsAreDataDrivenInEngineModeTwoAlone)
{
    StartKinds();
    // "Projectl" names an area resource for both; only mode 2 reads it.
    const struct {
        int32_t mode;
        std::function<bool(const CProjectile&)> bolt, bounce;
    } rows[] = {
        {0, Is<CProjectileLightningBoltGround>, Is<CProjectileLightningBounce>},
        {1, Is<CProjectileLightningBoltGround>, Is<CProjectileLightningBounce>},
        {2, Is<CProjectileArea>, Is<CProjectileArea>},
        {3, Is<CProjectileLightningBoltGround>, Is<CProjectileLightningBounce>},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        // The mode is read at creation, so it is set before both calls and needs no restart.
        // TearDown puts the saved value back.
        g_engineIdentity.engineMode = row.mode;
        auto bolt = Make(206);
        auto bounce = Make(207);
        EXPECT_TRUE(row.bolt(*bolt)) << typeid(*bolt).name();
        EXPECT_TRUE(row.bounce(*bounce)) << typeid(*bounce).name();
        EXPECT_EQ(bolt->GetProjectileType(), 205);
        EXPECT_EQ(bounce->GetProjectileType(), 206);
    }
}

// Which virtual operations each kind declares itself: the rest it takes
// from its base, so a call through a base pointer runs the base's.
constexpr uint32_t kAI = 1u << 0, kRender = 1u << 1, kFire = 1u << 2, kArrival = 1u << 3, kDestroy = 1u << 4,
                   kDeliver = 1u << 5, kChild = 1u << 6, kGetFlags = 1u << 7, kSetFlags = 1u << 8,
                   kArmed = 1u << 9, kSave = 1u << 10, kGetType = 1u << 11, kSetType = 1u << 12,
                   kOverlay = 1u << 13, kGoal = 1u << 14;

// In C++ the type of &K::Name names the class that declares the function, not K, when it is
// inherited. C is therefore deduced as the declaring class, and comparing it with K tells a method
// of its own from one taken over. It needs each name to have a single overload, or the deduction
// is ambiguous.
template <class K, class R, class C, class... A>
constexpr bool Own(R (C::*)(A...))
{
    return std::is_same_v<K, C>;
}
// Const methods have a different pointer type and need this second form. Without it Declared would
// not compile for them.
template <class K, class R, class C, class... A>
constexpr bool Own(R (C::*)(A...) const)
{
    return std::is_same_v<K, C>;
}

// All of this is answered from types at compile time. No object is made and no method is called,
// so it also works for kinds that would need an area to run.
template <class K>
constexpr uint32_t Declared()
{
    uint32_t ops = 0;
    ops |= Own<K>(&K::AIUpdate) ? kAI : 0u;
    ops |= Own<K>(&K::Render) ? kRender : 0u;
    ops |= Own<K>(&K::Fire) ? kFire : 0u;
    ops |= Own<K>(&K::OnArrival) ? kArrival : 0u;
    ops |= Own<K>(&K::Destroy) ? kDestroy : 0u;
    ops |= Own<K>(&K::DeliverEffects) ? kDeliver : 0u;
    ops |= Own<K>(&K::OnChildArrived) ? kChild : 0u;
    ops |= Own<K>(&K::GetRenderFlags) ? kGetFlags : 0u;
    ops |= Own<K>(&K::SetRenderFlags) ? kSetFlags : 0u;
    ops |= Own<K>(&K::IsArmedArea) ? kArmed : 0u;
    ops |= Own<K>(&K::FillSaveRecord) ? kSave : 0u;
    ops |= Own<K>(&K::GetTargetType) ? kGetType : 0u;
    ops |= Own<K>(&K::SetTargetType) ? kSetType : 0u;
    ops |= Own<K>(&K::AddTargetingOverlay) ? kOverlay : 0u;
    // SetGoal is asked for only in cell kinds. A plain if would still have to compile the line for
    // the others, so the branch has to be dropped by if constexpr.
    if constexpr (std::is_base_of_v<CProjectileCell, K>)
        ops |= Own<K>(&K::SetGoal) ? kGoal : 0u;
    return ops;
}

// The new operations are virtual: a kind below may replace them.
struct SweepProbe : CProjectileNewScorcher {
    using CProjectileNewScorcher::CProjectileNewScorcher;
    // The override keyword is the check itself: the file stops compiling if the base method is not
    // virtual or has other parameters. The probes are not instantiated.
    void SweepBeam() override {}
    void HitObject(int32_t, bool) override {}
};
struct MushroomProbe : CProjectileMushroom {
    void StartAt(CGameArea*, const CPoint&) override {}
};
// This StartAt takes one more number than the mushroom's, so it needs a probe of its own.
struct SegmentProbe : CProjectileSegment {
    using CProjectileSegment::CProjectileSegment;
    void StartAt(CGameArea*, const CPoint&, int32_t) override {}
};

// No fixture is needed, as nothing here runs in an area.
TEST(CProjectileKindSlots, EachKindReplacesItsOwnOperationsAndInheritsTheRest)
{
    // A kind that gains or loses an operation of its own must have its row changed too. The colour
    // spray has kAI and kFire, 0x1 + 0x4 = 0x5; a row of 0 means that every operation asked about
    // is inherited.
    const struct {
        const char* kind;
        uint32_t declared, expected;
    } rows[] = {
        {"instant", Declared<CProjectileInstant>(), kFire},
        {"invisible", Declared<CProjectileInvisibleTravelling>(), 0},
        {"mushroom", Declared<CProjectileMushroom>(), kAI},
        {"color spray", Declared<CProjectileColorSpray>(), kAI | kFire},
        {"fire hands", Declared<CProjectileFireHands>(), kAI | kFire},
        {"cone of cold", Declared<CProjectileConeOfCold>(), kAI | kFire},
        {"segment", Declared<CProjectileSegment>(), kAI},
        {"scorcher", Declared<CProjectileScorcher>(), kAI | kRender | kFire},
        {"new scorcher", Declared<CProjectileNewScorcher>(), kAI | kRender | kFire | kDeliver},
        {"bounce", Declared<CProjectileLightningBounce>(), kAI | kFire},
        {"bolt ground", Declared<CProjectileLightningBoltGround>(), kFire},
        {"chain", Declared<CProjectileChain>(), kAI | kRender | kFire | kChild | kGetType | kSetType},
        {"storm", Declared<CProjectileLightningStorm>(), 0},
        {"multi", Declared<CProjectileMulti>(), kFire},
        {"magic missile", Declared<CProjectileMagicMissileMulti>(), 0},
        {"sky strike", Declared<CProjectileSkyStrike>(), kAI | kRender | kFire},
        {"sky strike cell", Declared<CProjectileSkyStrikeCell>(), kRender},
        {"fall", Declared<CProjectileFall>(), kAI | kFire},
        {"spell hit", Declared<CProjectileSpellHit>(), kAI | kRender | kFire},
        {"ambient", Declared<CProjectileAmbiant>(), kFire},
        {"door", Declared<CProjectileTravelDoor>(), kAI | kRender | kFire},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.declared, row.expected) << row.kind << std::hex << " declares 0x" << row.declared;
    // The owner returned by Make deletes all kinds through a CProjectile pointer, which is defined
    // only with a virtual destructor.
    static_assert(std::has_virtual_destructor_v<CProjectile>);
}

TEST_F(CProjectileKindsTest, AShownTextNamesTheCastingCreatureInItsNameColour)
{
    StartKinds();
    struct Row {
        uint8_t index;
        int32_t colour;
    };
    // Indices 0, 3 and 15 have colours of their own, while 20 gets the colour of index 0, so an
    // index past the table is caught and does not read beyond it.
    for (const Row& row : {Row{0, 0x7B7174}, Row{15, 0xA7BD9E}, Row{3, 0x41A0D3}, Row{20, 0x7B7174}}) {
        SCOPED_TRACE(int(row.index));
        CGameSprite* caster = Standing(CPoint(200, 200));
        caster->m_nColorIndex = row.index;
        // Id 407 is type 406, PSHOWN; the unlisted type 407 is another case. The message is queued
        // during creation, without a call to Fire.
        auto p = Make(407, caster);
        EXPECT_TRUE(Is<CProjectileCell>(*p));
        const auto shown = Queued<CMessageDisplayTextRef>();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->m_nameRef, caster->GetNameStrRef());
        EXPECT_EQ(shown[0]->m_textRef, 4321u);
        EXPECT_EQ(shown[0]->m_nameColor, row.colour);
        EXPECT_EQ(shown[0]->m_textColor, 0x00BED7D7);
        EXPECT_EQ(shown[0]->m_marker, -1);
        EXPECT_EQ(shown[0]->m_callerId, caster->m_id);
        EXPECT_EQ(shown[0]->m_targetId, caster->m_id);
        // Messages stay queued across rounds, so they are dropped here to let the next round count
        // exactly one again.
        Discard();
    }
    // Without a creature source nothing is shown.
    Make(407, nullptr);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(CProjectileKindsTest, AnInstantDeliversInsideFireAndKeepsNothingForAGoneTarget)
{
    StartKinds();
    CGameSprite* caster = Standing(CPoint(200, 200));
    CGameSprite* target = Standing(CPoint(300, 200));
    CProjectile* instant = CProjectile::CreateProjectile(1, caster);
    instant->AddEffect(Effect(12, 2));
    instant->AddEffect(Effect(17, 9));
    instant->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    // Nothing has been updated in between, so the delivery took place within Fire. The effect made
    // with 2 went to the target and the one made with 9 to the caster. The pointer is dead by now,
    // and the last number of each entry is the type, 1 - 1 = 0.
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, 12, 0, 0}, {caster->m_id, 17, 0, 0}}));
    Discard();
    // A target that is gone gets nothing; the instant still goes, effects
    // and all (the sanitizer sees any leak).
    CProjectile* lost = CProjectile::CreateProjectile(1, caster);
    lost->AddEffect(Effect(12, 2));
    // The id belongs to no object. Fire has to cope with the failed lookup and still remove the
    // projectile.
    lost->Fire(m_area, caster->m_id, 987654, CPoint(10, 10), 0, 0);
    EXPECT_TRUE(HandedOver().empty());
    EXPECT_EQ(CountInArea<CProjectile>(), 0);
}

TEST_F(CProjectileKindsTest, AMushroomStandsUntilItsLastFrameAndWaitsOutAnotherOnesTimeStop)
{
    StartKinds();
    auto* cloud = new CProjectileMushroom;
    cloud->SetGradientRow(65);
    // StartAt does the registering, so the id can be read only after it.
    cloud->StartAt(m_area, CPoint(250, 240));
    const int32_t id = cloud->m_id;
    ASSERT_TRUE(Find<CProjectileMushroom>(id) != nullptr);
    EXPECT_EQ(cloud->m_position, CPoint(250, 240));
    EXPECT_EQ(cloud->m_height, 0);
    EXPECT_EQ(cloud->m_area, m_area);

    m_game->m_bTimeStop = 1;
    // This is neither the cloud's id nor that of a creature made here, so the time stop counts as
    // another's and the frame must stay at 0.
    m_game->m_nTimeStopCaster = 12345;
    cloud->AIUpdate();
    EXPECT_EQ(cloud->m_cell->m_nCurrentFrame, 0);
    // With the cloud itself as the owner of the time stop the same update moves on a frame.
    m_game->m_nTimeStopCaster = id;
    cloud->AIUpdate();
    EXPECT_EQ(cloud->m_cell->m_nCurrentFrame, 1);
    m_game->m_bTimeStop = 0;
    // Three frames: the second update reaches the last and ends it.
    cloud->AIUpdate();
    EXPECT_EQ(Find<CProjectileMushroom>(id), nullptr);
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(CProjectileKindsTest, AFiredMushroomOnlyPlaysItsAnimation)
{
    StartKinds();
    CGameSprite* caster = Standing(CPoint(200, 200));
    CGameSprite* target = Standing(CPoint(300, 200));
    auto* cloud = static_cast<CProjectileMushroom*>(CProjectile::CreateProjectile(143, caster));
    // The effect is there to show that it is not delivered: a target in reach and a full Fire
    // still hand over nothing.
    cloud->AddEffect(Effect(12, 2));
    cloud->Fire(m_area, caster->m_id, target->m_id, target->m_position, 0, 0);
    const int32_t id = cloud->m_id;
    ASSERT_NE(Find<CProjectileMushroom>(id), nullptr);
    // The lookup by id comes before each update, because the cloud may have ended in the one
    // before and the pointer could then no longer be used.
    for (int tick = 0; tick < 2 && Find<CProjectileMushroom>(id) != nullptr; ++tick)
        cloud->AIUpdate();
    // Gone at its last frame, its effect never handed over (the sanitizer
    // sees it freed with the cloud).
    EXPECT_EQ(Find<CProjectileMushroom>(id), nullptr);
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(CProjectileKindsTest, AMushroomTheRegistryRefusesIsDeletedInStartAt)
{
    StartKinds();
    auto* cloud = new CProjectileMushroom;
    // Outside an area the registration is never made: it goes at once (the
    // sanitizer sees any leak).
    cloud->StartAt(nullptr, CPoint(10, 10));
    EXPECT_EQ(CountInArea<CProjectileMushroom>(), 0);
}

TEST_F(CProjectileKindsTest, ASpellHitDeliversAtFireStandsBelowTheAimPointAndEndsWithItsAnimation)
{
    StartKinds();
    CGameSprite* caster = Standing(CPoint(200, 200));
    CGameSprite* target = Standing(CPoint(300, 220));
    auto* hit = static_cast<CProjectileSpellHit*>(CProjectile::CreateProjectile(119, caster));
    hit->m_travelSound = CResRef("NOISE");
    hit->AddEffect(Effect(12, 2));
    // The point passed is (0, 0), but the target exists, so the hit takes the target's place, one
    // pixel further down: 220 becomes 221. The height of 7 is kept as given.
    hit->Fire(m_area, caster->m_id, target->m_id, CPoint(0, 0), 7, 0);
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, 12, 0, 118}}));
    const int32_t id = hit->m_id;
    EXPECT_EQ(hit->m_position, CPoint(300, 221));
    EXPECT_EQ(hit->m_height, 7);
    // A travel sound was set before Fire, yet this kind does not start it. The ambient kind below
    // is the one that does.
    EXPECT_FALSE(hit->m_sound.GetResRef().IsValid());
    // Three frames take three updates here: two reach frames 1 and 2, and the third ends the hit.
    // The mushroom, also with three frames, already ends on reaching the last.
    for (int tick = 0; tick < 2; ++tick)
        hit->AIUpdate();
    ASSERT_NE(Find<CProjectileSpellHit>(id), nullptr);
    hit->AIUpdate();
    EXPECT_EQ(Find<CProjectileSpellHit>(id), nullptr);

    // A one-frame animation ends at the first update; a gone target puts it
    // at the point.
    auto* once = new CProjectileSpellHit(CResRef("ONE"), CResRef(), CResRef(), 8, 0);
    once->Fire(m_area, caster->m_id, 987654, CPoint(100, 100), 0, 0);
    EXPECT_EQ(once->m_position, CPoint(100, 101));
    const int32_t onceId = once->m_id;
    once->AIUpdate();
    EXPECT_EQ(Find<CProjectileSpellHit>(onceId), nullptr);

    // The ambient hit stands at the point itself and sounds.
    auto* ambient = new CProjectileAmbiant(CResRef("SHAIR"), CResRef("NOISE"), CResRef(), 8, 0);
    // The target exists at (300, 220) and is ignored for the position, and the point is taken
    // without the shift of one pixel.
    ambient->Fire(m_area, caster->m_id, target->m_id, CPoint(150, 160), 3, 0);
    EXPECT_EQ(ambient->m_position, CPoint(150, 160));
    EXPECT_TRUE(ambient->m_sound.GetResRef() == "NOISE");
}

TEST_F(CProjectileKindsTest, ATravelDoorOpensPulsesFourTimesClosesAndThenArrives)
{
    StartKinds();
    CGameSprite* target = Standing(CPoint(300, 220));
    auto* door = static_cast<CProjectileTravelDoor*>(CProjectile::CreateProjectile(110, target));
    door->Fire(m_area, target->m_id, target->m_id, CPoint(0, 0), 9, 0);
    const int32_t id = door->m_id;
    // The door stands one pixel above its target, where the spell hit stands one below, and the
    // height of 9 passed to Fire is dropped.
    EXPECT_EQ(door->m_position, CPoint(300, 219));
    EXPECT_EQ(door->m_height, 0);
    EXPECT_TRUE(door->m_sound.GetResRef() == "EFF_M09");
    // Opening: "2" has 3 frames (2 advances, then the switch); each pulse of
    // the 2-frame "1" takes 2 ticks; closing walks back from frame 2.
    std::vector<std::pair<int, std::string>> seen;
    int ticks = 0;
    // The limit of 40 ends the loop if the door never closes; the lookup after it then fails the
    // test instead of letting it hang.
    while (Find<CProjectileTravelDoor>(id) != nullptr && ticks < 40) {
        // State and name are noted before the update, since the last update destroys the door and
        // nothing could be read after it.
        seen.push_back({door->m_doorState, door->m_animation.GetResRefStr().GetString()});
        door->AIUpdate();
        ++ticks;
    }
    EXPECT_EQ(Find<CProjectileTravelDoor>(id), nullptr);
    int pulses = 0;
    // This counts changes of state, not pulses. Opening, four pulses and closing are six states in
    // a row, which makes the five changes expected; it works because each pulse has a state value
    // of its own.
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i].first != seen[i - 1].first)
            ++pulses;
    EXPECT_EQ(pulses, 5);
    EXPECT_EQ(seen.front().second, "SPDIMDR2");
    EXPECT_EQ(seen.back().first, CProjectileTravelDoor::kClosing);
    EXPECT_EQ(seen.back().second, "SPDIMDR2");
}

TEST_F(CProjectileKindsTest, EveryKindWaitsOutATimeStopByAnother)
{
    StartKinds();
    CGameSprite* target = Standing(CPoint(300, 220));
    auto* hit = new CProjectileSpellHit(CResRef("SHAIR"), CResRef(), CResRef(), 8, 0);
    hit->Fire(m_area, target->m_id, target->m_id, CPoint(0, 0), 0, 0);
    auto* door = static_cast<CProjectileTravelDoor*>(CProjectile::CreateProjectile(110, target));
    door->Fire(m_area, target->m_id, target->m_id, CPoint(0, 0), 0, 0);
    // The time stop begins after both are fired, so only their updates are held up.
    m_game->m_bTimeStop = 1;
    // The time stop belongs to the creature that both were fired from. That does not free them:
    // only a projectile's own id would, as with the mushroom above.
    m_game->m_nTimeStopCaster = target->m_id;
    // Ten updates are more than the spell hit would need to end, so finding both at frame 0
    // afterwards means that no update counted. It also keeps the two pointers valid for the
    // checks.
    for (int tick = 0; tick < 10; ++tick) {
        hit->AIUpdate();
        door->AIUpdate();
    }
    EXPECT_EQ(hit->m_cell.m_nCurrentFrame, 0);
    EXPECT_EQ(door->m_cell.m_nCurrentFrame, 0);
    EXPECT_EQ(door->m_doorState, CProjectileTravelDoor::kOpening);
    m_game->m_bTimeStop = 0;
}

} // namespace
