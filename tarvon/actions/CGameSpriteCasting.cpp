// What every spell action of a creature shares: the caster level, the range
// of a spell, the voice and glow that start a cast with the spell's casting
// features, and spending a memorised copy.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/objects/CSpellCastModifier.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Works out a spell's level and reach from the creature's current stats, so the results change
// with them. GetCasterLevel feeds the choice of ability, and IsInSpellRange reads the range from
// the ability chosen. PlayCastingSound takes an ability already picked by its caller and sends off
// the sound, then the glow, then the casting features. UseUpMemorizedSpell stands apart: it
// changes the memorised lists and reports failure when no copy is available, and starting the
// sound does not spend one.
constexpr uint16_t kCsSpellWizard = 1;
constexpr uint16_t kCsSpellPriest = 2;
constexpr uint8_t kCsClassSorcerer = 19;
constexpr uint8_t kCsClassShaman = 21;
constexpr uint32_t kCsStateInvisible = 0x10;
constexpr int kCsSpellSoundChannel = 4;
constexpr uint32_t kCsCopyAvailable = 0x1;
// Ability header fields.
constexpr int kCsAbilityRange = 0x0E;
constexpr int kCsAbilityCastingTime = 0x12;
constexpr uint16_t kCsUnlimitedRange = 0xFFFF;
constexpr uint32_t kCsEffectFlagSpread = 0x4;
constexpr int32_t kCsOpcodeSparkle = 41;
constexpr int32_t kCsOpcodeCastingGlow = 140;
constexpr uint16_t kCsTimingAbsolute = 4096;

// The casting-sound code of a casting graphic; none outside 9 to 16.
const char* CsCastingSoundCode(uint16_t graphic)
{
    // Indexed by graphic minus 9, so 9 gives 07 and 16 gives 04; the range test keeps the index
    // inside the eight entries.
    static constexpr const char* kCodes[] = {"07", "08", "05", "02", "01", "03", "06", "04"};
    return graphic >= 9 && graphic <= 16 ? kCodes[graphic - 9] : nullptr;
}

// The glow of a casting graphic as opcode and two parameters; false for a
// graphic without one.
bool CsCastingGlow(uint16_t graphic, int32_t& opcode, uint32_t& param1, uint32_t& param2)
{
    if (graphic >= 9 && graphic <= 16) {
        opcode = kCsOpcodeCastingGlow;
        param1 = 0;
        param2 = graphic;
        return true;
    }
    if (graphic < 17 || graphic > 34)
        return false;
    // 17 to 25 and 26 to 34 name the same sparkle colours.
    static constexpr uint32_t kColours[] = {2, 1, 2, 4, 5, 11, 6, 7, 8};
    opcode = kCsOpcodeSparkle;
    // The remainder folds both runs onto nine entries: 22 and 31 both give index 5, colour 11. On
    // a false return the three outputs are left as they were.
    param1 = kColours[(graphic - 17) % 9];
    param2 = 3;
    return true;
}

} // namespace

int32_t CGameSprite::GetCasterLevel(CSpell* pSpell, int bFlag)
{
    if (pSpell == nullptr)
        return 1;
    const uint8_t cls = GetAIType().GetClass();
    const CEffectiveStats& stats = GetActiveStats();
    switch (pSpell->GetSpellType()) {
    case kCsSpellWizard: {
        const int32_t level = std::max<int32_t>(1, stats.GetArcaneCasterLevel(cls));
        // A wild mage's level swings with the round's roll, never below
        // what the spell's level needs.
        if (!bFlag || (GetKit() & 0x80000000) == 0)
            return level;
        // Stays 0, leaving the level as it is, when there is no game or the table cell holds no
        // number.
        int32_t adjust = 0;
        CVasGame* game = GameGetGame();
        if (game != nullptr) {
            const C2DATable& table = game->m_ruleTables.m_tabLVLModWM;
            const int32_t column = m_randomRolls19[0];
            // The roll picks the column and the level the row, with levels counted from 1: level 5
            // reads row 4. A roll or level past the table's edge takes the default instead.
            if (column >= table.GetColumnCount() || level > table.GetRowCount())
                std::sscanf(table.GetDefault().GetString(), "%d", &adjust);
            else
                std::sscanf(table.GetAtPosition(column, level - 1).GetString(), "%d", &adjust);
        }
        const int32_t spellLevel = std::max<int32_t>(1, pSpell->GetLevel());
        // The minimum applies after the swing: level 7 with -4 gives 3, and if the spell needs 5
        // the result is 5.
        return std::max<int32_t>(int16_t(level + adjust), GetMinimumCasterLevel(spellLevel, kCsSpellWizard));
    }
    case kCsSpellPriest:
        return std::max<int32_t>(1, stats.GetDivineCasterLevel(cls));
    default:
        return std::max<int32_t>(1, stats.GetEffectiveLevel(cls));
    }
}

