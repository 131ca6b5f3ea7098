// Importing a character into the creation: from a character file or from
// the party of a saved game, its experience fitted into the campaign's
// start range, what survives decided by the session's import setting, and
// the flow put at the step the player continues from. Also the export of a
// finished character under a cleaned name, and a whole saved party taken
// over from the title screen.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kImportQuestionText = 0xF00178;
constexpr int kImportPortraitType = 1;
// The setting outside a session: everything of the import is kept.
constexpr int32_t kKeepEverything = 7;
// A mage specialist's kit bits.
constexpr int32_t kMageSchoolBits = 0x3FC0;

CTarvonPellix* ImportApp() { return g_pTarvonPellix; }

// The current and former class of the creature (both its class when it is
// not dual-classed).
void ImportPairOf(const CGameSprite& sprite, uint8_t& first, uint8_t& second)
{
    // Both start as the plain class, so the pair stays equal unless the call below changes it.
    // Callers take an unequal pair to mean dual-classed; first receives the former class and
    // second the current one.
    uint8_t current = sprite.m_liveType.GetClass(), former = current;
    RuleClasses::CurrentTypeClasses(sprite, current, former);
    first = former;
    second = current;
}

// A null list, a negative row or a row past the end gives an empty string, which callers test as
// "nothing chosen".
CString ImportListRow(const CStringList* list, int32_t row)
{
    if (list == nullptr || row < 0 || row >= list->GetCount())
        return CString();
    return list->GetAt(list->FindIndex(row));
}

} // namespace

// The result is a set of bits read by ImportCharacter. Outside a multiplayer session it is 7, all
// three bits, which triggers neither new equipment nor a rebuild.
int32_t CScreenCreateChar::ImportSetting()
{
    CNetwork* network = GameGetNetwork();
    CVasGame* game = GameGetGame();
    if (network == nullptr || game == nullptr || !network->IsMultiplayer())
        return kKeepEverything;
    return game->m_multiplayerSettings.GetImportSetting();
}

void CScreenCreateChar::OnImportCharacterButtonClick()
{
    // In this mode no question is asked: the import list opens at once with source 0.
    if (g_engineIdentity.engineMode == 2) {
        m_nImportSource = 0;
        m_nStepBeforeBiography = m_nCurrentStep;
        m_nCurrentStep = kStepImport;
        ShowImportList();
        uiPushMenu(kImportMenu);
        return;
    }
    const CVasGame* game = GameGetGame();
    const bool fromSave = game != nullptr
                          && (game->m_bMissionPack25 || game->m_bMissionPackQES || game->m_bCampaignSet
                              || g_engineIdentity.engineMode == 1 || g_engineIdentity.engineMode == 2);
    char chunk[512];
    // The text must fit in 512 bytes, because snprintf cuts a longer one without an error and the
    // cut Lua would not parse. Both forms cancel by popping the same menu.
    if (fromSave)
        std::snprintf(chunk, sizeof chunk,
                      "popup3Button(%d, 'CANCEL_BUTTON', function() Vastrium_PopMenu('POPUP_THREEBUTTON') end, "
                      "'CHARACTER_FILE_BUTTON', function() createCharScreen:OnImportCharacterFileButtonClick() end, "
                      "'SAVED_GAME_BUTTON', function() createCharScreen:OnImportSaveButtonClick() end)",
                      int(kImportQuestionText));
    else
        std::snprintf(chunk, sizeof chunk,
                      "popup2Button(%d, 'CHARACTER_FILE_BUTTON', function() "
                      "createCharScreen:OnImportCharacterFileButtonClick() end, 'CANCEL_BUTTON', function() "
                      "Vastrium_PopMenu('POPUP_THREEBUTTON') end)",
                      int(kImportQuestionText));
    GameLuaRun(chunk);
}

void CScreenCreateChar::OnImportCharacterFileButtonClick()
{
    m_nImportSource = 0;
    m_nStepBeforeBiography = m_nCurrentStep;
    m_nCurrentStep = kStepImport;
    ShowCharacterSelectList();
    uiPushMenu(kCharacterSelectMenu);
}

