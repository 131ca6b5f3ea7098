// The world screen's debug keys: with Ctrl held while the "Debug Mode"
// setting is on (in a session only for a player who may lead), a key press
// changes creatures, time, effects and the view for testing, or reports on
// the game in the message box; and the cheat console over the action bar.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/DebugInformation.h"
#include "pellix/base/CPtrList.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <lua.h>

#include <cstdio>
#include <memory>

namespace {

// Splits the work between a gate and a dispatcher: IsDebugKeyPress decides whether a press counts,
// and OnDebugKey, which does not test Ctrl itself, carries it out. OnDebugKey looks up the hovered
// object, the group leader and the pointer's place once, and the keys work from those. Some keys
// change the game directly, while others post a message for the object concerned. Counters in the
// screen last from press to press; 'b', 'f', 'i' and 'l' share m_nDebugIndex, so stepping it with
// one key moves the others too. ToggleCheatConsole swaps the action bar's menu for the console and
// sets the Lua globals it starts from.
constexpr const char* kDebugConsoleMenu = "cheatConsole";
constexpr const char* kDebugActionBarMenu = "WORLD_ACTIONBAR";
constexpr const char* kDebugConsoleEdit = "luaEditArea";
constexpr int kDebugResTypeVisual = 1019;
constexpr int32_t kDebugSequenceCount = 12;
// Runs parallel to kDebugSequenceNames: m_nDebugSequence indexes both, so an entry added to one
// needs its partner in the other and a new count.
constexpr int16_t kDebugSequences[kDebugSequenceCount] = {6, 7, 11, 12, 13, 8, 4, 5, 16, 1, 3, 2};
constexpr const char* kDebugSequenceNames[kDebugSequenceCount] = {
    "Sequence Ready",        "Sequence Attack - Slash", "Sequence Attack - Backslash", "Sequence Attack - Jab",
    "Sequence Attack - Shoot", "Sequence Damage",       "Sequence Die",                "Sequence Sleep",
    "Sequence Awake",        "Sequence Conjure",        "Sequence Cast",               nullptr};
constexpr int32_t kDebugLastSpeed = 22;
constexpr int32_t kDebugLastDirection = 15;
// The highest number shown. The counter behind it runs to twice this, 200, which still fits its
// uint8_t.
constexpr uint8_t kDebugLastSurge = 100;
// Twenty-four of these make the 108000 ticks that the dialog code takes as a day.
constexpr int32_t kDebugTicksPerHour = 4500;
constexpr int32_t kDebugEffectHeight = 32;
// Script actions of the keys.
constexpr int16_t kDebugActionNone = 0;
constexpr int16_t kDebugActionLeader2 = 202;
constexpr int16_t kDebugActionLeader3 = 203;
constexpr int16_t kDebugActionJump = 48;
constexpr int16_t kDebugActionWait = 83;
constexpr int16_t kDebugActionKey19 = 19;
constexpr int16_t kDebugActionLeaveArea = 108;
constexpr int16_t kDebugActionKey21 = 21;
// Effect opcodes of the keys.
constexpr uint16_t kDebugOpDamage = 12;
constexpr uint16_t kDebugOpDeath = 13;
constexpr uint16_t kDebugOpHeal = 17;
constexpr uint16_t kDebugOpGlow = 50;
constexpr uint16_t kDebugOpSpeed = 126;
constexpr uint16_t kDebugOpSpeedReset = 163;
// Marks the debug keys' damage and death effects.
constexpr uint32_t kDebugEffectFlag = 2;

// Gives null both for -1 and for an id the registry cannot resolve, so callers need only one test.
CGameObject* DebugObject(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The type is checked before the cast, because an id under the pointer may belong to something
// other than a creature.
CGameSprite* DebugCreature(CVasGame& game, int32_t id)
{
    CGameObject* object = DebugObject(game, id);
    return object && object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(object)
                                                                            : nullptr;
}

// An effect of the opcode built as a spell's record would be, posted to
// the object from itself.
void PostDebugEffect(int32_t targetId, uint16_t opcode, uint32_t param1, uint32_t param2, uint16_t timing,
                     uint32_t duration, uint32_t flags)
{
    CItemEffectRecord record;
    record.InitForOpcode(opcode);
    // Filled in after InitForOpcode, so that nothing it sets can overwrite these values.
    record.m_effectAmount = param1;
    record.m_dWFlags = param2;
    record.m_durationType = timing;
    record.m_duration = duration;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (!effect)
        return;
    // Added to the flags the new effect already has, not put in their place.
    effect->m_flags |= flags;
    GamePostMessage(new CMessageAddEffect(effect, 0, targetId, targetId));
}

// The name at the index of every visual-effect resource; an index past the
// end starts over at the first.
CString DebugVisualAt(int32_t& index)
{
    // The list is owned here and freed on return; the name goes back by value and outlives it.
    std::unique_ptr<CStringList> names(dimmListRes(kDebugResTypeVisual, nullptr));
    if (!names || names->GetCount() == 0)
        return CString();
    // The index is a reference, so the caller's counter is corrected too: with 3 names, 3 becomes
    // 0 and the next step gives 1. When there are no names it is left as it was.
    if (index < 0 || index >= names->GetCount())
        index = 0;
    return names->GetAt(names->FindIndex(index));
}

} // namespace

// m_bCheatKeys remembers the answer between presses. The session rule comes after the setting, so
// it has the last word.
bool CScreenWorld::IsDebugKeyPress()
{
    if (!m_bCtrlDown)
        return false;
    // Read only while the keys are off: once on, a change of the setting is not noticed here.
    // After the session rule has turned them off, the next press with Ctrl reads it again, so a
    // player who has since gained the permission gets them back.
    if (!m_bCheatKeys && GetPrivateProfileInt("Program Options", "Debug Mode", 0) != 0)
        m_bCheatKeys = 1;
    CVasGame* game = GameGetGame();
    if (m_bCheatKeys && GameInSession() &&
        (game == nullptr || !game->m_multiplayerSettings.GetPermission(-1, PERMISSION_LEADER)))
        m_bCheatKeys = 0;
    return m_bCheatKeys != 0;
}

// Needs a visible area for every key, even those that do not use it, such as the console's. The
// caller is expected to have asked IsDebugKeyPress first.
void CScreenWorld::OnDebugKey(uint32_t key)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return;
    const int32_t hoverId = area->m_hoverObjectId;
    // Can be null although hoverId is not -1, when the id no longer resolves; the keys below test
    // whichever of the two they depend on.
    CGameObject* hovered = DebugObject(*game, hoverId);
    const int32_t leaderId = game->m_group.GetGroupLeader();
    CGameSprite* leader = DebugCreature(*game, leaderId);
    const CPoint screenPoint = g_pTarvonPellix ? g_pTarvonPellix->m_lastMousePoint : CPoint(-1, -1);
    // A place in the area, not on the screen; screenPoint stays in screen coordinates for the view
    // test under Tab.
    const CPoint world = area->m_view.ScreenToWorld(screenPoint);
    auto show = [this](const CString& text) { DisplayText(CString(), text); };
    CString text;

