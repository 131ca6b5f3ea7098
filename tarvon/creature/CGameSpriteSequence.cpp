// Changing a creature's animation sequence, with the sounds that go with it.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>

namespace {

// Changes the sequence a creature's animation shows and starts or stops the sounds tied to that
// change. SetSequence settles the sounds first, asking IsSoundGateOpen whether most of them may be
// heard and GetSoundPriority how much they matter at this distance. It then turns an attack
// request into a concrete swing, hands the result to m_pAnimation and rounds the facing. The
// sounds live in the creature's CGameSpriteSounds, whose started flags must agree with what was
// really played, because its stop methods do nothing while a flag is clear.
constexpr uint32_t kStateStatue = CGameSprite::kStatePetrified | CGameSprite::kStateFrozen;
// The one monster whose attacks pick among its own variants.
constexpr uint16_t kAnimationVariantAttacker = 0x7F3D;
// The attack weights of an ability record: six 16-bit values.
constexpr int kAbilityAttackWeights = 0x2C;

// False without a game or an area, so callers need not test for either first.
bool InShownArea(const CGameSprite& sprite)
{
    CVasGame* game = GameGetGame();
    return game != nullptr && sprite.m_area != nullptr && sprite.m_area == game->GetVisibleArea();
}

bool Empty(const char* name)
{
    return name == nullptr || name[0] == '\0';
}

void PlayAt(CSound& sound, const CGameSprite& sprite, const char* name, int32_t priority)
{
    sound.SetResRef(CResRef(name));
    sound.SetPriority(priority);
    sound.PlayAtPosition(sprite.m_position.x, sprite.m_position.y, sprite.m_height, 0);
}

} // namespace

// Each portrait slot has its own channel, so slot 0 gives 7 and slot 5 gives 12. A creature
// outside the party, or one asked about before a game exists, gets 13.
int32_t CGameSprite::GetSoundChannel() const
{
    CVasGame* game = GameGetGame();
    const int32_t slot = game != nullptr ? game->GetPortraitSlot(m_id) : -1;
    return slot != -1 ? slot + 7 : 13;
}

// The channels follow from the party membership and m_area of the moment; SetSequence does not
// refresh them.
void CGameSprite::SetSoundChannels()
{
    CVasGame* game = GameGetGame();
    const bool party = game != nullptr && game->GetPortraitSlot(m_id) != -1;
    CGameSpriteSounds& sounds = Sounds();
    const int walking = party ? 18 : 19;
    sounds.m_footstepSounds[0].SetChannel(walking, m_area);
    sounds.m_footstepSounds[1].SetChannel(walking, m_area);
    sounds.m_sequenceSound.SetChannel(walking, m_area);
    sounds.m_armorSound[0].SetChannel(20, m_area);
    sounds.m_armorSound[1].SetChannel(20, m_area);
    sounds.m_deathSound.SetChannel(15, m_area);
}

bool CGameSprite::IsSoundGateOpen() const
{
    const CEffectiveStats& stats = m_bUseCurrentStats ? m_derivedStats : m_previousStats;
    if (stats.m_stateFlags & kStateSilenced)
        return false;
    CVasGame* game = GameGetGame();
    // Without a game there are no options that could silence the creature, so the gate stays open.
    if (game == nullptr)
        return true;
    const CGameOptions& options = *game->GetOptions();
    if (options.m_bDisableFootStepsDuringCombat && m_area != nullptr && m_area->m_combatCounter > 0)
        return false;
    // The options first: the party look-up runs only when they would silence
    // a party member (this gate is asked at every walking step).
    if ((!options.m_soundFootStepsOn || !options.m_bAutomatedFootSteps) && game->GetPortraitSlot(m_id) != -1)
        return false;
    return true;
}