void CScreenCreateChar::OnImportSaveButtonClick()
{
    m_nCurrentStep = kStepImport;
    // Sources 1 and 4 both lead to the saved games list; OnSavedGameChosen later changes the
    // source to 2 when one member is to be picked from the save.
    m_nImportSource = m_nCreationMode == kModePartyMember || m_nCreationMode == kModeSession ? 4 : 1;
    ShowImportList();
    // The load screen pushes its list as it opens; a second push would
    // outlive it.
    if (!uiIsMenuOnStack(kLoadMenu))
        uiPushMenu(kLoadMenu);
}

void CScreenCreateChar::OnPrerollCharacterPick(int32_t row)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const CString name = ImportListRow(m_pImportList, row);
    // ImportListRow returns an empty name for a missing list or a bad row, so this one test covers
    // both.
    if (name.IsEmpty()) {
        PellixLog("Pre-rolled character %d refused: no such row", int(row));
        return;
    }
    m_strImportFile = name;
    ImportCharacter(name);
    if (m_nCharacterId != 0)
        m_nImportListSelection = m_nCharacterId;
    // Fetched after the import, which discards the previous creature and may fail to make a new
    // one.
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    if (g_engineIdentity.engineMode == 2) {
        const CGameOptions& options = game->m_options;
        // Story mode wins over nightmare mode when both are set. Otherwise the effective
        // difficulty is raised by one, so 2 is passed as 3. The creature is accepted straight
        // away, and the name and summary are not published.
        AcceptCharacter(options.m_bStoryMode ? 1 : options.m_bNightmareMode ? 7 : options.GetEffectiveDifficulty(0) + 1);
        return;
    }
    CreateCharLuaSetText("name", sprite->GetName());
    UpdateSummaryLua(sprite);
}

void CScreenCreateChar::OnCharacterExportItemSelect(int32_t row)
{
    // Selecting the current row again does nothing, so a name typed over it is not replaced.
    if (Character() == nullptr || row == m_nImportListSelection)
        return;
    m_nImportListSelection = row;
    // Row -1 clears the selection but leaves the typed name alone.
    if (row != -1)
        CreateCharLuaSetGlobalText("chargenExportCharacterEdit", ImportListRow(m_pImportList, row));
}

// The creature passed in is not used, because ImportCharacter discards the current one; the code
// below works on the one fetched afterwards.
void CScreenCreateChar::ImportChosenRow(CGameSprite* sprite)
{
    (void)sprite;
    // The name is taken out before the list is freed below.
    m_strImportFile = ImportListRow(m_pImportList, m_nImportListSelection);
    if (!m_strImportFile.IsEmpty())
        ImportCharacter(m_strImportFile);
    delete m_pImportList;
    m_pImportList = nullptr;
    CGameSprite* imported = Character();
    if (imported == nullptr)
        return;
    if (!imported->GetName().IsEmpty())
        CreateCharLuaSetText("name", imported->GetName());
    const uint8_t cls = imported->m_liveType.GetClass();
    // From version 0x20 on, ImportCharacter has already set the step to continue from; only
    // classes 12 and 18 are sent through the racial enemy choice first.
    if (m_cPartyImport.m_nVersion >= 0x20) {
        if (cls == 18 || cls == 12) {
            m_nPreviousStep = kStepSkills;
            StartRacialEnemy(imported);
        }
        return;
    }
    // The field may fill all eight bytes without a terminator, so the length is limited by hand.
    CString large(imported->m_baseStats.m_portraitLarge, int(strnlen(imported->m_baseStats.m_portraitLarge, 8)));
    // A name ending in a capital L is swapped for its M form if that picture exists: "ABCDL"
    // becomes "ABCDM". The length stays the same, so the result fits the field, and clearing it
    // first leaves no old characters behind.
    if (large.GetLength() > 0 && large[large.GetLength() - 1] == 'L') {
        const CString medium = large.Left(large.GetLength() - 1) + "M";
        if (dimmResExists(medium.GetString(), kImportPortraitType)) {
            std::memset(imported->m_baseStats.m_portraitLarge, 0, 8);
            std::memcpy(imported->m_baseStats.m_portraitLarge, medium.GetString(), size_t(medium.GetLength()));
            large = medium;
            CreateCharLuaSetText("portrait", medium);
        }
    }
    // A portrait that can be found leads to the portrait step. Otherwise the kit menu opens for a
    // creature without a kit whose m_nDualClass is set, which ImportCharacter does at these
    // versions only for a dual-classed one.
    if (large.GetLength() > 0 && dimmResExists(large.GetString(), kImportPortraitType)) {
        m_nCurrentStep = kStepPortrait;
        ShowPortraitPanel();
    } else if (HasNoKit(imported) && cls >= 1 && cls <= 21 && m_nDualClass != 0) {
        m_nCurrentStep = 6;
        UpdateKitListLua(imported);
        uiPushMenu(kKitMenu);
    }
}

