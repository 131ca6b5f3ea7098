// Resting the party: where a rest is carried out, the rounds of eight hours
// with their healing, the dream and the rest movie.
#include "tarvon/game/CVasGame.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIResponse.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Carries out a party's rest, from the decision who may run it to the screen or movie that ends
// it. RestParty first lets the dream scripts take over, then calls DoRest directly, goes through
// the world screen on a host, or asks the host when on a client. DoRest chooses a dream, counts
// the rounds, and then applies time, price, healing and triggers in one block. Outside a session
// RestHealRound plays each round and tells DoRest through m_nRestState whether another is needed;
// a host estimates the count instead. A client gets its dream from the host and counts no rounds.
constexpr uint32_t kRoundTicks = 36000;
// At 4500 ticks an hour a day is 24 hours, or three rounds of 36000. Daylight runs from 27000,
// hour 6, up to but not including 94500, hour 21.
constexpr uint32_t kDayTicks = 108000;
constexpr uint32_t kDayStart = 27000;
constexpr uint32_t kDayEnd = 94500;
constexpr int16_t kActionRest = 96;
constexpr int16_t kActionRestInterrupted = 243;
constexpr int16_t kTriggerRested = 147;
constexpr int32_t kFeedbackRest = 7;
constexpr uint32_t kHealedText = 0xF00490;
constexpr uint32_t kHealedFullyText = 0xF00493;
constexpr uint32_t kHealedColor = 0xC8FFC8;
constexpr int32_t kEffectTextRest = 0x10;
// The amount given to each creature when a host's estimate covers all wounds, in place of an exact
// share.
constexpr int32_t kHostHealsAll = 1000;
// A dream that comes at the last chapter comes only sometimes: 10923 in
// 32768, about a third.
constexpr int32_t kLastDreamChance = 10923;
constexpr uint16_t kAreaTypeOutdoor = 0x01;
constexpr uint16_t kAreaTypeCity = 0x08;
constexpr uint16_t kAreaTypeForest = 0x10;
constexpr uint16_t kAreaTypeDungeon = 0x20;
constexpr int32_t kDialogMaskLead = 0x502;
constexpr int32_t kDialogMaskFollow = 0x182;

// A global that does not exist reads as 0, so callers need no check of their own.
int32_t GlobalValue(const char* name)
{
    const CVariable* variable = GameFindGlobal(name);
    return variable ? variable->m_intValue : 0;
}

// The heal, the rest action and the rest trigger for one creature.
void PostRestTo(int32_t id, int32_t amount, const CAIAction& action, const CAITrigger& trigger)
{
    // Posted in the order heal, action, trigger, with the creature as both sender and target. Each
    // call makes a new heal effect, so no effect is shared between creatures.
    GamePostMessage(new CMessageAddEffect(new CGameEffectHeal(CGameEffectHeal::kOpcode, amount, 0), 1, id, id));
    GamePostMessage(new CMessageAddAction(action, id, id));
    GamePostMessage(new CMessageSetTrigger(trigger, id, id));
}

int32_t IdOf(void* element)
{
    // The list holds ids in its pointers and only the low 32 bits count, so an id of -1 comes back
    // as -1 however it was widened.
    return int32_t(reinterpret_cast<intptr_t>(element));
}

} // namespace

