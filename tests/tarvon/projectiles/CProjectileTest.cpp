// The projectile object in a running game: delivery of its effects by the
// kind of target, the arrival glow, arrival and removal, saving, and the
// points and heights a flight takes from objects.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/projectiles/ProjectileFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <memory>

namespace {

// Projectiles are given their state by hand inside a running game, one method is called on them,
// and the outcome is read from the router's queued messages, the object registry and the
// projectile's own members. Flying and Place put objects into the area and the registry, and
// arrival or Destroy can delete them, so tests keep ids to look up afterwards. The arrival tests
// add a mixer over a fake sound library. Messages stay queued until discarded, so a test that
// loops over cases must empty the queue between them.
class CProjectileTest : public ProjectileTest {};

// The effects for the caster and for the target go out in one pass, in the order they were added.
// Immunity to the projectile's type holds back only the target's effects, while a target that no
// longer resolves stops the whole delivery, the caster's share included.
TEST_F(CProjectileTest, DeliveryByTargetPostsEachEffectInOrderToItsReceiver)
{
    CGameSprite* caster = Place(Creature());
    enum class Target { kCreature, kImmune, kDoor, kGone };
    const struct {
        const char* name;
        Target target;
        bool targetGets;  // the target's effects go out
    } cases[] = {
        {"creature", Target::kCreature, true},
        {"creature immune to the type", Target::kImmune, false},
        {"door", Target::kDoor, true},
        {"target left the game", Target::kGone, false},
    };
    for (const auto& k : cases) {
        CGameObject* target = nullptr;
        if (k.target == Target::kDoor) {
            target = Place(new CGameDoor);
        } else {
            CGameSprite* creature = Place(Creature());
            // The immune creature lists this type among others; the plain
            // one lists only another.
            creature->m_derivedStats.m_projectileImmunities.Add(k.target == Target::kImmune ? 7 : 8);
            if (k.target == Target::kImmune)
                creature->m_derivedStats.m_projectileImmunities.Add(30);
            target = creature;
        }
        // The id is copied because the last case deletes the target, after which only the number
        // may be used.
        const int32_t targetId = target->m_id;
        CProjectile* projectile = Flying(caster->m_id, targetId);
        // The second argument says who receives the effect. The caster's effect sits between two
        // for the target, so a delivery that went through one receiver at a time would give a
        // different order.
        CGameEffect* first = Effect(12, 2);
        CGameEffect* forCaster = Effect(17, CProjectile::kTargetKindCaster);
        CGameEffect* last = Effect(25, 2);
        for (CGameEffect* effect : {first, forCaster, last})
            projectile->AddEffect(effect);
        // The target leaves after the effects are attached but before delivery, so the projectile
        // holds an id that resolves to nothing.
        if (k.target == Target::kGone) {
            target->RemoveFromArea();
            m_game->m_objectRegistry.Delete(uint32_t(targetId));
            delete target;
        }

        projectile->DeliverEffects();

        std::vector<Handed> expected;
        if (k.target != Target::kGone) {
            if (k.targetGets)
                expected = {{targetId, caster->m_id, first},
                            {caster->m_id, caster->m_id, forCaster},
                            {targetId, caster->m_id, last}};
            else
                expected = {{caster->m_id, caster->m_id, forCaster}};
        }
        // Handed entries carry the effect's pointer, so the very objects that were added must
        // arrive, not copies of them. Reading the queue twice here works because HandedOver does
        // not empty it.
        EXPECT_EQ(HandedOver(), expected) << k.name;
        for (const Handed& handed : HandedOver())
            EXPECT_EQ(handed.effect->m_projectileType, 7) << k.name;
        // A target that left keeps the effects with the projectile; every
        // other delivery empties the list.
        EXPECT_EQ(projectile->m_effects.GetCount(), k.target == Target::kGone ? 3 : 0) << k.name;
        // The projectile is taken apart by hand in the same order as the lost target: out of the
        // area, out of the registry, then deleted. Discarding the messages last keeps this case's
        // effects out of the next case's list.
        projectile->RemoveFromArea();
        m_game->m_objectRegistry.Delete(uint32_t(projectile->m_id));
        delete projectile;
        m_app->m_router.DiscardMessages();
    }
}

TEST_F(CProjectileTest, AnUnscriptedTargetGetsNothingButTheCasterStillGetsItsEffects)
{
    CGameSprite* caster = Place(Creature());
    auto* marker = new CProjectile;  // type 0x50: no scripted object
    Place(marker);
    CProjectile* projectile = Flying(caster->m_id, marker->m_id);
    CGameEffect* forCaster = Effect(17, CProjectile::kTargetKindCaster);
    projectile->AddEffect(Effect(12, 2));
    projectile->AddEffect(forCaster);
    // This is the glow's flag, set here so that the missing glow comes from the kind of target and
    // not from a flag left off.
    projectile->m_extendedFlags = 0x800000;
    projectile->DeliverEffects();
    // No glow either: the target received nothing.
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{caster->m_id, caster->m_id, forCaster}}));
    // The undelivered effect for the target is dropped too. That differs from a target that has
    // left the game, where the list is kept.
    EXPECT_TRUE(projectile->m_effects.IsEmpty());
    projectile->Destroy();
    marker->Destroy();
}

