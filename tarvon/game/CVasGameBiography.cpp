// A player's own biography of a party member, kept as a string override
// under one reference per party slot and shared through the host.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"

#include <cstring>

// Gives a party member a biography of its own or returns it to the default one. In a session a
// player's edit goes to the host as a request and changes nothing here; the host sends the change
// out and applies it to its own copy, and a client applies it just while kGuardBiography is
// raised. The text then becomes the string override of the slot's reference, and text equal to the
// default leaves no override behind.
void CVasGame::SetBiography(uint32_t slot, const CString& text)
{
    using namespace CharacterFile;
    // Only the six party references may be written: a message naming
    // another slot would reach overrides of other texts.
    if (slot > 5)
        return;
    const bool session = GameInSession();
    if (session) {
        CGameMessenger* messenger = GameGetMessenger();
        if (GameIsHost()) {
            if (messenger != nullptr)
                messenger->SendBiographyChange(slot, text);
        } else if (messenger == nullptr || !messenger->m_bGuards[CGameMessenger::kGuardBiography]) {
            // The player's own edit: the host's answer changes this copy.
            if (messenger != nullptr)
                messenger->RequestBiographyChange(slot, text);
            return;
        }
    }
    const CString defaultText = GameFetchText(kDefaultBiography);

    CTarvonPellix* app = g_pTarvonPellix;
    int32_t id = m_characters[slot];
    // An empty party slot is accepted while the creation screen is active; the text then goes to
    // the character being created.
    if (id == -1) {
        if (app == nullptr || app->m_pScreenCreateChar == nullptr
            || app->GetActiveEngine() != static_cast<CWarp*>(app->m_pScreenCreateChar))
            return;
        id = app->m_pScreenCreateChar->m_nCharacterId;
    }
    CGameObject* object = nullptr;
    if (m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || object == nullptr
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);

    CStringTable* table = GameGetStringTable();
    // The old override goes first in either case, so returning to the default text leaves none
    // behind.
    if (table != nullptr) {
        CString present;
        if (table->m_overrides.Fetch(creature->GetBiographyStrRef(), present))
            table->m_overrides.Remove(int32_t(creature->GetBiographyStrRef()));
    }
    // The lengths are compared first, so the byte comparison runs just when both texts hold that
    // many bytes.
    const bool differs = text.GetLength() != defaultText.GetLength()
                         || std::memcmp(text.GetString(), defaultText.GetString(), size_t(text.GetLength())) != 0;
    if (differs) {
        // Slot 2 uses kBiographyBase + 2, so members never share a reference.
        creature->SetBiographyStrRef(kBiographyBase + slot);
        if (table != nullptr)
            table->m_overrides.Set(int32_t(kBiographyBase + slot), text.GetString());
    } else {
        creature->SetBiographyStrRef(kDefaultBiography);
    }

    if (session && app != nullptr && app->m_pScreenCharacter != nullptr
        && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenCharacter)) {
        creature->UpdateLuaCharacterTable();
        GameLuaRun("updateAttrTable()");
    }
}
