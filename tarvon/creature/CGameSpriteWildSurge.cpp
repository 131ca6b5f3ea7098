// Wild magic: a surging cast rolls on the wild-magic table, and the result
// casts another spell, changes how the requested one is cast, repeats the
// surge or acts directly; every surge shows its description and ends with a
// flash on the caster.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/objects/CSpellCastModifier.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/projectiles/VvcFile.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kOpcodeForceSurge = 280;
constexpr int32_t kOpcodeVisualEffect = 215;
constexpr int32_t kStatSurgeModifier = 154;
constexpr int32_t kSurgeReport = 0xF000CA;
// Lies just above the 1 to 99 range of surge results, so a spell that may not surge falls into the
// branch that casts it normally.
constexpr int32_t kNotSurgeableRow = 100;
constexpr int32_t kVisualSize = 32;
// Byte offset of a four-byte field, so VisualFlag needs at least 28 bytes of resource before it
// reads.
constexpr uint32_t kVvcDisplayFlagsAt = 0x18;

// Features that keep a spell from surging: sequencers, contingencies,
// secondary casts and the like would surge twice.
constexpr int32_t kUnsurgeable[] = {214, 232, 234, 256, 257, 32, 192};

// The draw in WildMagicSurge uses the literal 139, so size and draw must change together. A name
// listed several times, such as ICMAGICH, comes up that much more often.
const char* const kSurgeVisuals[139] = {
    "amcall",   "anfire",   "ICMAGICH", "callligh", "deathWRD", "enttest1", "firecold", "firenc01", "icarmor",
    "ICBLESAI", "ICCLKFR",  "icclkfr2", "ICCSWOUI", "ICFIRSDI", "ICFRACTI", "ICGLYPTI", "icinhit",  "icintrav",
    "ICMAGICH", "ICPRAYI",  "ICRAISEI", "icrmpar2", "ICRMPARI", "icspain",  "ICSTRENI", "ICWRATI",  "magres",
    "magres2",  "magres3",  "magres4",  "MINORGLB", "POISON",   "ICMAGICH", "PROJEND",  "shacid",   "shacid2",
    "spabjura", "spaltera", "spanisum", "SPARM2",   "SPARMOUR", "spattck1", "spattck2", "spbehbla", "ICMAGICH",
    "spbehray", "ICMAGICH", "ICMAGICH", "spboltgl", "spchlgt1", "spchlgt2", "spchlgt3", "spcloud1", "SPCLOUD2",
    "SPCLOUD3", "SPCOMEND", "SPCOMSTT", "SPCONFUS", "SPCONTIN", "SPCRTWPN", "Spdeath3", "spdimndr", "Spdispm2",
    "SPDISPMA", "spdivina", "spdusty2", "spelemnd", "spentang", "spfdawn",  "SPFEARE2", "SPFEAREF", "Spfinger",
    "spfirepi", "SPFIRESA", "Spfiresb", "SPFIRESR", "SPFIREST", "spfirsd2", "spflames", "spflasnc", "spflast2",
    "SpGnawer", "spflblad", "Spflesh2", "spfleshs", "spflmbld", "SPFLSRIN", "SPGFLSH1", "SPGREORB", "SPH1HI01",
    "sphanda2", "sphandat", "SPHealin", "SPHlHI02", "SPHLYBLS", "SPHOLY",   "SPHOLYMT", "spillus",  "spmagglo",
    "ICMAGICH", "ICMAGICH", "SPMETSW2", "spmetswa", "SPMINDAT", "spmonsum", "spnecro1", "SPNWCHRM", "SPPLANAR",
    "SPPOLYMP", "SPPORTAL", "SPPOWRRD", "SPPOWWRD", "SPproimg", "SPPROTEC", "SPRAISED", "sprmcurs", "SPROTECT",
    "spsarmor", "Spsdimpa", "spstones", "SPSTRENH", "spsturni", "spsumgte", "SPSUNRAY", "ICMAGICH", "ICMAGICH",
    "SPTRAPBB", "sptrusee", "spturni2", "SPUNHOLY", "SPWM104",  "spwood",   "spwrdfld", "TRGOOYAA", "TRGOOYBB",
    "TRSPEART", "TRVENTAA", "TRVENTBB", "WONDER",
};