TEST_F(CProjectileTest, TheArrivalGlowColoursTheTargetOnlyWithItsFlag)
{
    CGameSprite* caster = Place(Creature());
    CGameSprite* target = Place(Creature());
    // No effects are added, so the glow is the only message that can appear. The second round sets
    // the neighbouring bit 0x400000, which must not bring the glow about.
    for (const bool bGlow : {true, false}) {
        CProjectile* projectile = Flying(caster->m_id, target->m_id);
        projectile->m_extendedFlags = bGlow ? 0x800000 : 0x400000;
        projectile->m_glowColor = 0x00A0B0C0;
        projectile->m_glowSpeed = 0x1234;
        projectile->DeliverEffects();
        const std::vector<Handed> handed = HandedOver();
        if (!bGlow) {
            EXPECT_TRUE(handed.empty());
        } else {
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_EQ(handed[0].target, target->m_id);
            EXPECT_EQ(handed[0].caller, caster->m_id);
            const CGameEffect& glow = *handed[0].effect;
            EXPECT_EQ(glow.m_effectId, 61);
            // The colour moves up by 8 bits, from 0x00A0B0C0 to 0xA0B0C000, and on the next line
            // the speed moves up by 16, from 0x1234 to 0x12340000. Both are compared unsigned
            // because the top bit of the amount is set.
            EXPECT_EQ(uint32_t(glow.m_effectAmount), 0xA0B0C000u);
            EXPECT_EQ(uint32_t(glow.m_dWFlags), 0x12340000u);
            EXPECT_EQ(glow.m_source, CPoint(120, 90));
            EXPECT_EQ(glow.m_sourceId, caster->m_id);
            EXPECT_EQ(glow.m_target, CPoint(300, 200));
            EXPECT_EQ(glow.m_originatorId, -1);
        }
        projectile->Destroy();
        m_app->m_router.DiscardMessages();
    }
}

// A projectile with no effects never blocks a save, and one with effects blocks it unless flag
// 0x40 is set. The middle row shows the flag letting effects through, the last that another bit,
// 0x20, does not.
TEST_F(CProjectileTest, SavingIsRefusedWhileEffectsFlyWithoutLeave)
{
    const struct {
        bool effects;
        uint32_t flags;
        bool allowed;
        uint32_t strref;
    } cases[] = {
        {false, 0, true, 0xFFFFFFFF},
        {true, 0x40, true, 0xFFFFFFFF},
        {true, 0x20, false, 0xF00378},
    };
    for (const auto& k : cases) {
        CProjectile projectile;
        projectile.m_projectileFlags = k.flags;
        if (k.effects)
            projectile.AddEffect(Effect(12, 2));
        // Starting from 0 shows that CanSaveGame writes the text reference in both outcomes:
        // 0xFFFFFFFF when saving is allowed and the reason when it is refused.
        uint32_t strref = 0;
        EXPECT_EQ(projectile.CanSaveGame(strref), k.allowed) << k.flags;
        EXPECT_EQ(strref, k.strref) << k.flags;
    }
    // The area asks each of its objects before the game saves.
    CProjectile* flying = Flying(-1, -1);
    flying->AddEffect(Effect(12, 2));
    m_area->SortDrawLists();
    uint32_t reason = 0;
    EXPECT_FALSE(m_area->CanSaveGame(reason, false, false));
    EXPECT_EQ(reason, 0xF00378u);
    // The effects are still attached, so the flag alone turns the area's answer from refusal to
    // leave.
    flying->m_projectileFlags = 0x40;
    EXPECT_TRUE(m_area->CanSaveGame(reason, false, false));
    flying->Destroy();
}

// A parent that records its children's arrivals.
class CParentProjectile : public CProjectile {
public:
    void OnChildArrived(int32_t childId) override { m_children.push_back(childId); }
    std::vector<int32_t> m_children;
};

