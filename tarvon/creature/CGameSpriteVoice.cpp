// A creature's voice: whether it may speak, which line of its sound set a
// category plays, on which channel it is heard, and the text shown with it.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FrameRate.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>

namespace {

// Exclusive bound on a category before it indexes m_speechFirst and m_speechCount, so 49 is the
// last one accepted.
constexpr int32_t kCategoryCount = 50;
constexpr uint32_t kStateDeathStates = 0x8C0;
constexpr uint32_t kStateHelpless = 0x20;
constexpr uint32_t kUnselectableSilent = 0x2;
constexpr int32_t kStatCannotSpeak = 58;
constexpr int32_t kStatTimeStopImmunity = 197;
constexpr int32_t kSoundTypeWave = 4;
constexpr int32_t kChannelOthers = 13;
constexpr int32_t kChannelOthersLoud = 6;
// The portrait slot is added to this: slot 0 speaks on channel 7, slot 3 on channel 10. A slot of
// 6 would land on 13, which is kChannelOthers.
constexpr int32_t kChannelFirstPartyVoice = 7;
// Input states of a running dialog: no spoken text goes to the log.
constexpr int32_t kInputDialogA = 0x182;
constexpr int32_t kInputDialogB = 0x502;
constexpr int32_t kEffectTextSpoken = 0x20;
constexpr uint32_t kTextColorNeutral = 0xD7C8A0;
constexpr uint32_t kTextColorOthers = 0xBED7D7;
constexpr uint8_t kEaNeutral = 2;
constexpr int32_t kTalkTicksCap = 300;
constexpr int32_t kRemarkRange = 1024;

// How a category is heard: with the creature's area at its position, or
// for a party member on its channel without an area (full volume).
enum class Heard { InPlace, PartyWithoutArea };

// othersChannel counts only with PartyWithoutArea, since PlaySound puts InPlace speakers outside
// the party on kChannelOthers. fullVolume keeps a sound from being positioned even when it still
// has its area.
struct CategoryRule {
    Heard heard;
    int32_t othersChannel;
    bool fullVolume;
};

CategoryRule RuleFor(int32_t category)
{
    switch (category) {
    case 1:
    case 20:
    case 21:
    case 23:
        return {Heard::PartyWithoutArea, kChannelOthersLoud, true};
    case 2:
    case 6:
    case 12:
    case 13:
    case 14:
    case 35:
        return {Heard::PartyWithoutArea, kChannelOthers, false};
    case 22:
        if (g_engineIdentity.engineMode == 1)
            return {Heard::PartyWithoutArea, kChannelOthersLoud, false};
        return {Heard::InPlace, kChannelOthers, false};
    case 24:
        return {Heard::InPlace, kChannelOthers, true};
    default:
        return {Heard::InPlace, kChannelOthers, false};
    }
}

// Scales a 15-bit random value, so the result runs from 0 to n - 1: for n = 5 the highest draw
// gives 32767 * 5 >> 15 = 4. The product is taken in 64 bits so that a large n cannot overflow it.
int32_t RandomBelow(int32_t n)
{
    return int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
}

CString TrimLeft(const CString& text)
{
    const char* s = text.GetString();
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    return CString(s);
}

// Text made only of blanks is already empty after TrimLeft, and the length test then keeps the
// loop from reading before the first character.
CString Trim(const CString& text)
{
    CString out = TrimLeft(text);
    int32_t length = out.GetLength();
    while (length > 0 && (out[length - 1] == ' ' || out[length - 1] == '\t' || out[length - 1] == '\r' ||
                          out[length - 1] == '\n'))
        --length;
    return out.Left(length);
}

} // namespace

