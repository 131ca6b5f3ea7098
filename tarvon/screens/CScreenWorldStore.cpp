// Store mode from the world screen: whether and where a store opens, who
// holds the host's store lock, which machines are told, and the way back.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/script/CAIObjectType.h"

namespace {

constexpr uint32_t kNoStorePermission = 0xF00466;
// The customer's player must hold this permission to open a merchant's
// store in a session.
constexpr int kStorePermission = 0;

void RefuseStore(uint32_t textRef)
{
    GamePostMessage(new CMessageDisplayTextRef(-1, textRef, 0xFF, 0xFF, -1, 0, 0, 0, 1, -1, -1));
    if (GameInSession() && GameIsHost())
        if (CVasGame* game = GameGetGame()) {
            game->m_multiplayerSettings.m_storeOpen = 0;
            game->m_multiplayerSettings.m_storePlayerId = 0;
        }
}

// The holder is the controlling player's id, or 0 when the customer can't be found on this
// machine.
void LockStore(CVasGame& game, int32_t holder)
{
    game.m_multiplayerSettings.m_storeOpen = 1;
    game.m_multiplayerSettings.m_storePlayerId = holder;
}

} // namespace

// Works in three steps: settle who controls the customer and whether the store is allowed, tell
// the other machines, then open the screen here. With announce set it can refuse and post; without
// it the refusals are skipped and nothing is posted. Outside a session the customer always counts
// as controlled here.
void CScreenWorld::StartStore(const CAIObjectType& merchant, const CAIObjectType& customer, const CResRef& store,
                              int32_t announce, int32_t merchantStore, int32_t checkPermission)
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (game == nullptr || app == nullptr || app->m_pScreenStore == nullptr)
        return;
    const bool sharing = game->m_multiplayerSettings.m_sessionOption != 0;
    const bool host = GameIsHost();
    bool controlled = true;
    bool announceStep = true;
    if (GameInSession()) {
        CGameObject* customerObject = customer.FindObject(nullptr, 0);
        if (customerObject == nullptr) {
            if (announce) {
                RefuseStore(kNoStorePermission);
                return;
            }
            // A customer unknown here is nobody this machine controls, yet a shared merchant store
            // still opens below for the local player to see.
            controlled = false;
            if (host && merchantStore && sharing)
                LockStore(*game, 0);
            announceStep = false;
        } else {
            const int32_t controller = customerObject->m_controllerPlayer;
            controlled = controller == int32_t(GameLocalPlayerId());
            if (announce) {
                const CNetwork* network = GameGetNetwork();
                const int slot = network != nullptr ? network->FindPlayerSlot(uint32_t(controller), false) : -1;
                // A player without a slot, or any player when there is no network, is refused just
                // like one lacking the permission.
                if (checkPermission
                    && (slot < 0 || !game->m_multiplayerSettings.GetPermission(slot, kStorePermission))) {
                    RefuseStore(kNoStorePermission);
                    return;
                }
                uint32_t reason = 0;
                if (merchantStore && sharing && !game->CanOpenSharedStore(reason)) {
                    RefuseStore(reason);
                    return;
                }
            }
            // The same condition as for opening below: the host takes the lock when the store will
            // open on its own machine.
            if (host && ((merchantStore && (sharing || controlled)) || (!merchantStore && controlled)))
                LockStore(*game, controller);
        }
    }
    if (announceStep && announce) {
        // A merchant's store is kept quiet only if the customer is local and sharing is off; with
        // sharing on it is posted even for a local customer. Other stores are posted only when
        // another machine controls the customer.
        const bool post = merchantStore ? !(controlled && !sharing) : !controlled;
        if (post)
            GamePostMessage(new CMessageEnterStoreMode(merchant, customer, store));
    }
    // With sharing on, a merchant's store opens on this machine whoever controls the customer. In
    // the other cases only the controlling machine shows it.
    const bool open = merchantStore ? sharing || controlled : controlled;
    if (!open)
        return;
    m_bStoreControlledHere = controlled ? 1 : 0;
    // Kept from before EnterStore, so that the check after it can notice a session that ended
    // meanwhile.
    const bool session = GameInSession();
    CScreenStore* screen = app->m_pScreenStore;
    screen->EnterStore(merchant, customer, store);
    if (!screen->HasStoreOpen())
        return;
    // The session closed while the store was fetched from the host.
    if (session != GameInSession())
        return;
    m_bMerchantStore = merchantStore ? 1 : 0;
    screen->SetCurrentMenuId(screen->GetDefaultMenuId());
    // The switch is made from whichever engine is active, as the store may be opened while another
    // screen is up; the world screen does it only if the active engine is not a CTarvonEngine.
    if (auto* active = dynamic_cast<CTarvonEngine*>(app->GetActiveEngine()))
        active->SelectEngine(screen);
    else
        SelectEngine(screen);
}

// Only the machine controlling the customer of a shared merchant store posts the exit, so it is
// not sent once by every onlooker. The host frees the lock, and each machine ends its own store
// screen's store.
void CScreenWorld::StopStore()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (m_bStoreControlledHere && m_bMerchantStore && game->m_multiplayerSettings.m_sessionOption != 0)
        GamePostMessage(new CMessageExitStoreMode(-1, -1));
    if (GameInSession() && GameIsHost()) {
        game->m_multiplayerSettings.m_storeOpen = 0;
        game->m_multiplayerSettings.m_storePlayerId = 0;
    }
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenStore != nullptr)
        g_pTarvonPellix->m_pScreenStore->EndStore();
}
