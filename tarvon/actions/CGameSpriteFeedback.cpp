// Feedback reports: a small id turns into a line of the message log headed
// by the creature's name, chosen from two tables (one only for the party and
// its familiars), filtered by the player's "Effect Text Level" and held back
// while a dialog holds the screen. A line goes out either on this machine
// alone (local, or the world screen's own line), as a message every machine
// shows by its string references, or composed here from fetched strings
// and sent as text; some ids also make the creature speak an entry of its
// sound set or play a fixed sound.
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdio>

namespace {

constexpr uint32_t kFeedbackTextColor = 0xBED7D7;
constexpr uint32_t kRewardTextColor = 0xC8FFC8;
constexpr int32_t kDialogLeading = 0x502;
constexpr int32_t kDialogFollowing = 0x182;
constexpr int32_t kThrottleTicks = 100;
constexpr int32_t kRetryDelay = 90;
// The channel of the creatures' feedback sounds.
constexpr int kFeedbackChannel = 14;
// The class that words the modal-state ends differently.
constexpr uint8_t kAlternateWordingClass = 21;
// The surge report's id is its own text.
constexpr int32_t kSurgeId = 0xF000CA;

enum class Output : uint8_t { kLocal, kMessage, kComposed, kWorld };

// One row: the filter bit of the setting (0: always shown), how the line
// travels, its text (for composed lines the text they start from) and the
// sound-set entry spoken even when filtered (-1: none). A text of
// kFromArgument takes the strref argument.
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
    {13, 0x10, Output::kLocal, 0xF0007D, -1},    {17, 0x10, Output::kLocal, 0xF0007E, 42},
    {23, 0x10, Output::kLocal, 0xF0008A, -1},    {52, 0x10, Output::kLocal, 0xF000BD, -1},
    {53, 0x10, Output::kLocal, 0xF000BF, -1},    {54, 0x10, Output::kLocal, 0xF000C3, -1},
    {55, 0x10, Output::kLocal, 0xF000C4, -1},    {57, 0x10, Output::kLocal, 0xF00065, -1},
    {58, 0x10, Output::kLocal, 0xF00066, -1},    {60, 0x10, Output::kLocal, 0xF000AB, -1},
    {61, 0x10, Output::kLocal, 0xF000AA, -1},    {62, 0x10, Output::kLocal, 0xF000AD, 44},
    {66, 0, Output::kMessage, 0xF000B1, -1},     {67, 0, Output::kComposed, 0xF00067, -1},
    {68, 0, Output::kMessage, 0xF00075, -1},     {77, 0x10, Output::kLocal, 0xF000AC, -1},
};

