// The spell book's contingency and sequencer set-up: what the start
// effects open and what a confirmed choice sends to the creature.

#include "tarvon/charscreens/CScreenWizSpell.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kOpcodeContingency = 232;
constexpr uint16_t kOpcodeSequencer = 256;
constexpr uint16_t kOpcodeReleaseAbility = 171;
constexpr int kMaxLevel = 9;
constexpr int kMaxSpells = 3;
// The byte of an ability header that tells how its spell is aimed; 4 for
// every chosen spell lets the release be aimed at a point.
constexpr int kAbilityAimByte = 12;
constexpr uint8_t kAimedAtPoint = 4;

void CopyName(uint8_t (&field)[8], const CResRef& name)
{
    std::memcpy(field, name.GetResRef(), 8);
}

bool AllAimAtPoints(const CResRef (&spells)[3])
{
    bool any = false;
    for (const CResRef& name : spells) {
        if (name.GetResRef()[0] == 0)
            continue;
        any = true;
        CSpell spell(name);
        const uint8_t* ability = spell.IsValid() && spell.GetAbilityCount() > 0 ? spell.GetAbility(0) : nullptr;
        if (ability == nullptr || ability[kAbilityAimByte] != kAimedAtPoint)
            return false;
    }
    return any;
}

constexpr uint8_t kBookClassMage = 1;
constexpr uint8_t kBookClassBard = 5;
constexpr uint8_t kBookClassSorcerer = 19;

} // namespace

bool CScreenWizSpell::CanUseBook(const CGameSprite& creature)
{
    const CAIObjectType& type = creature.GetAIType();
    return type.HasClass(kBookClassMage) || type.HasClass(kBookClassBard) || type.HasClass(kBookClassSorcerer);
}

void CScreenWizSpell::StartSpellSequence(int32_t highestLevel, int32_t spellCount, int32_t kind,
                                         const CResRef& spellName)
{
    m_bSequencing = true;
    m_sequenceLevel = std::clamp(highestLevel, 0, kMaxLevel);
    m_sequenceCount = std::clamp(spellCount, 0, kMaxSpells);
    m_sequenceKind = kind;
    m_sequenceSpell = spellName;
}

bool CScreenWizSpell::DoneSequencingSpells(int32_t chosenTarget, int32_t chosenCondition,
                                           const CResRef (&spells)[3])
{
    CVasGame* game = GameGetGame();
    if (!m_bSequencing || game == nullptr || m_nSelectedCharacter < 0 ||
        m_nSelectedCharacter >= CVasGame::kPartySlots) {
        PellixLog("spell book: no set-up or party slot %d to take the chosen spells\n", m_nSelectedCharacter);
        return false;
    }
    const int32_t creatureId = game->m_characters[m_nSelectedCharacter];
    if (creatureId == -1)
        return false;
    m_bSequencing = false;
    const bool sequencer = m_sequenceKind == kSequencerKind;

    CItemEffectRecord record;
    record.InitForOpcode(sequencer ? kOpcodeSequencer : kOpcodeContingency);
    record.m_durationType = 1;
    record.m_effectAmount = uint32_t(chosenTarget - 1);
    record.m_dWFlags = uint32_t(chosenCondition - 1);
    CopyName(record.m_res, spells[0]);
    CGameEffect* instance = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (instance == nullptr)
        return false;
    instance->m_param3 = 1;
    instance->m_res2 = spells[1];
    instance->m_res3 = spells[2];
    instance->m_sourceType = 1;
    instance->m_sourceRes = m_sequenceSpell;
    GamePostMessage(new CMessageAddEffect(instance, 0, creatureId, creatureId));

    if (sequencer) {
        char name[9] = {};
        std::memcpy(name, m_sequenceSpell.GetResRef(), 8);
        const size_t length = std::min<size_t>(std::strlen(name), 7);
        name[length] = AllAimAtPoints(spells) ? 'P' : 'D';
        name[length + 1] = 0;
        CItemEffectRecord ability;
        ability.InitForOpcode(kOpcodeReleaseAbility);
        ability.m_durationType = 1;
        CopyName(ability.m_res, CResRef(name));
        if (CGameEffect* release =
                CGameEffect::CreateFromItemEffect(&ability, CPoint(-1, -1), -1, CPoint(-1, -1), -1))
            GamePostMessage(new CMessageAddEffect(release, 0, creatureId, creatureId));
    }
    return true;
}
