// What the session step asks of the game: whether it can be saved now and
// where the party stands.
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

int32_t CVasGame::CanSaveGame(CString&, int32_t, int32_t, int32_t) const
{
    return m_nGameInputState == 0x182 || m_nGameInputState == 0x502 ? 0 : 1;
}

void CVasGame::UpdatePartyLocationInSettings()
{
    for (int slot = 0; slot < kPartySlots; ++slot) {
        CGameObject* member = nullptr;
        if (m_characters[slot] == -1
            || m_objectRegistry.GetShared(uint32_t(m_characters[slot]), &member) != CGameObjectRegistry::kSuccess
            || !member->m_area)
            continue;
        m_multiplayerSettings.SetPartyLocation(member->m_area->m_resourceName.GetResRefStr(), member->m_position.x,
                                               member->m_position.y);
        return;
    }
}

void CVasGame::SaveGame(int32_t, int32_t, int32_t, int32_t)
{
    ++m_nSaveRequests;
}
