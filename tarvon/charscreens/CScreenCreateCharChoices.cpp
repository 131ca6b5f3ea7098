// The choice buttons of character creation: each writes one choice of the
// player into the creature being made (gender with its pronoun texts,
// race, class, kit, alignment, racial enemy, voice row), and the animation
// a new character's class, race and gender give it.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The pronoun tokens with the texts of a male and a female character.
struct PronounToken {
    const char* token;
    uint32_t male, female;
};
constexpr PronounToken kPronouns[] = {
    {"PRO_HESHE", 0xF0026A, 0xF002FB},         {"PRO_HISHER", 0xF0026D, 0xF0026B},
    {"PRO_HIMHER", 0xF0026C, 0xF0026B},        {"PRO_SIRMAAM", 0xF002FD, 0xF002AA},
    {"PRO_GIRLBOY", 0xF00214, 0xF00261},       {"PRO_BROTHERSISTER", 0xF00215, 0xF002FE},
    {"PRO_LADYLORD", 0xF002A9, 0xF0029D},      {"PRO_MALEFEMALE", 0xF002AE, 0xF00251},
    {"PRO_MANWOMAN", 0xF002B0, 0xF00321},      {"PRO_SONDAUGHTER", 0xF00302, 0xF0022F},
    {"PRO_MASTERMISTRESS", 0xF002B1, 0xF002B7},
};
constexpr uint32_t kGenderHelpMale = 0xF001A8, kGenderHelpFemale = 0xF0015B;

// The kit list's column of the kit value, counted from 0.
constexpr int kKitValueColumn = 8;

// Patches the kit into a raw byte copy of the base statistics. The four bytes go in at the offset
// of m_kitHigh, so m_kitLow has to follow it directly in the record.
void SetKitWords(uint8_t* baseStats, uint32_t kit)
{
    // The high half comes first: kit 0x00024005 is stored as the words 0x0002 and 0x4005, the same
    // split SetCreatureKit makes.
    const uint16_t words[2] = {uint16_t(kit >> 16), uint16_t(kit & 0xFFFF)};
    std::memcpy(baseStats + offsetof(CCreatureFileBaseStats, m_kitHigh), words, sizeof(words));
}

} // namespace

// The creature holds its kit twice, as two halves in the base statistics and whole in m_baseKit.
// Both are written here so that they can't disagree.
void CScreenCreateChar::SetCreatureKit(CGameSprite* sprite, uint32_t kit)
{
    sprite->m_baseStats.m_kitHigh = uint16_t(kit >> 16);
    sprite->m_baseStats.m_kitLow = uint16_t(kit & 0xFFFF);
    sprite->m_baseKit = kit;
}

void CScreenCreateChar::OnGenderSelectButtonClick(int32_t gender)
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->m_liveType;
    // A click on the gender already set clears it: with 1 set, a click on 1 gives 0 and a click on
    // 2 gives 2.
    type.m_gender = type.m_gender == uint8_t(gender) ? 0 : uint8_t(gender);
    sprite->SetAITypeAll(type, 1, 0);
    sprite->m_baseStats.m_sex = uint8_t(gender);
    // Other values empty the pronoun tokens, leave the current string table as it was and send Lua
    // 4294967295 as the help text.
    const bool known = gender == 1 || gender == 2;
    if (g_pTarvonPellix != nullptr) {
        CStringTable& strings = g_pTarvonPellix->m_stringTable;
        for (const PronounToken& p : kPronouns)
            strings.m_tokens.SetAt(p.token, known ? GameFetchText(gender == 2 ? p.female : p.male).GetString() : "");
        if (known)
            strings.m_nCurrentTable = gender == 2 ? 1 : 0;
    }
    if (lua_State* L = PellixGetLua()) {
        const uint32_t help = !known ? 4294967295u : gender == 2 ? kGenderHelpFemale : kGenderHelpMale;
        lua_pushnumber(L, lua_Number(help));
        lua_setglobal(L, "createCharGenderHelp");
    }
}

void CScreenCreateChar::OnRaceSelectButtonClick(int32_t race)
{
    if (CGameSprite* sprite = Character()) {
        CAIObjectType type = sprite->m_liveType;
        type.m_race = uint8_t(race);
        sprite->SetAITypeAll(type, 1, 0);
    }
}

