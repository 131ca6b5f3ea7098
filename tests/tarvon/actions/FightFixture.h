/*
 * Sets up a fight whose outcome a test can steer one frame at a time. SetUp builds the sound
 * mixer, the area and the two creatures from the files MoreFiles writes. A test then calls StepAt,
 * which puts the attacker at a chosen frame, scripts the rolls and runs one step of the attack
 * round. What the step did is read back from the message queue, or from the fake sound device by
 * taking PlaysNow before the step and passing it to SoundsSince after it.
 */
#pragma once
// Two creatures of creature files facing off in a data-kit area: weapons
// from the item writer, the round timing from "RNDBASE" bitmaps of the BMP
// writer (the same kinds for every speed row), swing sounds from the RIFF
// writer, messages from the router's local queue and the rolls scripted.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CombatFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <map>
#include <string>
#include <vector>

class FightFixture : public CombatTest {
public:
    // The step kind of each frame of a round: a swing starts, attack 1 is
    // due, it lands, attack 2 is due, it lands, a cosmetic swing, kind 8,
    // the round ends. Every later frame is kind 0.
    static constexpr uint8_t kRoundKinds[] = {7, 10, 9, 11, 9, 6, 8, 15};
    // These are indexes into kRoundKinds: kFrameLands, 2, has kind 9. kFrameIdle lies past the
    // eight kinds and so has kind 0. A change to the array must be followed here.
    static constexpr int kFrameSwing = 0;
    static constexpr int kFrameFirst = 1;
    static constexpr int kFrameLands = 2;
    static constexpr int kFrameSecond = 3;
    static constexpr int kFrameCosmetic = 5;
    static constexpr int kFrameEight = 6;
    static constexpr int kFrameEnd = 7;
    static constexpr int kFrameIdle = 20;
    static constexpr uint16_t kOpcodeMarker = 0;
    // The sounds a swing may play, each with its own fill byte.
    static const std::vector<std::string>& SoundNames()
    {
        // A name's index sets its fill byte, 0x21 plus the index: TUNNK06 is filled with 0x21 and
        // SETATK2 with 0x2A. MoreFiles and SoundsSince both rely on this.
        static const std::vector<std::string> names = {"TUNNK06", "SWI_04A", "SWI_04B", "SWI_04C", "SWI_04D",
                                                       "SWI_04",  "SWI_02",  "SWI_01",  "SETATK",  "SETATK2"};
        return names;
    }