    switch (key) {
    case SDLK_TAB: {
        const CRect& view = area->m_view.m_viewRect;
        // The right and bottom edges count as outside: in a view from 0 to 640, x = 640 is no
        // longer in it.
        const bool inView = screenPoint.x >= view.left && screenPoint.x < view.right && screenPoint.y >= view.top &&
                            screenPoint.y < view.bottom;
        if (hoverId == -1 && inView)
            SetHighlightEnabled(1);
        else
            area->m_hoverTime = game->m_options.m_toolTips;
        break;
    }
    case SDLK_RETURN:
    case SDLK_SPACE:
        ToggleCheatConsole();
        break;
    case '1':
    case '6':
    case '7':
        game->DebugCycleAnimation(char(key));
        break;
    case '2':
    case '3': {
        // Action 0 goes to the group as a whole, and the key's own action is passed separately
        // through the pointer.
        const CAIAction leaderAction(key == '2' ? kDebugActionLeader2 : kDebugActionLeader3, 0);
        game->m_group.GroupAction(CAIAction(kDebugActionNone, 0), 1, &leaderAction);
        break;
    }
    case '4':
        game->m_bHighlightToggle = game->m_bHighlightToggle ? 0 : 1;
        break;
    case '5': {
        auto* creature = DebugCreature(*game, hoverId);
        if (!creature)
            break;
        CString base, weapon, shield, helmet;
        int16_t cycle = 0, frame = 0;
        // A creature without an animation still gets its report, with an empty base name and zeros
        // for sequence and frame.
        if (creature->m_pAnimation) {
            creature->m_pAnimation->GetCurrentResRefs(base, weapon, shield, helmet);
            creature->m_pAnimation->GetFrameAndCycle(cycle, frame);
        }
        text.Format("Base Res Ref: %s", base.GetString());
        // The names are references to the strings filled above, and each label serves as a format
        // string, so it must hold exactly one %s.
        const struct {
            const char* label;
            const CString& name;
        } parts[] = {{", Weapon: %s", weapon}, {", Shield: %s", shield}, {", Helmet: %s", helmet}};
        // Empty parts are left out, so a creature with only a shield reads "Base Res Ref: ...,
        // Shield: ...".
        for (const auto& part : parts)
            if (!part.name.IsEmpty()) {
                CString piece;
                piece.Format(part.label, part.name.GetString());
                text += piece;
            }
        show(text);
        text.Format("Sequence: %d, Frame: %d", int(cycle), int(frame));
        show(text);
        break;
    }
    case '8':
        g_bDebugInformation = g_bDebugInformation ? 0 : 1;
        break;
    case 'a':
        if (leader) {
            // Plays the current entry without stepping on; 's' does the stepping. Index 1 plays
            // sequence 7 and shows "Sequence Attack - Slash"; index 11 plays sequence 2 and shows
            // nothing, its name being null.
            leader->SetSequence(kDebugSequences[m_nDebugSequence]);
            // The idle handling leaves the sequence alone.
            leader->m_bNoIdleSequence = 1;
            if (const char* name = kDebugSequenceNames[m_nDebugSequence])
                show(CString(name));
        }
        break;
    case 's':
        // The name shown is the one stepped past: a full round of twelve
        // presses ends on the unnamed twelfth and back at the first.
        if (const char* name = kDebugSequenceNames[m_nDebugSequence])
            show(CString(name));
        // From 11 this goes back to 0. The wrap keeps the index inside both tables, which 'a' and
        // 's' read without a check.
        m_nDebugSequence = int16_t(m_nDebugSequence + 1 >= kDebugSequenceCount ? 0 : m_nDebugSequence + 1);
        break;
    case 'b':
        // Steps before use, so a press at 0 gives speed 1, and 22 or anything higher left by
        // another key gives 0. It steps even with nothing under the pointer.
        m_nDebugIndex = m_nDebugIndex >= kDebugLastSpeed ? 0 : m_nDebugIndex + 1;
        text.Format("Speed %d", int(m_nDebugIndex));
        show(text);
        if (hovered) {
            // The reset is posted ahead of the new speed, so that it does not follow and undo it.
            PostDebugEffect(hoverId, kDebugOpSpeedReset, 0, 1, 1, 0, 0);
            PostDebugEffect(hoverId, kDebugOpSpeed, uint32_t(m_nDebugIndex), 0, 4, 1, 0);
        }
        break;
    case 'c':
        // The screen is changed only if the chapter screen accepted the text.
        if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenChapter &&
            g_pTarvonPellix->m_pScreenChapter->StartTextScreen(CString("Quidrel")))
            SelectEngine(g_pTarvonPellix->m_pScreenChapter);
        break;
    case 'e':
        if (leader) {
            const int32_t distance = leader->GetVisibleDistance();
            // Steps the sight range down: a distance of 448 gives 13 and 64 gives 1. Below 64 it
            // starts over at 24, so the factor never reaches 0.
            leader->SetVisualRangeFactor(uint8_t(distance < 64 ? 24 : distance / 32 - 1));
        }
        break;
    case 'f':
        m_nDebugIndex = m_nDebugIndex >= kDebugLastDirection ? 0 : m_nDebugIndex + 1;
        if (leader)
            GamePostMessage(new CMessageChangeDirection(int16_t(m_nDebugIndex), leaderId, leaderId));
        break;
    case 'g':
        show(CString("The Following Areas are Loaded"));
        for (CGameArea* loaded : game->m_gameAreas)
            if (loaded)
                show(CString(loaded->m_resourceName.GetResRefStr()));
        break;
    case 'h':
        // Needs a setting of its own, off by default, besides the one for the debug keys.
        if (GetPrivateProfileInt("Game Options", "WILD SURGE KEYS", 0) == 0)
            break;
        // Counts in twos and shows the half: 0 becomes 2, shown as 1, and 200, shown as 100, goes
        // back to 0.
        m_nDebugSurge = uint8_t(m_nDebugSurge >= 2 * kDebugLastSurge ? 0 : m_nDebugSurge + 2);
        text.Format("Surge Number %d", int(m_nDebugSurge / 2));
        show(text);
        break;
    case 'i':
        m_bForceBanter = 1;
        ++m_nDebugIndex;
        // Only names the resource; 'l' then starts the one at this same index. DebugVisualAt
        // brings a step past the end back to 0.
        show(DebugVisualAt(m_nDebugIndex));
        break;
    case 'l': {
        const CString name = DebugVisualAt(m_nDebugIndex);
        show(name);
        // An empty name means that no such resource was found, so there is nothing to start.
        if (!name.IsEmpty())
            CVisualEffect::StartByResRef(CResRef(name.GetString()), area, world, leaderId, world, kDebugEffectHeight, 0,
                                         -1);
        break;
    }
    case 'j': {
        CItemEffectRecord record;
        record.InitForOpcode(kDebugOpGlow);
        record.m_effectAmount = 0xFFFFFF00u;
        record.m_dWFlags = 0x1E0000u;
        // If no effect can be made, the group still gets the jump and the wait.
        if (CGameEffect* glow = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1))
            game->m_group.AddEffectToAll(glow);
        game->m_group.GroupAction(CAIAction(kDebugActionJump, world, 0, 0), 1, nullptr);
        game->m_group.GroupAction(CAIAction(kDebugActionWait, 3), 0, nullptr);
        break;
    }
    case 'k':
        // Outside a session any hovered object will do; in one it must be the local player's, or
        // the player must have the leader's permission. The null test comes first because the rest
        // reads the object.
        if (hovered && (!GameInSession() || uint32_t(hovered->m_controllerPlayer) == GameLocalPlayerId() ||
                        game->m_multiplayerSettings.GetPermission(-1, PERMISSION_LEADER)))
            GamePostMessage(new CMessageAddAction(CAIAction(kDebugActionKey21, 0), hoverId, hoverId));
        break;
    case 'm': {
        const CString none("");
        // The area is dumped only when nothing is hovered; an id that no longer resolves dumps
        // nothing.
        if (hoverId == -1)
            area->DebugDump(none, 1);
        else if (hovered)
            hovered->DebugDump(none, 1);
        break;
    }
    case 'n':
        area->SetFade(90, 30, 128);
        break;
    case 'p':
        // With nothing under the pointer this stores -1, which replaces the object followed until
        // now.
        m_nFollowObjectId = hoverId;
        break;
    case 'q':
        if (CGameSprite* creature = DebugCreature(*game, hoverId)) {
            // A creature leaving for another area would be moved there when
            // action 19 interrupts it: no step of its leaving is under way.
            if (creature->m_curAction.m_actionId == kDebugActionLeaveArea && !creature->m_curAction.m_name1.IsEmpty())
                creature->m_nLastActionResult = CGameAIBase::STEP_FINISHED;
            // Posted after the result is set, so that the mark is in place when the message is
            // handled.
            GamePostMessage(new CMessageAddAction(CAIAction(kDebugActionKey19, 0), hoverId, hoverId));
        }
        break;
    case 'r':
        if (hovered)
            PostDebugEffect(hoverId, kDebugOpHeal, 200, 3, 0, 0, 0);
        break;
    case 't':
        // The clock moves first, so that the time of day is applied for the new hour.
        game->m_worldTime.AddCurrentTime(kDebugTicksPerHour);
        game->m_worldTime.ApplyTimeOfDay();
        break;
    case 'u':
        // The added 1 keeps the value above 0 even when the delay is 0 or there is no application
        // object.
        m_nTriggerHighlight = int32_t(g_pPellix ? g_pPellix->m_nKeyRepeatDelay : 0) + 1;
        break;
    case 'x': {
        // Tiles are 64 by 64 and search squares 16 by 12: the point 200,100 lies in tile 3,1 and
        // square 12,8.
        text.Format("Mouse Position:%d,%d  Tile Position:%d,%d  Search Square:%d,%d", int(world.x), int(world.y),
                    int(world.x / 64), int(world.y / 64), int(world.x / 16), int(world.y / 12));
        text += " Area: ";
        text += area->m_resourceName.GetResRefStr();
        show(text);
        break;
    }
    case 'y':
        if (!hovered)
            break;
        // Three blows of 1149, each of another kind; with Shift held all three are of kind 8
        // instead. The death effect follows them.
        for (uint32_t kind : {0x400000u, 0x80000u, 0x20000u})
            PostDebugEffect(hoverId, kDebugOpDamage, 1149, m_bShiftDown ? 8u : kind, 0, 0, kDebugEffectFlag);
        PostDebugEffect(hoverId, kDebugOpDeath, 49, 8, 0, 0, kDebugEffectFlag);
        break;
    case 'z':
        DebugPowerUp();
        break;
    default:
        // Other keys with Ctrl do nothing while the debug keys are on.
        break;
    }
}

