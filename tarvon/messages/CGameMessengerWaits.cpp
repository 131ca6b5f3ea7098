// What every blocking wait of a session does between its passes: it ends
// when the session does or when the program is asked to end (the request
// stays queued, so the main loop still ends the program), and a pass that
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
        PellixLog("%s: the program is asked to end; the wait is given up\n", what);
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