// The checks run from the broadest to the narrowest and the first refusal decides. Both callers in
// this file ignore out.
bool CGameSprite::CanSpeak(bool bAllowDeath, int32_t& out) const
{
    CVasGame* game = GameGetGame();
    // Once the game over has started, this outranks every later check, so even a silenced or dead
    // creature may speak. out is then left as the caller set it.
    if (game != nullptr && game->m_bGameOverStarted)
        return true;
    out = -1;
    if (!m_bActiveNow || !m_bActive || !m_bActiveAI)
        return false;
    // Made unselectable and silent for a time.
    if (m_nUnselectableCountdown > 0 && (m_unselectableFlags & kUnselectableSilent))
        return false;
    const CEffectiveStats& stats = m_bUseCurrentStats ? m_derivedStats : m_previousStats;
    const uint32_t state = stats.m_stateFlags;
    if (state & kStateSilenced)
        return false;
    // Sleep silences a creature unless its animation id lies in 0x4400 to 0x4FFF, both ends
    // included.
    if ((state & kStateSleeping) && (m_animationId < 0x4400 || m_animationId > 0x4FFF))
        return false;
    // PlaySound lifts this bar for category 13, and PlayVerbalConstant for entries inside that
    // category's range, so that a dying line can still be heard.
    if ((state & kStateDeathStates) && !bAllowDeath)
        return false;
    if ((state & kStateHelpless) || stats.GetStat(kStatCannotSpeak) != 0)
        return false;
    // While time is stopped, the caster and creatures with a nonzero immunity stat are the ones
    // that may still speak.
    if (game != nullptr && game->m_bTimeStop && game->m_nTimeStopCaster != m_id &&
        stats.GetStat(kStatTimeStopImmunity) == 0)
        return false;
    return m_bAllowDialogInterrupt != 0;
}

// Serves PlayVerbalConstant. PlaySound works out its own channel, because there the channel of a
// speaker outside the party depends on the category.
int32_t CGameSprite::GetVoiceChannel() const
{
    CVasGame* game = GameGetGame();
    const int32_t slot = game != nullptr ? game->GetPortraitSlot(m_id) : -1;
    return slot != -1 ? kChannelFirstPartyVoice + slot : kChannelOthers;
}

// Counts the usable entries from start up to the first gap. With count 4 and the third entry
// missing the result is 2, and the fourth is not reached even if it exists. Callers rely on this:
// any offset below the result is a usable line.
int32_t CGameSprite::CountVoiceEntries(int32_t start, int32_t count) const
{
    CVasGame* game = GameGetGame();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = start + i;
        if (index < 0 || index >= kVoiceEntries)
            return i;
        const uint32_t strref = m_baseStats.m_speech[index];
        if (m_customSoundSet.IsEmpty()) {
            // Without a custom set both 0 and -1 mean no line. With one, a strref of 0 still
            // counts, since the file name comes from the suffix.
            if (strref == 0 || strref == uint32_t(-1))
                return i;
            continue;
        }
        CString suffix;
        const bool marked = game != nullptr && game->m_ruleTables.GetSoundSuffix(suffix, index) != 0;
        if (strref == uint32_t(-1) || (!marked && Trim(suffix) == "*"))
            return i;
    }
    return count;
}

// Returns how many lines can be played and hands back the first index through start. start is
// filled in even when the count is 0, so callers must test the count before picking a line.
int32_t CGameSprite::GetVoiceSoundIndex(int32_t category, int32_t& start) const
{
    start = 0;
    CVasGame* game = GameGetGame();
    if (game == nullptr || category < 0 || category >= kCategoryCount)
        return 0;
    start = game->m_ruleTables.m_speechFirst[category];
    return CountVoiceEntries(start, game->m_ruleTables.m_speechCount[category]);
}

// False means only that the index is out of range. An entry without a string still returns true
// with empty text and sound, so callers test m_soundResRef themselves. bPlainName reports that the
// custom set supplied the sound name.
bool CGameSprite::FetchVoiceEntry(int32_t index, bool bFromCache, CStringTableEntry& entry, bool& bPlainName) const
{
    entry = CStringTableEntry();
    bPlainName = false;
    if (index < 0 || index >= kVoiceEntries)
        return false;
    // A request for the cache falls back to the string table when the creature has no cached
    // strings.
    if (bFromCache && m_pVoiceStrings != nullptr) {
        entry = m_pVoiceStrings[index];
    } else {
        const uint32_t strref = m_baseStats.m_speech[index];
        if (strref != 0 && strref != uint32_t(-1) && g_pTarvonPellix != nullptr)
            g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    }
    entry.m_text = TrimLeft(entry.m_text);
    if (m_customSoundSet.IsEmpty())
        return true;
    // A custom set names the file by its prefix and the entry's suffix; a
    // marked entry keeps the table's sound while no such file exists.
    CString suffix;
    CVasGame* game = GameGetGame();
    const bool marked = game != nullptr && game->m_ruleTables.GetSoundSuffix(suffix, index) != 0;
    const CString name = m_customSoundSet + Trim(suffix);
    // An unmarked entry takes the custom name without looking for the file; only a marked one
    // depends on the file being there.
    if (!marked || dimmResExists(name.GetString(), kSoundTypeWave)) {
        entry.m_soundResRef = name;
        bPlainName = true;
    }
    return true;
}

