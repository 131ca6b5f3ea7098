// Party chatter between fights: two members exchange remarks (or one opens
// its interaction dialog with another), a bored member comments on the
// kind of area the party stands in, and the party reacts to deaths. All of
// it is spoken through the creatures' sound sets; remarks and reactions
// wait in the remark queue so that nobody talks over anybody else.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

namespace {

// Three update methods drive the chatter, and they share the boredom counter and the banter step.
// UpdateBanter chooses a pair, starts their exchange and then counts updates until the listener
// may answer; it posts messages directly. UpdateAreaRemark and QueueDeathReactions instead append
// entries to the voice queue, which UpdateRemarkQueue advances. A banter step above 0 means an
// exchange is running and holds back area remarks; 0 and -1 both count as idle. Starting a banter
// or an area remark clears the boredom counter.
constexpr int32_t kInputDialogLead = 0x502;
// Fights stop holding banters this many updates after the last one.
constexpr int32_t kQuietUpdates = -45;
constexpr int32_t kRemarkPeriod = 600;
constexpr int32_t kRemarkChance = 16;
constexpr uint32_t kTicksPerDay = 108000;
constexpr int16_t kActionInteract = 168;
constexpr int32_t kSoundReply = 32;
constexpr int32_t kVerbalInteraction = 25;
constexpr int32_t kVerbalComment = 26;
constexpr int32_t kVerbalOther = 27;
constexpr int32_t kVerbalDeathAny = 28;
constexpr int32_t kVerbalDeathFriend = 29;
constexpr int32_t kDeathPauseUpdates = 36;
// The party specifier of the listener's search.
constexpr uint8_t kEAParty = 2;
constexpr uint8_t kDrawListFront = 0;

// A roll 0 .. n - 1 the way the game's dice make it.
int32_t Roll(int32_t n)
{
    // Fifteen random bits are scaled down instead of using a remainder. For n = 100, a draw of
    // 16384 gives 50 and the highest draw, 32767, gives 99. An n of 0 or less gives 0, so a caller
    // with an empty party still gets index 0.
    return int32_t((uint32_t(PellixRand() & 0x7FFF) * uint32_t(std::max(n, 0))) / 32768u);
}

int32_t PartySize(const CVasGame* game)
{
    // The clamp keeps loops and rolls within the portrait array, whatever the character count
    // says.
    return std::clamp<int32_t>(game->m_nCharacters, 0, CVasGame::kPartySlots);
}

CString ScriptName(const CGameSprite* creature)
{
    // Upper case gives the rule-table keys and the comparisons with a dead member's name one
    // common form.
    CString name(creature->m_scriptName);
    name.MakeUpper();
    return name;
}

// The verbal constant an area's type gives at a time of day; -1 none.
int32_t AreaRemarkKind(uint16_t typeFlags, uint32_t gameTime)
{
    // The order of the tests decides for an area with several flags: 0x10 wins over 0x20, then
    // 0x08, and 0x02 comes last. Just the last one depends on the time of day.
    if (typeFlags & 0x10)
        return 15;
    if (typeFlags & 0x20)
        return 17;
    if (typeFlags & 0x08)
        return 16;
    if (typeFlags & 0x02) {
        // A day of 108000 ticks makes 4500 an hour. Kind 18 therefore runs from 7:00 to 21:00 and
        // kind 19 from 22:00 to 6:00; the hours between them give no remark.
        const uint32_t t = gameTime % kTicksPerDay;
        if (t >= 31500 && t < 94500)
            return 18;
        if (t < 27000 || t >= 99000)
            return 19;
    }
    return -1;
}

} // namespace

// The voice entry is chosen once and stored, so the duration belongs to the very line that waits
// in the queue. The speaker must not be null.
void CScreenWorld::QueueRemark(CGameSprite* speaker, int32_t kind)
{
    auto* entry = new CVoiceQueueEntry;
    entry->m_nCreatureId = speaker->m_id;
    entry->m_nVoiceEntry = int16_t(speaker->ChooseVoiceEntry(kind));
    entry->m_nDuration = speaker->GetVoiceLineDuration(entry->m_nVoiceEntry);
    m_voiceQueue.AddTail(entry);
}