// random n: 0 .. n - 1 over the low 15 bits.
int32_t RandomBelow(int32_t n)
{
    // Scales a 15-bit draw instead of taking a remainder: for n = 100, a draw of 16384 gives 50
    // and the highest, 32767, gives 99. The 64-bit product cannot overflow. For n = 0 the result
    // is 0, which is no valid index, so callers check for an empty list first.
    return int32_t((int64_t(PellixRand() & 0x7FFF) * n) >> 15);
}

bool In(int32_t value, std::initializer_list<int32_t> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Walks the effects of the spell's first ability until one is null, and refuses at the first
// listed opcode. A spell that fails to load counts as surgeable.
bool IsSurgeable(const CResRef& spellName)
{
    CSpell spell(spellName);
    if (!spell.IsValid())
        return true;
    for (int32_t feature = 0;; ++feature) {
        // Each effect is created for this look alone, and the unique_ptr frees it on every way out
        // of the loop.
        std::unique_ptr<CGameEffect> effect(spell.GetAbilityEffect(0, feature, nullptr));
        if (!effect)
            return true;
        if (std::find(std::begin(kUnsurgeable), std::end(kUnsurgeable), effect->m_effectId) != std::end(kUnsurgeable))
            return false;
    }
}

// Bit 0 of the visual resource's display flags; 1 without the resource.
int32_t VisualFlag(const CResRef& name)
{
    CVVCResHelper holder;
    holder.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(holder.Demand());
    CResBinary* res = holder.GetRes();
    // The size check comes before the read, so a truncated resource yields the default of 1.
    if (data == nullptr || res == nullptr || res->m_nSize < int32_t(kVvcDisplayFlagsAt + 4))
        return 1;
    uint32_t flags = 0;
    std::memcpy(&flags, data + kVvcDisplayFlagsAt, 4);
    return int32_t(flags & 1);
}

// Returns null for -1, for an unknown id and when no game exists, so callers can pass any stored
// id and test the result alone.
CGameObject* Resolve(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return object;
}

// What one pass does.
struct SurgePass {
    CResRef extra;      // X: cast besides (or instead of) the requested spell
    bool self = false;  // X aims at the caster
    bool pick = false;  // without a target object one is chosen
    bool visual = false;
    bool cast = false;  // the requested spell is cast too
    bool redirect = false;
    // Counts from 1, while the table's rows count from 0.
    int32_t row = 0;    // D: the description row
    // Used only with redirect set. It replaces the target for the requested spell, not for extra.
    int32_t redirectId = -1;
    bool pointAim = false; // X aims at pointAt (roll 9)
    CPoint pointAt;
};

} // namespace

// Clears the list first and leaves it empty when the creature is in no area, so callers must be
// ready for no ids.
void CGameSprite::SurgeObjectsInRange(std::vector<int32_t>& ids)
{
    ids.clear();
    if (m_area == nullptr)
        return;
    CPtrList found{10};
    m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, GetAudibleRange(), GetVisibleTerrainTable(), found, 1, 0);
    // The pointer list carries object ids in its pointer slots, so each entry is converted back to
    // a number and never dereferenced.
    for (POSITION at = found.GetHeadPosition(); at;)
        ids.push_back(int32_t(uint32_t(reinterpret_cast<uintptr_t>(found.GetNext(at)))));
}

