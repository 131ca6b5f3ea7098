// The party's reputation and experience, given to the members through
// effects, the members' happiness kept in step with the reputation, and the
// feedback texts that game events show in the message log.

#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageRouter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the party's reputation, in tenths of a point, and passes on its effects and the party's
// experience through posted messages. ApplyReputationEvent looks up a change in a table and hands
// it to ChangeReputation, which stores the clamped result and then sends each member controlled
// here a happiness value and an effect. AddPartyExperience splits a sum among the living members
// in the same way, with an effect built as a raw entry. Both report through DisplayFeedback, which
// chooses a text by kind number and remembers the last kind and amount.
constexpr int16_t kLowestReputation = 10;
// Both bounds are in tenths: 10 to 200 means 1 to 20 points, which gives table rows 0 to 19.
constexpr int16_t kHighestReputation = 200;
constexpr uint16_t kOpcodeExperience = 104;
constexpr uint16_t kOpcodeReputation = 108;
constexpr uint16_t kTimingPermanent = 1;
constexpr int32_t kEffectTextFeedback = 0x10;
constexpr int32_t kTextColor = 0xC8FFC8;
constexpr int32_t kJournalTextColor = 0x96C8FF;
constexpr int32_t kJournalRefColor = 0x64C8FF;
constexpr uint32_t kJournalHeader = 0xF00088;
constexpr uint32_t kJournalNotice = 0xF00087;
constexpr uint32_t kTicksPerHour = 4500;
constexpr int kFeedbackSoundChannel = 14;
constexpr int kJournalFlashTime = 4000;

// The 48-byte effect entry of an item, as the party's effects are made from.
struct CEffectEntry {
    // Zeroed first, so every byte the constructor does not write stays 0.
    uint8_t m_bytes[CItemEffectRecord::kSize] = {};
    CEffectEntry(uint16_t opcode, int32_t param1, int32_t param2)
    {
        Put16(0x00, opcode);
        Put32(0x04, uint32_t(param1));
        Put32(0x08, uint32_t(param2));
        Put16(0x0C, kTimingPermanent);
        m_bytes[0x12] = 100; // always happens
    }
    // Low byte first, whatever the byte order of the machine: opcode 104 becomes 0x68, 0x00.
    void Put16(int at, uint16_t value)
    {
        m_bytes[at] = uint8_t(value);
        m_bytes[at + 1] = uint8_t(value >> 8);
    }
    // Takes the value unsigned, so a negative parameter keeps its bit pattern: -1 becomes four
    // bytes of 0xFF.
    void Put32(int at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = uint8_t(value >> (8 * i));
    }
    CGameEffect* Make()
    {
        // The entry itself names no creature; the message that carries the effect does. Callers
        // call Make once per member instead of sharing one result between messages.
        return CGameEffect::CreateFromItemEffect(m_bytes, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    }
};

// A cell that does not begin with a number counts as 0.
int32_t Decimal(const CString& cell)
{
    return int32_t(std::strtol(cell, nullptr, 10));
}

bool ShowsHere()
{
    // In a session the host alone answers true, so a text guarded by this is not posted by every
    // client as well.
    return !GameInSession() || GameIsHost();
}

// The entry's sound, fire-and-forget unless it loops, on the feedback
// channel of the visible area.
void PlayEntrySound(const CStringTableEntry& entry, CGameArea* area)
{
    if (entry.m_soundResRef.IsEmpty())
        return;
    CSound sound;
    if (!sound.SetResRef(CResRef(entry.m_soundResRef)))
        return;
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    sound.SetChannel(kFeedbackSoundChannel, area);
    sound.Play(0);
}

CMessageDisplayText* FeedbackLine(const CString& text)
{
    auto* message = new CMessageDisplayText(CString(), text, 0, kTextColor, -1, 0, 0);
    message->m_bForced = 1;
    return message;
}

} // namespace