// Chooses between two limits for an older character: 0x10 makes ImportCharacter cap the experience
// at START_XP, 0x11 at START_XP_CAP. The higher limit is given when the levels already reached
// justify it.
uint8_t CScreenCreateChar::GetImportExperienceRule(const CAIObjectType& type, const CEffectiveStats& stats,
                                                   const CVasGame& game)
{
    const CRuleTables& rules = game.m_ruleTables;
    uint8_t current = type.GetClass(), former = current;
    type.GetDualClasses(&current, &former);
    const uint8_t cls = type.GetClass();
    const int64_t xp = stats.m_xp;
    if (current == former) {
        // A total within START_XP needs no higher limit, whatever the levels are.
        if (xp <= START_XP)
            return 0x10;
        uint8_t bases[3] = {cls, 0, 0};
        int count = RuleClasses::IsMultiClass(cls) ? RuleClasses::MultiClassComponents(cls, bases) : 1;
        // Without components the class is treated as single. This also keeps the count above zero
        // for the division below.
        if (count <= 0) {
            bases[0] = cls;
            count = 1;
        }
        int64_t sum = 0;
        bool room = false;
        for (int i = 0; i < count; ++i) {
            const int32_t level = stats.GetClassLevel(cls, bases[i]);
            sum += rules.GetXPForLevel(bases[i], level);
            // Room means that a class's equal share of the experience lies above its next level's
            // threshold. With 5000 over two classes the share is 2500, so a next level at 2000
            // leaves room.
            if (rules.GetXPForLevel(bases[i], level + 1) < xp / count)
                room = true;
        }
        // Without room the levels match the experience and the higher limit applies. With room,
        // the thresholds already reached must together exceed START_XP.
        return !room || sum > START_XP ? 0x11 : 0x10;
    }
    const int32_t firstLevel = stats.GetClassLevel(cls, former), secondLevel = stats.GetClassLevel(cls, current);
    const int64_t g = stats.GetClassExperience(cls, former, current, former);
    const int64_t h = rules.GetXPForLevel(former, firstLevel);
    const int64_t k = rules.GetXPForLevel(current, secondLevel);
    // Here g is the former class's experience, h and k the thresholds of the former and current
    // levels. If START_XP were 1000, k 600, g 500 and h 300, then 1100 passes the first test and
    // 900 fails the second, so the former class's next threshold must be at least 500 to give
    // 0x11.
    const bool over = START_XP < k + g && (START_XP < k + h || rules.GetXPForLevel(former, firstLevel + 1) >= g);
    return over ? 0x11 : 0x10;
}

// Turns a dual-classed creature back into a single-classed one. The bits in 0x1F8 mark the dual
// class; with none set, nothing changes.
void CScreenCreateChar::RevertDualClass(CGameSprite* sprite)
{
    if (sprite == nullptr || (sprite->m_creatureFlags & 0x1F8) == 0)
        return;
    const uint32_t flags = sprite->m_creatureFlags;
    CAIObjectType type = sprite->m_liveType;
    uint8_t& cls = type.m_class;
    // Each combined class needs just one bit to choose between its two halves: class 7 becomes 1
    // if 0x10 is set and 2 if not. The change is made on a copy of the type and reaches the
    // creature through SetChosenType.
    switch (cls) {
    case 7: cls = flags & 0x10 ? 1 : 2; break;
    case 8: cls = flags & 0x20 ? 3 : 2; break;
    case 9: cls = flags & 0x40 ? 4 : 2; break;
    case 13: cls = flags & 0x40 ? 4 : 1; break;
    case 14: cls = flags & 0x20 ? 3 : 1; break;
    case 15: cls = flags & 0x40 ? 4 : 3; break;
    case 16: cls = flags & 0x80 ? 11 : 2; break;
    case 18: cls = flags & 0x100 ? 12 : 3; break;
    default: break;
    }
    // Cleared even for a class the switch does not know; otherwise the creature would still pass
    // for dual-classed.
    sprite->m_creatureFlags &= ~0x1F8u;
    SetChosenType(sprite, type);
}