// Returns 0 when a dream script, dream screen or movie takes over, and 1 when the rest is finished
// here or has been handed to the world screen or the host.
int32_t CVasGame::RestParty(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie,
                            int32_t roomPrice)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    const bool session = GameInSession();
    // Outside an inn the pause is lifted first, but a client leaves it alone, since only a single
    // player or the host toggles it here.
    if (!inn && world && world->m_bPaused && (!session || GameIsHost()))
        world->TogglePauseGame(0, 1, 0, 1, 0);
    // A dream script that acts replaces the rest: no time passes and nothing is paid or healed.
    // From an inn the members are also sent a store message and the world screen is brought back.
    if (CheckDreamScripts()) {
        if (inn)
            for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
                if (m_characterPortraits[i] != -1)
                    GamePostMessage(new CMessageSetInStore(m_characterPortraits[i], m_characterPortraits[i]));
        if (app && world)
            app->SelectEngine(world);
        return 0;
    }
    if (!session)
        return DoRest(dream, hitPointsPerRound, inn, showMovie, roomPrice);
    // The host rests the party for everybody, later when the game is busy.
    if (GameIsHost()) {
        if (!world)
            return 1;
        // Any of these four states makes the host ask for the rest instead of starting it at once.
        if (m_nGameInputState == kDialogMaskLead || m_nGameInputState == kDialogMaskFollow
            || m_multiplayerSettings.m_dialogActive == 1 || world->m_bWaitingForPlayers)
            world->RequestRest(hitPointsPerRound, inn, showMovie, roomPrice);
        else
            world->StartRest(hitPointsPerRound, inn, showMovie, roomPrice);
        return 1;
    }
    // A client rests only when the host's announcement carries it out.
    CGameMessenger* messenger = GameGetMessenger();
    // The guard tells the host's announcement apart from the player's own wish. Without this test
    // a client would send a new request each time instead of resting.
    if (messenger && messenger->m_bGuards[CGameMessenger::kGuardRest])
        return DoRest(dream, hitPointsPerRound, inn, showMovie, roomPrice);
    if (messenger)
        messenger->RequestRest(hitPointsPerRound, inn, showMovie, roomPrice);
    return 1;
}

int32_t CVasGame::CheckDreamScripts()
{
    // Goes through m_characters and not the portraits. The first creature whose script yields
    // actions ends the search, so later scripts are not evaluated.
    for (int32_t id : m_characters) {
        CGameSprite* creature = id == -1 ? nullptr : ResolveCreature(id, false);
        if (!creature || !creature->m_pDreamScript)
            continue;
        CAITriggerList none;
        CAIResponse* response = creature->m_pDreamScript->Evaluate(none, creature);
        const bool acts = response && !response->m_actions.IsEmpty();
        if (acts)
            GamePostMessage(new CMessageInsertResponse(*response, 0, 1, creature->m_id, creature->m_id));
        // The response is deleted whether or not it acts, and only after the message has been
        // built from it; that is why acts is worked out beforehand.
        delete response;
        if (acts)
            return 1;
    }
    return 0;
}

// Lets the party cast healing on its wounded for one round. Returns 1 when anything was cast,
// while m_nRestState, set anew on each call, says whether a patient is still hurt. The two are
// separate: a round without a cast can still call for another.
int32_t CVasGame::RestHealRound(int32_t healedSoFar, int32_t firstRound)
{
    m_nRestState = 0;
    // After the first round the casters have slept: their spells are back.
    if (!firstRound)
        RestoreSpellsForRest();
    const bool session = GameInSession();
    // The creature to heal: resolved, ours, alive and missing more than the
    // rest has healed so far.
    auto hurt = [healedSoFar](const CGameSprite& creature) {
        // Counts the healing the rest itself will give, which has not been applied yet. With 40 of
        // maximum and 25 left, 15 are missing: 8 healed so far leaves the creature hurt, 16 does
        // not.
        const int16_t missing = int16_t(creature.GetActiveStats().m_maxHitPoints - creature.m_baseStats.m_hitPoints);
        return missing > healedSoFar;
    };
    auto patient = [this, &hurt](int32_t id) -> CGameSprite* {
        CGameSprite* creature = id == -1 ? nullptr : ResolveCreature(id, false);
        if (!creature || !IsControlledHere(creature) || !creature->IsAlive() || !hurt(*creature))
            return nullptr;
        return ResolveCreature(id, true);
    };
    int32_t result = 0;
    // Every member, then every familiar, spends its healing on the patient;
    // false when nobody could cast anything on it.
    auto treat = [&](CGameSprite& target) {
        bool cast = false;
        for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
            if (m_characterPortraits[i] != -1 && target.HealWithSpells(m_characterPortraits[i], healedSoFar, firstRound))
                cast = true;
        // GetNext moves the position on before the healing runs, so the loop does not return to
        // the current element.
        for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;)
            if (target.HealWithSpells(IdOf(m_lstFamiliars.GetNext(at)), healedSoFar, firstRound))
                cast = true;
        if (cast)
            result = 1;
        // Tested again after the casts, since they may have closed the wound. Only outside a
        // session does this ask DoRest for a further round.
        if (!session && hurt(target))
            m_nRestState = 1;
        return cast;
    };
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
        if (CGameSprite* target = patient(m_characterPortraits[i]))
            if (!treat(*target))
                return result;
    for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;)
        if (CGameSprite* target = patient(IdOf(m_lstFamiliars.GetNext(at)))) {
            // Only the first hurt familiar is treated in a round.
            treat(*target);
            break;
        }
    return result;
}

