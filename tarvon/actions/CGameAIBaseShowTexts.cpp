// Script actions that put a string-table text on screen (over an object,
// over an object while its spoken sound plays, at a point of an area) and
// the one that fills the dialog tokens from a creature so later texts can
// speak of it. The texts are shown by the Run of the messages posted here,
// on every machine of a session.

#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/objects/PartyItems.h"
#include "tarvon/rules/CItem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Action ids of the text family.
enum : int16_t {
    kShowOver = 151,
    kShowAnonymous = 262,
    kShowOverhead = 269,
    kShowItemSpeaker = 292,
    kShowWait = 311,
    kShowOverheadToo = 342,
    kShowOverheadAnonymous = 346,
    kShowAtPoint = 361,
    kShowInDialog = 376,
    kShowOverheadOnly = 388,
    kShowAtPointLogged = 408,
};

constexpr int32_t kTextColorCreature = 0xD7C8A0;
constexpr int32_t kTextColorObject = 0xFFB4B4;
constexpr uint8_t kEaNeutral = 2;
constexpr int kVoiceChannel = 6;
// Steps a text with no sound to wait for stays up.
constexpr int32_t kWaitSteps = 100;

// These values travel as plain integers in CMessageDisplayTextRef, so renumbering them changes
// what its receiver is told to do.
enum DisplayMode : int32_t { kModeLog = 0, kModeLogAndOverhead = 1, kModeOverhead = 2 };

// The colour index comes from entry 2 of the base stats, not from the derived ones.
int32_t NameColorOf(const CGameSprite& creature)
{
    return int32_t(CreatureColors::GetColor(creature.m_baseStats.m_colors[2]));
}

// The text of a strref with its leading white space gone; the sound (when
// asked for) comes with it.
CStringTableEntry FetchTrimmed(uint32_t strref)
{
    CStringTableEntry entry;
    // With no string table the entry keeps its empty text, so callers treat it like a strref that
    // has nothing to show.
    if (CStringTable* strings = GameGetStringTable())
        strings->Fetch(strref, entry);
    // A text of blanks alone becomes empty here, and the IsEmpty tests of the callers then skip
    // it.
    entry.m_text.TrimLeft();
    return entry;
}

// The EA byte of an object's live type (the identity effects may change).
uint8_t LiveEa(const CGameObject* object)
{
    // An object that is not a CGameAIBase has no live type, so its plain AI type answers instead.
    // The object must not be null, since the fallback calls through it.
    const auto* scripted = dynamic_cast<const CGameAIBase*>(object);
    return scripted != nullptr ? scripted->m_liveType.m_ea : object->GetAIType().m_ea;
}

// Null gives false, so callers can pass an unchecked pointer; a true result is what permits their
// static_cast to CGameSprite.
bool IsCreature(const CGameObject* object)
{
    return object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature;
}

// A cell of TOKENTXT as a number: a cell without one reads 0 and the value
// is held to 32 bits, so no cell can carry an out-of-range number in.
int32_t CellNumber(const CString& cell)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise clamp a good number.
    errno = 0;
    const long value = std::strtol(cell.GetString(), nullptr, 10);
    // Both tests are needed because long may be 32 or 64 bits wide: "3000000000" raises ERANGE in
    // the first case and exceeds INT32_MAX in the second, and gives INT32_MAX either way.
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
        return value < 0 ? INT32_MIN : INT32_MAX;
    return int32_t(value);
}

void SetToken(CStringTable& strings, const CString& token, const CString& value)
{
    strings.m_tokens.SetAt(token.GetString(), value.GetString());
}

// Holds the token's address rather than a copy, so the table does not depend on the token strings
// being constructed before it.
struct CGenderWord {
    const CString* m_token;
    uint32_t m_gender2;
    uint32_t m_other;
};

// Each row gives the strref for gender 2 first and the one for every other gender value second.
// HISHER and HIMHER share their first strref and differ only in the second.
const CGenderWord kGenderWords[] = {
    {&GameTokens::SIRMAAM, 0xF002AA, 0xF002FD},     {&GameTokens::GIRLBOY, 0xF00261, 0xF00214},
    {&GameTokens::BROTHERSISTER, 0xF002FE, 0xF00215}, {&GameTokens::LADYLORD, 0xF0029D, 0xF002A9},
    {&GameTokens::MALEFEMALE, 0xF00252, 0xF002AF},  {&GameTokens::HESHE, 0xF002FB, 0xF0026A},
    {&GameTokens::HISHER, 0xF0026B, 0xF0026D},      {&GameTokens::HIMHER, 0xF0026B, 0xF0026C},
    {&GameTokens::MANWOMAN, 0xF00321, 0xF002B0},    {&GameTokens::SONDAUGHTER, 0xF0022F, 0xF00302},
};

