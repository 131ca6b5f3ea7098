/*
 * Applies gold changes, view shakes and save requests to the running game, and turns the gold and
 * save messages into payload bytes and back. Marshal and Unmarshal have to handle the same fields
 * in the same order, because the payload carries no field names. Run then works from the message's
 * fields and the current game, and does nothing when there is no game. Saving is further limited
 * to the host or to play outside a session.
 */
#include "tarvon/messages/CMessageGameWide.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/ui/CGameCursor.h"

int32_t CMessagePartyGold::GetRoutingClass() const
{
    const CVasGame* game = GameGetGame();
    return game && game->m_bDeathmatch ? ROUTE_LOCAL : ROUTE_ALL;
}

void CMessagePartyGold::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.I32(m_amount);
    writer.U8(m_relative);
    writer.U8(m_feedback);
    writer.Take(out, outSize);
}

int32_t CMessagePartyGold::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.I32(m_amount) && reader.U8(m_relative) && reader.U8(m_feedback) ? 1 : 0;
}

void CMessagePartyGold::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // Only the value 1 means a relative change; any other byte takes the branch that replaces the
    // total.
    if (m_relative == 1) {
        if (m_feedback && (!GameInSession() || GameIsHost()))
            game->DisplayFeedback(1, m_amount);
        // The amount is widened to 64 bits before it is negated, since the lowest int32 has no
        // positive counterpart in 32 bits. A loss larger than the purse stops at 0: with 30 gold,
        // -50 leaves 0.
        if (m_amount < 0)
            game->m_nPartyGold = uint32_t(-int64_t(m_amount)) > game->m_nPartyGold
                                     ? 0
                                     : game->m_nPartyGold - uint32_t(-int64_t(m_amount));
        else
            game->m_nPartyGold += uint32_t(m_amount);
    } else {
        game->m_nPartyGold = uint32_t(m_amount);
    }
    if (g_pTarvonPellix)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            screen->RefreshStore();
}

void CMessageScreenShake::Run()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (!area || (m_force == 0 && area->m_view.m_bShakeActive))
        return;
    area->m_view.StartScreenShake(m_duration, m_duration, m_x, m_y);
}

void CMessageSaveGame::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.U8(uint8_t(m_nSaveKind));
    writer.Take(out, outSize);
}

int32_t CMessageSaveGame::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t kind = 0;
    if (!reader.U8(kind))
        return 0;
    m_nSaveKind = kind;
    return 1;
}

void CMessageSaveGame::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || (GameInSession() && !GameIsHost()))
        return;
    // The kind may come from a frame as any byte from 0 to 255, so it is checked against the table
    // before a name is asked for.
    if (m_nSaveKind < 0 || m_nSaveKind >= g_saveNameCount) {
        PellixLog("Save of kind %d refused: the save-name table has %d rows", m_nSaveKind, g_saveNameCount);
        return;
    }
    game->m_sLastSaveName = game->GetSaveGameName(m_nSaveKind, 1);
    game->SaveGame(1, false, true, false);
}
