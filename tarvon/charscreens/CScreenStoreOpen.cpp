// Entering and leaving a store, and the bag opened beside it, by session
// role: alone the screen loads its own copy and saves it back; the host
// opens the store in the game's store cache and loads the current copy; a
// client asks the host for the store and tells it when it is done.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int32_t kLeaveReasonNoStore = 1;

CScreenWorld* WorldBesideStore()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The panels a kind offers, in button order (the rest -1).
void FillPanelIds(uint32_t kind, uint32_t flags, int32_t (&ids)[CScreenStore::kPanelButtons])
{
    using S = CScreenStore;
    // Buttons are filled in the order of the offers, and a refused offer leaves no gap: a tavern
    // that only identifies gets 8, 4, -1, -1. Offers beyond kPanelButtons are dropped.
    int next = 0;
    auto offer = [&](int32_t panel, bool when) {
        if (when && next < S::kPanelButtons)
            ids[next++] = panel;
    };
    // All ids are cleared first, or a store with fewer panels would keep buttons of the one
    // before.
    for (int32_t& id : ids)
        id = -1;
    // Either buying or selling is enough to offer the trade panel.
    const bool trades = (flags & (S::kFlagBuy | S::kFlagSell)) != 0;
    switch (kind) {
    case S::kKindStore:
    case S::kKindBag:
        offer(S::kPanelBuySell, true);
        offer(S::kPanelIdentify, flags & S::kFlagIdentify);
        offer(S::kPanelHealing, flags & S::kFlagHealing);
        break;
    case S::kKindTavern:
        offer(S::kPanelDrinks, true);
        offer(S::kPanelBuySell, trades);
        offer(S::kPanelIdentify, flags & S::kFlagIdentify);
        break;
    case S::kKindInn:
        offer(S::kPanelRooms, true);
        offer(S::kPanelBuySell, trades);
        offer(S::kPanelDrinks, flags & S::kFlagDrinks);
        break;
    case S::kKindTemple:
        offer(S::kPanelHealing, true);
        offer(S::kPanelDonate, !(flags & S::kFlagNoDonation));
        offer(S::kPanelBuySell, trades);
        offer(S::kPanelIdentify, flags & S::kFlagIdentify);
        break;
    default:
        break;
    }
}

void PostStoreScreenMessage(CMessage* message)
{
    GamePostMessage(message);
}

} // namespace

bool CScreenStore::LoadByRole(CStore& store, const CResRef& name, int32_t lastFlag)
{
    CVasGame* game = GameGetGame();
    if (!GameInSession()) {
        store.Load(name);
        return true;
    }
    if (GameIsHost()) {
        // The host opens the store in the cache before loading, so that the load below gets the
        // current copy.
        if (game != nullptr)
            game->GetStore(name, 1);
        store.Load(name);
        return true;
    }
    CGameMessenger* messenger = GameGetMessenger();
    // A client must have the resource from the host before it can load it. On failure it leaves
    // the session, and the caller still owns `store` and has to delete it.
    if (messenger == nullptr || !messenger->RequestResource(name.GetResRefStr(), CStore::kResType, 1, 1, lastFlag)) {
        if (CNetwork* network = GameGetNetwork())
            network->LeaveSession(kLeaveReasonNoStore);
        return false;
    }
    store.Load(name);
    // The demand goes out only for a store that loaded with a valid signature.
    if (store.HasValidSignature())
        PostStoreScreenMessage(new CMessageStoreDemand(name));
    return true;
}

void CScreenStore::EnterStore(const CAIObjectType& proprietor, const CAIObjectType& customer, const CResRef& store)
{
    // The bag goes first: ReleaseStore does not touch it, and it has its own saving or release to
    // do.
    if (m_pBag != nullptr)
        CloseBag(true);
    if (m_pStore != nullptr)
        ReleaseStore();
    m_storeName = store;
    m_proprietor = proprietor;
    m_customer = customer;
    m_nTavernRumor = -1;
    m_nTempleRumor = -1;
    auto* loaded = new CStore();
    // On failure m_pStore stays null, which HasStoreOpen reports, and the name is cleared to
    // match.
    if (!LoadByRole(*loaded, store, 0)) {
        delete loaded;
        m_storeName = CResRef();
        return;
    }
    m_pStore = loaded;
    const int32_t customerId = customer.m_instance;
    PostStoreScreenMessage(new CMessageSetInStore(1, customerId, customerId));
    CVasGame* game = GameGetGame();
    if (game != nullptr)
        SetSelectedCharacterIndex(game->GetPortraitSlot(customerId));
    // This value stands when no one is found to serve; prices are worked out from it.
    m_nCustomerCharisma = 9;
    if (game != nullptr) {
        CGameSprite* served = nullptr;
        // In a container or a session only the entering customer counts, and only if he holds a
        // party slot. Otherwise the first party member who can be served, in party order, sets the
        // charisma.
        if (IsContainer() || GameInSession()) {
            for (int slot = 0; slot < CVasGame::kPartySlots && served == nullptr; ++slot)
                if (customerId != -1 && game->GetCharacterSlotId(slot) == customerId)
                    served = GameResolveCreature(customerId);
        } else {
            for (int32_t i = 0; i < game->m_nCharacters && served == nullptr; ++i)
                if (CanServeCharacter(i))
                    served = game->GetPartyMember(i);
        }
        if (served != nullptr)
            m_nCustomerCharisma = uint8_t(served->GetActiveStats().m_charisma);
    }
    FillPanelIds(m_pStore->GetStoreType(), m_pStore->GetField32(CStore::kFieldFlags), m_nPanelIds);
    m_bStoreOpen = 1;
}

