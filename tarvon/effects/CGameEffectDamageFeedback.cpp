// What a hit tells the players: the type's hit sound at the victim, the
// detailed damage line with its tokens and type colour, and the generic
// effect text for those who asked for short lines.

#include "tarvon/effects/EffectsDamage.h"

#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace {

// Turns a damage effect into what the players hear and read. PlayDamageSound builds a sound name
// from the damage type and the victim's armour, while DisplayString and DisplayDamageFeedback post
// the text lines. For a hit that deals damage, the bits of the effect text option let at most one
// of those two post. Both take the opcode's text from DamageEffectText, and PlayDamageSoundHere
// serves the hit sound as well as a sound attached to a fetched string. DisplayDamageFeedback also
// writes to the string table's shared token map, where values stay after the call.
constexpr int32_t kFeedbackTextDetailed = 0x2;
// Covers the detailed and the short bit together, so a comparison with the short bit also proves
// the detailed one clear: level 0x8 passes, 0xA and 0x2 do not.
constexpr int32_t kFeedbackTextMask = 0xA;
constexpr int32_t kFeedbackTextShortOnly = 0x8;
constexpr uint32_t kRefNoDamage = 0xF00081;
constexpr uint32_t kRefResistedPart = 0xF000CF;
constexpr uint32_t kRefResistedNone = 0xF000CE;
constexpr uint32_t kRefRaised = 0xF000D0;
constexpr int kArmourSlot = 1;

int32_t FeedbackTextLevel(CVasGame& game) { return game.GetOptions()->m_nEffectTextLevel; }

// The effect text of the damage opcode from "EFFTEXT"; -1 for none or a
// cell that is no 32-bit decimal number.
int32_t DamageEffectText(CVasGame& game)
{
    const CString& cell = game.m_ruleTables.m_tabEFFTEXT.GetAt("STRREF", "12");
    const char* text = cell.GetString();
    char* end = nullptr;
    // strtoll sets errno only on failure, so an older error must be cleared first or a good cell
    // would be refused.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The range is checked in 64 bits before narrowing: 3000000000 gives -1 instead of wrapping to
    // a negative number.
    if (end == text || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return -1;
    return int32_t(value);
}

// Sends a sound to the other machines and plays it here at the creature.
void PlayDamageSoundHere(const CResRef& name, CGameSprite& creature)
{
    auto* message = new CMessagePlaySoundRef(name, 0, creature.m_id, creature.m_id);
    message->m_channel = uint8_t(CGameEffect::kSoundChannel);
    GamePostMessage(message);
    CSound sound;
    sound.SetResRef(name);
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    sound.SetChannel(CGameEffect::kSoundChannel, creature.m_area);
    sound.PlayAtPosition(creature.m_position.x, creature.m_position.y, 0, 0);
}

CString Decimal(int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 are
    // enough.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return CString(text);
}

} // namespace

CString CGameEffectDamage::GetDamageSoundName(uint32_t type, const CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    const TypeInfo* info = FindType(type);
    if (game == nullptr || info == nullptr)
        return CString();
    const CItem* armour = creature.m_items[kArmourSlot];
    // A creature without armour gets code 0, which matches no case below and ends in suffix A.
    const uint16_t code = armour != nullptr ? armour->GetAnimationCode() : 0;
    CString name = game->m_ruleTables.m_dmgTypeRes0[info->row].GetResRefStr();
    // Only these four types vary with armour. The code packs two characters, the digit in the high
    // byte: 3A is 0x3341 and turns a table name HIT into HITC.
    if (type == kCrushing || type == kPiercing || type == kMissile || type == kSlashing) {
        switch (code) {
        case ('2' << 8) | 'A': name += "B"; break;
        case ('3' << 8) | 'A': name += "C"; break;
        case ('4' << 8) | 'A': name += "D"; break;
        default: name += "A"; break;
        }
    }
    if (name == "*")
        return CString();
    return name;
}

void CGameEffectDamage::PlayDamageSound(uint32_t type, CGameSprite* creature)
{
    if (creature == nullptr)
        return;
    const CString name = GetDamageSoundName(type, *creature);
    // The name is empty when there is no game or the type is unknown, and then nothing is sent or
    // played.
    if (!name.IsEmpty())
        PlayDamageSoundHere(CResRef(name.GetString()), *creature);
}