// Returns whether the entry names a sound, not whether playback began: false comes only from an
// empty name. Callers use this to decide if the text must stand in for the voice.
bool CGameSprite::StartVoice(const CStringTableEntry& entry, int32_t channel, CGameArea* area, bool bAtPosition,
                             bool bTalkTime)
{
    if (entry.m_soundResRef.IsEmpty())
        return false;
    CSound& voice = Sounds().m_voice;
    const CResRef name(entry.m_soundResRef);
    // The same line asked for again while it plays runs on instead of starting over, and its talk
    // ticks are not renewed.
    if (voice.IsSoundPlaying(0) && voice.GetResRef() == name)
        return true;
    // A creature has one voice, so a new line cuts off the old one. Fire-and-forget is cleared
    // before the name changes and set again only if the sound does not loop.
    voice.Stop();
    voice.SetFireForget(0);
    voice.SetResRef(name);
    voice.SetChannel(channel, area);
    if (!voice.GetLooping())
        voice.SetFireForget(1);
    const int started = bAtPosition ? voice.PlayAtPosition(m_position.x, m_position.y, 0, 0) : voice.Play(0);
    // A play time of 3300 gives 50 talk ticks; from 19800 upwards the cap of 300 holds. A sound
    // that did not start leaves m_nTalkTicks as it was.
    if (started && bTalkTime)
        m_nTalkTicks = std::min<int32_t>(int32_t(voice.GetPlayTime() / 66), kTalkTicksCap);
    return true;
}

void CGameSprite::ShowVoiceText(const CString& text)
{
    if (text.IsEmpty() || g_pTarvonPellix == nullptr || g_pTarvonPellix->m_pScreenWorld == nullptr)
        return;
    const uint32_t nameColor = CreatureColors::GetColor(m_baseStats.m_colors[2]);
    const uint32_t textColor = m_aiObjectType.m_ea == kEaNeutral ? kTextColorNeutral : kTextColorOthers;
    g_pTarvonPellix->m_pScreenWorld->DisplayColoredText(GetName(), text, nameColor, textColor);
}