void CScreenCreateChar::OnAlignmentSelectButtonClick(int32_t alignment)
{
    if (CGameSprite* sprite = Character()) {
        CAIObjectType type = sprite->m_liveType;
        type.m_alignment = uint8_t(alignment);
        sprite->SetAITypeAll(type, 1, 0);
    }
}

// In the dual-class step the click is just remembered in m_nChosenDualClass and the creature keeps
// its class; ApplyDualClass makes the change. In the class step the creature changes at once.
// Other steps ignore the click.
void CScreenCreateChar::OnClassSelectButtonClick(int32_t cls)
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    if (m_nCurrentStep == kStepDualClass) {
        m_nChosenDualClass = cls;
        m_nSpellKitFlags = kNoKit;
    } else if (m_nCurrentStep == kStepClass) {
        // The kit goes with the class it was picked for, so a new class starts without one.
        SetCreatureKit(sprite, kNoKit);
        CAIObjectType type = sprite->m_liveType;
        type.m_class = uint8_t(cls);
        sprite->SetAITypeAll(type, 1, 0);
    }
}

// Row 0 and negative rows stand for no kit. Higher rows are looked up in the kit list by position.
void CScreenCreateChar::OnKitSelectButtonClick(int32_t row)
{
    CGameSprite* sprite = Character();
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    uint32_t kit = kNoKit;
    if (row > 0) {
        const C2DATable& kits = game->m_ruleTables.m_tabKitList;
        // A table too narrow to have the kit column yields its default cell, which is then parsed
        // like a normal one.
        const CString& cell =
            kits.GetColumnCount() > kKitValueColumn ? kits.GetAtPosition(kKitValueColumn, row) : kits.GetDefault();
        // Read as hexadecimal with or without a prefix: "0x4001" and "4001" both give 0x4001. A
        // cell that doesn't start with a number gives 0.
        kit = uint32_t(std::strtoul(cell.GetString(), nullptr, 16));
    }
    SetCreatureKit(sprite, kit);
    // RaiseToStartExperience and RestoreCharacter copy the saved bytes back over the base
    // statistics. Without this the kit chosen before would return with them.
    if (m_pSavedBaseStats != nullptr)
        SetKitWords(m_pSavedBaseStats, kit);
}

void CScreenCreateChar::OnRacialEnemySelectButtonClick(int32_t race)
{
    if (CGameSprite* sprite = Character())
        sprite->m_baseStats.m_racialEnemy = uint8_t(race);
}

// Choosing the same row again returns early and so keeps the current sound set letter; a new row
// starts again at 'a'.
void CScreenCreateChar::OnSoundItemSelect(int32_t row)
{
    if (Character() == nullptr || row == m_nCustomSoundIndex)
        return;
    m_nCustomSoundIndex = row;
    m_nSoundSetLetter = 'a';
}

// The id is put together from separate bits: class in the high byte, race in the low digit, 0x10
// for gender 2. Class 1, race 2, gender 2 gives 0x6200 | 1 | 0x10 = 0x6211.
uint16_t CScreenCreateChar::GetNewCharacterAnimationId(uint8_t cls, uint8_t race, uint8_t gender)
{
    static constexpr uint16_t kClassParts[21] = {0x6200, 0x6100, 0x6000, 0x6300, 0x6300, 0x6100, 0x6100,
                                                 0x6100, 0x6100, 0x6100, 0x6000, 0x6100, 0x6300, 0x6000,
                                                 0x6000, 0x6100, 0x6100, 0x6100, 0x6200, 0x6500, 0x6000};
    // Classes count from 1, the array from 0. A class outside 1 to 21 falls back to 0x6000 and
    // never reaches the array.
    const uint16_t classPart = cls >= 1 && cls <= 21 ? kClassParts[cls - 1] : 0x6000;
    uint16_t racePart = 0;
    switch (race) {
    case 2: case 3: case 153: racePart = 1; break;
    case 4: racePart = 2; break;
    case 5: racePart = 3; break;
    case 6: racePart = 4; break;
    case 7: racePart = 5; break;
    default: break;
    }
    return uint16_t(classPart | racePart | (gender == 2 ? 0x10 : 0));
}