constexpr Row kGeneralRows[] = {
    {1, 0x02, Output::kMessage, 0xF00055, -1},   {2, 0x02, Output::kMessage, 0xF0006D, 37},
    {3, 0x02, Output::kMessage, 0xF0006F, 38},   {4, 0x01, Output::kComposed, 0xF00053, -1},
    {5, 0x04, Output::kComposed, 0xF0006A, -1},  {6, 0x04, Output::kComposed, 0xF00055, -1},
    {7, 0x04, Output::kComposed, 0xF0009C, -1},  {8, 0x10, Output::kLocal, 0xF0008D, -1},
    {9, 0x10, Output::kLocal, 0xF0008C, -1},     {10, 0x10, Output::kLocal, 0xF000C0, -1},
    {11, 0x10, Output::kLocal, 0xF000BE, -1},    {12, 0x10, Output::kMessage, 0xF0003D, -1},
    {14, 0x10, Output::kMessage, 0xF00071, -1},  {15, 0x10, Output::kMessage, 0xF00072, -1},
    {16, 0, Output::kMessage, kFromArgument, -1}, {18, 0x10, Output::kMessage, 0xF00099, -1},
    {19, 0x10, Output::kMessage, 0xF0009A, -1},  {20, 0x10, Output::kMessage, 0xF00098, -1},
    {21, 0, Output::kMessage, 0xF0008B, -1},     {22, 0, Output::kMessage, 0xF000B5, -1},
    {24, 0x10, Output::kLocal, 0xF00064, -1},    {25, 0x10, Output::kLocal, 0xF00063, -1},
    {26, 0x10, Output::kLocal, 0xF00062, -1},    {27, 0x10, Output::kLocal, 0xF00061, -1},
    {28, 0x02, Output::kMessage, 0xF00060, -1},  {30, 0x10, Output::kLocal, 0xF0009F, -1},
    {31, 0x10, Output::kLocal, 0xF000A0, -1},    {32, 0x10, Output::kLocal, 0xF000A3, -1},
    {33, 0x10, Output::kLocal, 0xF000A2, -1},    {34, 0x10, Output::kLocal, 0xF000A1, -1},
    {35, 0x10, Output::kLocal, 0xF000A4, 41},    {36, 0, Output::kWorld, kFromArgument, -1},
    {37, 0x02, Output::kMessage, 0xF00083, 39},  {38, 0, Output::kMessage, 0xF000B9, -1},
    {39, 0x10, Output::kLocal, 0xF000C1, -1},    {40, 0x02, Output::kMessage, 0xF0006E, -1},
    {41, 0x10, Output::kLocal, 0xF00056, -1},    {48, 0x10, Output::kLocal, 0xF00084, 40},
    {49, 0x10, Output::kLocal, 0xF0008F, -1},    {50, 0x10, Output::kComposed, 0xF0009E, -1},
    {51, 0, Output::kLocal, 0xF000BB, -1},       {56, 0x10, Output::kLocal, 0xF000C6, -1},
    {63, 0, Output::kMessage, 0xF000B2, 43},     {64, 0x02, Output::kMessage, 0xF0005F, -1},
    {65, 0x10, Output::kMessage, 0xF00085, -1},  {69, 0, Output::kMessage, 0xF000CB, -1},
    {70, 0x04, Output::kComposed, 0xF00069, -1}, {71, 0x04, Output::kComposed, 0xF00052, -1},
    {72, 0, Output::kMessage, 0xF000B4, -1},     {73, 0, Output::kMessage, 0xF0009B, -1},
    {74, 0x10, Output::kLocal, 0xF000C2, -1},    {75, 0, Output::kMessage, 0xF000B3, 43},
    {76, 0, Output::kMessage, 0xF000B6, -1},     {78, 0, Output::kMessage, 0xF000B7, -1},
    {79, 0, Output::kComposed, 0xF000C9, -1},    {80, 0, Output::kMessage, 0xF000C7, -1},
    {81, 0x02, Output::kMessage, 0xF000B0, -1},  {82, 0x02, Output::kComposed, 0xF000AE, -1},
    {83, 0x02, Output::kMessage, 0xF000AF, -1},  {kSurgeId, 0x10, Output::kComposed, kSurgeId, -1},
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

void SetToken(const char* token, const CString& value)
{
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token, value.GetString());
}

CString Number(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    return CString(text);
}

// Joins a part after a separator, only when the part is not empty.
void Append(CString& line, const char* separator, const CString& part)
{
    if (part.IsEmpty())
        return;
    if (!line.IsEmpty())
        line += separator;
    line += part;
}

} // namespace