// Works in three stages: the switch picks an entry index or an animation sound list, the entry is
// fetched and started under the category's rule, and the text follows if the options want it. An
// index still at -1 after the switch means that no line is spoken.
void CGameSprite::PlaySound(int32_t category, int32_t bShowText, int32_t bTalkTime, int32_t bForce)
{
    // Recorded before any check, so refused and invalid requests are counted too.
    m_nLastSoundCategory = category;
    ++m_nSoundRequests;
    CVasGame* game = GameGetGame();
    // Categories come from other machines too: outside the table is none.
    if (game == nullptr || category < 0 || category >= kCategoryCount)
        return;
    const int32_t slot = game->GetPortraitSlot(m_id);
    const bool party = slot != -1;
    int32_t unused = 0;
    // Refusing here, ahead of the switch, leaves the cooldowns and line counters below untouched.
    if (!CanSpeak(category == 13, unused))
        return;

    const CGameOptions& options = *game->GetOptions();
    const bool modeOne = g_engineIdentity.engineMode == 1;
    int32_t start = 0;
    const int32_t usable = GetVoiceSoundIndex(category, start);
    int32_t index = -1;
    bool fromCache = false;
    // The animation's sound list that stands in when the set has no line.
    int32_t fallbackList = -1;

    switch (category) {
    case 1: {
        if (usable > 0)
            index = start + RandomBelow(usable);
        CStringTableEntry entry;
        bool plain = false;
        // The order matters: the fetch runs only with a real index. A line that exists but has no
        // sound is replaced by one of category 21 as well.
        if (index == -1 || !FetchVoiceEntry(index, false, entry, plain) || entry.m_soundResRef.IsEmpty()) {
            int32_t start21 = 0;
            const int32_t usable21 = GetVoiceSoundIndex(21, start21);
            // Steps through the lines in turn: with 3 usable lines and a counter of 7, 7 % 3 picks
            // the second. The test for 0 avoids a division by zero and leaves the category's first
            // entry.
            index = start21 + (usable21 > 0 ? m_nSelectionSoundIndex % usable21 : 0);
            ++m_nSelectionSoundIndex;
            fromCache = true;
        }
        break;
    }
    case 10: {
        if (!options.m_nAttackSounds || !options.m_bAutomatedAttackSounds)
            return;
        CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        // Speakers outside the party share one countdown on the world screen, so one attack shout
        // holds back the others. Party members neither wait for it nor start it.
        if (!party && world != nullptr) {
            if (world->m_nAttackSoundCountdown > 0)
                return;
            world->m_nAttackSoundCountdown = 30;
        }
        if (usable > 0)
            index = start + RandomBelow(usable);
        else
            fallbackList = 17;
        break;
    }
    case 11:
        if (m_nHurtCooldown > 0)
            return;
        // Set before a line is looked for, so a creature without hurt lines starts the wait as
        // well.
        m_nHurtCooldown = 90;
        if (usable > 0)
            index = start + RandomBelow(usable);
        break;
    case 12:
        if (usable > 0)
            index = start + RandomBelow(usable);
        fromCache = true;
        break;
    case 20: {
        const int32_t frequency = options.m_nSelectionSoundsFrequency;
        // Frequency 3 answers every selection and 2 about one in five; at other settings only a
        // forced request is heard.
        if (!(frequency == 3 || (frequency == 2 && RandomBelow(5) == 0) || bForce))
            return;
        int32_t start21 = 0;
        const int32_t usable21 = GetVoiceSoundIndex(21, start21);
        if (modeOne) {
            if (usable21 > 0) {
                index = start21 + m_nSelectionSoundIndex % usable21;
                ++m_nSelectionSoundIndex;
            } else {
                fallbackList = 18;
            }
        } else if (m_nSelectionCount < 9) {
            // A count of 0 to 8 takes this branch, so nine selections in a row bring ordinary
            // greetings before category 23 gets its turn.
            index = start21 + (usable21 > 0 ? m_nSelectionSoundIndex % usable21 : 0);
            ++m_nSelectionSoundIndex;
            ++m_nSelectionCount;
            fromCache = true;
            // A cached greeting without a sound: the animation speaks.
            CStringTableEntry entry;
            bool plain = false;
            // The index is kept along with the fallback list, so the entry's text can still be
            // shown while the animation makes the sound.
            if (!FetchVoiceEntry(index, true, entry, plain) || entry.m_soundResRef.IsEmpty())
                fallbackList = 18;
        } else {
            // Category 23 plays in order, one line per selection. With 3 lines, the third resets
            // both counters and the next selection is an ordinary greeting again. With none, the
            // reset comes at once and this selection stays silent.
            int32_t start23 = 0;
            const int32_t usable23 = GetVoiceSoundIndex(23, start23);
            if (usable23 > 0)
                index = start23 + m_nCategory23Index;
            // With no usable line the index stays at 0 rather than running
            // into the entries of other categories.
            if (++m_nCategory23Index >= usable23) {
                m_nCategory23Index = 0;
                m_nSelectionCount = 0;
            }
            m_nSelectionSoundIndex = 0;
        }
        break;
    }
    case 22: {
        const int32_t frequency = options.m_nCommandSoundsFrequency;
        const bool plays = frequency == 3 || (frequency == 2 && m_bJustSelected) || bForce;
        // Used up even when nothing plays, so at frequency 2 an unforced second command stays
        // silent until the flag is set again.
        m_bJustSelected = 0;
        if (!plays)
            return;
        if (modeOne) {
            // In this mode category 20 leaves m_nSelectionCount alone, so it counts commands here:
            // nine from this category in turn, then one random line of category 23 and a fresh
            // start.
            if (m_nSelectionCount < 9) {
                if (usable > 0)
                    index = start + m_nCommandSoundIndex % usable;
                ++m_nCommandSoundIndex;
                ++m_nSelectionCount;
            } else {
                int32_t start23 = 0;
                const int32_t usable23 = GetVoiceSoundIndex(23, start23);
                if (usable23 > 0)
                    index = start23 + RandomBelow(usable23);
                m_nCategory23Index = 0;
                m_nSelectionCount = 0;
                m_nCommandSoundIndex = 0;
            }
        } else {
            if (usable > 0)
                index = start + RandomBelow(usable);
            // A command ends the run of selections, so category 20 goes back to its ordinary
            // greetings.
            m_nSelectionCount = 0;
        }
        break;
    }
    case 35: {
        CGameArea* visible = game->GetVisibleArea();
        if (m_area == nullptr || m_area != visible)
            return;
        const CAreaView& view = visible->m_view;
        // Measured from the middle of the view, not its corner, and compared squared in 64 bits.
        // Offsets of 600 and 800 give 1000000, below 1024 * 1024 = 1048576, so the remark is
        // heard.
        const int64_t dx = int64_t(view.m_viewPosition.x) + view.m_viewRect.Width() / 2 - m_position.x;
        const int64_t dy = int64_t(view.m_viewPosition.y) + view.m_viewRect.Height() / 2 - m_position.y;
        if (dx * dx + dy * dy > int64_t(kRemarkRange) * kRemarkRange)
            return;
        if (usable > 0)
            index = start + RandomBelow(usable);
        break;
    }
    default:
        if (usable > 0)
            index = start + RandomBelow(usable);
        break;
    }

    // The animation only picks the sound here; the request flag raised next matches the list it
    // was picked from. Without an animation the fallback is dropped and any index found is used
    // for its text.
    if (fallbackList != -1 && m_pAnimation != nullptr) {
        m_pAnimation->PickSequenceSound(fallbackList);
        (fallbackList == CGameAnimationType::kSoundListBattleCry ? m_bBattleCryRequest : m_bSelectionSoundRequest) = 1;
        if (index == -1)
            return;
    }
    CStringTableEntry entry;
    bool plain = false;
    if (index == -1 || !FetchVoiceEntry(index, fromCache, entry, plain))
        return;
    // Emptying the name makes StartVoice return false, so the voice does not play over the
    // animation's sound and the text counts as unvoiced.
    if (fallbackList != -1)
        entry.m_soundResRef = CString();

    const CategoryRule rule = RuleFor(category);
    int32_t channel = party ? kChannelFirstPartyVoice + slot : rule.othersChannel;
    CGameArea* area = m_area;
    // Dropping the area also rules out positioned playback below, which is how a party member is
    // heard at full volume wherever the view is.
    if (rule.heard == Heard::PartyWithoutArea && party)
        area = nullptr;
    if (rule.heard == Heard::InPlace)
        channel = party ? kChannelFirstPartyVoice + slot : kChannelOthers;
    const bool atPosition = m_aiObjectType.m_ea != kEaNeutral && area != nullptr && !rule.fullVolume;
    const bool played = StartVoice(entry, channel, area, atPosition, bTalkTime != 0);

    const int32_t input = game->m_nGameInputState;
    // Each mask must match in full. The two share the bits 0x102, so testing for any common bit
    // would take other input states for a dialog.
    const bool dialog = input != CVasGame::kInputNormal && ((input & kInputDialogA) == kInputDialogA ||
                                                            (input & kInputDialogB) == kInputDialogB);
    // A line with no sound shows its text regardless of m_displayVerbalText; a voiced one needs
    // that option.
    if (bShowText && !dialog && (options.m_nEffectTextLevel & kEffectTextSpoken) &&
        (!played || options.m_displayVerbalText))
        ShowVoiceText(entry.m_text);
}

