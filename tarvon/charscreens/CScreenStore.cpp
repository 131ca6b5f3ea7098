// The store screen's life, input and drawing, and the checks its panels
// share: who the customer is, whether it may be served and may steal.
#include "tarvon/charscreens/CScreenStore.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/StoreLuaTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

#include <iterator>

namespace {

constexpr const char* kChooserMenu = "STORE_CHOOSER";
constexpr const char* kRoomsMenu = "STORE_ROOMS";
constexpr int kFirstPortraitBinding = 55;
// Six bindings select party places 0 to 5: binding 57 gives place 2.
constexpr int kLastPortraitBinding = 60;
constexpr int kChatBinding = 26;
constexpr const char* const kKindIcons[] = {"STORSTOR", "STORTVRN", "STORINN", "STORTMPL", "", "STORBAG"};

CScreenWorld* ScreenWorldOfStore()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

CScreenStore::CScreenStore() : CTarvonEngine(kFullKeyTable) {}

// The lists may show items that belong to someone else, so only rows marked as owning their item
// delete it.
CScreenStore::~CScreenStore()
{
    delete m_pBag;
    delete m_pStore;
    for (CList* list : {&m_lGroupItems, &m_lStoreItems, &m_lSpellItems, &m_lIdentifyItems})
        for (auto& row : *list)
            if (row->m_bOwnsItem)
                delete row->m_pItem;
}

void CScreenStore::OnActivate()
{
    m_fontTitle.SetResRef("TOLVEN");
    m_fontSmall.SetResRef("STONESML");
    m_fontTool.SetResRef("TOOLFONT");
    // Without a store the kind becomes the largest unsigned value, which fails the size test below
    // and so never indexes the icon table.
    const uint32_t kind = m_pStore != nullptr ? m_pStore->GetStoreType() : uint32_t(-1);
    const bool named = m_storeName.IsValid() && kind < std::size(kKindIcons);
    StoreLuaSetText("icon", named ? kKindIcons[kind] : "");
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bAlwaysShown = 1;
    UpdateActionBarState(0);
    CScreenWorld* world = ScreenWorldOfStore();
    CVasGame* game = GameGetGame();
    // Opening a container outside a session stops the world's clock. The earlier pause state is
    // kept so that closing the container can bring it back.
    if (IsContainer() && !GameInSession() && world != nullptr && game != nullptr) {
        m_bPausedBefore = world->m_bPaused;
        game->m_worldTime.StopTime();
        world->m_bPaused = 1;
    }
    uiPushMenu(kChooserMenu);
}

void CScreenStore::OnDeactivate()
{
    uiResetInputState();
    CScreenWorld* world = ScreenWorldOfStore();
    CVasGame* game = GameGetGame();
    if (!GameInSession() && world != nullptr) {
        // A container returns the world to the pause state it had before; any other store leaves
        // it running. IsContainer reads m_pStore, so this is settled before EndStore is called.
        world->m_bPaused = IsContainer() ? m_bPausedBefore : 0;
        if (!world->m_bPaused && game != nullptr)
            game->m_worldTime.StartTime();
    }
    // While the rooms menu is still on the stack the store is not ended, although this screen is
    // being left.
    if (!uiIsMenuOnStack(kRoomsMenu))
        EndStore();
    uiPopMenu(kChooserMenu);
}

void CScreenStore::OnGameInit()
{
    CloseBag(false);
    ReleaseStore();
    m_nGroupTopRow = 0;
    m_nStoreTopRow = 0;
    m_nStoreCost = m_nGroupCost = m_nSpellCost = m_nIdentifyCost = 0;
    m_nTavernRumor = -1;
    m_nTempleRumor = -1;
    m_nSelectedCharacter = 0;
}

void CScreenStore::OnGameDestroy()
{
    CloseBag(false);
    ReleaseStore();
}

void CScreenStore::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenStore::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenStore::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenStore::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

// Goes through the first count keys of the buffer. Print Screen is handled before the bindings are
// looked up, and the chat field takes the focus only in a session.
void CScreenStore::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys != nullptr && i < count; ++i) {
        if (keys[i] == uint32_t(SDLK_PRINTSCREEN)) {
            ScreensRequestScreenshot();
            continue;
        }
        const int binding = ScreensFindKeyBinding(keys[i], m_bCtrlKey != 0);
        if (binding >= kFirstPortraitBinding && binding <= kLastPortraitBinding)
            OnPortraitSelect(binding - kFirstPortraitBinding);
        else if (binding == kChatBinding && GameInSession())
            uiFocusTextEdit("mpChatStoreButtonBar");
    }
}