void CVasGame::ChangeReputation(int16_t value, int32_t absolute)
{
    // An absolute value is turned into a difference: from 120, a value of 150 gives a change of
    // 30.
    const int16_t change = absolute ? int16_t(value - m_nReputation) : value;
    const CGameMessenger* messenger = GameGetMessenger();
    // While the guard is set the change is not announced again, but the local update below still
    // runs.
    if (messenger == nullptr || !messenger->m_bReputationGuard) {
        const int32_t leader = GetPartyLeaderId();
        GamePostMessage(new CMessageReputationChange(change, leader, leader));
    }
    // Added in 32 bits and clamped before it is stored: 195 plus 20 ends at 200.
    int32_t reputation = std::min<int32_t>(kHighestReputation, m_nReputation + change);
    m_nReputation = int16_t(std::max<int32_t>(kLowestReputation, reputation));

    // Carries the new reputation and not the change, so it must be built after the clamp.
    CEffectEntry entry(kOpcodeReputation, m_nReputation, 1);
    const int row = m_nReputation / 10 - 1;
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot) {
        CGameSprite* member = ResolveCreature(m_characterPortraits[slot], true);
        if (!member || !IsControlledHere(member))
            continue;
        // The low four bits of the alignment, counted from 1, choose the column: 0x23 reads column
        // 2.
        const int column = (member->GetAIType().m_alignment & 0x0F) - 1;
        const int16_t happiness = int16_t(Decimal(m_ruleTables.m_tabHAPPY.GetAtPosition(column, row)));
        GamePostMessage(new CMessageSetHappiness(happiness, member->m_id, member->m_id));
        GamePostMessage(new CMessageAddEffect(entry.Make(), 0, member->m_id, member->m_id));
        member->CheckFallFromGrace(m_nReputation);
    }
    // The text gets the requested change in whole points, before clamping: 25 shows as 2. A change
    // smaller than 10 becomes 0, which DisplayFeedback records but does not show.
    if (ShowsHere())
        DisplayFeedback(5, change / 10);
}

void CVasGame::SetReputation(int32_t reputation, int32_t clamp)
{
    // Takes whole points: 12 is stored as 120. With clamp set, 0 ends as 10 and 25 as 200. Unlike
    // ChangeReputation this sends the members nothing.
    m_nReputation = int16_t(reputation * 10);
    if (clamp)
        m_nReputation = std::clamp<int16_t>(m_nReputation, kLowestReputation, kHighestReputation);
}

void CVasGame::ApplyReputationEvent(int32_t column)
{
    const C2DATable& table = m_ruleTables.m_tabReputati;
    const int row = m_nReputation / 10 - 1;
    // A column without a label or a row out of range reads the default cell.
    int labels = 0;
    for (int i = 0; i < table.GetColumnCount(); ++i)
        if (!table.GetColumnLabel(i).IsEmpty())
            ++labels;
    // The row needs its own check because SetReputation without clamp can store a value outside 10
    // to 200: a reputation of 0 gives row -1.
    const bool inside = column >= 0 && column < labels && row >= 0 && row < table.GetRowCount();
    // The cell is already in tenths and is passed on unscaled.
    const int32_t change = Decimal(inside ? table.GetAtPosition(column, row) : table.GetDefault());
    if (change != 0)
        ChangeReputation(int16_t(change), 0);
}

void CVasGame::AddPartyExperience(int32_t xp)
{
    if (!m_options.m_bNoDifficultyXPBonus) {
        const int32_t multiplier =
            GameInSession() ? m_options.m_nMPDifficultyMultiplier : m_options.m_nDifficultyMultiplier;
        // A negative multiplier (the easier levels) is a bonus twice its size.
        const int32_t factor = multiplier >= 0 ? multiplier : -2 * multiplier;
        // The product is widened to 64 bits before the division. 1000 points at a multiplier of
        // -25 use a factor of 50 and become 1500.
        xp = int32_t(xp + int64_t(xp) * factor / 100);
    }
    int32_t living = 0;
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot)
        if (CGameSprite* member = ResolveCreature(m_characterPortraits[slot], false))
            if (member->IsAlive())
                ++living;
    // Keeps the division below defined when nobody is alive. The second loop then gives nothing
    // out.
    if (living == 0)
        living = 1;
    const int32_t share = xp / living;
    // The remainder goes out one point each in slot order: 100 points among three living members
    // give 34, 33 and 33.
    int32_t remainder = xp - share * living;
    DisplayFeedback(2, xp);
    for (int slot = 0; slot < m_nCharacters && slot < kPartySlots; ++slot) {
        CGameSprite* member = ResolveCreature(m_characterPortraits[slot], false);
        if (!member || !member->IsAlive())
            continue;
        int32_t amount = share;
        if (remainder >= 1) {
            ++amount;
            --remainder;
        }
        CEffectEntry entry(kOpcodeExperience, amount, 0);
        GamePostMessage(new CMessageAddEffect(entry.Make(), 0, member->m_id, member->m_id));
    }
}