class CProjectileArrivalTest : public ProjectileTest {
protected:
    // The wave has to be in m_files before the base SetUp runs, since that is what starts the game
    // on those files. The fake library comes before the mixer that plays through it, and the mixer
    // is given the area so that sounds there count as being in the active one.
    void SetUp() override
    {
        // The arrival sound, a wave filled with 'a'.
        m_files.push_back({"ARRIVE.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                                  {"data", std::string(400, 'a')}})});
        ProjectileTest::SetUp();
        m_al = std::make_unique<FakeAL>();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the mixer is deleted so that nothing can reach a
        // dead mixer. The fake library outlives the mixer, which may still release sources and
        // buffers while it is destroyed.
        SoundSetMixer(nullptr);
        delete m_mixer;
        m_al.reset();
        ProjectileTest::TearDown();
    }
    // A sound is recognised by its samples: a playing source counts when its buffer begins with
    // 'a', the byte that fills ARRIVE.wav. A source with no buffer, or with an empty one, is
    // passed over.
    bool ArrivalPlaying() const
    {
        for (const auto& [id, source] : m_al->sources) {
            const auto buffer = m_al->buffers.find(ALuint(source.buffer));
            if (source.state == AL_PLAYING && buffer != m_al->buffers.end() && !buffer->second.data.empty()
                && buffer->second.data[0] == 'a')
                return true;
        }
        return false;
    }
    std::unique_ptr<FakeAL> m_al;
    CSoundMixer* m_mixer = nullptr;
};

TEST_F(CProjectileArrivalTest, ArrivalTellsTheParentSoundsEndsTheVisualDeliversAndDeletes)
{
    CGameSprite* caster = Place(Creature());
    CGameSprite* target = Place(Creature());
    auto* parent = Place(new CParentProjectile);
    auto* visual = Place(new CProjectile);
    CProjectile* projectile = Flying(caster->m_id, target->m_id);
    // Both ids are copied first because OnArrival deletes the projectile and ends its visual, so
    // neither pointer may be used after it.
    const int32_t id = projectile->m_id, visualId = visual->m_id;
    projectile->m_parentId = parent->m_id;
    projectile->m_visualEffectId = visualId;
    projectile->m_arrivalSound = "ARRIVE";
    CGameEffect* effect = Effect(12, 2);
    projectile->AddEffect(effect);

    projectile->OnArrival();

    EXPECT_EQ(parent->m_children, std::vector<int32_t>{id});
    EXPECT_TRUE(ArrivalPlaying()) << "fire-and-forget: it outlives the projectile";
    EXPECT_FALSE(Registered(visualId));
    EXPECT_EQ(HandedOver(), (std::vector<Handed>{{target->m_id, caster->m_id, effect}}));
    EXPECT_FALSE(Registered(id));
    // The parent was only told of the arrival and is still in the game, so the test has to end it.
    parent->Destroy();
}

TEST_F(CProjectileArrivalTest, WithAParentThatLeftNothingHappensAtAll)
{
    CGameSprite* caster = Place(Creature());
    CGameSprite* target = Place(Creature());
    CProjectile* projectile = Flying(caster->m_id, target->m_id);
    // A parent that has left the game.
    auto* parent = Place(new CProjectile);
    // The id was valid when it was stored and goes stale with the Destroy that follows. This is
    // not the same as having no parent, with which an arrival goes ahead as usual.
    projectile->m_parentId = parent->m_id;
    parent->Destroy();
    projectile->m_arrivalSound = "ARRIVE";
    projectile->AddEffect(Effect(12, 2));
    projectile->OnArrival();
    EXPECT_FALSE(ArrivalPlaying());
    EXPECT_TRUE(HandedOver().empty());
    // The projectile may still be used after OnArrival only because nothing happened: it is
    // registered, in its area and keeps its effect. The test therefore ends it itself.
    EXPECT_TRUE(Registered(projectile->m_id));
    EXPECT_EQ(projectile->m_area, m_area);
    EXPECT_EQ(projectile->m_effects.GetCount(), 1);
    projectile->Destroy();
}

TEST_F(CProjectileArrivalTest, OnlyARegistryThatLetTheIdGoDeletesAndDestroyNeedsAnArea)
{
    // Never registered: the arrival delivers and leaves the area, but the
    // projectile is not deleted (the sanitizer would see a double delete).
    CGameSprite* target = Place(Creature());
    // It lives on the stack, so a delete inside OnArrival would be an error. Deletion depends on
    // the registry having released the id, and this object never had one.
    CProjectile unregistered;
    unregistered.m_targetId = target->m_id;
    unregistered.AddEffect(Effect(12, 2));
    unregistered.AddToArea(m_area, CPoint(5, 5), 0, DRAW_LIST_FRONT);
    unregistered.OnArrival();
    EXPECT_EQ(unregistered.m_area, nullptr);
    EXPECT_EQ(HandedOver().size(), 1u);

    // In no area, Destroy leaves a registered projectile alone.
    auto* idle = new CProjectile;
    uint32_t id = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&id, idle, 0), CGameObjectRegistry::kSuccess);
    idle->m_id = int32_t(id);
    // Destroy does nothing for an object in no area, so idle is still valid here and can be added
    // to one. The second Destroy does delete it, which is why the last check uses the local id and
    // not the object's member.
    idle->Destroy();
    EXPECT_TRUE(Registered(idle->m_id));
    idle->AddToArea(m_area, CPoint(5, 5), 0, DRAW_LIST_FRONT);
    idle->Destroy();
    EXPECT_FALSE(Registered(int32_t(id)));
}