// A part of a composed line: the text of a string reference (-1: empty),
// whose sound plays at the creature when asked.
static CString FetchFeedbackPart(const CGameSprite& creature, int32_t strref, bool bSound)
{
    CStringTableEntry entry;
    CStringTable* table = GameGetStringTable();
    if (table == nullptr || strref == -1 || !table->Fetch(uint32_t(strref), entry))
        return CString();
    if (bSound && !entry.m_soundResRef.IsEmpty()) {
        CSound sound;
        if (sound.SetResRef(CResRef(entry.m_soundResRef))) {
            // A looping sound stays with its object; any other goes by
            // itself once played.
            if (!sound.GetLooping())
                sound.SetFireForget(1);
            sound.SetChannel(kFeedbackChannel, creature.m_area);
            sound.PlayAtPosition(creature.m_position.x, creature.m_position.y, 0, 0);
        }
    }
    return entry.m_text;
}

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
    const Row* row = FindRow(kPartyRows, id);
    if (row != nullptr) {
        // Ids of the party table say nothing of other creatures.
        if (game->GetPortraitSlot(m_id) == -1
            && game->m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(m_id))) == nullptr)
            return;
    } else {
        row = FindRow(kGeneralRows, id);
    }
    if (row == nullptr)
        return;

    // What happens whether or not the line is shown.
    if (row->sound != -1)
        GamePostMessage(new CMessagePlaySound(uint8_t(row->sound), 1, 0, m_id, m_id));
    if (id == 10 || id == 11)
        PlayOwnSound(CResRef("ACT_09"));
    if (id == 23) {
        PlayOwnSound(CResRef("ACT_07"));
        m_nAbilityRetryDelay = kRetryDelay;
    }
    const int32_t level = game->GetOptions()->m_nEffectTextLevel;
    if (row->filter != 0 && (level & row->filter) == 0)
        return;
    if (id == 48 && InDialog(game))
        return;

    int32_t textRef = row->text;
    if (textRef == kFromArgument)
        textRef = strref;
    else if (id == 1) {
        const int32_t multiplier = GetActiveStats().m_backstabMultiplier;
        textRef = multiplier >= 2 && multiplier <= 9 ? 0xF00055 + multiplier : -1;
    } else if (id == 49 && strref != 0 && strref != -1)
        textRef = strref;
    else if (id == 51 && number == 1)
        textRef = 0xF000BA;
    else if ((id == 57 || id == 58) && GetAIType().GetClass() == kAlternateWordingClass)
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
    switch (row->output) {
    case Output::kLocal:
        DisplayTextRef(GetNameStrRef(), textRef, nameColor, kFeedbackTextColor);
        return;
    case Output::kMessage:
        GamePostMessage(new CMessageDisplayTextRef(GetNameStrRef(), uint32_t(textRef), int32_t(nameColor),
                                                   int32_t(kFeedbackTextColor), -1, 0, 0, 0, 1, m_id, m_id));
        return;
    case Output::kWorld: {
        // A spell learned: its name fills the token, the number names the
        // line. Nothing of it belongs to character creation.
        CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        CWarp* active = g_pTarvonPellix != nullptr ? g_pTarvonPellix->GetActiveEngine() : nullptr;
        if (active != nullptr && active == static_cast<CWarp*>(g_pTarvonPellix->m_pScreenCreateChar))
            return;
        SetToken("SPECIALABILITYNAME", FetchFeedbackPart(*this, strref, false));
        const CString line = FetchFeedbackPart(*this, number, true);
        if (world != nullptr)
            world->DisplayColoredText(GetName(), line, nameColor, kFeedbackTextColor, -1);
        if (active == nullptr || active != static_cast<CWarp*>(g_pTarvonPellix->m_pScreenCharacter))
            CTarvonEngine::PlayGUISound(CResRef("GAM_11"));
        return;
    }
    case Output::kComposed:
        break;
    }

    CString line;
    uint32_t textColor = kFeedbackTextColor;
    uint8_t duringDialog = 0;
    switch (id) {
    case 4: {
        char figure[48];
        if (number < roll)
            std::snprintf(figure, sizeof figure, "%d - %d = %d", int(roll), int(roll - number), int(number));
        else
            std::snprintf(figure, sizeof figure, "%d + %d = %d", int(roll), int(number - roll), int(number));
        line = FetchFeedbackPart(*this, secondFlag ? 0xF00054 : 0xF00053, true);
        line += figure;
        const CString outcome = FetchFeedbackPart(*this, flag ? 0xF0007F : 0xF00096, true);
        if (!outcome.IsEmpty())
            line += CString(" : ") + outcome;
        break;
    }
    case 5:
    case 70:
        if (number != 0)
            line = FetchFeedbackPart(*this, textRef, true);
        Append(line, " ", FetchFeedbackPart(*this, strref, true));
        Append(line, " : ", text);
        // An empty report of a cast is no report.
        if (line.IsEmpty())
            return;
        break;
    case 6:
    case 71: {
        line = FetchFeedbackPart(*this, textRef, true);
        const CString name = strref <= -2 && strref >= -7 ? NameOfReference(strref)
                                                          : FetchFeedbackPart(*this, strref, false);
        Append(line, " ", name);
        break;
    }
    case 7:
        line = FetchFeedbackPart(*this, strref, true);
        line += FetchFeedbackPart(*this, number == 0 ? 0xF0009C : 0xF0009D, true);
        break;
    case 50:
        SetToken("EXPERIENCEAMOUNT", Number(number));
        line = FetchFeedbackPart(*this, textRef, false);
        textColor = kRewardTextColor;
        duringDialog = 1;
        break;
    case 67:
        SetToken("TARGET", FetchFeedbackPart(*this, strref, false));
        line = FetchFeedbackPart(*this, textRef, true);
        break;
    case 79:
        SetToken("LEVELDIF", Number(number >= 1 ? number : -number));
        line = FetchFeedbackPart(*this, number >= 1 ? 0xF000C9 : 0xF000C8, false);
        textColor = kRewardTextColor;
        break;
    case 82: {
        line = FetchFeedbackPart(*this, textRef, false);
        if (number != 0) {
            char extra[64];
            std::snprintf(extra, sizeof extra, ": %s (%d)", FetchFeedbackPart(*this, 0xF0006C, false).GetString(),
                          int(number));
            line += extra;
        }
        break;
    }
    case kSurgeId:
        line = FetchFeedbackPart(*this, textRef, true);
        Append(line, " ", FetchFeedbackPart(*this, strref, true));
        break;
    default:
        return;
    }
    auto* message = new CMessageDisplayText(GetName(), line, int32_t(nameColor), int32_t(textColor), -1, m_id, m_id);
    message->m_bForced = duringDialog;
    GamePostMessage(message);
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