// Falls from 99 at the listener to 0 on an ellipse 1280 wide and 960 high in each direction. At dx
// 640 and dy 0 the sum is 1600, 1600 * 99 / 6400 is 24, and the priority is 75. Without a mixer
// the distance is measured from the origin.
int32_t CGameSprite::GetSoundPriority() const
{
    int x = 0, y = 0, z = 0;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->GetListenPosition(&x, &y, &z);
    // Widened before subtracting, so that neither the difference nor its square overflows 32 bits
    // on far positions.
    const int64_t dx = int64_t(x) - m_position.x;
    const int64_t dy = int64_t(y) - m_position.y;
    const int64_t priority = 99 - (dx * dx / 256 + dy * dy / 144) * 99 / 6400;
    return int32_t(std::max<int64_t>(0, priority));
}

void CGameSprite::SetSequence(int16_t sequence)
{
    // kSeqReady passes even when already shown, which sets the animation and facing again; its
    // sounds stay quiet because changes is then false.
    if (sequence == m_nSequence && sequence != kSeqReady)
        return;
    const CEffectiveStats& stats = GetActiveStats();
    // A petrified or frozen creature keeps its pose. Only one that has no sequence yet, marked by
    // -1, is given kSeqDie, and the animation is not told.
    if (stats.m_stateFlags & kStateStatue) {
        if (m_nSequence == -1)
            m_nSequence = kSeqDie;
        return;
    }
    const bool changes = sequence != m_nSequence;
    const bool gateOpen = IsSoundGateOpen();

    if (gateOpen && changes && InShownArea(*this) && m_pAnimation != nullptr) {
        CSound& armor = Sounds().m_armorSound[0];
        m_nArmorSoundIndex = 0;
        Sounds().StopArmorSound();
        const char* name = m_pAnimation->GetArmorSound();
        if (!Empty(name)) {
            PlayAt(armor, *this, name, GetSoundPriority());
            // PlayAt goes past PlayArmorSound, so the flag is set by hand; otherwise the next
            // StopArmorSound would return early and leave this sound playing.
            Sounds().m_bArmorSoundStarted = true;
        }
    }

    // Tests silence directly instead of the gate, so the footstep options and the combat rule do
    // not mute a fall.
    if ((stats.m_stateFlags & kStateSilenced) == 0 && changes && (sequence == kSeqSleep || sequence == kSeqDie) &&
        InShownArea(*this) && m_pAnimation != nullptr) {
        // The body's own fall sounds first, the kind's death sound without.
        CSequenceSoundList& fall = m_pAnimation->m_sequenceSounds[CGameAnimationType::kSoundListFall];
        if (fall.GetCount() > 0) {
            m_pAnimation->PickSequenceSound(CGameAnimationType::kSoundListFall);
            fall.Play(-1, *this);
        } else {
            CSound& death = Sounds().m_deathSound;
            const char* name = m_pAnimation->GetDeathSound();
            if (!death.IsSoundPlaying(0) && !Empty(name))
                PlayAt(death, *this, name, GetSoundPriority());
        }
    }

    if (!gateOpen) {
        // Looks at the pointer itself, since a creature without a sounds object has nothing to
        // stop.
        if (m_pSounds != nullptr)
            m_pSounds->StopSequenceSound();
    } else if (changes && m_area != nullptr) {
        CSound& looping = Sounds().m_sequenceSound;
        if (sequence == 1 || sequence == kSeqDie || sequence == kSeqTwitch || sequence == kSeqWalk ||
            sequence == kSeqSleep) {
            Sounds().StopSequenceSound();
        } else {
            const char* name = m_pAnimation != nullptr ? m_pAnimation->GetWalkSoundAlt() : "";
            // A loop already running is left alone rather than restarted; it stops here only when
            // the animation names no sound.
            if (looping.IsSoundPlaying(0)) {
                if (Empty(name))
                    Sounds().StopSequenceSound();
            } else if (!Empty(name)) {
                looping.SetResRef(CResRef(name));
                looping.SetLooping(1);
                Sounds().PlaySequenceSound(m_position.x, m_position.y, m_height);
            }
        }
    }

    // Only walking uses odd directions; the other sequences drop the lowest bit, so 5 becomes 4
    // and 4 stays.
    const int16_t facing = sequence == kSeqWalk ? m_nTargetDirection : int16_t(m_nTargetDirection & ~1);

    switch (sequence) {
    case kSeqAttack: {
        const uint8_t* ability = nullptr;
        CItem* weapon = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                            ? m_items[m_nSelectedWeaponSlot]
                            : nullptr;
        if (weapon != nullptr && weapon->IsValid())
            ability = weapon->GetAbility(m_nSelectedWeaponAbility);
        else
            SetSelectedWeapon(10, 0);
        // Scales 15 random bits to 0 through 99: 32767 * 100 >> 15 is 99, so 100 is never reached.
        const int32_t p = ((PellixRand() & 0x7FFF) * 100) >> 15;
        if (m_animationId == kAnimationVariantAttacker) {
            if (p < 25)
                sequence = kSeqSlash;
            else if (p < 50)
                sequence = kSeqBackslash;
            else if (p < 75)
                sequence = kSeqJab;
            else {
                // The last quarter is split again: 75 to 87 picks group 3 and 88 to 99 picks group
                // 4. The suffix must name the same group.
                const bool third = p < 88;
                if (auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(m_pAnimation)) {
                    monster->SetShootGroup(third ? 3 : 4);
                    monster->SetShootSuffix(third ? '3' : '4');
                }
                sequence = kSeqShoot;
            }
            break;
        }
        static constexpr int16_t kBySwing[6] = {kSeqSlash, kSeqBackslash, kSeqJab, kSeqAttack, kSeqAttack, kSeqAttack};
        // Stands when there is no ability or when the weights add up to no more than p.
        sequence = kSeqReady;
        int32_t sum = 0;
        for (int i = 0; ability != nullptr && i < 6; ++i) {
            // Adds up the weights, stored low byte first, until the sum passes p. With weights 50,
            // 30 and 20 and p at 60, 50 is not enough but 80 is, so the second entry,
            // kSeqBackslash, is chosen.
            sum += uint16_t(ability[kAbilityAttackWeights + 2 * i] | ability[kAbilityAttackWeights + 2 * i + 1] << 8);
            if (sum > p) {
                sequence = kBySwing[i];
                break;
            }
        }
        break;
    }
    case kSeqDamage:
        m_bHitMarker = 1;
        m_nHitMarkerIntensity = 128;
        m_nHitMarkerCountdown = 128;
        if (CVasGame* game = GameGetGame()) {
            const int32_t slot = game->GetPortraitSlot(m_id);
            if (slot != -1)
                game->UpdatePortraitOnAllScreens(uint8_t(slot), 0);
        }
        break;
    case kSeqTwitch:
        m_nTwitch = 0;
        break;
    default:
        break;
    }

    // Keeps the resolved swing, while m_nSequence takes what the animation answers. The two can
    // differ, and the early return at the top compares with the latter.
    m_nRequestedSequence = sequence;
    m_nSequence = m_pAnimation != nullptr ? m_pAnimation->SetSequence(sequence) : sequence;
    // A sound of the sequence shown; a plain attack also draws from the
    // list of the attack asked for.
    if (m_pAnimation != nullptr) {
        m_pAnimation->PickSequenceSound(m_nSequence);
        if (m_nSequence == 0)
            m_pAnimation->PickSequenceSound(sequence);
    }

    // A creature that has finished turning is moved to the rounded facing along with its target.
    // One still turning keeps its direction: at 3 with target 5, only the target becomes 4.
    if (m_nDirection == m_nTargetDirection) {
        m_nDirection = facing;
        if (m_pAnimation != nullptr)
            m_pAnimation->SetDirection(facing);
    }
    m_nTargetDirection = facing;
}

// Fits an attack request to the weapon in hand: kSeqShoot with a weapon that is not ranged becomes
// kSeqAttack, and the reverse. Without a usable ability the answer is kSeqReady; other sequences
// pass through unchanged.
uint8_t CGameSprite::AdjustAttackSequence(uint8_t sequence) const
{
    if (sequence != kSeqAttack && sequence != kSeqShoot)
        return sequence;
    const CItem* weapon = SelectedWeapon();
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(m_nSelectedWeaponAbility) : nullptr;
    if (ability == nullptr)
        return uint8_t(kSeqReady);
    return uint8_t(ability[0] == kAbilityTypeRanged ? kSeqShoot : kSeqAttack);
}