TEST_F(CProjectileArrivalTest, SoundsPlayOnTheProjectileChannelAsAsked)
{
    CProjectile* projectile = Flying(-1, -1);
    projectile->PlaySound(CResRef(), 1, 0);
    EXPECT_FALSE(projectile->m_sound.GetResRef().IsValid()) << "an empty name plays nothing";
    // The two numbers are the looping and the fire-and-forget settings, in that order, as the
    // getters below show. The sound is held in m_sound and takes the projectile's area.
    projectile->PlaySound(CResRef("ARRIVE"), 1, 0);
    EXPECT_EQ(projectile->m_sound.GetChannel(), 15);
    EXPECT_EQ(projectile->m_sound.GetLooping(), 1);
    EXPECT_EQ(projectile->m_sound.GetFireForget(), 0);
    EXPECT_EQ(projectile->m_sound.GetArea(), m_area);
    EXPECT_TRUE(ArrivalPlaying());
    projectile->Destroy();
}

TEST_F(CProjectileTest, AimPointsByObjectType)
{
    auto* container = new CGameContainer(m_area, CRect(0, 0, 10, 10));
    container->m_trapLaunch = CPoint(31, 32);
    auto* door = new CGameDoor;
    // Since -2 is stored in 16 unsigned bits it comes back as 65534, the 0xFFFE expected below,
    // and not as a negative coordinate.
    door->m_trapLaunch = CPoint(-2, 42);  // kept as two unsigned 16-bit values
    auto* region = new CGameTrigger;
    region->m_trapLaunch = CPoint(51, 52);
    auto* other = new CProjectile;
    other->m_type = OBJECT_TILED;  // a type the aim does not know
    const struct {
        CGameObject* object;
        CPoint expected;
    } cases[] = {
        {Place(Creature(), CPoint(11, 12)), CPoint(11, 12)},
        {Place(container, CPoint(1, 1)), CPoint(31, 32)},
        {Place(door, CPoint(1, 1)), CPoint(0xFFFE, 42)},
        {Place(region, CPoint(1, 1)), CPoint(51, 52)},
        {Place(new CProjectile, CPoint(61, 62)), CPoint(61, 62)},
        {Place(other, CPoint(71, 72)), CPoint(-5, -5)},
    };
    for (const auto& k : cases) {
        // The point starts at a value no object has, so a call that leaves it alone can be told
        // from one that writes it. The tiled object leaves it at (-5, -5) though its type is still
        // returned.
        CPoint point(-5, -5);
        EXPECT_EQ(CProjectile::GetAimPoint(k.object->m_id, point, true), k.object->GetObjectType());
        EXPECT_EQ(point, k.expected) << int(k.object->GetObjectType());
    }
    CPoint untouched(-5, -5);
    // Only the id is kept from Place, so the object is fetched back through the registry to be
    // destroyed. An id that no longer resolves gives -1 in place of a type and leaves the point as
    // it was.
    const int32_t gone = Place(new CProjectile)->m_id;
    CGameObject* object = nullptr;
    m_game->m_objectRegistry.GetShared(uint32_t(gone), &object);
    static_cast<CProjectile*>(object)->Destroy();
    EXPECT_EQ(CProjectile::GetAimPoint(gone, untouched, true), -1);
    EXPECT_EQ(untouched, CPoint(-5, -5));
}

// An animation that aims missiles at a point of its own.
class CAimedAnimation : public CGameAnimationType {
public:
    CPoint GetAimOffset() const override { return CPoint(3, -40); }
    void Render(const CAreaView&, const CPoint&, uint32_t, uint32_t, int32_t) override {}
};