void CScreenStore::ReleaseStore()
{
    // Only discards: nothing is saved and nobody is told, so EndStore does both beforehand, while
    // m_storeName is still set.
    delete m_pStore;
    m_pStore = nullptr;
    m_bStoreOpen = 0;
    m_storeName = CResRef();
    FreeRows(m_lGroupItems);
    FreeRows(m_lStoreItems);
    FreeRows(m_lSpellItems);
    FreeRows(m_lIdentifyItems);
}

void CScreenStore::EndStore()
{
    if (m_pStore != nullptr) {
        if (m_pBag != nullptr)
            CloseBag(true);
        CVasGame* game = GameGetGame();
        // Alone, the screen's copy is the one to write back. In a session the host lets go of the
        // cached store and a client sends a release instead; neither saves its own copy.
        if (!GameInSession())
            m_pStore->Save();
        else if (GameIsHost()) {
            if (game != nullptr)
                game->ReleaseStore(m_storeName);
        } else {
            PostStoreScreenMessage(new CMessageStoreRelease(m_storeName));
        }
        // Matches the message with 1 that EnterStore posted for the same customer.
        PostStoreScreenMessage(new CMessageSetInStore(0, m_customer.m_instance, m_customer.m_instance));
        ReleaseStore();
    }
    m_bStoreOpen = 0;
}

void CScreenStore::CloseBag(bool save)
{
    if (m_pBag == nullptr)
        return;
    // `save` matters only outside a session; inside one the bag is released either way. The name
    // is needed for that, so it is cleared last.
    if (GameInSession()) {
        if (GameIsHost()) {
            if (CVasGame* game = GameGetGame())
                game->ReleaseStore(m_bagName);
        } else {
            PostStoreScreenMessage(new CMessageStoreRelease(m_bagName));
        }
    } else if (save) {
        m_pBag->Save();
    }
    delete m_pBag;
    m_pBag = nullptr;
    m_bagName = CResRef();
}

void CScreenStore::OpenBag(const CResRef& bag)
{
    // An earlier bag is closed before the new one is loaded, so if the load fails no bag is open.
    if (m_pBag != nullptr)
        CloseBag(true);
    auto* loaded = new CStore();
    if (!LoadByRole(*loaded, bag, 1)) {
        delete loaded;
        return;
    }
    m_pBag = loaded;
    m_bagName = bag;
    // A rebuild carries m_nValue over for selected store rows. Those values were worked out
    // without this bag, so the selection is dropped before the refresh.
    DeselectStoreAndGroupRows();
    UpdateBuySellPanel();
}

void CScreenStore::OnCloseBagButtonClick()
{
    CloseBag(true);
    // CloseBag leaves the rows in place. Once deselected, they are freed by the next rebuild
    // instead of being set aside.
    for (auto& row : m_lGroupItems)
        row->m_bSelected = 0;
    UpdateBuySellPanel();
}

void CScreenStore::OnMainDoneButtonClick()
{
    CScreenWorld* world = WorldBesideStore();
    // Only the side that controls the store may close it; for others the click does nothing.
    if (world == nullptr || !world->m_bStoreControlledHere)
        return;
    // A container goes back to the inventory when that screen exists, a shop to the world. The
    // application pointer needs no test, since `world` was reached through it.
    if (IsContainer() && g_pTarvonPellix->m_pScreenInventory != nullptr)
        SelectEngine(g_pTarvonPellix->m_pScreenInventory);
    else
        SelectEngine(world);
    world->StopStore();
}

void CScreenStore::LeaveStoreScreen()
{
    CScreenWorld* world = WorldBesideStore();
    if (world == nullptr || !world->m_bStoreControlledHere)
        return;
    // Unlike the done button, this goes to the world even from a container.
    SelectEngine(world);
    world->StopStore();
}

int32_t CScreenStore::GetDefaultMenuId() const
{
    if (m_pStore == nullptr)
        return -1;
    switch (m_pStore->GetStoreType()) {
    case kKindTavern:
        return kPanelDrinks;
    case kKindInn:
        return kPanelRooms;
    case kKindTemple:
        // A temple opens on donations when it takes them, although healing is its first button.
        return (m_pStore->GetField32(CStore::kFieldFlags) & kFlagNoDonation) ? kPanelHealing : kPanelDonate;
    case 4:
        return -1;
    // Kinds not named above also open on trading, even those for which FillPanelIds offers no
    // buttons.
    default:
        return kPanelBuySell;
    }
}

void CScreenStore::SetCurrentMenuId(int32_t id)
{
    // Changing panels ends the bag. The store rows are rebuilt after that, so their prices no
    // longer have the bag's share taken off.
    if (m_pBag != nullptr)
        CloseBag(true);
    UpdateStoreItems();
    GameLuaSetNumber("storeCurMenuId", id);
}

void CScreenStore::DeselectStoreAndGroupRows()
{
    // Only the marks change; the cost totals keep their values until they are next updated.
    for (CList* list : {&m_lStoreItems, &m_lGroupItems})
        for (auto& row : *list)
            row->m_bSelected = 0;
}