bool CGameSprite::IsInSpellRange(CSpell& spell, const CPoint& point)
{
    const int32_t level = GetCasterLevel(&spell, 1);
    const int32_t index = CGameEffect::ChooseSpellAbility(spell, level, -1);
    const uint8_t* chosen = index >= 0 ? spell.GetAbility(index) : nullptr;
    if (chosen == nullptr)
        return false;
    const uint16_t range = ItemBytes::U16(chosen, kCsAbilityRange);
    if (range == kCsUnlimitedRange)
        return true;
    // Distance is counted in cells of 16 by 12, with two cells of slack: range 10 gives a reach of
    // 12, so 12 across and 0 down (144) is in, while 12 and 1 (145) is out. The sums use 64 bits
    // because a range near 65534, once squared, no longer fits in 32.
    const int64_t dx = m_position.x / 16 - point.x / 16;
    const int64_t dy = m_position.y / 12 - point.y / 12;
    const int64_t reach = int64_t(range) + 2;
    return reach * reach >= dx * dx + dy * dy;
}

void CGameSprite::PlayCastingSound(CSpell& spell, const uint8_t* ability, const CPoint& point)
{
    if (ability == nullptr || !spell.IsValid())
        return;
    CVasGame* game = GameGetGame();
    const int32_t speed = GetActiveStats().GetCastingSpeed(ItemBytes::U16(ability, kCsAbilityCastingTime));
    const uint16_t graphic = spell.GetCastingGraphic();
    if (const char* code = CsCastingSoundCode(graphic); code != nullptr && speed >= 1) {
        char voice = 'S';
        // Speeds of 1 and 2 keep the letter S whatever the sex. Longer castings choose by m_sex,
        // with M for any value other than 2, 3 or 4.
        if (speed > 2) {
            const uint8_t gender = m_baseStats.m_sex;
            voice = gender == 2 ? 'F' : (gender == 3 || gender == 4) ? 'S' : 'M';
        }
        const char kind = spell.GetSpellType() == kCsSpellPriest ? 'P' : 'M';
        // Eight characters and the terminator fill this exactly: a speed of 5, sex 2, a priest
        // spell and graphic 9 give CHA_FP07.
        char name[9];
        std::snprintf(name, sizeof name, "CHA_%c%c%s", voice, kind, code);
        const CResRef sound(name);
        // A casting sound takes the spell sound's place without stopping it.
        m_spellSound.SetChannel(kCsSpellSoundChannel, m_area);
        m_spellSound.SetResRef(sound);
        m_spellSound.PlayAtPosition(m_position.x, m_position.y, m_height, 0);
        auto* told = new CMessagePlaySoundRef(sound, 0, m_id, m_id);
        told->m_channel = kCsSpellSoundChannel;
        GamePostMessage(told);
    }

    int32_t opcode = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    if (CsCastingGlow(graphic, opcode, param1, param2)) {
        const bool hidden = (GetActiveStats().m_stateFlags & kCsStateInvisible) != 0;
        const bool suppressed = game != nullptr
                                && (game->m_options.m_automatedState[CGameOptions::kAutomatedCastingGlows] != 0
                                    || game->m_options.m_bDisableCastingGlows != 0);
        if (!hidden && !suppressed) {
            CItemEffectRecord record;
            record.InitForOpcode(uint16_t(opcode));
            record.m_effectAmount = param1;
            record.m_dWFlags = param2;
            record.m_durationType = kCsTimingAbsolute;
            const uint32_t now = game != nullptr ? game->m_worldTime.m_gameTime : 0;
            // With absolute timing this is a moment in game time, not a length: at 1000 with a
            // speed of 3 it is 1034. The factor of 10 is the one CastSpellSteps uses for its
            // casting time, so the two must change together.
            record.m_duration = now + uint32_t(int32_t(int16_t(speed * 10))) + 4;
            if (CGameEffect* glow = CGameEffect::CreateFromItemEffect(&record, point, m_id, CPoint(-1, -1), -1))
                GamePostMessage(new CMessageAddEffect(glow, 0, m_id, m_id));
        }
    }

    const int32_t features = spell.GetCastingEffectCount();
    for (int32_t n = 0; n < features; ++n) {
        CGameEffect* effect = spell.GetCastingEffect(n);
        if (effect == nullptr)
            continue;
        effect->m_source = m_position;
        effect->m_target = m_position;
        effect->m_sourceId = m_id;
        const int32_t kind = effect->m_targetType;
        if (kind >= 3 && kind <= 8)
            effect->m_flags |= kCsEffectFlagSpread;
        switch (kind) {
        case 1:
        case 9:
            // The effect goes into the message, so continue skips the delete at the end of the
            // loop; every other kind breaks to it. The calls in those cases must therefore not
            // keep the pointer.
            GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
            continue;
        case 3:
            AddEffectToParty(effect);
            break;
        case 4:
        case 5:
        case 8:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, kind == 5, 0, 0, kind == 8 ? m_id : -1);
            break;
        case 6:
            if (game != nullptr && game->GetPortraitSlot(m_id) != -1)
                AddEffectToParty(effect);
            else if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 1, GetAIType().m_specific, -1);
            break;
        case 7:
            if (m_area != nullptr)
                m_area->ApplyEffectToAll(*effect, 0, 1, GetAIType().m_specific, -1);
            break;
        default:
            break;
        }
        delete effect;
    }
}