// Plays one exact entry of the set, with none of PlaySound's frequency options, cooldowns or line
// counters.
void CGameSprite::PlayVerbalConstant(int32_t index, int32_t bFloatingText)
{
    CVasGame* game = GameGetGame();
    // Indexes come from other machines too: outside the set is none.
    if (game == nullptr || index < 0 || index >= kVoiceEntries)
        return;
    const int32_t dyingStart = game->m_ruleTables.m_speechFirst[13];
    // Half-open range: with a first entry of 40 and a count of 3, the entries 40, 41 and 42 pass
    // as dying lines.
    const bool dying = index >= dyingStart && index < dyingStart + game->m_ruleTables.m_speechCount[13];
    int32_t unused = 0;
    if (!CanSpeak(dying, unused))
        return;
    CStringTableEntry entry;
    bool plain = false;
    if (!FetchVoiceEntry(index, false, entry, plain))
        return;
    // With a custom set the string table's text is dropped, so neither the log nor a floating text
    // appears. PlaySound, by contrast, keeps it.
    if (!m_customSoundSet.IsEmpty())
        entry.m_text = CString();
    const bool played =
        StartVoice(entry, GetVoiceChannel(), m_area, m_aiObjectType.m_ea != kEaNeutral && m_area != nullptr, true);
    const CGameOptions& options = *game->GetOptions();
    if (entry.m_text.IsEmpty() || (played && !options.m_displayVerbalText))
        return;
    // A floating text takes the place of the log line unless the option asks for both.
    if (!bFloatingText || options.m_bDuplicateFloatingText)
        ShowVoiceText(entry.m_text);
    if (bFloatingText)
        ShowFloatingText(entry.m_text);
}