void CScreenWorld::UpdateBanter()
{
    CVasGame* game = GameGetGame();
    if (!game || (GameInSession() && !GameIsHost()) || g_engineIdentity.engineMode == 2)
        return;
    const CString& noBanter = game->m_ruleTables.m_tabINTERACT.GetDefault();
    bool interactNow = false;
    CGameArea* visible = game->GetVisibleArea();
    // The minimum of 1 keeps the remainder below from dividing by zero.
    const int32_t frequency = std::max(m_nBanterFrequency, 1);
    const bool due = game->m_worldTime.m_gameTime % uint32_t(frequency) == 0 && visible &&
                     visible->m_combatCounter <= kQuietUpdates && m_nBanterBlockTime <= 0 && !m_bBanterBlocked &&
                     m_nBanterStep < 1;
    // A forced banter skips the timing, combat and block tests and the probability roll, but not
    // the dialog input state. The request stays set until a pair with a usable kind is found, so
    // it is tried again on later updates.
    if (due || m_bForceBanter) {
        if (game->m_nGameInputState == kInputDialogLead)
            return;
        if (Roll(100) <= m_nBanterProbability || m_bForceBanter) {
            m_nBanterSpeaker = -1;
            m_nBanterListener = -1;
            CGameSprite* speaker = nullptr;
            // The roll covers the whole party, but the last speaker is not counted while walking
            // the slots. With three members and the last speaker in slot 1, k = 1 picks slot 2,
            // while k = 2 picks nobody and no banter starts this time.
            const int32_t k = Roll(PartySize(game));
            for (int32_t slot = 0, passed = 0; slot < PartySize(game); ++slot) {
                const int32_t id = game->m_characterPortraits[slot];
                if (id == m_nLastBanterSpeaker)
                    continue;
                if (passed++ == k) {
                    m_nLastBanterSpeaker = id;
                    speaker = game->ResolveCreature(id);
                    break;
                }
            }
            CGameSprite* listener = nullptr;
            if (speaker && speaker->m_area && speaker->GetListType() == kDrawListFront && speaker->GetListPosition() &&
                speaker->IsControllable(0) &&
                (speaker->m_curAction.m_actionId == 0 || speaker->m_curAction.m_actionId == 63)) {
                const CAIObjectType party(kEAParty, 0, 0, 0, 0, 0, 0, -1);
                // The listener is the nearest party creature within half the speaker's visible
                // distance, so members who have strayed far apart do not chat.
                const int32_t id = speaker->m_area->GetNearestObject(speaker->m_id, party,
                                                                     speaker->GetVisibleDistance() / 2,
                                                                     speaker->GetVisibleTerrainTable(), 1,
                                                                     speaker->CanSeeInvisible(), 0, 0);
                listener = id != -1 ? game->ResolveCreature(id) : nullptr;
            }
            if (listener) {
                // The listener's name is the first key and the speaker's the second, so a pair can
                // have a different kind in each direction.
                CString kind = game->m_ruleTables.m_tabINTERACT.GetAt(ScriptName(listener).GetString(),
                                                                     ScriptName(speaker).GetString());
                // A successful special roll replaces the table's kind: with a boredom count of 1
                // or more the pair opens a dialog, otherwise the exchange is dropped. The option
                // that disables banters is consulted in a session only.
                if (Roll(100) < m_nBanterSpecialProbability &&
                    (!GameInSession() || !game->GetOptions()->m_bDisableBanters)) {
                    kind = m_nBoredCounter >= 1 ? CString("*") : noBanter;
                }
                if (kind != noBanter) {
                    m_nBanterSpeaker = speaker->m_id;
                    m_nBanterListener = listener->m_id;
                    m_sBanterKind = kind;
                    m_nBanterStep = 0;
                    m_bForceBanter = 0;
                    m_nBoredCounter = 0;
                    m_bBoredEnabled = 0;
                    interactNow = kind == "*";
                }
            }
        }
    }
    if (m_nBanterSpeaker == -1 || m_nBanterListener == -1)
        return;
    CGameSprite* speaker = game->ResolveCreature(m_nBanterSpeaker);
    CGameSprite* listener = game->ResolveCreature(m_nBanterListener);
    if (m_nBanterStep > 0) {
        // The step counts updates while the speaker's line plays. With a wait of 40 the opening
        // update sets it to 1, the next 39 bring it to 40, and the one after that posts the reply
        // for kind "i" and releases the pair.
        if (m_nBanterStep != m_nBanterWait) {
            ++m_nBanterStep;
            return;
        }
        if (m_sBanterKind == "i" && listener)
            GamePostMessage(new CMessagePlaySound(kSoundReply, 1, 1, listener->m_id, listener->m_id));
        m_nBanterSpeaker = m_nBanterListener = -1;
        m_nBanterStep = 0;
        return;
    }
    if (interactNow) {
        CAIObjectType target = listener ? listener->GetAIType() : CAIObjectType();
        // The target starts from the listener's type, but its instance is set to the listener's id
        // so that the action names this one creature.
        target.m_instance = m_nBanterListener;
        GamePostMessage(new CMessageAddAction(CAIAction(kActionInteract, target, 0, 0, 0), m_nBanterSpeaker,
                                              m_nBanterSpeaker));
        m_nBanterSpeaker = m_nBanterListener = -1;
        m_nBanterStep = -1;
        return;
    }
    if (m_sBanterKind == noBanter || !speaker || !listener)
        return;
    if (m_sBanterKind == "i" || m_sBanterKind == "c") {
        const int32_t index = speaker->ChooseVoiceEntry(m_sBanterKind == "i" ? kVerbalInteraction : kVerbalComment);
        GamePostMessage(new CMessageVerbalConstant(index, 0, speaker->m_id, speaker->m_id));
        m_nBanterWait = speaker->GetVoiceLineDuration(index);
        // A turn is posted just for a creature that does not face the other yet.
        if (speaker->m_nDirection != speaker->GetDirectionTo(listener->m_position))
            GamePostMessage(new CMessageSetDirection(listener->m_position, speaker->m_id, speaker->m_id));
        if (listener->m_nDirection != listener->GetDirectionTo(speaker->m_position))
            GamePostMessage(new CMessageSetDirection(speaker->m_position, listener->m_id, listener->m_id));
        ++m_nBanterStep;
        return;
    }
    // Any other kind from the table is a single line with no answer, so the pair is released at
    // once.
    const int32_t index = speaker->ChooseVoiceEntry(kVerbalOther);
    GamePostMessage(new CMessageVerbalConstant(index, 0, speaker->m_id, speaker->m_id));
    m_nBanterSpeaker = m_nBanterListener = -1;
    m_nBanterStep = -1;
}

