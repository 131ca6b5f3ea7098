/*
 * Turns the binary image of a dialog resource into entries and replies in memory. LoadDialog
 * fetches the image, the replier and a compiler, and Build does the work: it clears the old
 * dialog, has Refusal walk the whole image, and only then allocates entries, so the building loop
 * can read records without checking them again. Starting conditions are compiled on the spot,
 * while reply conditions and actions are kept as text. The entries are owned by m_entries, and
 * m_startOrder holds the same pointers sorted by starting index.
 */
#include "tarvon/script/CGameDialog.h"

#include "pellix/base/PellixLog.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CScriptCompiler.h"

#include <cstring>
#include <string>

namespace {

uint32_t U32(const uint8_t* at)
{
    // Assembled byte by byte, so the address need not be aligned and the host's byte order does
    // not matter: 78 56 34 12 gives 0x12345678.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A table of count records of the size at offset lies inside the data
// (computed in 64 bits, so no header value can wrap around).
bool TableFits(uint32_t offset, uint32_t count, uint32_t recordSize, uint32_t size)
{
    // With offset 0xFFFFFFF0, count 2 and record size 16 a 32-bit sum would wrap to 0x10 and pass;
    // here it is 0x100000010 and fails. An empty table may start exactly at the end.
    return uint64_t(offset) + uint64_t(count) * recordSize <= size;
}

// The source text of a text-table entry; false when the index or the text
// lies outside the data.
bool TextAt(const uint8_t* data, uint32_t size, uint32_t table, uint32_t count, uint32_t index, CString& text)
{
    if (index >= count)
        return false;
    // Reads the entry unchecked, so the caller must have passed the table through TableFits first.
    const uint8_t* record = data + table + uint64_t(index) * CGameDialog::kTextSize;
    const uint32_t offset = U32(record);
    const uint32_t length = U32(record + 4);
    if (uint64_t(offset) + length > size)
        return false;
    // The length bounds the read, as the text needs no terminator in the image; a zero byte inside
    // it ends the string early.
    text = CString(std::string(reinterpret_cast<const char*>(data + offset), length).c_str());
    return true;
}

struct Header {
    uint32_t stateCount, stateOffset, replyCount, replyOffset;
    uint32_t startOffset, startCount, condOffset, condCount, actionOffset, actionCount, flags;
};

Header ReadHeader(const uint8_t* data)
{
    // The values follow the declaration order of Header, so the two must change together. The last
    // word ends at byte 52, so the data must hold at least kHeaderSize bytes before this is
    // called.
    return {U32(data + 8), U32(data + 12), U32(data + 16), U32(data + 20), U32(data + 24), U32(data + 28),
            U32(data + 32), U32(data + 36), U32(data + 40), U32(data + 44), U32(data + 48)};
}

// Why the image cannot be built, or null when every record, range and text
// it refers to lies inside it.
const char* Refusal(const uint8_t* data, uint32_t size)
{
    if (size < CGameDialog::kHeaderSize)
        return "shorter than its header";
    const Header h = ReadHeader(data);
    if (!TableFits(h.stateOffset, h.stateCount, CGameDialog::kStateSize, size))
        return "state table outside the data";
    if (!TableFits(h.replyOffset, h.replyCount, CGameDialog::kReplySize, size))
        return "reply table outside the data";
    if (!TableFits(h.startOffset, h.startCount, CGameDialog::kTextSize, size)
        || !TableFits(h.condOffset, h.condCount, CGameDialog::kTextSize, size)
        || !TableFits(h.actionOffset, h.actionCount, CGameDialog::kTextSize, size))
        return "text table outside the data";
    CString text;
    for (uint32_t s = 0; s < h.stateCount; ++s) {
        const uint8_t* state = data + h.stateOffset + uint64_t(s) * CGameDialog::kStateSize;
        const uint32_t first = U32(state + 4);
        const uint32_t count = U32(state + 8);
        const uint32_t start = U32(state + 12);
        // This also keeps first + count below from wrapping in 32 bits, since the sum is now at
        // most replyCount.
        if (uint64_t(first) + count > h.replyCount)
            return "state replies past the reply table";
        // 0xFFFFFFFF means that there is no text, so it is accepted without a lookup.
        if (start != 0xFFFFFFFF && !TextAt(data, size, h.startOffset, h.startCount, start, text))
            return "starting condition outside the data";
        for (uint32_t r = first; r < first + count; ++r) {
            const uint8_t* reply = data + h.replyOffset + uint64_t(r) * CGameDialog::kReplySize;
            const uint32_t flags = U32(reply);
            const uint32_t cond = U32(reply + 12);
            const uint32_t action = U32(reply + 16);
            if ((flags & CGameDialogReply::kHasCondition) && cond != 0xFFFFFFFF
                && !TextAt(data, size, h.condOffset, h.condCount, cond, text))
                return "reply condition outside the data";
            if ((flags & CGameDialogReply::kHasActions) && action != 0xFFFFFFFF
                && !TextAt(data, size, h.actionOffset, h.actionCount, action, text))
                return "reply action outside the data";
        }
    }
    return nullptr;
}

} // namespace

CGameDialogEntry::~CGameDialogEntry()
{
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

CGameDialog::CGameDialog()
{
    Clear();
}

CGameDialog::~CGameDialog()
{
    Clear();
}

// Deletes the entries through m_entries alone; m_startOrder holds the same pointers and is just
// emptied. The flags, the two ids and m_dialogValue are left as they are, which lets LoadDialog
// set the value before Build clears.
void CGameDialog::Clear()
{
    m_watchdog = 6;
    m_resRef = CResRef();
    m_currentState = 0;
    m_chosenReply = -1;
    for (int i = 0; i < m_entries.GetSize(); ++i)
        delete m_entries.GetAt(i);
    m_entries.RemoveAll();
    m_startOrder.RemoveAll();
    m_replyValue = 0;
    m_scrollTime = 0;
}

void CGameDialog::LoadDialog(const CResRef& name, int32_t replierId, int32_t ownerId, int32_t dialogValue)
{
    if (!name.IsValid()) {
        Clear();
        return;
    }
    m_dialogValue = dialogValue;
    if (name == m_resRef) {
        m_replierId = replierId;
        m_ownerId = ownerId;
        return;
    }
    CDialogFileRef file;
    file.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(file.Demand());
    const uint32_t size = file.GetRes() != nullptr && data != nullptr ? uint32_t(file.GetRes()->m_nSize) : 0;
    if (size == 0) {
        m_flags = 0;
        Clear();
        return;
    }
    m_resRef = name;  // named in the refusal line
    CVasGame* game = GameGetGame();
    CGameObject* replier = nullptr;
    if (game != nullptr && game->m_objectRegistry.GetShared(uint32_t(replierId), &replier) != CGameObjectRegistry::kSuccess)
        replier = nullptr;
    // Serves only when there is no game; otherwise the game's compiler is created on first use and
    // kept for later dialogs.
    CScriptCompiler local;
    CScriptCompiler* compiler = &local;
    if (game != nullptr) {
        if (game->m_pScriptCompiler == nullptr)
            game->m_pScriptCompiler = new CScriptCompiler;
        compiler = game->m_pScriptCompiler;
    }
    // Build's Clear has emptied the name, so it is set again. After a refusal it stays empty, and
    // the next load of this name reads the resource again instead of taking the short way above.
    if (Build(data, size, replierId, ownerId, replier, *compiler))
        m_resRef = name;
}

uint32_t CGameDialog::ReadDialogFlags(const CResRef& name)
{
    CDialogFileRef file;
    file.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(file.Demand());
    if (data == nullptr || file.GetRes()->m_nSize < int(kHeaderSize))
        return 0;
    return U32(data + 48);
}

bool CGameDialog::Build(const uint8_t* data, uint32_t size, int32_t replierId, int32_t ownerId,
                        const CGameObject* replier, CScriptCompiler& compiler)
{
    if (size == 0 || data == nullptr)
        return true;
    // Taken before Clear, which empties m_resRef.
    const CString name = m_resRef.GetResRefStr();
    Clear();
    if (size == kHeaderSize)
        return true;
    if (const char* reason = Refusal(data, size)) {
        PellixLog("Dialog %s refused: %s", name.GetString(), reason);
        m_flags = 0;
        return false;
    }
    const Header h = ReadHeader(data);
    m_flags = h.flags;
    m_replierId = replierId;
    m_ownerId = ownerId;

    if (replier == nullptr)
        return true;
    if (replier->m_type == CGameObject::kTypeCreature) {
        const auto* sprite = static_cast<const CGameSprite*>(replier);
        m_replierColor = CreatureColors::GetColor(sprite->m_nColorIndex);
        m_replierName = sprite->GetName();
    }

    for (uint32_t s = 0; s < h.stateCount; ++s) {
        const uint8_t* state = data + h.stateOffset + uint64_t(s) * kStateSize;
        auto* entry = new CGameDialogEntry;
        entry->m_textRef = U32(state);
        const uint32_t first = U32(state + 4);
        const uint32_t count = U32(state + 8);
        const uint32_t start = U32(state + 12);
        for (uint32_t r = first; r < first + count; ++r) {
            const uint8_t* record = data + h.replyOffset + uint64_t(r) * kReplySize;
            auto* reply = new CGameDialogReply;
            reply->m_flags = U32(record);
            reply->m_textRef = (reply->m_flags & CGameDialogReply::kHasText) ? int32_t(U32(record + 4)) : -1;
            reply->m_journalRef = (reply->m_flags & CGameDialogReply::kHasJournal) ? int32_t(U32(record + 8)) : -1;
            reply->m_nextDialog = CResRef(record + 20);
            reply->m_nextState = int32_t(U32(record + 28));
            CString text;
            if (reply->m_flags & CGameDialogReply::kHasCondition) {
                const uint32_t cond = U32(record + 12);
                // A condition flag without a text gives the reply a false condition, while a reply
                // without the flag keeps an empty text.
                if (cond == 0xFFFFFFFF)
                    reply->m_conditionText = "False()\n";
                else if (TextAt(data, size, h.condOffset, h.condCount, cond, text))
                    {
                    reply->m_conditionText = text;
                    reply->m_conditionText += "\n";
                }
            }
            if (reply->m_flags & CGameDialogReply::kHasActions) {
                const uint32_t action = U32(record + 16);
                if (action == 0xFFFFFFFF)
                    reply->m_actionText = "\n";
                else if (TextAt(data, size, h.actionOffset, h.actionCount, action, text))
                    {
                    reply->m_actionText = text;
                    reply->m_actionText += "\n";
                }
            }
            entry->Add(reply);
        }

        // Stands when the state has no starting text or only white space, so such a state gets a
        // false condition.
        CString source = "False()\n";
        CString text;
        if (start != 0xFFFFFFFF && TextAt(data, size, h.startOffset, h.startCount, start, text)) {
            text.TrimLeft();
            if (!text.IsEmpty()) {
                source = text;
                source += "\n";
            }
        }
        // The compiler is shared by all states, so its condition is copied out before the next
        // pass compiles again.
        compiler.CompileCondition(source);
        if (compiler.m_condition != nullptr)
            entry->m_condition.Copy(*compiler.m_condition);
        if (!compiler.m_errors.IsEmpty())
            ShowStartErrors(name, compiler.m_errors);

        entry->m_stateNo = int32_t(s);
        entry->m_startIndex = int32_t(start);
        // Added even after compiler errors: EnterState uses the state number as index into
        // m_entries, so no state may be skipped.
        m_entries.Add(entry);
        InsertStartOrder(entry);
    }
    return true;
}

void CGameDialog::InsertStartOrder(CGameDialogEntry* entry)
{
    int at = 0;
    // Using <= keeps states of equal index in file order: starting indices 2, 0, 2 give the state
    // order 1, 0, 2. A state whose index is 0xFFFFFFFF is stored as -1 and goes to the front.
    while (at < m_startOrder.GetSize() && m_startOrder.GetAt(at)->m_startIndex <= entry->m_startIndex)
        ++at;
    m_startOrder.InsertAt(at, entry);
}

void CGameDialog::ShowStartErrors(const CString& name, const CString& errors)
{
    ShowDialogErrors(name + "Starting Conditions Errors:", errors);
}
