/*
 * Runs the menu on which a new game's party is put together, from the first character made to the
 * start of play. The menu reads what it shows from the Lua table partyImport, and its buttons come
 * back as the On...ButtonClick handlers. Two indexes reach the same characters: menu positions go
 * through m_characterPortraits, party slots through m_characters. Code that changes the party
 * while the menu stays up calls RebuildParty and then RefreshPartyTable, in that order, since the
 * table is read from the rebuilt positions. The Done and Back buttons hand over to the character
 * creation screen object, which therefore has to exist.
 */
#include "tarvon/screens/CScreenCreateParty.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CPartyImport.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <cstring>
#include <lua.hpp>

namespace {

// The creature file type.
constexpr uint16_t kPartyCreatureType = 1009;
// The party member allegiance.
constexpr uint8_t kPartyAllegiance = 2;
// Item slots a character may carry starting equipment in (the fist slot,
// 10, does not count).
constexpr int kCarrySlots = 39;
constexpr int kFistSlot = 10;

// Looks at slots 0 to 38 only. An item in slot 10 alone still counts as carrying nothing, while a
// single item in any other of these slots makes the result false.
bool PartyCarriesNothing(const CGameSprite& sprite)
{
    for (int slot = 0; slot < kCarrySlots; ++slot)
        if (slot != kFistSlot && sprite.m_items[slot] != nullptr)
            return false;
    return true;
}

// An id of -1 marks an empty slot. The slot is not range checked here, so callers keep it between
// 0 and kPartySlots - 1.
CGameSprite* PartySlotCharacter(CVasGame& game, int slot)
{
    return game.m_characters[slot] == -1 ? nullptr : game.ResolveCreature(game.m_characters[slot]);
}

CScreenCreateChar* PartyCreateChar() { return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenCreateChar : nullptr; }

} // namespace

// Gives null for a position out of range, past the current character count or holding -1, so
// callers may pass a menu index as it comes. With m_nCharacters at 3, position 3 is null whatever
// the array holds there.
CGameSprite* CScreenCreateParty::PositionCharacter(CVasGame& game, int32_t position)
{
    if (position < 0 || position >= CVasGame::kPartySlots || position >= game.m_nCharacters
        || game.m_characterPortraits[position] == -1)
        return nullptr;
    return game.ResolveCreature(game.m_characterPortraits[position]);
}

void CScreenCreateParty::OnActivate()
{
    m_font.SetResRef("STONESML");
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMusicDimmed(0);
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->SetCursor(0, false, -1);
        cursor->m_bLoaded = 1;
    }
    uiPushMenu(kMenu);
    // The rebuild comes before the refresh because the table is filled from the positions it sets
    // up.
    if (CVasGame* game = GameGetGame())
        game->RebuildParty();
    RefreshPartyTable();
}

void CScreenCreateParty::OnDeactivate()
{
    uiResetInputState();
    // Balances the push in OnActivate; without it the menu would stay on the stack after the
    // screen is left.
    uiPopMenu(kMenu);
}

void CScreenCreateParty::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    // The null test sits in the loop condition, so a missing key buffer or a count of zero simply
    // ends the loop.
    for (int32_t i = 0; keys && i < count; ++i)
        if (keys[i] == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
}

void CScreenCreateParty::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenCreateParty::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }

void CScreenCreateParty::OnUpdate()
{
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

// Replaces the global partyImport as a whole: "character" is an array with one entry for each
// position, empty ones included, and "playbuttonclickable" tells whether play may start. Each
// lua_setfield and lua_rawseti pops the value it stores, so the table being filled is back on top
// after each step.
void CScreenCreateParty::RefreshPartyTable()
{
    lua_State* L = PellixGetLua();
    CVasGame* game = GameGetGame();
    if (L == nullptr || game == nullptr)
        return;
    const char* emptyPortrait = g_engineIdentity.engineMode == 2 ? "noportsm" : "noportls";
    const CString createText = FetchString(kCreateText);
    const CString deleteText = FetchString(kDeleteText);
    int filled = 0;
    lua_createtable(L, 0, 2);
    lua_createtable(L, CVasGame::kPartySlots, 0);
    for (int position = 0; position < CVasGame::kPartySlots; ++position) {
        const CGameSprite* sprite = PositionCharacter(*game, position);
        if (sprite != nullptr)
            ++filled;
        lua_createtable(L, 0, 3);
        lua_pushstring(L, sprite ? sprite->GetName().GetString() : "");
        lua_setfield(L, -2, "name");
        if (sprite != nullptr) {
            // The stored name may use all 8 bytes without a terminator; the ninth byte, zeroed
            // here, ends the string for Lua.
            char portrait[9] = {};
            std::memcpy(portrait, sprite->m_baseStats.m_portraitSmall, 8);
            lua_pushstring(L, portrait);
        } else {
            lua_pushstring(L, emptyPortrait);
        }
        lua_setfield(L, -2, "portrait");
        // The label follows the same test as OnCreateDeleteButtonClick, so the button says what a
        // click will do.
        lua_pushstring(L, (sprite ? deleteText : createText).GetString());
        lua_setfield(L, -2, "createdelete");
        // Lua arrays start at 1, so position 0 is stored as entry 1.
        lua_rawseti(L, -2, position + 1);
    }
    lua_setfield(L, -2, "character");
    // A filled party is not enough: the leader must carry the created-character flag. Two members
    // led by one without the flag leave the play button off.
    const CGameSprite* leader = game->ResolveCreature(game->GetPartyLeaderId());
    const bool playable =
        filled > 0 && leader != nullptr && (leader->m_creatureFlags & CGameSprite::kFlagCreatedCharacter) != 0;
    lua_pushboolean(L, playable ? 1 : 0);
    lua_setfield(L, -2, "playbuttonclickable");
    // Pops the outer table, which leaves the Lua stack as it was on entry.
    lua_setglobal(L, "partyImport");
}

// One button serves both purposes: an empty position starts character creation for it, an occupied
// one deletes its character.
void CScreenCreateParty::OnCreateDeleteButtonClick(int32_t position)
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (game == nullptr || position < 0 || position >= CVasGame::kPartySlots)
        return;
    CGameSprite* sprite = PositionCharacter(*game, position);
    if (sprite == nullptr) {
        if (CScreenCreateChar* creation = PartyCreateChar()) {
            creation->StartNewCharacter(position, 5);
            SelectEngine(creation);
        }
        return;
    }
    // Both ids are read up front: the removal can change the leader, and the sprite may be freed
    // before the comparison below.
    const int32_t leader = game->GetPartyLeaderId();
    const int32_t id = sprite->m_id;
    int32_t wasWaiting = 0;
    game->RemoveCharacterFromParty(id, &wasWaiting, 0);
    game->RebuildParty();
    sprite->RemoveFromArea();
    // The sprite is freed only after the registry has given up its id, so that the id cannot lead
    // to freed memory.
    if (game->m_objectRegistry.Delete(uint32_t(id)) == CGameObjectRegistry::kSuccess)
        delete sprite;
    if (id == leader) {
        // Leadership passes to the first slot with a created character, because RefreshPartyTable
        // enables play only under such a leader. If there is none, no new leader is chosen here.
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            const CGameSprite* member = PartySlotCharacter(*game, slot);
            if (member && (member->m_creatureFlags & CGameSprite::kFlagCreatedCharacter)) {
                game->MakePartyLeader(member->m_id);
                break;
            }
        }
    }
    // Rebuilt once more, as the leader may have changed since the rebuild above.
    game->RebuildParty();
    RefreshPartyTable();
    (void)app;
}

// Takes a party slot, not a menu position, and does nothing for an empty one.
void CScreenCreateParty::OnPortraitButtonClick(int32_t slot)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || slot < 0 || slot >= CVasGame::kPartySlots)
        return;
    CGameSprite* sprite = PartySlotCharacter(*game, slot);
    if (sprite == nullptr)
        return;
    m_nShownSlot = slot;
    // The id and the character table are set before the push, so the menu opens on this
    // character's data.
    GameLuaSetNumber("currentID", double(sprite->m_id));
    sprite->UpdateLuaCharacterTable();
    uiPushMenu("CHARACTER");
}