// Brings in the creature, picks an experience rule from the source's version, fits the experience
// to it, applies the session's setting and sets the next step. Sources below version 0x20 then
// lose their proficiencies, thief skills and higher levels.
void CScreenCreateChar::ImportCharacter(const CString& name)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    DiscardCharacter();
    m_bFirstClassRestored = 0;
    uint8_t version = 0;
    // Source 2 takes a member from the party that OnSavedGameChosen has already read into
    // m_cPartyImport, so that must come first. The others load by name and store the version
    // there, where ImportChosenRow looks for it.
    if (m_nImportSource == 2) {
        m_nCharacterId = m_cPartyImport.ImportPartyMemberByName(name);
        version = m_cPartyImport.m_nVersion;
    } else {
        const uint32_t id = game->ImportCharacter(name, &version, m_nPartySlot & 0xFF);
        if (id == 0)
            return;
        m_nCharacterId = int32_t(id);
        m_cPartyImport.m_nVersion = version;
    }
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    // Versions below 0x12, and 0x20 with m_bMissionPack25 set, continue at the skills; the rest go
    // to the colours. The cap test and the rebuild below can still change this.
    int32_t next = version < 0x12 || (version == 0x20 && game->m_bMissionPack25) ? kStepSkills : kStepColours;
    const CAIObjectType type = sprite->m_liveType;
    CEffectiveStats& stats = sprite->m_derivedStats;
    const int64_t x = sprite->m_baseStats.m_xp;
    uint8_t first = 0, second = 0;
    ImportPairOf(*sprite, first, second);
    const bool dual = first != second;
    const uint8_t cls = type.GetClass();
    // Experience held by the former class, 0 when not dual-classed. It is counted against the
    // limits below so that both classes share one allowance.
    const int64_t e = dual ? int64_t(stats.GetClassExperience(cls, first, second, first)) : 0;

    uint8_t rule = 0x20;
    if (version < 0x20)
        rule = GetImportExperienceRule(type, stats, *game);
    else if (version == 0x20) {
        if (x + e > START_MP_XP_CAP) {
            rule = 0x21;
            next = kStepColours;
        }
    } else if (version == 0x21)
        rule = 0x21;

    int64_t n = x;
    switch (rule) {
    case 0x10:
        // If START_XP were 1000, a former class with 300 would leave 700, so 900 is cut to 700.
        // The inner minimum keeps the allowance from going below 0 when the former class holds
        // more than the limit.
        n = std::min<int64_t>(x, START_XP - std::min<int64_t>(START_XP, e));
        break;
    case 0x11:
        n = std::min<int64_t>(x, START_XP_CAP - std::min<int64_t>(START_XP_CAP, e));
        break;
    case 0x20: {
        const int64_t g = std::min<int64_t>(START_MP_XP_CAP, e);
        const int64_t m = std::min<int64_t>(x, START_XP_CAP - g);
        // This rule also raises a low total. With START_XP 1000, START_XP_CAP 5000, 300 in the
        // former class and 100 here, the floor is 700 and the result 700. Once the former class
        // holds 1000 or more, the floor is START_XP itself, which also replaces a negative m.
        n = g < START_XP ? std::max<int64_t>(m, START_XP - g) : std::max<int64_t>(m, START_XP);
        break;
    }
    default:
        // Keeps the total between START_XP and START_MP_XP_CAP, without regard to the former
        // class.
        n = std::max<int64_t>(START_XP, std::min<int64_t>(x, START_MP_XP_CAP));
        break;
    }
    n = std::max<int64_t>(n, 0);
    // Written to the base and the derived stats alike, so the two agree. The floor of 0 above
    // matters because a negative number would wrap to a huge unsigned one.
    sprite->m_baseStats.m_xp = uint32_t(n);
    stats.m_xp = int32_t(n);
    if (game->m_bMissionPack25) {
        // What is still missing up to START_MP_XP: with 3000 there and 2000 here it is 1000, and
        // never below 0.
        m_nMpExperience = int32_t(std::max<int64_t>(0, START_MP_XP - n));
        m_bMpExperienceSet = 1;
    }
    m_nImportKind = rule;

    const int32_t setting = ImportSetting();
    m_bImported = 1;
    // With bit 1 clear nothing is taken away. With 1 and 2 set, a missing 4 brings the starting
    // equipment, so 3 does this and 7 does not. With 1 set and 2 clear, as in 1 or 5, the creature
    // is rebuilt.
    if (setting & 1) {
        if (setting & 2) {
            if ((setting & 4) == 0)
                GiveStartingEquipment(sprite);
        } else {
            // Only the choices survive: the character is made again from them.
            sprite->m_equipment.Clear(1);
            SetStartingThiefSkills(sprite);
            // The dual class is undone before ApplyClass, so that the class applied is the single
            // one.
            RevertDualClass(sprite);
            SetNewCharacterDefaults(sprite);
            ApplyClass(sprite);
            ApplyAbilities(sprite);
            next = kStepSkills;
        }
    }
    m_nCurrentStep = m_nPreviousStep = next;
    // Taken after the setting was applied, so a rebuilt creature gives its new values. The current
    // hit points are then filled to the maximum before the base is taken.
    m_nImportFlags = sprite->m_baseStats.m_maxHitPoints;
    m_nImportValue = int16_t(sprite->m_nConstitutionBonus);
    sprite->m_baseStats.m_hitPoints = sprite->m_baseStats.m_maxHitPoints;
    TakeBaseHitPoints(sprite);
    m_cPartyImport.ImportVariables(*game, g_engineIdentity.engineMode != 1 ? 1 : 0);

    // Read again because the rebuild may have turned a dual class into a single one; the earlier
    // pair and cls may be out of date.
    ImportPairOf(*sprite, first, second);
    const uint8_t nowClass = sprite->m_liveType.GetClass();
    // These sources keep their levels and proficiencies, so the reductions further down are
    // skipped.
    if (version >= 0x20) {
        if (first != second) {
            m_nDualClass = second;
            m_nKitBeforeDual = sprite->GetKit();
            m_bFirstClassRestored = stats.GetClassLevel(nowClass, second) < stats.GetClassLevel(nowClass, first);
        }
        GiveStartingEquipment(sprite);
        return;
    }
    // Older sources keep no proficiencies, skills or levels beyond the first.
    sprite->m_nConstitutionBonus = 0;
    sprite->m_bConstitutionBonusPending = 0;
    const CRuleTables& rules = game->m_ruleTables;
    for (int32_t row = 0; row < 32; ++row) {
        const int32_t id = rules.GetProficiencyStatId(row);
        sprite->SetProficiency(id, 0, 1);
        sprite->SetProficiencyHigh(id, 0, 1);
    }
    if (first == second) {
        // Lowers higher levels to 1 but leaves an unused slot at 0.
        for (uint8_t& level : sprite->m_baseStats.m_level)
            level = std::min<uint8_t>(level, 1);
        m_nDualClass = 0;
        m_nKitBeforeDual = kNoKit;
    } else {
        // The school kit is dropped before the kit is saved below, so m_nKitBeforeDual does not
        // bring it back.
        if (first == 1 && (sprite->GetKit() & kMageSchoolBits) != 0)
            SetCreatureKit(sprite, uint32_t(kNoKit));
        m_nDualClass = second;
        m_nKitBeforeDual = sprite->GetKit();
        m_bFirstClassRestored = stats.GetClassLevel(nowClass, second) < stats.GetClassLevel(nowClass, first);
        // The levels are zeroed in a copy, so the creature's own stats keep theirs during the
        // call.
        CEffectiveStats none = stats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        sprite->AddClassAbilities(none, 0);
        // Lowered last, since the level comparison above needs the level the former class really
        // had.
        stats.SetClassLevel(nowClass, first, 1);
    }
    CAIObjectType fallen = sprite->m_liveType;
    // The fallen flags replace the class: 8 or 2 becomes 12 for a fallen ranger, 2 becomes 6 for a
    // fallen paladin. The ranger is tested first and wins for class 2 if both are set.
    if ((sprite->m_creatureFlags & CGameSprite::kFlagFallenRanger) && (fallen.m_class == 8 || fallen.m_class == 2))
        fallen.m_class = 12;
    else if ((sprite->m_creatureFlags & CGameSprite::kFlagFallenPaladin) && fallen.m_class == 2)
        fallen.m_class = 6;
    if (fallen.m_class != sprite->m_liveType.m_class)
        SetChosenType(sprite, fallen);
    for (int i = 0; i < 7; ++i)
        sprite->SetBaseThiefSkill(i, 0);
}