// Each pass runs in a fixed order: roll, fill in the pass, settle the target, report, show the
// visual, cast the extra spell, cast the requested one. The caller always gets -1, whatever was
// rolled.
int32_t CGameSprite::WildMagicSurge(const CResRef& spell, int32_t targetId, const CPoint& targetPoint,
                                    int32_t bKitBonus)
{
    CVasGame* game = GameGetGame();
    // A surge forced by an effect is spent.
    m_timedEffectList.RemoveOneOfType(this, kOpcodeForceSurge, nullptr);
    // Both effect lists are searched, since the forcing effect may sit in either.
    m_equipedEffectList.RemoveOneOfType(this, kOpcodeForceSurge, nullptr);
    // Whether the spell may surge, and the spell a row of the surge table
    // names.
    const bool surgeable = IsSurgeable(spell);
    // Stays null without a game; the row lookup and the description each test for that.
    const C2DATable* table = game != nullptr ? &game->m_ruleTables.m_tabWILDMAG : nullptr;
    // Roll 1 is row 0, and column 0 holds the spell name. A roll outside the table, or a cell
    // equal to the table's default, gives an empty name, which later means that no extra spell is
    // cast.
    auto tableSpell = [table](int32_t roll) {
        if (table == nullptr || roll - 1 < 0 || roll - 1 >= table->GetRowCount() || table->GetColumnCount() < 1)
            return CResRef();
        const CString& cell = table->GetAtPosition(0, roll - 1);
        return cell == table->GetDefault() ? CResRef() : CResRef(cell);
    };
    const bool session = GameInSession();

    // Each pass rolls the surge (with the kit's level bonus, or the debug
    // number in its place) and sets what the result does; some results repeat
    // the pass.
    int32_t repeats = -1;
    // Runs once unless a result asks for repeats. Every pass rolls afresh, but surgeable and
    // session hold for all of them.
    for (;;) {
        // The draw gives 1 to 100 before bonuses: with a modifier of 5 and a draw of 41 the score
        // is 47. Bonuses can push it past 99 and a negative modifier below 1; both ends mean a
        // normal cast.
        int32_t score = GetActiveStats().GetStat(kStatSurgeModifier) + 1 + RandomBelow(100);
        // Applies only if the caller asks for it and the top bit of the kit value is set. It adds
        // the arcane caster level, but at least 1.
        if (bKitBonus && (uint32_t(GetKit()) & 0x80000000u))
            score += std::max<int32_t>(1, GetActiveStats().GetArcaneCasterLevel(GetAIType().GetClass()));
        const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        const uint8_t debugNumber = world != nullptr ? world->m_nDebugSurge : 0;
        // The debug number is halved, so 48 forces result 24. It counts only until a repeat has
        // been asked for; otherwise a forced repeating result would add passes faster than they
        // are used up and the loop would never end.
        const int32_t m = debugNumber != 0 && repeats == -1 ? debugNumber / 2 : score;
        // roll chooses what happens. m keeps the score itself, and the two differ only for a spell
        // that may not surge.
        const int32_t roll = surgeable ? m : kNotSurgeableRow;

        CSpellCastModifier modifier;
        SurgePass pass;
        // Common setup for results whose spell stands in the table. It looks up the rolled number,
        // not r, so after a fallback the spell and the description still come from the row that
        // was rolled.
        auto table_ = [&](bool self, bool visual) {
            pass.extra = tableSpell(roll);
            pass.self = self;
            pass.visual = visual;
            pass.row = m;
        };
        // The first request replaces the -1 marker, later ones add to what is left. Result 24 sets
        // 2, giving two further passes; if the first of those rolls 63, the 1 still left becomes
        // 5.
        auto repeat = [&](int32_t more) { repeats = repeats == -1 ? more : repeats + more; };

        // Outside 1 to 99 the requested spell is cast with an unchanged modifier, and only the
        // visual is added.
        if (roll < 1 || roll > 99) {
            pass.cast = pass.visual = true;
            pass.row = surgeable ? roll : kNotSurgeableRow;
        } else {
            // Kept apart from roll so that a fallback changes the branch taken without losing the
            // number rolled.
            int32_t r = roll;
            // Results that fall back on another outside their setting.
            if (r == 9 && session)
                r = 10;
            if (r == 34 && !session)
                r = 12;
            // This also guards the weather branch below, which uses m_area without a test of its
            // own.
            if (r == 51 && (m_area == nullptr || !(m_area->GetAreaTypeFlags() & 0x1)))
                r = 46;
            if (In(r, {1, 2, 3, 4, 5, 7, 8, 14, 15, 16, 17, 20, 22, 27, 28, 32, 36, 37, 38, 40, 41, 42, 43, 47, 70,
                       92})) {
                // The row's spell goes to the caster. The requested spell is lost, since cast
                // stays false here.
                table_(true, true);
            } else if (r == 6 || r == 90) {
                // Both results use projectile 155. Result 6 turns the requested spell on the
                // caster by way of extra, while 90 sends it to its target by way of cast.
                pass.extra = r == 6 ? spell : CResRef();
                pass.self = r == 6;
                pass.cast = r == 90;
                modifier.projectile = 155;
                modifier.selfByProjectile = 1;
                pass.visual = true;
                pass.row = r;
            } else if (r == 9) {
                CRect view;
                if (m_area != nullptr) {
                    const CPoint at = m_area->m_view.GetViewPosition();
                    view = CRect(at.x, at.y, at.x + m_area->m_view.m_viewRect.Width(),
                                 at.y + m_area->m_view.m_viewRect.Height());
                }
                // A random point inside the visible part of the area. The floor of 1 keeps an
                // empty view from giving a zero or negative range, so the point is then its top
                // left corner.
                pass.pointAt = CPoint(view.left + RandomBelow(std::max(1, view.Width())),
                                      view.top + RandomBelow(std::max(1, view.Height())));
                std::vector<int32_t> ids;
                SurgeObjectsInRange(ids);
                // Everything in range is told to turn toward the chosen point.
                for (int32_t id : ids)
                    GamePostMessage(new CMessageSetDirection(pass.pointAt, id, id));
                // A fixed spell rather than the table's. With pointAim set it is fired at the
                // point, whatever the target was.
                pass.extra = CResRef("SPWM109");
                pass.pointAim = true;
                pass.row = 9;
            } else if (In(r, {10, 11, 19})) {
                table_(true, false);
            } else if (In(r, {12, 23, 29, 30, 44, 45, 50, 54, 57, 59, 61, 62, 64, 87, 98})) {
                table_(false, true);
            } else if (In(r, {13, 18, 53, 66, 67, 69, 75, 77, 78, 79, 80, 81, 82, 85, 86, 89, 91, 93, 94, 95})) {
                table_(false, true);
                pass.pick = true;
            } else if (r == 21 || r == 31) {
                // The requested spell hits the caster in both cases. Result 21 also casts it at
                // the target and shows no visual; 31 shows the visual and leaves the target out.
                pass.extra = spell;
                pass.self = true;
                modifier.anyTarget = 1;
                pass.cast = r == 21;
                pass.visual = r == 31;
                pass.row = r;
            } else if (r == 24 || r == 46 || r == 63) {
                // These results cast nothing themselves and only add passes. 46 is also reached as
                // the fallback of 51.
                repeat(r == 63 ? 4 : 2);
                pass.visual = r == 63;
                pass.row = r;
            } else if (r == 25) {
                // Acts at once through a message, besides casting the row's spell at the target.
                if (m_area != nullptr)
                    GamePostMessage(new CMessageExploreArea(m_area->m_resourceName.GetResRefStr(), m_id, m_id));
                table_(false, true);
            } else if (r == 26 || r == 88) {
                table_(false, false);
                pass.pick = true;
            } else if (In(r, {33, 71, 76})) {
                table_(false, false);
            } else if (r == 34 || r == 35) {
                // The requested spell is still cast, with deliverEffects switched off in the
                // modifier. 34 comes here only in a session; outside one it has already become 12.
                pass.cast = true;
                modifier.deliverEffects = 0;
                pass.row = r;
            } else if (r == 39) {
                pass.cast = pass.pick = pass.visual = true;
                modifier.projectile = 24;
                modifier.anyTarget = 1;
                modifier.selfByProjectile = 1;
                pass.row = 39;
            } else if (r == 48) {
                std::vector<int32_t> ids;
                SurgeObjectsInRange(ids);
                pass.cast = pass.redirect = pass.visual = true;
                // The draw is made only on a list with entries; with nothing in range the original
                // target stays.
                pass.redirectId = ids.empty() ? targetId : ids[size_t(RandomBelow(int32_t(ids.size())))];
                modifier.anyTarget = 1;
                modifier.selfByProjectile = 1;
                pass.row = 48;
            } else if (r == 49 || r == 73) {
                Rest(1, 0);
                // Both results rest first, but only 73 goes on to cast the requested spell.
                pass.cast = r == 73;
                pass.visual = true;
                pass.row = r;
            } else if (r == 51) {
                // m_area cannot be null here, because 51 becomes 46 without a suitable area. The
                // weather value drawn is 1 or 2.
                m_area->m_weather.SetWeather(m_area, game != nullptr ? game->m_worldTime.GetCurrentTime() : 0,
                                             uint16_t(1 + RandomBelow(2)));
                pass.visual = true;
                pass.row = 51;
            } else if (r == 52 || r == 55) {
                // Two spells in one pass: the row's and then the requested one, both at the
                // target.
                table_(false, true);
                pass.cast = true;
            } else if (In(r, {56, 58, 60, 97, 99})) {
                pass.cast = pass.visual = true;
                pass.row = r;
                // Each result alters a single field of the modifier, and the requested spell is
                // cast with it.
                if (r == 56)
                    modifier.durationPercent = 50;
                else if (r == 58)
                    modifier.speedPercent = 50;
                else if (r == 60)
                    modifier.saveBonus = -50;
                else if (r == 97)
                    modifier.saveBonus = 4;
                else
                    modifier.levelPercent = 200;
            } else if (r == 65) {
                CSpell requested(spell);
                const int32_t n = CGameAIBase::GetSpellIdFromResRef(spell.GetResRefStr(),
                                                                    requested.IsValid() ? requested.GetLevel() : 0);
                CString name;
                // Draws among the first ten ids of the requested spell's own hundred: for n = 2312
                // the base is 2300 and the id falls in 2301 to 2310.
                CGameAIBase::GetSpellResRefFromId(n - n % 100 + 1 + RandomBelow(10), name);
                pass.extra = CResRef(name);
                modifier.anyTarget = 1;
                modifier.selfByProjectile = 1;
                pass.visual = true;
                pass.row = 65;
            } else if (r == 68 || r == 72) {
                table_(false, true);
                pass.pick = true;
                modifier.anyTarget = 1;
            } else if (r == 74) {
                table_(true, true);
                modifier.selfByProjectile = 1;
            } else if (r == 83 || r == 84) {
                table_(false, true);
                modifier.anyTarget = 1;
            } else if (r == 96) {
                // The same spell as both extra and cast, so it is fired twice at the target.
                pass.extra = spell;
                pass.cast = pass.visual = true;
                pass.row = 96;
            }
        }

        // A result that picks a target takes one within hearing.
        int32_t target = Resolve(targetId) != nullptr ? targetId : -1;
        // Writing the choice back to targetId makes later passes keep this target for as long as
        // it resolves.
        if (pass.pick && target == -1) {
            std::vector<int32_t> ids;
            SurgeObjectsInRange(ids);
            if (!ids.empty()) {
                target = ids[size_t(RandomBelow(int32_t(ids.size())))];
                targetId = target;
            }
        }
        // The surge's line from the table.
        int32_t description = -1;
        // Row 1 reads table row 0, column 1. A row outside the table, as a score above its length
        // or below 1 gives, takes the table's default instead; with no table at all -1 is
        // reported.
        if (table != nullptr && pass.row - 1 >= 0 && pass.row - 1 < table->GetRowCount()
            && table->GetColumnCount() > 1)
            description = int32_t(std::strtol(table->GetAtPosition(1, pass.row - 1), nullptr, 10));
        else if (table != nullptr)
            description = int32_t(std::strtol(table->GetDefault(), nullptr, 10));
        DisplayFeedback(kSurgeReport, 0, 0, 0, description);
        // Where it aims: the caster, the point the result names, or the target.
        CPoint aimPoint = pass.self ? m_position : targetPoint;
        // Only the extra spell and the visual follow this aim. The requested spell finds its own
        // target further down, so a result can strike the caster and still send the spell on.
        int32_t aimId = pass.self ? m_id : target;
        if (pass.pointAim) {
            aimPoint = pass.pointAt;
            aimId = -1;
        }
        // Null when the aim is a bare point or the object is gone; the casts then fall back on
        // aimPoint.
        CGameObject* aimed = Resolve(aimId);
        // The surge's visual on the caster and on the target, or at the point.
        if (pass.visual) {
            const CResRef name(kSurgeVisuals[RandomBelow(139)]);
            const int32_t flag = VisualFlag(name);
            uint8_t record[CItemEffectRecord::kSize];
            // The record must be initialised before the fields below are written over it. They are
            // copied in as bytes because offset 0x0E is not aligned for a four-byte value.
            CItemEffectRecord::InitForOpcode(record, uint16_t(kOpcodeVisualEffect));
            std::memcpy(record + 0x08, &flag, 4);
            const uint32_t duration = 5;
            std::memcpy(record + 0x0E, &duration, 4);
            name.CopyTo(record + 0x14);
            CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, -1);
            if (effect != nullptr) {
                // When the caster is the aim, the single effect added below is enough; a second
                // one would double the visual.
                if (!pass.self) {
                    if (aimed != nullptr) {
                        // The target gets a copy, because the original is still needed for the
                        // caster.
                        GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_id, aimed->m_id));
                    } else if (flag == 0) {
                        // Shown at the point only when the resource's display bit is 0; with the
                        // bit set, or the resource missing, the caster alone shows it.
                        CGameEffect* atPoint = effect->Copy();
                        atPoint->m_dWFlags = 2;
                        atPoint->m_target = aimPoint;
                        AddEffect(atPoint, 1, 0, 1);
                    }
                }
                AddEffect(effect, 1, 0, 1);
            }
        }
        // The spell the row names.
        if (pass.extra.IsValid()) {
            if (aimed != nullptr)
                FireSpellAtObject(pass.extra, aimed, false, -1, &modifier);
            else
                FireSpellAtPoint(pass.extra, aimPoint, false, -1, &modifier);
        }
        // The spell itself, at the target or where the result sends it.
        if (pass.cast) {
            // Looked up again because the extra spell has just been fired. If nothing resolves,
            // the spell goes to the original point.
            CGameObject* at = pass.redirect ? Resolve(pass.redirectId) : Resolve(target);
            if (at != nullptr)
                FireSpellAtObject(spell, at, false, -1, &modifier);
            else
                FireSpellAtPoint(spell, targetPoint, false, -1, &modifier);
        }
        // Another pass while repeats are left.
        if (repeats < 1)
            break;
        // Reached only with 1 or more left, so the count ends at 0 and never returns to the -1
        // that marks a first pass.
        --repeats;
    }

    // The flash over the caster, on every machine.
    const CResRef flash("SPFLESHS");
    // Starts the flash locally, while the message below carries it to the others. It runs once,
    // after the last pass, however many repeats there were.
    CVisualEffect::StartByResRef(flash, m_area, m_position, -1, CPoint(-1, -1), kVisualSize, 0, -1);
    const CString areaName = m_area != nullptr ? m_area->m_resourceName.GetResRefStr() : CString();
    GamePostMessage(new CMessageStartVEF(flash, areaName, m_position, kVisualSize, m_id, m_id));
    return -1;
}
