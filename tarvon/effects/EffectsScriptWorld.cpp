// Effects that reach out of the creature into script variables, its AI
// identity and scripts, its area's notes, air and map, the weather and rest.
// Variable changes travel as set-variable messages so every machine of a
// session applies the same set or add; the local addition made before
// posting agrees with what the message then sets.

#include "tarvon/effects/EffectsScriptWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CString.h"
#include "pellix/platform/PlatformMovies.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>
#include <iterator>

// Carries single orders from a creature's effect to the world around it, by messages or by direct
// calls on the game, the area and the creature. The variable effects join three resource fields
// into one name, look it up in the GLOBAL or the LOCALS table and post the change. One-shot
// effects set m_done; those that need a variable table or an area for their work may leave it
// unset and try again on a later pass. Exploring, the weather and a timed AI change never set it,
// so they act again on each pass while they last.
CString EffectJoinedResourceName(const CGameEffect& effect)
{
    CString name;
    // A resource name may fill its eight bytes with no closing zero, so the length is bounded at 8
    // and the joined name has at most 24 characters.
    for (const CResRef* piece : {&effect.m_res, &effect.m_res2, &effect.m_res3}) {
        const char* bytes = piece->GetResRef();
        name += CString(bytes, int(strnlen(bytes, 8)));
    }
    // One spelling for the lookup and for the message, whatever case the resource fields were
    // written in.
    name.MakeUpper();
    return name;
}

namespace {

// The message is created only when there is a router, so nothing is left to free without one.
void PostVariable(const char* scope, const CString& name, int32_t value, uint8_t addFlag, int32_t creatureId)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageSetVariable(scope, name, value, addFlag, creatureId, creatureId), 0);
}

// An existing variable is changed by the message alone (set, or added to
// with add flag 1); a missing one is created here with the value first so
// that the message finds it.
void SetNamedVariable(CVariableHash& table, const char* scope, const CGameEffect& effect, int32_t creatureId)
{
    const CString name = EffectJoinedResourceName(effect);
    // With a value of 5 and an amount of 3, add flag 1 ends at 8 and flag 0 at 3. The table is not
    // touched here, or an add would count twice.
    if (table.Find(name) != nullptr) {
        PostVariable(scope, name, effect.m_effectAmount, uint8_t(effect.m_dWFlags & 0xFF), creatureId);
        return;
    }
    CVariable variable;
    std::memset(&variable, 0, sizeof variable);
    variable.SetName(name.GetString());
    variable.m_intValue = effect.m_effectAmount;
    table.Add(variable);
    // Add flag 0 whatever param2 says: the new variable already holds the amount, and adding 3 to
    // it again would give 6.
    PostVariable(scope, name, effect.m_effectAmount, 0, creatureId);
}

// Takes over the message: the router gets it, or it is deleted here when there is none.
void Post(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

} // namespace

int32_t CGameEffectSetGlobal::ApplyEffect(CGameSprite* target)
{
    if (CVasGame* game = GameGetGame())
        SetNamedVariable(game->m_variables, "GLOBAL", *this, target->m_id);
    m_done = 1;
    return 1;
}

int32_t CGameEffectSetLocalExternal::ApplyEffect(CGameSprite* target)
{
    // A creature without its variable table yet keeps the effect for later.
    if (target->m_pLocalVariables == nullptr)
        return 1;
    SetNamedVariable(*target->m_pLocalVariables, "LOCALS", *this, target->m_id);
    m_done = 1;
    return 1;
}

// Changes one field, chosen by param2, in up to three copies of the creature's AI type: the
// current one, the live one and, for a permanent change, the start one.
int32_t CGameEffectAIChange::ApplyEffect(CGameSprite* target)
{
    CAIObjectType type = target->GetAIType();
    CAIObjectType liveType = target->m_liveType;
    // A timed change leaves the start copy as it is: the pass keeps the live
    // GENERAL across its reset, so taking the start copy from the live one
    // would make a timed GENERAL change permanent.
    const bool permanent = m_durationType == 1;
    CAIObjectType startType = permanent ? target->m_liveType : target->m_startType;
    // Each field is one byte, so only the low eight bits count: 0x1FF writes 0xFF.
    const uint8_t value = uint8_t(m_effectAmount & 0xFF);
    auto write = [&](CAIObjectType& copy) {
        switch (m_dWFlags) {
        case 0: copy.m_ea = value; break;
        case 1: copy.m_general = value; break;
        case 2: copy.m_race = value; break;
        case 3: copy.m_class = value; break;
        case 4: copy.m_specific = value; break;
        case 5: copy.m_gender = value; break;
        case 6: copy.m_alignment = value; break;
        default: return false;
        }
        return true;
    };
    // An unknown param2 writes nothing and leaves m_done alone. A timed change also leaves it
    // alone, so the field is written again on the next pass.
    if (write(type)) {
        write(liveType);
        if (permanent) {
            write(startType);
            m_done = 1;
        }
    }
    target->SetAITypeAll(type, 0, 0);
    // Both copies were taken before SetAITypeAll and are put back after it, so their final content
    // is decided here whatever that call does to them.
    target->m_liveType = liveType;
    target->m_startType = startType;
    return 1;
}

int32_t CGameEffectSetAIScript::ApplyEffect(CGameSprite* target)
{
    // An empty resource name leaves the creature's script alone, yet the effect is still spent.
    if (m_res.GetResRef()[0] != 0)
        target->SetScript(int16_t(m_dWFlags & 0xFFFF), new CAIScript(m_res, false));
    m_done = 1;
    return 1;
}