// Measures on a local CSound, so the creature's own voice is not disturbed. Whether the creature
// may speak is not checked; a line without a sound gives 0.
int32_t CGameSprite::GetVoiceLineDuration(int32_t index)
{
    if (index < 0 || index >= kVoiceEntries)
        return 0;
    CStringTableEntry entry;
    bool plain = false;
    if (!FetchVoiceEntry(index, false, entry, plain) || entry.m_soundResRef.IsEmpty())
        return 0;
    CSound sound;
    sound.SetResRef(CResRef(entry.m_soundResRef));
    // A length of 3000 becomes 3000 / 30 + 15 = 115, which stays 115 at a frame rate of 30 and
    // becomes 57 at 15. The cap of 300 is reached at a length of 8550.
    const int64_t length = sound.GetPlayTime();
    // Multiplied before divided, so that rates below 30 shorten the line
    // instead of making it 0.
    return int32_t(int64_t(PellixGetFrameRate()) * std::min<int64_t>(length / 30 + 15, 300) / 30);
}

// The creature keeps one floating text: reused while it stands in the same
// area, else a new one over the creature.
void CGameSprite::ShowFloatingText(const CString& text)
{
    ShowFloatingText(text, 20, 7);
}

void CGameSprite::ShowFloatingText(const CString& text, int32_t duration, uint16_t fade)
{
    CRect bounds;
    CPoint centre;
    if (m_pAnimation != nullptr)
        m_pAnimation->GetBoundingRect(bounds, centre);
    const int32_t height = bounds.bottom + m_height;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The registry is asked each time because the text may have gone since the last call. The
    // static cast below relies on m_floatingTextId holding nothing but the id of a CGameText or
    // -1.
    if (game != nullptr && m_floatingTextId != -1 &&
        game->m_objectRegistry.GetShared(uint32_t(m_floatingTextId), &object) == CGameObjectRegistry::kSuccess &&
        object->m_area == m_area) {
        static_cast<CGameText*>(object)->SetText(m_position, height, duration, fade, text, 0);
        return;
    }
    CGameText* created = CGameText::Create(m_area, m_position, height, duration, fade, text, 0, m_id);
    // A failed creation stores -1, so the next call tries a new text instead of looking up a stale
    // id.
    m_floatingTextId = created != nullptr ? created->m_id : -1;
}