void CVasGame::RestoreSpellsForRest()
{
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameSprite* member = m_characterPortraits[i] == -1 ? nullptr : ResolveCreature(m_characterPortraits[i], false);
        if (member && IsControlledHere(member) && member->IsAlive())
            member->RestoreMemorizedSpells();
    }
}

bool CVasGame::TryRestEncounter(int32_t inn, int32_t& extraTicks)
{
    // No encounters in an inn, nor during a script's rest that forbids them.
    CGameArea* area = GetVisibleArea();
    // These tests come before the area is asked, so a rest that allows no encounter does not run
    // the area's check at all.
    if (inn != 0 || m_bNoRestEncounter != 0 || area == nullptr)
        return false;
    uint32_t ticks = 0;
    if (area->CheckRestEncounter(ticks) == 0)
        return false;
    // Written only when an encounter happens; otherwise the caller's value stays as it was.
    extraTicks = int32_t(ticks);
    return true;
}

int32_t CVasGame::DoRest(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    CTarvonPellix* app = g_pTarvonPellix;
    // Taken before the rest adds its time, so the movie fits the hour at which the party lay down:
    // a time of 200000 leaves 92000, still day.
    const uint32_t timeOfDay = m_worldTime.GetCurrentTime() % kDayTicks;
    const bool day = timeOfDay >= kDayStart && timeOfDay < kDayEnd;
    CAIAction action(kActionRest, 0);
    const CAITrigger trigger(kTriggerRested, 0);
    const bool session = GameInSession(), host = GameIsHost();
    const bool healParty = m_options.m_bRestHealParty != 0;
    int32_t chosen = -1, rounds = 0, extraTicks = 0, healedTotal = 0, total = 0;
    bool anyHealed = false;

    if (session && !host) {
        // 255 stands for no dream on the way from host to client, and turns back into -1 here.
        chosen = dream == 255 ? -1 : dream;
    } else {
        // The dream: the next chapter's dream before the current chapter
        // ends; the current chapter's own only sometimes, and not twice in
        // a row.
        const int32_t current = GlobalValue("DREAM"), chapter = GlobalValue("CHAPTER");
        // Choosing current means no new dream, because the check further down compares the choice
        // with the same global. A negative result also ends there.
        const int32_t next = CScreenChapter::GetNextDream(current, chapter);
        if (next >= 0 && next < chapter)
            chosen = next;
        else if (next >= 0 && next == chapter && !m_bDreamShownLastRest)
            chosen = (PellixRand() & 0x7FFF) < kLastDreamChance ? next : current;
        else
            chosen = current;
        // Cleared after the choice has read it and set again only when a dream is due, so it holds
        // a dream back for the very next rest only.
        m_bDreamShownLastRest = 0;
        if (session)
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendRestStart(chosen < 0 ? 255 : chosen, hitPointsPerRound, inn, showMovie, roomPrice);

        if (!session) {
            // Prices come from store files and peers: their sums are taken wide.
            int32_t healed = hitPointsPerRound;
            // Starts at two rounds because the test after each round asks whether the next can be
            // paid, and needs more gold than that. At a price of 10 with 25 gold, 25 is above 20,
            // so a second round follows; 25 is not above 30, so it ends there and costs 20.
            int64_t priceLimit = 2 * int64_t(roomPrice);
            for (;;) {
                // The call stands left of the || on purpose: the other way round, the first
                // success would skip the healing of all later rounds.
                anyHealed = RestHealRound(healed, rounds == 0) != 0 || anyHealed;
                // An encounter interrupts the rest before any time passes.
                if (rounds == 0 && TryRestEncounter(inn, extraTicks)) {
                    // Rounds is still 0 here, so the block that adds time, takes gold and heals is
                    // skipped.
                    action = CAIAction(kActionRestInterrupted, 0);
                    break;
                }
                // The round just played is counted on both ways out of this test, so rounds is at
                // least 1 unless an encounter came.
                if (!healParty || m_nRestState == 0 || (inn && int64_t(m_nPartyGold) <= priceLimit)) {
                    ++rounds;
                    break;
                }
                ++rounds;
                priceLimit += roomPrice;
                healed += hitPointsPerRound;
            }
        } else {
            // The host estimates the rounds from the party's wounds.
            const int32_t members = m_nCharacters;
            int32_t perRound = hitPointsPerRound;
            total = hitPointsPerRound;
            if (healParty) {
                // The wounds of everyone, and what a round heals: the rest
                // itself plus every member's healing spells for the worst.
                total = 0;
                int32_t worst = 0;
                // Adds one creature's missing hit points to the total and keeps the largest single
                // wound, by which the members' spells are then measured.
                auto add = [this, &total, &worst](int32_t id) {
                    if (CGameSprite* creature = id == -1 ? nullptr : ResolveCreature(id, false)) {
                        const int32_t missing = creature->GetActiveStats().m_maxHitPoints - creature->m_baseStats.m_hitPoints;
                        total += missing;
                        worst = std::max(worst, missing);
                    }
                };
                for (int i = 0; i < members && i < kPartySlots; ++i)
                    add(m_characterPortraits[i]);
                for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;)
                    add(IdOf(m_lstFamiliars.GetNext(at)));
                for (int i = 0; i < members && i < kPartySlots; ++i) {
                    CGameSprite* member = m_characterPortraits[i] == -1 ? nullptr
                                                                        : ResolveCreature(m_characterPortraits[i], false);
                    if (!member)
                        continue;
                    const int64_t capacity = member->CountHealingAvailable(worst);
                    // Summed in 64 bits and held to the 32-bit range, so large capacities cannot
                    // wrap to a negative value and stop the rounds.
                    perRound = int32_t(std::clamp<int64_t>(perRound + capacity, INT32_MIN, INT32_MAX));
                    if (perRound > 0)
                        anyHealed = true;
                }
            }
            if (TryRestEncounter(inn, extraTicks)) {
                action = CAIAction(kActionRestInterrupted, 0);
                rounds = 0;
                healedTotal = 0;
            } else {
                // The first round counts only the rest itself, and later ones add the spells. Four
                // members at 8 points start at 32; with 48 a round and wounds of 100 it goes to
                // 80, then 128, so three rounds.
                healedTotal = members * hitPointsPerRound;
                rounds = 1;
                // Without the test on perRound the loop would not end when a round heals nothing.
                while (healParty && healedTotal < total && perRound > 0) {
                    // The same rule as for a single player: the gold must exceed the price of all
                    // rounds including the next.
                    if (inn && int64_t(m_nPartyGold) <= int64_t(rounds + 1) * roomPrice)
                        break;
                    healedTotal += perRound;
                    ++rounds;
                }
            }
        }
    }

    // A client arrives with 0 rounds and skips this block, so time, payment and healing come from
    // the host alone.
    if (rounds >= 1) {
        const uint32_t ticks = uint32_t(rounds) * kRoundTicks + uint32_t(extraTicks);
        m_worldTime.AddCurrentTime(ticks);
        DisplayFeedback(kFeedbackRest, int32_t(ticks));
        // Multiplied in 64 bits and clamped, then added as a negative sum: three rounds at 10 add
        // -30.
        if (inn)
            AddPartyGold(int32_t(std::clamp<int64_t>(-int64_t(rounds) * roomPrice, INT32_MIN, INT32_MAX)));
        int32_t amount = hitPointsPerRound * rounds;
        if (session && healParty) {
            // Without members there is nothing to share out.
            const int32_t members = m_nCharacters;
            // In the example above, 128 covers 100 and everyone gets the full amount. Stopped
            // after two rounds for want of gold, 80 among four members gives 20 each.
            amount = healedTotal >= total ? kHostHealsAll : members > 0 ? healedTotal / members : 0;
        }
        for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i)
            if (m_characterPortraits[i] != -1)
                PostRestTo(m_characterPortraits[i], amount, action, trigger);
        if (CGameArea* area = GetVisibleArea())
            if (area->m_areaScriptId != -1)
                GamePostMessage(new CMessageSetTrigger(trigger, area->m_areaScriptId, area->m_areaScriptId));
        if (m_nGameScriptId != -1)
            GamePostMessage(new CMessageSetTrigger(trigger, m_nGameScriptId, m_nGameScriptId));
        for (POSITION at = m_lstFamiliars.GetHeadPosition(); at;) {
            const int32_t id = IdOf(m_lstFamiliars.GetNext(at));
            PostRestTo(id, amount, action, trigger);
        }
    }
    // An interrupted rest has changed the action and so shows no healing text. On a client
    // anyHealed stays false.
    if (anyHealed && (m_options.m_nEffectTextLevel & kEffectTextRest) != 0 && action.m_actionId == kActionRest)
        GamePostMessage(new CMessageDisplayTextRef(-1, healParty ? kHealedFullyText : kHealedText, 0, kHealedColor, -1, 0, 0, 0,
                                                   0, -1, -1));

    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    auto show = [app](CWarp* screen) {
        if (app && screen && app->GetActiveEngine() != screen)
            app->SelectEngine(screen);
    };
    // An inn rest goes back to the inn's store while it is still open.
    CScreenStore* store = app ? app->m_pScreenStore : nullptr;
    // With the store closed, an inn rest returns to the world screen.
    CWarp* innScreen = store && store->HasStoreOpen() ? static_cast<CWarp*>(store) : world;
    // A new dream shows its screen; one that cannot start ends the rest
    // as one without a movie.
    bool playMovie = false;
    if (chosen >= 0 && chosen != GlobalValue("DREAM")) {
        if (!session || host)
            m_bDreamShownLastRest = 1;
        // Set before the screen starts, so the dream counts as reached even when the screen cannot
        // start.
        GameSetGlobal("DREAM", chosen);
        CScreenChapter* chapter = app ? app->m_pScreenChapter : nullptr;
        // Read before SelectEngine changes the active screen.
        const bool inStore = app && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenStore);
        if (chapter && chapter->StartDreamScreen(inStore ? 1 : 0, CString())) {
            app->SelectEngine(chapter);
            return 0;
        }
    } else if (!inn) {
        show(world);
        playMovie = showMovie != 0;
    } else if (showMovie) {
        // The screen to return to is selected before the movie plays.
        show(innScreen);
        playMovie = true;
    }
    if (!playMovie) {
        // A client tells the host its rest is done.
        if (session && !host && !inn)
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendSignal('S', '1');
        show(inn ? innScreen : world);
        return 1;
    }
    CResRef movie;
    CGameArea* area = GetVisibleArea();
    if (area)
        movie = day ? area->m_restMovieDay : area->m_restMovieNight;
    // The area's own movie comes first. Otherwise an inn decides before the area type, and the
    // dungeon flag before the outdoor ones: an area with 0x21 gets RESTDUNG.
    if (!movie.IsValid()) {
        const uint16_t type = area ? area->GetAreaTypeFlags() : 0;
        if (inn)
            movie = "RESTINN";
        else if (type & kAreaTypeDungeon)
            movie = "RESTDUNG";
        else if (type & (kAreaTypeForest | kAreaTypeCity | kAreaTypeOutdoor))
            movie = "REST";
        else
            movie = "RESTINN";
    }
    // A client rests on the host's word, and the host waits for its answer.
    if (app && app->m_pProjector)
        app->m_pProjector->PlayMovieAnsweringHost(movie);
    return 0;
}