int16_t CGameSprite::UseUpMemorizedSpell(const CResRef& name)
{
    CSpell spell(name);
    const uint16_t type = spell.GetSpellType();
    // A level of 0 or below is read as the first.
    const int32_t level = std::max<int32_t>(1, spell.GetLevel());
    // Any type but wizard and priest uses the single innate list, whatever its level. The clamps
    // keep a high level inside the arrays: a wizard spell of level 10 searches index 8.
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* list = &m_memorizedSpellsInnate;
    if (type == kCsSpellWizard)
        list = &m_memorizedSpellsMage[std::min<int32_t>(level, 9) - 1];
    else if (type == kCsSpellPriest)
        list = &m_memorizedSpellsPriest[std::min<int32_t>(level, 7) - 1];
    CCreatureFileMemorizedSpell* found = nullptr;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = list->GetNext(pos);
        // Takes the first available copy, so with several of the same spell each call spends one.
        if ((entry->m_flags & kCsCopyAvailable) != 0 && CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == name) {
            found = entry;
            break;
        }
    }
    if (found == nullptr)
        return STEP_FAILED;
    const uint8_t cls = GetAIType().GetClass();
    // The spontaneous casters spend a slot of the level, not the copy.
    if (cls == kCsClassSorcerer && type == kCsSpellWizard) {
        // An available entry was still required above. This return comes before the flag is
        // cleared, so the entry itself is not marked as spent here.
        DepleteSpellLevelMage(level, CResRef(), 1);
        return STEP_FINISHED;
    }
    if (cls == kCsClassShaman && type == kCsSpellPriest) {
        DepleteSpellLevelPriest(level, CResRef(), 1);
        return STEP_FINISHED;
    }
    // The entry stays in the list with only its available bit cleared. The quick slot count must
    // drop by one with it, or the buttons would still offer the spent copy.
    found->m_flags &= ~kCsCopyAvailable;
    CButtonData key;
    key.m_nKind = CButtonData::kKindSpell;
    key.m_resRef = name;
    UpdateQuickSlotCount(key, -1, 0, 0);
    RefreshButtonArray(255);
    return STEP_FINISHED;
}
