// What every blocking wait of a session does between its passes: it ends
// when the session does or when the program is asked to end, and a pass that
// found nothing keeps the display and music going and gives the machine
// back instead of spinning.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformDevice.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

namespace {

constexpr uint32_t kBlockingWaitPauseMs = 1;

} // namespace

bool CGameMessenger::BlockingWaitEnds(const char* what)
{
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer())
        return true;
    if (IsQuitPending()) {
        // The request stays queued and the main loop only opens the quit
        // menu, which the player may cancel: a game that went on in the
        // session after a wait cut short would be out of step with its
        // peers. Leaving the session sends every caller down the path it
        // takes for a session that ended under it.
        PellixLog("%s: the program is asked to end; the wait is given up and the session left\n", what);
        m_pNetwork->LeaveSession(1);
        return true;
    }
    return false;
}

void CGameMessenger::BlockingWaitPause()
{
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_bRenderPending = 1;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
    PellixSleep(kBlockingWaitPauseMs);
}