TEST_F(CProjectileTest, ACreatureIsAimedAtTheEdgeOfItsEllipseInItsFacing)
{
    CGameSprite* creature = Place(Creature(), CPoint(500, 400));
    creature->m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
    ASSERT_NE(creature->m_pAnimation, nullptr);
    // rx 16, ry 12: d = trunc(sqrt(144 * 256 / 400)) = 9.
    creature->m_pAnimation->m_rEllipse = CRect(-16, -12, 16, 12);
    // Each entry serves two neighbouring facings, so 4 and 5 both use (-32, 1). Most moves are
    // twice a radius: 32 for rx 16, 24 for ry 12 and 18 for the diagonal's 9. The first is the
    // exception, with only half of ry, 6. Passing false skips the move and gives the creature's
    // own position.
    const CPoint moves[8] = {{0, 6}, {-18, 18}, {-32, 1}, {-18, -18}, {0, -24}, {18, -18}, {32, 1}, {18, 18}};
    for (int16_t facing = 0; facing < 16; ++facing) {
        creature->m_nDirection = facing;
        CPoint point;
        CProjectile::GetAimPoint(creature->m_id, point, true);
        EXPECT_EQ(point, CPoint(500 + moves[facing / 2].x, 400 + moves[facing / 2].y)) << facing;
        CProjectile::GetAimPoint(creature->m_id, point, false);
        EXPECT_EQ(point, CPoint(500, 400)) << facing;
    }
    // An aim offset replaces the ellipse edge.
    delete creature->m_pAnimation;
    // The creature holds a plain pointer, so the old animation is deleted before this one takes
    // its place. Facing 4 would move the point to (468, 401) by the ellipse, so (503, 360) can
    // come only from the offset (3, -40).
    creature->m_pAnimation = new CAimedAnimation;
    creature->m_nDirection = 4;
    CPoint point;
    CProjectile::GetAimPoint(creature->m_id, point, true);
    EXPECT_EQ(point, CPoint(503, 360));
}

TEST_F(CProjectileTest, LaunchHeightsByObject)
{
    CGameSprite* creature = Place(Creature());
    creature->m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
    auto* door = Place(new CGameDoor);
    // The projectile is never registered or fired, because the height depends only on its
    // launch-height flag and the object passed in. With the flag off, both objects give 0.
    CProjectile projectile;
    EXPECT_EQ(projectile.GetTargetHitHeight(creature), 0);
    EXPECT_EQ(projectile.GetTargetHitHeight(door), 0);
    projectile.m_bLaunchHeight = 1;
    EXPECT_EQ(projectile.GetTargetHitHeight(door), 32);
    EXPECT_EQ(projectile.GetTargetHitHeight(creature), 35);
}

TEST_F(CProjectileTest, TheBaseOverlayIsASmallRedCircleAtThePointer)
{
    // Shapes left in the view would upset the count and the index below, so the list is emptied
    // first.
    m_area->m_view.ClearTargetShapes();
    CProjectile projectile;
    projectile.AddTargetingOverlay(m_area);
    ASSERT_EQ(m_area->m_view.m_targetShapes.size(), 1u);
    const CAreaView::CTargetShape& shape = m_area->m_view.m_targetShapes[0];
    EXPECT_EQ(shape.m_kind, CAreaView::kTargetCircle);
    EXPECT_EQ(shape.m_origin, CPoint(-1, -1));
    EXPECT_EQ(shape.m_first, 5);
    EXPECT_EQ(shape.m_colour, 0xFF0000u);
}

TEST_F(CProjectileTest, EveryIdGivesAProjectileOfItsTypeAndFiringItEndsIt)
{
    // The type is usually the id less one, as 300 gives 299, but 14 gives 3, the same as id 4. The
    // id alone therefore does not tell the type. A new projectile is in no area and has no id, so
    // the caller owns it.
    for (const auto& [id, type] : std::vector<std::pair<uint16_t, uint16_t>>{{1, 0}, {4, 3}, {14, 3}, {300, 299}}) {
        std::unique_ptr<CProjectile> projectile(CProjectile::CreateProjectile(id, nullptr));
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->GetProjectileType(), type) << id;
        EXPECT_EQ(projectile->m_area, nullptr);
        EXPECT_EQ(projectile->m_id, -1);
    }
    // Fire of the plain kind deletes it and its effects (the sanitizer
    // checks that nothing is left).
    CProjectile* projectile = CProjectile::CreateProjectile(5, nullptr);
    projectile->AddEffect(Effect(12, 2));
    projectile->Fire(m_area, -1, -1, CPoint(10, 10), 0, 0);
    EXPECT_TRUE(HandedOver().empty());
}

} // namespace