int32_t CGameEffectShowArea::ApplyEffect(CGameSprite* target)
{
    // Unlike the map notes below, this effect is spent even when the creature is in no area.
    if (target->m_area != nullptr)
        Post(new CMessageExploreArea(target->m_area->m_resourceName.GetResRefStr(), target->m_id, target->m_id));
    m_done = 1;
    return 1;
}

int32_t CGameEffectExplore::ApplyEffect(CGameSprite* target)
{
    // The flag is set in the derived statistics and has to be renewed on each pass, so the effect
    // is not marked done.
    target->m_derivedStats.m_explore = 1;
    return 1;
}

int32_t CGameAddMapNote::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    target->m_area->m_noteList.AddNote(m_effectAmount, uint8_t(m_dWFlags), m_target, true);
    m_done = 1;
    return 1;
}

int32_t CGameRemoveMapNote::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    // A note is found by the same amount and point that CGameAddMapNote stored it under, so both
    // effects must carry equal values.
    target->m_area->m_noteList.RemoveNote(m_effectAmount, m_target);
    m_done = 1;
    return 1;
}

int32_t CGameEffectCleanAir::ApplyEffect(CGameSprite* target)
{
    if (target->m_area == nullptr)
        return 1;
    Post(new CMessageCleanAir(target->m_area->m_resourceName, m_res, -1, -1));
    m_done = 1;
    return 1;
}

int32_t CGameEffectRest::ApplyEffect(CGameSprite* target)
{
    target->Rest(1, 0);
    m_done = 1;
    return 1;
}

int32_t CGameEffectChangeWeather::ApplyEffect(CGameSprite* target)
{
    (void)target;
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_pMasterArea == nullptr)
        return 1;
    // The weather belongs to the master area, not to the area of the target, and changes only if
    // the lowest bit of that area's type flags is set. The low byte of the amount is the weather
    // passed on.
    CGameArea* master = game->m_pMasterArea;
    if ((master->GetAreaTypeFlags() & 0x1) != 0)
        master->m_weather.SetWeather(master, game->GetWorldTimer()->GetCurrentTime(), uint16_t(m_effectAmount & 0xFF));
    return 1;
}

namespace {

// What one kind of detection looks for and how it shows a match: the pulse colour, the sound and
// the feedback text.
struct AlignmentKind {
    uint8_t ethic; // low nibble of the ALIGNMENT code
    uint32_t pulseColor;
    const char* sound;
    uint32_t feedback;
};

// By param2: the evil, neutral and good of every order.
constexpr AlignmentKind kAlignmentKinds[] = {
    {0x3, 0xFF00, "EFF_M35A", 0xF00021},
    {0x2, 0xFF800000, "EFF_M37", 0xF00024},
    {0x1, 0xFF0000, "ACT_08", 0xF00022},
};

constexpr int32_t kOpcodePulseAll = 50;
constexpr uint32_t kFeedbackTextBit = 0x8;
constexpr uint32_t kFeedbackTextColor = 0xBED7D7;

bool AlignmentMatches(uint8_t alignment, uint8_t ethic)
{
    // The high nibble must be 1 to 3, so codes without a proper order never match: for ethic 3,
    // 0x13 and 0x33 pass while 0x03 and 0x43 fail.
    const uint8_t order = alignment >> 4;
    return order >= 1 && order <= 3 && (alignment & 0xF) == ethic;
}

} // namespace

int32_t CGameEffectDetectAlignment::ApplyEffect(CGameSprite* target)
{
    // Set first, so that each early return below also ends the effect.
    m_done = 1;
    // Param2 is the index into the table, so negative values and those from 3 up must be turned
    // away before it is used.
    if (m_dWFlags < 0 || m_dWFlags >= int32_t(std::size(kAlignmentKinds)))
        return 1;
    const AlignmentKind& kind = kAlignmentKinds[m_dWFlags];
    if (!AlignmentMatches(target->GetAIType().m_alignment, kind.ethic))
        return 1;
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodePulseAll);
    record.m_effectAmount = kind.pulseColor;
    record.m_dWFlags = 30u << 16; // a period of 30 ticks
    // If no pulse can be built, the sound and the text still follow.
    if (CGameEffect* pulse = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1))
        target->AddEffect(pulse, 1, 0, 1);
    Post(new CMessagePlaySoundRef(CResRef(kind.sound), 1, target->m_id, target->m_id));
    CVasGame* game = GameGetGame();
    // Only the text depends on the player's option; the pulse and the sound do not.
    if (game != nullptr && (game->GetOptions()->m_nEffectTextLevel & kFeedbackTextBit) != 0) {
        const uint32_t nameColor = CreatureColors::GetColor(target->m_baseStats.m_colors[2]);
        Post(new CMessageDisplayTextRef(target->GetNameStrRef(), kind.feedback, int32_t(nameColor),
                                        int32_t(kFeedbackTextColor), -1, 0, 0, 0, 1, target->m_id, target->m_id));
    }
    return 1;
}

int32_t CGameEffectPlayMovie::ApplyEffect(CGameSprite* target)
{
    (void)target;
    m_done = 1;
    const CString name = m_res.GetResRefStr();
    constexpr int kMovieType = 1023;
    // Either a movie resource of this name or the native player is enough. The rule table is asked
    // only when both fail, and only then is a game needed.
    bool play = dimmResExists(name.GetString(), kMovieType) || UseNativeMoviePlayer();
    if (!play) {
        const CVasGame* game = GameGetGame();
        if (game == nullptr)
            return 1;
        // A cell equal to the table's default counts as no entry, so only a name with its own
        // value in the OVERRIDE row lets the movie play.
        const C2DATable& table = game->m_ruleTables.m_tabMVESND;
        play = !(table.GetAt("OVERRIDE", name.GetString()) == table.GetDefault());
    }
    if (play && g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->StartMovie(m_res, 0, 1);
    return 1;
}