void CScreenCreateChar::OnSavedGameChosen(const CString& name)
{
    // The name and the mark are kept even if the save cannot be read; in that case no menu opens.
    m_sImportSaveGame = name;
    m_bImportFromSave = 1;
    CVasGame* game = GameGetGame();
    if (game == nullptr || Character() == nullptr || !m_cPartyImport.ReadGame(name))
        return;
    // The whole party is taken only in import mode with a campaign set or m_bMissionPackQES. In
    // every other case the list opens so that one member can be chosen.
    if (m_nCreationMode != kModeImport || (!game->m_bCampaignSet && !game->m_bMissionPackQES)) {
        m_nImportSource = 2;
        ShowImportList();
        uiPushMenu(kImportMenu);
        return;
    }
    ImportWholeParty();
}

// Needs m_cPartyImport to have been filled by ReadGame. The creature being made is discarded
// first, then the engine state decides which screen receives the party.
void CScreenCreateChar::ImportWholeParty()
{
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = ImportApp();
    if (game == nullptr || app == nullptr)
        return;
    DiscardCharacter();
    switch (GetEngineState()) {
    case kModeNewGame:
    case kModePartyMember:
        if (app->m_pScreenCreateParty) {
            SelectEngine(app->m_pScreenCreateParty);
            app->m_pScreenCreateParty->ImportParty(m_cPartyImport);
        }
        break;
    case kModeSession:
        if (app->m_pScreenMultiPlayer) {
            app->m_pScreenMultiPlayer->m_nScreenState = 1;
            app->m_pScreenMultiPlayer->NotifySessionState(1);
            SelectEngine(app->m_pScreenMultiPlayer);
            app->m_pScreenMultiPlayer->ImportParty(m_cPartyImport);
        }
        break;
    case kModeImport:
        if (app->m_pScreenCreateParty) {
            app->m_pScreenCreateParty->ImportParty(m_cPartyImport);
            // The party screen is completed at once here, without being selected, so the player
            // does not stop at it.
            app->m_pScreenCreateParty->OnDoneButtonClick();
        }
        break;
    default:
        break;
    }
    // Runs for every state, after the switch has passed on the party. The campaign is loaded last,
    // once the start area has been entered.
    game->RebuildParty();
    game->EnterStartArea(0);
    if (game->m_bCampaignSet)
        game->LoadCampaign(game->m_sCampaign);
}

// The creature must not be null, as its id is read without a test when a game exists.
void CScreenCreateChar::ExportCharacter(CGameSprite* sprite)
{
    CString typed;
    CreateCharLuaGetGlobalText("chargenExportCharacterEdit", typed);
    // The typed text goes through the cleaning before it is used as the export's name.
    const CString name = CScreenCharacter::CleanExportName(typed);
    if (CVasGame* game = GameGetGame())
        game->ExportCharacter(uint32_t(sprite->m_id), name, 1);
    delete m_pImportList;
    m_pImportList = nullptr;
    // Comes after the export, which still needs the creature's id, and before control goes back to
    // the start screen.
    EndCreation();
    CTarvonPellix* app = ImportApp();
    if (app != nullptr && app->m_pScreenStart) {
        app->m_pScreenStart->SetEngineState(1);
        SelectEngine(app->m_pScreenStart);
    }
}