// Columns of TOKENTXT by position.
enum { kTokenName, kTokenSwitch, kTokenStat, kTokenValue, kTokenMode, kTokenHolds, kTokenOther };

} // namespace

// Works out the speaker, the colours and the display mode from the action id and the target, then
// posts one message. Only a null target fails; an empty text finishes without posting.
int16_t CGameAIBase::DisplayStringOverTarget(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    const int16_t id = m_curAction.m_actionId;
    // Stays -1 for a target that is not a creature and for the three ids excluded below, which
    // show a text without naming who speaks.
    int32_t speaker = -1;
    int32_t nameColor = 0;
    int32_t textColor = kTextColorObject;
    if (IsCreature(target)) {
        auto* creature = static_cast<CGameSprite*>(target);
        nameColor = NameColorOf(*creature);
        textColor = kTextColorCreature;
        // With an empty item name this branch is passed over, and action 292 falls back to the
        // creature's own name.
        if (id == kShowItemSpeaker && !m_curAction.m_name1.IsEmpty()) {
            // The item speaks: its identified name, whatever the carried
            // copy knows of itself.
            CItem item{CResRef(m_curAction.m_name1.GetString())};
            // The flag has to be set before the name is asked for. It changes this local item
            // only, so the one in the creature's bags keeps its state.
            item.SetItemFlags(item.GetItemFlags() | 0x1);
            speaker = item.GetNameStrref();
        } else if (id != kShowAnonymous && id != kShowOverheadAnonymous && id != kShowInDialog) {
            speaker = creature->GetNameStrRef();
        }
    }

    const uint32_t textRef = uint32_t(m_curAction.m_int1);
    if (FetchTrimmed(textRef).m_text.IsEmpty())
        return STEP_FINISHED;

    // The order of the tests matters, as action 388 wins over everything else. A creature running
    // 151 over another creature gets kModeLog, while 269 in the same place gets
    // kModeLogAndOverhead. A script object that is no creature, acting on a creature whose EA is
    // not 2, keeps the default set here.
    int32_t mode = kModeLogAndOverhead;
    const bool overheadFamily = id == kShowOverhead || id == kShowOverheadToo || id == kShowOverheadAnonymous;
    const bool areaScript = target->GetObjectType() == OBJECT_AREA_SCRIPT;
    if (id == kShowOverheadOnly)
        mode = kModeOverhead;
    else if (LiveEa(target) == kEaNeutral || (!areaScript && IsCreature(this)))
        mode = overheadFamily ? kModeLogAndOverhead : kModeLog;
    else if (areaScript)
        mode = kModeLog;

    // The strref is sent, not the trimmed text, which was fetched above only for the empty test.
    GamePostMessage(new CMessageDisplayTextRef(speaker, textRef, nameColor, textColor, -1, 0, mode,
                                               id == kShowInDialog ? 1 : 0, 1, m_id, target->m_id));
    return STEP_FINISHED;
}

// Shows the text over each party creature that carries the item named by the action, either in its
// own slots or inside a bag.
int16_t CGameAIBase::DisplayStringOverParty()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const CResRef item(m_curAction.m_name1.GetString());
    // Remains STEP_FAILED when nobody carries the item. DisplayStringOverTarget finishes for any
    // non-null member, so one carrier is enough to turn it into STEP_FINISHED.
    int16_t result = STEP_FAILED;
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        CGameObject* object = nullptr;
        if (id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || !IsCreature(object))
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        if (FindCreatureItemSlot(*member, item) == -1 && member->FindItemInBags(item, 1, 0) == -1)
            continue;
        result = DisplayStringOverTarget(member);
    }
    return result;
}