void CScreenCreateParty::OnBackButtonClick()
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenCreateChar* creation = PartyCreateChar();
    if (game == nullptr || app == nullptr || creation == nullptr)
        return;
    // In these two cases going back gives up the game altogether and returns to the start screen;
    // otherwise the game is kept and creation is entered again.
    if (game->m_bMissionPackQES || g_engineIdentity.engineMode == 2) {
        game->DestroyGame(0, 0);
        if (app->m_pScreenStart)
            SelectEngine(app->m_pScreenStart);
        return;
    }
    CGameSprite* first = PositionCharacter(*game, 0);
    if (first && (first->m_creatureFlags & CGameSprite::kFlagCreatedCharacter)) {
        // The first member is edited again at the summary step.
        creation->m_nPartySlot = 0;
        creation->SetEngineState(CScreenCreateChar::kModeNewGame);
        creation->m_nCurrentStep = CScreenCreateChar::kStepSummary;
        creation->SetSpriteId(first->m_id);
        creation->UpdateSummaryLua(first);
        SelectEngine(creation);
        return;
    }
    // Reached when position 0 is empty or holds a character that was not created here: creation
    // then starts afresh for that position.
    game->m_multiplayerSettings.SetCharacterStatus(0, 8, 1, 1);
    creation->StartNewCharacter(0, 1);
    SelectEngine(creation);
}

void CScreenCreateParty::OnDoneButtonClick()
{
    CVasGame* game = GameGetGame();
    CScreenCreateChar* creation = PartyCreateChar();
    if (game == nullptr || creation == nullptr)
        return;
    const bool engineMode2 = g_engineIdentity.engineMode == 2;
    // A party of the expansion enters its start area and moves into the
    // expansion's campaign first.
    if (game->m_bMissionPack25) {
        game->EnterStartArea(1);
        game->BeginExpansionCampaign(0, 0, -1);
    }
    // The first position's character leads; the party is rebuilt from the
    // positions.
    const CGameSprite* first = PositionCharacter(*game, 0);
    // With position 0 empty the leader becomes -1, which the selection at the end of this method
    // allows for.
    game->SetPartyLeaderId(first ? first->m_id : -1);
    game->RebuildParty();
    // Each character's purse goes to the party.
    if (!game->m_bMissionPackQES) {
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            CGameSprite* sprite = PartySlotCharacter(*game, slot);
            if (sprite == nullptr)
                continue;
            // The amount is read into the message before both copies are cleared. A purse of 120
            // posts 120 and is then 0 in the base and derived stats, so the gold is not held
            // twice.
            GamePostMessage(
                new CMessagePartyGold(int32_t(sprite->m_baseStats.m_gold), 1, 1, sprite->m_id, sprite->m_id));
            sprite->m_baseStats.m_gold = 0;
            sprite->m_derivedStats.m_gold = 0;
            if (!engineMode2)
                game->m_ruleTables.AddStartingEquipment(sprite, 0);
        }
    }
    // In the expansion, characters carrying nothing get the starting equipment
    // (in the sibling game every one, else the created ones but the leader).
    const int32_t leader = game->GetPartyLeaderId();
    if (game->m_bMissionPack25) {
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            CGameSprite* sprite = PartySlotCharacter(*game, slot);
            if (sprite == nullptr)
                continue;
            const bool eligible = engineMode2
                                  || ((sprite->m_creatureFlags & CGameSprite::kFlagCreatedCharacter)
                                      && sprite->m_id != leader);
            // Outside engine mode 2 the purse loop may already have handed out equipment; the test
            // for empty slots keeps it from being given again.
            if (eligible && PartyCarriesNothing(*sprite))
                game->m_ruleTables.AddStartingEquipment(sprite, 0);
        }
    }
    // The party enters the start area.
    game->EnterStartArea(0);
    // Character creation works on the leader, unless it is already accepting.
    if (creation->GetEngineState() != CScreenCreateChar::kModeImport) {
        creation->m_nCreationMode = 1;
        creation->m_nPartySlot = 0;
        creation->SetSpriteId(leader);
    }
    // The accepted difficulty: the story or nightmare mode, else the options'
    // level (in the sibling game only).
    const CGameOptions& options = game->m_options;
    // Engine mode 2 looks up the entry one above the effective difficulty, so 2 reads entry 3.
    // Other modes pass -1.
    const int32_t difficulty = engineMode2 ? options.GetModeSelection(options.GetEffectiveDifficulty(0) + 1) : -1;
    creation->AcceptCharacter(difficulty);
    // The leader ends up selected and the action bar follows.
    // Selecting toggles: an accepted character is selected already.
    const CGameSprite* leaderSprite = leader == -1 ? nullptr : game->ResolveCreature(leader);
    if (leaderSprite != nullptr && !leaderSprite->m_bSelected)
        game->SelectCharacter(leader, 0);
    game->UpdateButtonArrayForSelection();
}