// Needs a nonzero boredom count and a running clock, even when forced. Forcing skips the 600-tick
// period and the 16 in 100 chance.
void CScreenWorld::UpdateAreaRemark()
{
    CVasGame* game = GameGetGame();
    if (!game || m_nBoredCounter == 0 || !game->m_worldTime.m_active || m_nBanterBlockTime > 0 || m_bBanterBlocked ||
        m_nBanterStep > 0)
        return;
    const bool due = game->m_worldTime.m_gameTime % kRemarkPeriod == 0;
    if (!(due || m_bForceRemark) || !(m_bForceRemark || Roll(100) < kRemarkChance))
        return;
    m_bForceRemark = 0;
    // The boredom is used up before a speaker is chosen, so an attempt that ends in silence also
    // waits for a new spell of boredom.
    m_nBoredCounter = 0;
    m_bBoredEnabled = 0;
    const int32_t id = game->m_characterPortraits[std::min(Roll(PartySize(game)), CVasGame::kPartySlots - 1)];
    // The member who remarked last may speak again in one of ten cases; otherwise this attempt
    // passes without a remark.
    if (id == m_nLastRemarker && Roll(10) != 0)
        return;
    m_nLastRemarker = id;
    CGameSprite* speaker = game->ResolveCreature(id);
    if (!speaker || !speaker->m_area)
        return;
    const int32_t kind = AreaRemarkKind(speaker->m_area->GetAreaTypeFlags(), game->m_worldTime.m_gameTime);
    if (kind != -1)
        QueueRemark(speaker, kind);
}

void CScreenWorld::UpdateRemarkQueue()
{
    m_voiceQueue.Update();
}

void CScreenWorld::FreeRemarkEntry(CVoiceQueueEntry* entry)
{
    if (!entry)
        return;
    // Frees just the trigger the entry owns, not the entry itself. Clearing the pointer makes a
    // second call on the same entry harmless.
    delete entry->m_pTrigger;
    entry->m_pTrigger = nullptr;
}

void CScreenWorld::QueueDeathReactions(const CString& deadName)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CString dead = deadName;
    dead.MakeUpper();
    // With nothing waiting, a silent entry of 36 updates goes in ahead of the reactions. It names
    // no creature or voice and is already marked as started. A queue that has entries gets no
    // extra pause.
    if (m_voiceQueue.IsEmpty()) {
        auto* pause = new CVoiceQueueEntry;
        pause->m_nDuration = kDeathPauseUpdates;
        pause->m_nCreatureId = -1;
        pause->m_nVoiceEntry = -1;
        pause->m_bStarted = 1;
        m_voiceQueue.AddTail(pause);
    }
    bool reacted = false;
    for (int32_t slot = 0; slot < PartySize(game); ++slot) {
        CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        if (!member || !member->IsControllable(0) || ScriptName(member) == dead)
            continue;
        // The table is keyed by the dead member first and the survivor second. Each survivor
        // marked "1" gets an entry, so several may speak in turn.
        if (game->m_ruleTables.m_tabDeath.GetAt(dead.GetString(), ScriptName(member).GetString()) == "1") {
            QueueRemark(member, kVerbalDeathFriend);
            reacted = true;
        }
    }
    if (reacted)
        return;
    // One slot is drawn and not drawn again. If it holds the dead member or one who cannot be
    // controlled, the death passes without a comment.
    const int32_t slot = Roll(PartySize(game));
    CGameSprite* member = slot < CVasGame::kPartySlots ? game->ResolveCreature(game->m_characterPortraits[slot]) : nullptr;
    if (member && member->IsControllable(0) && ScriptName(member) != dead)
        QueueRemark(member, kVerbalDeathAny);
}