    static datakit::ItemAbilityRecord Sure(uint8_t speed = 0)
    {
        datakit::ItemAbilityRecord ability = Melee(1, 1, 4);
        // The largest signed 16-bit value, so that the bonus outweighs the other terms of the roll
        // to hit.
        ability.toHitBonus = 0x7FFF;
        ability.range = 1;
        ability.speed = speed;
        return ability;
    }

protected:
    void MoreFiles() override
    {
        // Each bitmap has a column for each frame and the kind as the pixel's index; columns from
        // 8 on are 0. The palette is one colour throughout, so only the indexes carry meaning.
        for (int n = 1; n <= 5; ++n) {
            datakit::BmpImage image;
            image.width = 101;
            image.height = 11;
            image.bits = 8;
            image.palette.assign(256, 0x404040);
            for (int row = 0; row < 11; ++row)
                for (int column = 0; column < 101; ++column)
                    image.pixels.push_back(column < int(std::size(kRoundKinds)) ? kRoundKinds[column] : 0);
            Override("RNDBASE" + std::to_string(n) + ".bmp", datakit::WriteBmp(image));
        }
        Item("SURE", Weapon(20, {Sure()}));
        Item("TUNNEK1", Weapon(20, {Sure()}));
        Item("DAGGER", Weapon(16, {Sure()}));
        Item("CLUB", Weapon(24, {Sure()}));
        Item("WAND", Weapon(35, {Sure()}));
        Item("FIST", Weapon(28, {Sure()}));
        // KIND0 to KIND9 differ in the target type of their marker effect, so a test can see where
        // each type is sent. KIND2 also has the item flag 0x1.
        for (int kind = 0; kind <= 9; ++kind) {
            datakit::ItemAbilityRecord ability = Sure();
            datakit::EffectRecord marker;
            marker.opcode = kOpcodeMarker;
            marker.targetType = uint8_t(kind);
            marker.param1 = 77;
            ability.effects = {marker};
            Item("KIND" + std::to_string(kind), Weapon(20, {ability}, kind == 2 ? 0x1 : 0));
        }
        datakit::ItemAbilityRecord charged = Sure();
        charged.charges = 3;
        charged.depletion = 3;
        Item("CHARGED", Weapon(20, {charged}));
        datakit::ItemAbilityRecord launcher = Sure();
        launcher.type = 4;
        Item("SLING", Weapon(18, {launcher}));
        for (size_t i = 0; i < SoundNames().size(); ++i) {
            // 2205 samples of two bytes, a tenth of a second at 22050 Hz. Every byte is the same,
            // so the first one is enough to recognise the sound.
            const std::string pcm(size_t(2205) * 2, char(0x21 + i));
            Override(SoundNames()[i] + ".wav",
                     datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
        }
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_area = &Area(std::vector<std::string>(16, std::string(24, '.')));
        m_mixer->SetActiveArea(m_area);
        m_mixer->SetListenPosition(100, 100, 0);
        m_attacker = &Side(CPoint(4, 5), 2);
        m_target = &Side(CPoint(5, 5), 255);
        Equip(*m_attacker, 35, "SURE");
        m_attacker->SetSelectedWeapon(35, 0);
        // Comes last, so that messages from placing and equipping the creatures are not mixed with
        // those of the test.
        Drain();
    }
    void TearDown() override
    {
        // The game may not exist if the setup stopped early.
        if (m_app && m_app->m_pGame) {
            m_app->m_pGame->m_group.RemoveAll();
            m_app->m_pGame->m_lstFamiliars.RemoveAll();
        }
        // Takes the scripted rolls away, so they do not reach the next test.
        PellixScriptRand(nullptr, 0);
        CombatTest::TearDown();
        // The mixer is deleted only after the base class has torn down its objects and the global
        // pointer is cleared, so neither can reach a deleted mixer.
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    CGameSprite& Side(const CPoint& cell, uint8_t ea)
    {
        datakit::CreatureFile file = StandInFile();
        file.ea = ea;
        file.klass = 2;
        CGameSprite* creature = Fighter(file);
        creature->m_creatureFlags |= CGameSprite::kFlagFixedFootprint;
        creature->m_nFixedFootprint = 3;
        Place(*creature, *m_area, SearchCellCentre(cell));
        creature->SetCurrentAction(CAIAction(0, 0));
        // Written straight into the derived statistics, so the rolls work from known numbers
        // whatever the creature file gives: to-hit 10 against armour class 5, one attack, no luck.
        CEffectiveStats& stats = creature->m_derivedStats;
        stats.m_thac0 = 10;
        stats.m_armorClass = 5;
        stats.m_attacks = 1;
        stats.m_luck = 0;
        stats.m_damageLuck = 0;
        stats.m_physicalSpeed = 0;
        stats.m_stateFlags = 0;
        stats.m_checkForBerserk = 0;
        stats.m_strength = 10;
        stats.m_criticalEntries.ClearAll();
        creature->m_nSequence = 7;
        return *creature;
    }
    static CGameAnimationTypeStandIn& Body(CGameSprite& c) { return *CGameAnimationTypeStandIn::Of(c.m_pAnimation); }
    void Member(CGameSprite& c, int slot)
    {
        Game().m_characterPortraits[slot] = c.m_id;
        Game().m_characters[slot] = c.m_id;
        // The count only grows: slot 2 in an empty party makes it 3, even with slots 0 and 1 not
        // filled.
        Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
    }
    // One step of the round at a frame, the rolls scripted.
    int16_t StepAt(int frame, uint8_t attackDue = 0, const std::vector<int>& rolls = {9})
    {
        // Frames may be visited in any order. Since earlier ones are not run, the due attack they
        // would have left behind has to be passed in.
        m_attacker->m_nAttackStepCounter = int16_t(frame);
        m_attacker->m_bAttackDue = attackDue;
        Rand(rolls);
        return m_attacker->AttackRoundStep(m_target);
    }
    // The marker effects posted, by the id of the object they go to.
    std::map<int32_t, uint32_t> MarkersByTarget()
    {
        // The value is the effect's flags. Two markers to one object leave one entry, with the
        // flags of the later.
        std::map<int32_t, uint32_t> out;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_pEffect != nullptr && message->m_pEffect->m_effectId == kOpcodeMarker &&
                message->m_pEffect->m_effectAmount == 77)
                out[message->m_targetId] = message->m_pEffect->m_flags;
        return out;
    }
    std::vector<int32_t> SequencesPosted()
    {
        std::vector<int32_t> out;
        for (CMessageSetSequence* message : Queued<CMessageSetSequence>())
            out.push_back(message->m_sequence);
        return out;
    }
    // Plays of every source so far.
    std::map<ALuint, int> PlaysNow() const
    {
        std::map<ALuint, int> out;
        for (const auto& [id, source] : m_al.sources)
            out[id] = source.plays;
        return out;
    }
    // The sounds started since the mark, known by their buffers' fill bytes.
    std::vector<std::string> SoundsSince(const std::map<ALuint, int>& mark) const
    {
        std::vector<std::string> out;
        for (const auto& [id, source] : m_al.sources) {
            // A source missing from the mark counts as having played 0 times, so one created since
            // then is reported as soon as it plays. A source that played twice is still listed
            // once, with the buffer it has now.
            const auto before = mark.find(id);
            if (source.plays == (before == mark.end() ? 0 : before->second))
                continue;
            const auto buffer = m_al.buffers.find(ALuint(source.buffer));
            if (buffer == m_al.buffers.end() || buffer->second.data.empty())
                continue;
            // A first byte of 0x23 gives index 2, SWI_04B. One below 0x21 goes negative and wraps
            // to a huge size_t, which the range check turns away.
            const size_t index = size_t(uint8_t(buffer->second.data[0]) - 0x21);
            if (index < SoundNames().size())
                out.push_back(SoundNames()[index]);
        }
        return out;
    }

    // A member, so it outlives TearDown, where the mixer is deleted.
    FakeAL m_al;
    // Owned by the fixture: made in SetUp, deleted in TearDown. The pointers below are not deleted
    // here.
    CSoundMixer* m_mixer = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_attacker = nullptr;
    CGameSprite* m_target = nullptr;
};