// Loads default members into free positions. With positions 0 and 1 taken, onlyEmpty skips them
// and goes on from 2; without it the loop stops at position 0 and adds nobody. A member whose
// resource is absent or refused is passed over and the rest still load.
void CScreenCreateParty::FillWithDefaultParty(bool onlyEmpty)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CScreenCreateChar* creation = PartyCreateChar();
    game->RebuildParty();
    for (int position = 0; position < CVasGame::kPartySlots; ++position) {
        if (PositionCharacter(*game, position) != nullptr) {
            if (onlyEmpty)
                continue;
            break;
        }
        const CResRef name = game->m_ruleTables.GetDefaultPartyMember(position);
        if (!dimmResExists(name.GetResRefStr().GetString(), kPartyCreatureType))
            continue;
        CResHelper<CResCRE, kPartyCreatureType> resource;
        resource.SetResRef(name);
        const void* image = resource.Demand();
        if (image == nullptr)
            continue;
        CGameSprite* sprite = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0,
                                                  0xFFFFFF, CPoint(-1, -1), 0);
        if (sprite == nullptr) {
            PellixLog("Default party: creature %s was refused", name.GetResRefStr().GetString());
            continue;
        }
        sprite->SetResRef(name);
        sprite->m_bImported = 1;
        // Creation's defaults must not replace the member's own biography.
        const uint32_t biography = sprite->GetBiographyStrRef();
        if (creation) {
            creation->SetNewCharacterDefaults(sprite);
            creation->FinalizeCharacter(sprite);
        }
        sprite->SetBiographyStrRef(biography);
        // Only the allegiance is changed, on a copy of the type, so the creature's other type
        // fields are written back as they were.
        CAIObjectType type = sprite->GetAIType();
        type.m_ea = kPartyAllegiance;
        sprite->SetAITypeAll(type, 1, 1);
        game->AddCharacterToParty(sprite->m_id, -1);
    }
    game->RebuildParty();
    RefreshPartyTable();
}

// Brings over variables, members, gold and reputation. Without a name list no members are
// imported, but the rest still is; a member that fails to import is skipped and the others follow.
void CScreenCreateParty::ImportParty(CPartyImport& import)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CStringList* names = import.GetCharacterNames(1);
    import.ImportVariables(*game, g_engineIdentity.engineMode != 1 ? 1 : 0);
    if (names != nullptr) {
        for (int index = 0; index < import.m_partyEntries.GetSize(); ++index) {
            const int32_t id = import.ImportPartyMember(index);
            CGameSprite* sprite = id == -1 ? nullptr : game->ResolveCreature(id);
            if (sprite == nullptr)
                continue;
            sprite->m_bImported = 1;
            game->AddCharacterToParty(id, -1);
        }
    }
    game->AddPartyGold(import.m_nPartyGold);
    // The imported reputation is in tenths: 120 sets 12.
    game->SetReputation(import.m_nReputation / 10, 1);
    if (game->m_bCampaignSet) {
        CVariable variable = {};
        // Leaves a mark for the campaign's scripts to test: a campaign named ABC gets the variable
        // ABC_fromimport set to 1.
        variable.SetName(game->m_sCampaign + "_fromimport");
        variable.m_intValue = 1;
        game->m_variables.Add(variable);
    }
    game->RebuildParty();
    // The list belongs to this method once returned; deleting null is harmless when there was
    // none.
    delete names;
    RefreshPartyTable();
}