void CVasGame::DisplayFeedback(int32_t kind, int32_t value)
{
    // Recorded before the option is tested, so the last kind and amount are kept even when no text
    // is shown.
    m_nLastFeedbackKind = kind;
    m_nLastFeedbackAmount = value;
    if (!(m_options.m_nEffectTextLevel & kEffectTextFeedback))
        return;
    CStringTable* strings = GameGetStringTable();
    switch (kind) {
    case 1:
    case 2:
    case 5: {
        if (value == 0)
            return;
        // Indexed by kind; the zeros fill kinds that do not reach this case. The sign picks the
        // table, and the number is then printed without it.
        static const uint32_t kGain[] = {0, 0xF00077, 0xF00076, 0, 0, 0xF00079};
        static const uint32_t kLoss[] = {0, 0xF00093, 0xF00092, 0, 0, 0xF00095};
        CStringTableEntry entry;
        if (strings)
            strings->Fetch(value < 0 ? kLoss[kind] : kGain[kind], entry);
        PlayEntrySound(entry, GetVisibleArea());
        char amount[16];
        std::snprintf(amount, sizeof amount, "%d", value < 0 ? -value : value);
        CString text = entry.m_text;
        // Without a text the line is the bare number.
        if (!text.IsEmpty())
            text += kind == 5 ? ":" : ": ";
        text += amount;
        GamePostMessage(FeedbackLine(text));
        return;
    }
    case 3:
    case 4:
    case 8: {
        static const uint32_t kItemTexts[] = {0, 0, 0, 0xF00078, 0xF00094, 0, 0, 0, 0xF00084};
        // Here value is the reference of the item's text. The token is set before the line itself
        // is fetched.
        if (strings)
            strings->m_tokens.SetAt(GameTokens::ITEM, GameFetchText(uint32_t(value)));
        GamePostMessage(FeedbackLine(GameFetchText(kItemTexts[kind])));
        return;
    }
    case 6:
    case 7: {
        // Less than one hour shows nothing.
        if (uint32_t(value) < kTicksPerHour || value < 0)
            return;
        CString text;
        m_worldTime.GetTimeText(uint32_t(value), kind == 6 ? 0xF00089 : 0xF000A6, &text);
        GamePostMessage(FeedbackLine(text));
        return;
    }
    case 9:
    case 13: {
        if (ShowsHere()) {
            const CString header = GameFetchText(kJournalHeader);
            std::string line = GameFetchText(uint32_t(value)).GetString();
            // Only the first line of the entry is shown, without its leading blanks: "  The Well"
            // followed by a line break and more text gives "The Well". A text that begins with a
            // line break gives an empty line and falls to the notice below.
            line = line.substr(0, line.find_first_of("\r\n"));
            line.erase(0, line.find_first_not_of(" \t"));
            if (line.find_first_not_of(" \t") == std::string::npos)
                line.clear();
            if (!line.empty()) {
                auto* message =
                    new CMessageDisplayText(header, CString(line.c_str()), kTextColor, kJournalTextColor, -1, 0, 0);
                message->m_bForced = 1;
                GamePostMessage(message);
            } else {
                GamePostMessage(new CMessageDisplayTextRef(int32_t(kJournalHeader), kJournalNotice, kTextColor,
                                                           kJournalRefColor, -1, 0, 0, 0, 1, 0, 0));
            }
        }
        char chunk[96];
        // Kind 13 differs from 9 only in having no flash. These script calls stand outside the
        // ShowsHere test, so clients run them too.
        if (kind == 9 && m_options.m_bJournalPopups == 1) {
            std::snprintf(chunk, sizeof chunk, "showTextFlash(%d, %d, %d)", int(kJournalHeader), value,
                          kJournalFlashTime);
            GameLuaRun(chunk);
        }
        std::snprintf(chunk, sizeof chunk, "highlightJournalButton(%d)", value);
        GameLuaRun(chunk);
        return;
    }
    case 10: {
        GamePostMessage(new CMessageDisplayTextRef(-1, 0xF000CD, 0, kTextColor, -1, 0, 0, 1, 1, 0, 0));
        return;
    }
    case 11:
    case 12:
        GamePostMessage(new CMessageDisplayTextRefSend(-1, kind == 11 ? 0xF000CC : 0xF000A5, 0, kTextColor, -1, 0, 0, value,
                                                       value));
        return;
    default:
        return;
    }
}