void CScreenWorld::ToggleCheatConsole()
{
    // The value 255 alone decides which way the key goes; m_bConsoleOpen decides only whether
    // CloseCheatConsole is called. Closing comes before the hidden-interface test, so it also
    // works while the interface is hidden.
    const bool wasOpen = m_nConsoleState == 255;
    if (wasOpen) {
        m_nConsoleState = 0;
        if (m_bConsoleOpen)
            CloseCheatConsole();
        return;
    }
    // The console needs the interface it stands in.
    if (uiIsGuiHidden())
        return;
    m_nConsoleState = 255;
    uiFocusTextEdit(kDebugConsoleEdit);
    uiPopMenu(kDebugActionBarMenu);
    // The test keeps a second copy of the menu off the stack.
    if (!uiIsMenuOnStack(kDebugConsoleMenu))
        uiPushMenu(kDebugConsoleMenu);
    m_bConsoleOpen = 1;
    lua_State* L = PellixGetLua();
    // Without Lua the console is already open at this point; only its globals stay unset.
    if (!L)
        return;
    // The console acts on no object until one is chosen.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(uintptr_t(0xFFFFFFFFu)));
    // The value is -1 as 32 unsigned bits, the same id that DebugObject takes for no object.
    lua_setglobal(L, "luaEditObjectId");
    lua_pushinteger(L, 0);
    lua_setglobal(L, "luaEditDebugDump");
    // Shift opens the console with an empty line; otherwise luaEdit keeps what it held.
    if (m_bShiftDown) {
        lua_pushstring(L, "");
        lua_setglobal(L, "luaEdit");
    }
}