void CScreenStore::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    UpdateActionBarState(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenStore::OnRender()
{
    ScreensRenderCoveredWorld();
}

// Makes a party member the customer. A member who cannot be served leaves the selection as it was.
// The new index is stored before the panels are updated, because GetCustomer reads it.
void CScreenStore::OnPortraitSelect(int32_t index)
{
    if (!CanServeCharacter(index))
        return;
    m_nSelectedCharacter = index;
    CVasGame* game = GameGetGame();
    if (GameInSession() && game != nullptr)
        if (CGameMessenger* messenger = GameGetMessenger()) {
            // CanServeCharacter has already checked the index against the party size. The
            // portrait's entry is turned into a character slot, and nothing is requested if none
            // is found.
            const int slot = game->FindCharacterSlot(game->m_characterPortraits[index]);
            if (slot >= 0)
                messenger->RequestCharacterUpdates(0, slot, 1, 0);
        }
    // An open bag is closed before the lists and panels are refreshed for the new customer.
    if (m_pBag != nullptr)
        CloseBag(true);
    UpdateStoreItems();
    UpdateBuySellPanel();
    UpdateIdentifyPanel();
    UpdateBuySpellPanel();
}

bool CScreenStore::IsContainer() const
{
    return m_pStore != nullptr && m_pStore->GetStoreType() == kKindBag;
}

// Returns null when there is no game or the selected index lies outside the current party, so
// callers must check the result.
CGameSprite* CScreenStore::GetCustomer() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= game->m_nCharacters)
        return nullptr;
    return game->GetPartyMember(m_nSelectedCharacter);
}

// Outside a session any existing customer counts as local. In a session the customer must be
// controlled by this machine's player.
bool CScreenStore::IsCharacterLocal() const
{
    const CGameSprite* customer = GetCustomer();
    if (customer == nullptr)
        return false;
    return !GameInSession() || customer->m_controllerPlayer == int32_t(GameLocalPlayerId());
}

// Normally a member is served only in the proprietor's area, and without a proprietor that can be
// found nobody is served. A container serves only the member recorded as its customer.
bool CScreenStore::CanServeCharacter(int32_t partyIndex) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    if (IsContainer() && partyIndex != game->GetPortraitSlot(m_customer.m_instance))
        return false;
    CGameObject* proprietor = nullptr;
    if (m_proprietor.m_instance == -1
        || game->m_objectRegistry.GetShared(uint32_t(m_proprietor.m_instance), &proprietor)
               != CGameObjectRegistry::kSuccess
        || proprietor == nullptr)
        return false;
    if (partyIndex < 0 || partyIndex >= game->m_nCharacters)
        return false;
    CGameSprite* member = game->GetPartyMember(partyIndex);
    if (member == nullptr)
        return false;
    // Areas are compared by pointer, and the null test keeps two missing areas from counting as
    // the same place.
    if (member->m_area != nullptr && member->m_area == proprietor->m_area)
        return true;
    // On the healing panel a member with no hit points left may be served from elsewhere. At 0
    // points the answer is true there and false on other panels; a missing menu number reads as
    // -1.
    return GameLuaGetNumber("storeCurMenuId", -1) == kPanelHealing && member->m_baseStats.m_hitPoints <= 0;
}

// Both tests must pass: the class number has to be one of the six listed, and the type itself has
// to report class 4 or 5. Class 2 is refused whatever HasClass says.
bool CScreenStore::CanCharacterSteal() const
{
    const CGameSprite* customer = GetCustomer();
    if (customer == nullptr)
        return false;
    const CAIObjectType& type = customer->GetAIType();
    const uint8_t cls = type.GetClass();
    const bool thiefOrBard = cls == 4 || cls == 5 || cls == 9 || cls == 10 || cls == 13 || cls == 15;
    return cls < 16 && thiefOrBard && (type.HasClass(4) || type.HasClass(5));
}
