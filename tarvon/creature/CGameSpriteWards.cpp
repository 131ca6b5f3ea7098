// The ward table: a creature under a ward's spell state turns an offered
// effect the ward names into an immunity to its source, and the ward is
// spent.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOpcodeWard = 335;
constexpr int32_t kOpcodeSpellImmunity = 206;
constexpr int32_t kWardTextColor = 0x00BED7D7;
constexpr int kFirstFilterColumn = 2;

bool IsNumber(const CString& text)
{
    const char* at = text.GetString();
    if (*at == '-')
        ++at;
    if (*at < '0' || *at > '9')
        return false;
    while (*at >= '0' && *at <= '9')
        ++at;
    return *at == '\0' || *at == '*';
}

// A filter is an opcode ("12"), an opcode and a second parameter ("12*3"),
// or a source resource name.
bool FilterMatches(const CString& filter, const CGameEffect& effect)
{
    if (IsNumber(filter)) {
        const char* text = filter.GetString();
        char* end = nullptr;
        const long opcode = std::strtol(text, &end, 10);
        if (opcode != effect.m_effectId)
            return false;
        if (*end != '*')
            return true;
        return std::strtol(end + 1, nullptr, 10) == effect.m_dWFlags;
    }
    return filter.CompareNoCase(effect.m_sourceRes.GetResRefStr()) == 0;
}

} // namespace

CGameEffect* CGameSprite::CheckSevenWards(CGameEffect* effect)
{
    CVasGame* game = GameGetGame();
    if (effect == nullptr || game == nullptr)
        return effect;
    const C2DATable& table = game->m_ruleTables.m_tab7WARDS;
    const CEffectiveStats& stats = GetActiveStats();
    for (int row = table.GetRowCount() - 1; row >= 0; --row) {
        const int state = std::atoi(table.GetAtPosition(0, row).GetString());
        if (!stats.HasSpellState(state))
            continue;
        bool matches = false;
        for (int column = kFirstFilterColumn; column < table.GetColumnCount() && !matches; ++column) {
            const CString& filter = table.GetAtPosition(column, row);
            if (filter.IsEmpty() || filter == "*")
                break;
            matches = FilterMatches(filter, *effect);
        }
        if (!matches)
            continue;
        // The ward's line.
        const uint32_t text = uint32_t(std::strtoul(table.GetAtPosition(1, row).GetString(), nullptr, 10));
        GamePostMessage(new CMessageDisplayTextRef(GetNameStrRef(), text,
                                                   int32_t(CreatureColors::GetColor(m_baseStats.m_colors[2])),
                                                   kWardTextColor, -1, 0, 0, 0, 1, m_id, m_id));
        // The ward is spent.
        m_equipedEffectList.RemoveAllOfType(this, kOpcodeWard, nullptr, row);
        m_timedEffectList.RemoveAllOfType(this, kOpcodeWard, nullptr, row);
        // The effect is replaced by an immunity to its source spell.
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(kOpcodeSpellImmunity));
        const CString source = effect->m_sourceRes.GetResRefStr();
        std::memcpy(record.m_res, source.GetString(), std::min<size_t>(8, size_t(source.GetLength())));
        delete effect;
        return CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, -1);
    }
    return effect;
}
