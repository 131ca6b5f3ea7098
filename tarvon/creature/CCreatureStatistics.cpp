/*
 * Keeps a creature's running tallies of kills, party time and favourite spells and weapons. The
 * overloads without a time read the world clock and hand it to the ones that do the work, just as
 * a killed creature is first reduced to a name and an experience value. Party time is a closed sum
 * plus the stretch still open while the creature is a member.
 */
#include "tarvon/creature/CCreatureStatistics.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

uint32_t WorldTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->m_gameTime : 0;
}

} // namespace

void CCreatureStatistics::CountKill(const CGameSprite& killed)
{
    CGameSprite& sprite = const_cast<CGameSprite&>(killed);
    CountKill(sprite.m_baseStats.m_name, sprite.GetActiveStats().m_xpValue);
}

void CCreatureStatistics::CountKill(uint32_t nName, uint32_t nXpValue)
{
    m_nChapterKillsXPValue += nXpValue;
    m_nGameKillsXPValue += nXpValue;
    ++m_nChapterKillsCount;
    ++m_nGameKillsCount;
    // The best value starts at 0, so a kill worth no experience is counted but leaves the name at
    // 0xFFFFFFFF.
    if (nXpValue > m_nMostPowerfulKillXPValue) {
        m_strMostPowerfulKillName = nName;
        m_nMostPowerfulKillXPValue = nXpValue;
    }
}

void CCreatureStatistics::StampJoinTime()
{
    StampJoinTime(WorldTime());
}

void CCreatureStatistics::StampJoinTime(uint32_t now)
{
    // A second join while already a member is ignored; it would move the start and lose the time
    // since the first.
    if (m_bWithParty)
        return;
    m_nJoinPartyTime = now;
    m_bWithParty = 1;
}

void CCreatureStatistics::StampLeaveTime()
{
    StampLeaveTime(WorldTime());
}

void CCreatureStatistics::StampLeaveTime(uint32_t now)
{
    if (!m_bWithParty)
        return;
    m_nPreviousTimeWithParty += now - m_nJoinPartyTime;
    m_bWithParty = 0;
}

uint32_t CCreatureStatistics::GetTimeInParty() const
{
    return GetTimeInParty(WorldTime());
}

uint32_t CCreatureStatistics::GetTimeInParty(uint32_t now) const
{
    // With 300 already summed and a join at 1000, asking at 1600 gives 300 + 600 = 900.
    return m_nPreviousTimeWithParty + (m_bWithParty ? now - m_nJoinPartyTime : 0);
}

void CCreatureStatistics::CountUse(CFavourite* entries, const CResRef& name)
{
    // Counts stop at the largest signed 16-bit value; a new name takes the
    // earliest slot with the smallest count below it, none while every
    // count stands there.
    constexpr uint16_t kMostUses = 32767;
    int least = -1;
    uint16_t smallest = kMostUses;
    for (int i = 0; i < kFavourites; ++i) {
        if (entries[i].m_name == name) {
            if (entries[i].m_nUses < kMostUses)
                ++entries[i].m_nUses;
            return;
        }
        if (entries[i].m_nUses < smallest) {
            smallest = entries[i].m_nUses;
            least = i;
        }
    }
    if (least == -1)
        return;
    // Reached only when no slot holds the name. With counts 5, 2, 2, 9 slot 1 is replaced.
    entries[least].m_name = name;
    entries[least].m_nUses = 1;
}

CResRef CCreatureStatistics::Favourite(const CFavourite* entries)
{
    int most = 0;
    for (int i = 1; i < kFavourites; ++i)
        if (entries[i].m_nUses > entries[most].m_nUses)
            most = i;
    return entries[most].m_nUses != 0 ? entries[most].m_name : CResRef();
}