// Runs over several steps: the first starts the sound and the text, the later ones only decide
// whether to go on waiting.
int16_t CGameAIBase::DisplayStringWait(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    // The step count must have risen above 0 by the next call, or the sound and the text would
    // start again.
    if (m_nActionStepCount <= 0) {
        const bool creature = IsCreature(target);
        const int32_t speaker = creature ? static_cast<CGameSprite*>(target)->GetNameStrRef() : -1;
        const int32_t nameColor = creature ? NameColorOf(*static_cast<CGameSprite*>(target)) : 0;
        // Only a neutral target keeps the creature colour for its text.
        const int32_t textColor =
            creature && LiveEa(target) == kEaNeutral ? kTextColorCreature : kTextColorObject;
        const uint32_t textRef = uint32_t(m_curAction.m_int1);
        const CStringTableEntry entry = FetchTrimmed(textRef);
        if (!entry.m_soundResRef.IsEmpty()) {
            const CResRef sound(entry.m_soundResRef.GetString());
            m_sound.SetResRef(sound);
            m_sound.SetChannel(kVoiceChannel, target->m_area);
            m_sound.Play(0);
            // Records in the running action that a sound was started, so that the later steps know
            // to wait for it.
            m_curAction.m_int2 = 1;
            GamePostMessage(new CMessagePlaySoundRef(sound, 0, m_id, target->m_id));
        }
        if (!entry.m_text.IsEmpty())
            GamePostMessage(new CMessageDisplayTextRef(speaker, textRef, nameColor, textColor, -1, 0,
                                                       kModeLogAndOverhead, 0, 0, m_id, target->m_id));
        return STEP_BUSY;
    }
    CVasGame* game = GameGetGame();
    const int32_t voiceVolume = game != nullptr ? game->m_options.m_soundDialogVolume : 0;
    CSoundMixer* mixer = SoundGetMixer();
    // The sound decides the end only if it can be heard. With the voice volume at 0 or the mixer
    // off, the step count below takes over, so the text still gets its time on screen.
    if (voiceVolume != 0 && mixer != nullptr && mixer->IsEnabled() && m_curAction.m_int2 != 0)
        return m_sound.IsSoundPlaying(0) ? STEP_BUSY : STEP_FINISHED;
    // Steps 1 to 100 stay busy and step 101 finishes.
    return m_nActionStepCount > kWaitSteps ? STEP_FINISHED : STEP_BUSY;
}

int16_t CGameAIBase::DisplayStringAtPoint()
{
    // The message is addressed to the area's script object, so an area without one has no
    // receiver.
    if (m_area == nullptr || m_area->m_areaScriptId == -1)
        return STEP_FAILED;
    const uint32_t textRef = uint32_t(m_curAction.m_int1);
    GamePostMessage(
        new CMessageDisplayTextRefPoint(textRef, kTextColorObject, m_curAction.m_point, m_id, m_area->m_areaScriptId));
    // Action 408 adds a second message, for the log alone, with no speaker.
    if (m_curAction.m_actionId == kShowAtPointLogged)
        GamePostMessage(new CMessageDisplayTextRef(-1, textRef, 0, kTextColorObject, -1, 0, kModeLog, 1, 1, m_id, m_id));
    return STEP_FINISHED;
}

// Fills the fixed tokens first (name, race, class, gendered words), then those of the TOKENTXT
// rows. A null target or one that is no creature fails; a missing game or string table finishes
// with no token changed.
int16_t CGameAIBase::SetTokensFromCreature(CGameObject* target)
{
    if (!IsCreature(target))
        return STEP_FAILED;
    CStringTable* strings = GameGetStringTable();
    CVasGame* game = GameGetGame();
    if (strings == nullptr || game == nullptr)
        return STEP_FINISHED;
    auto* creature = static_cast<CGameSprite*>(target);
    const CAIObjectType& type = creature->m_liveType;

    SetToken(*strings, GameTokens::GABBER, creature->GetName());
    const CString race = GameFetchText(uint32_t(game->m_ruleTables.GetRaceNameStrref(type.m_race)));
    SetToken(*strings, GameTokens::RACE, race);
    // Joins the two halves of the kit: high 0x4000 and low 0x0010 give 0x40000010.
    const uint32_t kit = uint32_t(creature->m_baseStats.m_kitHigh) << 16 | creature->m_baseStats.m_kitLow;
    CString title;
    game->m_ruleTables.GetClassStringLower(type.m_class, kit, 0, title, creature);
    SetToken(*strings, GameTokens::CLASS, title);
    const bool second = type.m_gender == 2;
    for (const CGenderWord& word : kGenderWords)
        SetToken(*strings, *word.m_token, GameFetchText(second ? word.m_gender2 : word.m_other));

    const C2DATable& table = game->m_ruleTables.m_tabTOKENTXT;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        // Only rows whose switch cell reads 0 are used; an empty cell counts as 0 too.
        if (CellNumber(table.GetAtPosition(kTokenSwitch, row)) != 0)
            continue;
        const int32_t stat = creature->m_derivedStats.GetStat(CellNumber(table.GetAtPosition(kTokenStat, row)));
        const int32_t value = CellNumber(table.GetAtPosition(kTokenValue, row));
        const int32_t mode = CellNumber(table.GetAtPosition(kTokenMode, row));
        // Only the low 16 bits of the mode count. With value 10 and stat 12, mode 1 holds because
        // 10 < 12, while mode 0 asks for equality and takes the other text.
        const bool holds = (mode & 0xFFFF) != 0 ? value < stat : value == stat;
        SetToken(*strings, table.GetAtPosition(kTokenName, row),
                 table.GetAtPosition(holds ? kTokenHolds : kTokenOther, row));
    }
    return STEP_FINISHED;
}