void CGameEffectDamage::DisplayString(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (target == nullptr || game == nullptr ||
        (FeedbackTextLevel(*game) & kFeedbackTextMask) != kFeedbackTextShortOnly)
        return;
    const int32_t strref = DamageEffectText(*game);
    if (strref == -1)
        return;
    const uint32_t nameColor = CreatureColors::GetColor(target->m_baseStats.m_colors[2]);
    GamePostMessage(new CMessageDisplayTextRef(target->GetNameStrRef(), uint32_t(strref), int32_t(nameColor),
                                               int32_t(kFeedbackColor), -1, 0, 0, 0, 1, target->m_id,
                                               target->m_id));
}

void CGameEffectDamage::DisplayDamageFeedback(CGameSprite* target, int32_t resisted)
{
    CVasGame* game = GameGetGame();
    CStringTable* strings = GameGetStringTable();
    if (target == nullptr || game == nullptr || strings == nullptr)
        return;
    const int32_t dealt = m_effectAmount;
    const bool detailed = (FeedbackTextLevel(*game) & kFeedbackTextDetailed) != 0;
    // Without the detailed bit a damaging hit stops here, but a hit that dealt nothing goes on to
    // the no-damage line.
    if (!detailed && dealt > 0)
        return;
    CMapStringToString& tokens = strings->m_tokens;
    // Damage with no source, or dealt by the victim to itself, names no attacker.
    const bool ownHit = m_sourceId == -1 || m_sourceId == target->m_id;
    CString speaker;
    uint32_t strref = 0;
    // The line is the text followed by the amount, "%s (%d)".
    bool withAmount = false;
    if (dealt <= 0) {
        if (ownHit)
            return;
        tokens["DAMAGEE"] = target->GetName();
        const CGameSprite* source = GameResolveCreature(m_sourceId);
        if (source == nullptr || source->GetName().IsEmpty())
            return;
        speaker = source->GetName();
        strref = kRefNoDamage;
    } else {
        const int32_t effectText = DamageEffectText(*game);
        if (effectText == -1)
            return;
        if (ownHit) {
            speaker = target->GetName();
            strref = uint32_t(effectText);
            withAmount = true;
        } else {
            // The sign of resisted picks the text: positive for a reduced hit, zero for an
            // untouched one, negative for a raised one.
            strref = resisted >= 1 ? kRefResistedPart : resisted == 0 ? kRefResistedNone : kRefRaised;
            tokens["DAMAGEE"] = target->GetName();
            tokens["AMOUNT"] = Decimal(dealt);
            // The sign is dropped, as the chosen text already tells the direction. Widening first
            // keeps the negation of INT32_MIN from overflowing.
            tokens["RESISTED"] = Decimal(resisted < 0 ? -int64_t(resisted) : int64_t(resisted));
            // The amount before resistance: 7 dealt with 3 resisted gives 10, and 7 dealt with -2
            // gives 5.
            tokens["ORIGDMG"] = Decimal(int64_t(dealt) + resisted);
            const CGameSprite* source = GameResolveCreature(m_sourceId);
            if (source != nullptr)
                tokens["DAMAGER"] = source->GetName();
            if (source != nullptr && !source->GetName().IsEmpty()) {
                speaker = source->GetName();
            } else {
                // With the attacker gone or nameless, the line falls back to the form used for a
                // victim's own damage.
                speaker = target->GetName();
                strref = uint32_t(effectText);
                withAmount = true;
            }
        }
    }

    // The damage type sits in the upper 16 bits; the lower half is masked off before the lookup.
    const uint32_t type = uint32_t(m_dWFlags) & 0xFFFF0000u;
    const TypeInfo* info = FindType(type);
    // An unknown type borrows the name in row 0, but takes the general feedback colour below.
    const int row = info != nullptr ? info->row : 0;
    tokens["TYPE"] = GameFetchText(uint32_t(game->m_ruleTables.m_dmgTypeValue[row]));
    CStringTableEntry entry;
    strings->Fetch(strref, entry);
    // Played before the check for empty text, so an entry with a sound and no words is still
    // heard.
    if (!entry.m_soundResRef.IsEmpty())
        PlayDamageSoundHere(CResRef(entry.m_soundResRef.GetString()), *target);
    CString text = entry.m_text;
    if (withAmount) {
        CString formatted;
        formatted.Format("%s (%d)", text.GetString(), int(dealt));
        text = formatted;
    }
    if (text.IsEmpty())
        return;
    const uint32_t nameColor = CreatureColors::GetColor(target->m_baseStats.m_colors[2]);
    const uint32_t textColor = info != nullptr ? info->color : kFeedbackColor;
    GamePostMessage(new CMessageDisplayText(speaker, text, int32_t(nameColor), int32_t(textColor), -1, target->m_id,
                                            target->m_id));
}
