// Feedback reports: a small id turns into a line of the message log headed
// by the creature's name, chosen from two tables (one only for the party and
// its familiars), filtered by the player's "Effect Text Level" and held back
// while a dialog holds the screen. A line goes out either on this machine
// alone (local) or as a message every machine shows; some ids also make the
// creature speak an entry of its sound set.
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"

namespace {

constexpr uint32_t kFeedbackTextColor = 0xBED7D7;
constexpr int32_t kDialogLeading = 0x502;
constexpr int32_t kDialogFollowing = 0x182;
constexpr int32_t kThrottleTicks = 100;
// The class that words the modal-state ends differently.
constexpr uint8_t kAlternateWordingClass = 21;

enum class Output : uint8_t { kLocal, kMessage };

// One row: the filter bit of the setting (0: always shown), how the line
// travels, its text and the sound-set entry spoken even when filtered (-1:
// none). A text of kFromArgument takes the strref argument.
struct Row {
    int32_t id;
    int32_t filter;
    Output output;
    int32_t text;
    int32_t sound;
};

constexpr int32_t kFromArgument = -2;

// Reports only the party and its familiars get.
constexpr Row kPartyRows[] = {
    {13, 0x10, Output::kLocal, 0xF0007D, -1},  {17, 0x10, Output::kLocal, 0xF0007E, 42},
    {52, 0x10, Output::kLocal, 0xF000BD, -1},  {53, 0x10, Output::kLocal, 0xF000BF, -1},
    {54, 0x10, Output::kLocal, 0xF000C3, -1},  {55, 0x10, Output::kLocal, 0xF000C4, -1},
    {57, 0x10, Output::kLocal, 0xF00065, -1},  {58, 0x10, Output::kLocal, 0xF00066, -1},
    {60, 0x10, Output::kLocal, 0xF000AB, -1},  {61, 0x10, Output::kLocal, 0xF000AA, -1},
    {62, 0x10, Output::kLocal, 0xF000AD, 44},  {66, 0, Output::kMessage, 0xF000B1, -1},
    {68, 0, Output::kMessage, 0xF00075, -1},   {77, 0x10, Output::kLocal, 0xF000AC, -1},
};
// Ids of the party table that other creatures never report, including
// those whose lines are composed elsewhere.
constexpr int32_t kPartyOnlyIds[] = {13, 17, 23, 52, 53, 54, 55, 57, 58, 60, 61, 62, 66, 67, 68, 77};

constexpr Row kGeneralRows[] = {
    {2, 0x02, Output::kMessage, 0xF0006D, 37},  {3, 0x02, Output::kMessage, 0xF0006F, 38},
    {8, 0x10, Output::kLocal, 0xF0008D, -1},    {9, 0x10, Output::kLocal, 0xF0008C, -1},
    {12, 0x10, Output::kMessage, 0xF0003D, -1}, {14, 0x10, Output::kMessage, 0xF00071, -1},
    {15, 0x10, Output::kMessage, 0xF00072, -1}, {16, 0, Output::kMessage, kFromArgument, -1},
    {18, 0x10, Output::kMessage, 0xF00099, -1}, {19, 0x10, Output::kMessage, 0xF0009A, -1},
    {20, 0x10, Output::kMessage, 0xF00098, -1}, {21, 0, Output::kMessage, 0xF0008B, -1},
    {22, 0, Output::kMessage, 0xF000B5, -1},    {24, 0x10, Output::kLocal, 0xF00064, -1},
    {25, 0x10, Output::kLocal, 0xF00063, -1},   {26, 0x10, Output::kLocal, 0xF00062, -1},
    {27, 0x10, Output::kLocal, 0xF00061, -1},   {28, 0x02, Output::kMessage, 0xF00060, -1},
    {30, 0x10, Output::kLocal, 0xF0009F, -1},   {31, 0x10, Output::kLocal, 0xF000A0, -1},
    {32, 0x10, Output::kLocal, 0xF000A3, -1},   {33, 0x10, Output::kLocal, 0xF000A2, -1},
    {34, 0x10, Output::kLocal, 0xF000A1, -1},   {35, 0x10, Output::kLocal, 0xF000A4, 41},
    {37, 0x02, Output::kMessage, 0xF00083, 39}, {38, 0, Output::kMessage, 0xF000B9, -1},
    {39, 0x10, Output::kLocal, 0xF000C1, -1},   {40, 0x02, Output::kMessage, 0xF0006E, -1},
    {41, 0x10, Output::kLocal, 0xF00056, -1},   {48, 0x10, Output::kLocal, 0xF00084, 40},
    {49, 0x10, Output::kLocal, 0xF0008F, -1},   {51, 0, Output::kLocal, 0xF000BB, -1},
    {56, 0x10, Output::kLocal, 0xF000C6, -1},   {63, 0, Output::kMessage, 0xF000B2, 43},
    {64, 0x02, Output::kMessage, 0xF0005F, -1}, {65, 0x10, Output::kMessage, 0xF00085, -1},
    {69, 0, Output::kMessage, 0xF000CB, -1},    {72, 0, Output::kMessage, 0xF000B4, -1},
    {73, 0, Output::kMessage, 0xF0009B, -1},    {74, 0x10, Output::kLocal, 0xF000C2, -1},
    {75, 0, Output::kMessage, 0xF000B3, 43},    {76, 0, Output::kMessage, 0xF000B6, -1},
    {78, 0, Output::kMessage, 0xF000B7, -1},    {80, 0, Output::kMessage, 0xF000C7, -1},
    {81, 0x02, Output::kMessage, 0xF000B0, -1}, {83, 0x02, Output::kMessage, 0xF000AF, -1},
};

template <size_t N>
const Row* FindRow(const Row (&rows)[N], int32_t id)
{
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool InDialog(const CVasGame* game)
{
    return game != nullptr
           && (game->m_nGameInputState == kDialogLeading || game->m_nGameInputState == kDialogFollowing);
}

} // namespace

void CGameSprite::DisplayFeedback(int32_t id, int32_t number, int32_t flag, int32_t roll, int32_t strref,
                                  int32_t secondFlag, const CString& text)
{
    m_nLastFeedback = id;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (InDialog(game) && id != 36 && id != 48 && id != 50) {
        auto* entry = new CFeedbackEntry;
        entry->m_id = uint16_t(id);
        entry->m_number = number;
        entry->m_flag = flag;
        entry->m_roll = roll;
        entry->m_strref = strref;
        entry->m_secondFlag = secondFlag;
        entry->m_text = text;
        m_pendingFeedback.AddTail(entry);
        return;
    }
    const bool party = game->GetPortraitSlot(m_id) != -1
                       || game->m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(m_id))) != nullptr;
    const Row* row = nullptr;
    bool partyOnly = false;
    for (int32_t partyId : kPartyOnlyIds)
        partyOnly = partyOnly || partyId == id;
    if (partyOnly) {
        if (!party)
            return;
        row = FindRow(kPartyRows, id);
    } else {
        row = FindRow(kGeneralRows, id);
    }
    // Composed lines, world-screen lines and the reports with a fixed sound
    // of their own are not built: they show nothing yet.
    if (row == nullptr)
        return;

    if (row->sound != -1)
        GamePostMessage(new CMessagePlaySound(uint8_t(row->sound), 1, 0, m_id, m_id));
    const int32_t level = game->GetOptions()->m_nEffectTextLevel;
    if (row->filter != 0 && (level & row->filter) == 0)
        return;
    if (id == 48 && InDialog(game))
        return;

    int32_t textRef = row->text;
    if (textRef == kFromArgument)
        textRef = strref;
    else if (id == 49 && strref != 0 && strref != -1)
        textRef = strref;
    else if (id == 51 && number == 1)
        textRef = 0xF000BA;
    else if ((id == 57 || id == 58) && m_aiObjectType.GetClass() == kAlternateWordingClass)
        textRef = id == 57 ? 0xF000A7 : 0xF000A8;

    // A move that fails reports each reason once per action unless forced,
    // and not again before its count-down has run out.
    if (id == 14 || id == 15) {
        int32_t& delay = id == 14 ? m_nFeedbackDelay1 : m_nFeedbackDelay2;
        uint8_t& shown = id == 14 ? m_bFeedbackShown1 : m_bFeedbackShown2;
        if (number != 1 && (shown || delay >= 1))
            return;
        delay = kThrottleTicks;
        shown = 1;
    }

    const uint32_t nameColor = CreatureColors::GetColor(m_baseStats.m_colors[2]);
    if (row->output == Output::kLocal) {
        DisplayTextRef(GetNameStrRef(), textRef, nameColor, kFeedbackTextColor);
        return;
    }
    GamePostMessage(new CMessageDisplayTextRef(GetNameStrRef(), uint32_t(textRef), int32_t(nameColor),
                                               int32_t(kFeedbackTextColor), -1, 0, 0, 0, 1, m_id, m_id));
}

void CGameSprite::ReplayHeldFeedback()
{
    if (m_pendingFeedback.IsEmpty() || InDialog(GameGetGame()))
        return;
    // A replayed report may be held back again only if a dialog started
    // meanwhile, which the test above excludes; the list is taken first so
    // that nothing replayed lands in it.
    CFeedbackList held;
    while (!m_pendingFeedback.IsEmpty())
        held.AddTail(m_pendingFeedback.RemoveHead());
    while (!held.IsEmpty()) {
        CFeedbackEntry* entry = held.RemoveHead();
        DisplayFeedback(entry->m_id, entry->m_number, entry->m_flag, entry->m_roll, entry->m_strref,
                        entry->m_secondFlag, entry->m_text);
        delete entry;
    }
}
