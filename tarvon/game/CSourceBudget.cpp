/*
 * Keeps the running counts behind the budget and decides from them whether one more object or
 * effect may be made. Admit and AdmitEffect are asked before the making; an object counts against
 * its chain only once it is registered, through OnRegistered or Adopt, and OnUnregistered takes it
 * off again. NewTick restarts the per-tick counts and drops finished chains. The lists are plain
 * vectors searched from the front, so a pointer or reference to an entry holds only until the list
 * next grows or shrinks.
 */
#include "tarvon/game/CSourceBudget.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/objects/CGameObject.h"

#include <algorithm>

CSourceBudget::Chain* CSourceBudget::FindChain(int32_t root)
{
    for (Chain& chain : m_chains)
        if (chain.root == root)
            return &chain;
    return nullptr;
}

// Finds the root's entry or appends one with zero counts. Appending may move the whole list, so
// the reference must not be kept across a call for another root.
CSourceBudget::Chain& CSourceBudget::ChainOf(int32_t root)
{
    if (Chain* chain = FindChain(root))
        return *chain;
    m_chains.push_back({root, 0, 0, false});
    return m_chains.back();
}

bool CSourceBudget::Admit(const CSpawnLineage& lineage, const char* kind, const char* name, bool projectile)
{
    // An object that nobody's data made has no chain: it passes without limit and leaves no entry
    // behind.
    if (!lineage.IsMade())
        return true;
    Chain& chain = ChainOf(lineage.m_root);
    // Generation 8 still passes and 9 is refused, while a chain that already keeps 512 objects
    // gets no 513th. The kept count is only read here, so several requests made before the first
    // of them registers all see the same number.
    const bool tooDeep = lineage.m_generation > kGenerations;
    const bool tooMany = chain.kept >= kObjects;
    const bool tooFast = projectile && chain.projectilesThisTick >= kProjectilesPerTick;
    if (!tooDeep && !tooMany && !tooFast) {
        // A projectile counts from its admission, not its registration, and one that ends within
        // the tick still uses up its place. A refused one costs nothing.
        if (projectile)
            ++chain.projectilesThisTick;
        return true;
    }
    if (!chain.logged) {
        chain.logged = true;
        // When several bounds are passed at once the line names the first in this order: depth,
        // then objects kept, then projectiles.
        if (tooDeep)
            PellixLog("%s %s refused: made more than %d generations deep from object %d (its data names itself "
                      "or its maker)", kind, name, kGenerations, lineage.m_root);
        else if (tooMany)
            PellixLog("%s %s refused: the objects made from object %d reach the budget of %d", kind,
                      name, lineage.m_root, kObjects);
        else
            PellixLog("%s %s refused: the projectiles made from object %d in one tick reach the budget of %d", kind,
                      name, lineage.m_root, kProjectilesPerTick);
    }
    return false;
}

bool CSourceBudget::AdmitEffect(int32_t source, int32_t creature, int32_t held, int32_t opcode, const CResRef& file)
{
    const char* fileName = file.IsValid() ? file.GetResRefStr().GetString() : "(no file)";
    // The creature's bound comes first, so an effect refused because the creature is full does not
    // use up any of its source's count for the tick.
    if (held >= kEffectsPerCreature) {
        if (std::find(m_fullCreatures.begin(), m_fullCreatures.end(), creature) == m_fullCreatures.end()) {
            m_fullCreatures.push_back(creature);
            PellixLog("Effect %d of %s refused: creature %d holds %d effects, the budget of one creature", opcode,
                      fileName, creature, kEffectsPerCreature);
        }
        return false;
    }
    auto found = std::find_if(m_effectSources.begin(), m_effectSources.end(),
                              [source](const EffectSource& entry) { return entry.source == source; });
    if (found == m_effectSources.end()) {
        m_effectSources.push_back({source, 0});
        // The append may have moved the list and made the old iterator invalid, so it is taken
        // again from the new end.
        found = m_effectSources.end() - 1;
    }
    if (found->added < kEffectsPerTick) {
        ++found->added;
        return true;
    }
    if (std::find(m_loggedSources.begin(), m_loggedSources.end(), source) == m_loggedSources.end()) {
        m_loggedSources.push_back(source);
        PellixLog("Effect %d of %s refused: object %d added %d effects in one tick, the budget of one source",
                  opcode, fileName, source, kEffectsPerTick);
    }
    return false;
}

// Makes the same two tests as AdmitEffect but neither counts nor logs. A source without an entry
// has added nothing this tick, so only the creature's bound can stop it.
bool CSourceBudget::WouldAdmitEffect(int32_t source, int32_t held) const
{
    if (held >= kEffectsPerCreature)
        return false;
    for (const EffectSource& entry : m_effectSources)
        if (entry.source == source)
            return entry.added < kEffectsPerTick;
    return true;
}

// The object registered before it had this lineage, so it is counted now by hand. Its removal must
// later be reported with the same lineage, or the chain's count stays too high.
void CSourceBudget::Adopt(CGameObject& object, const CSpawnLineage& lineage)
{
    object.m_lineage = lineage;
    OnRegistered(lineage);
}

void CSourceBudget::OnRegistered(const CSpawnLineage& lineage)
{
    if (lineage.IsMade())
        ++ChainOf(lineage.m_root).kept;
}

void CSourceBudget::OnUnregistered(const CSpawnLineage& lineage)
{
    if (!lineage.IsMade())
        return;
    Chain* chain = FindChain(lineage.m_root);
    // The entry may already be gone, for instance after Reset; the late removal is then ignored
    // and the count never drops below zero.
    if (chain == nullptr || chain->kept == 0)
        return;
    // A chain that keeps nothing and has nothing to remember this tick is
    // over at once, so that the list holds only the chains alive now.
    if (--chain->kept == 0 && chain->projectilesThisTick == 0 && !chain->logged) {
        *chain = m_chains.back();
        // The last entry has filled the gap, which avoids shifting the others but does not keep
        // the list in order.
        m_chains.pop_back();
    }
}

void CSourceBudget::NewTick()
{
    // Chains that keep nothing are over; their entries go, without freeing
    // the storage, so that a tick in steady play allocates nothing.
    m_chains.erase(std::remove_if(m_chains.begin(), m_chains.end(), [](const Chain& chain) { return chain.kept == 0; }),
                   m_chains.end());
    for (Chain& chain : m_chains)
        chain.projectilesThisTick = 0;
    m_effectSources.clear();
    // The sources and creatures already logged stay quiet; so many of them
    // that the lists would grow without end start them afresh.
    if (m_loggedSources.size() > kMostLogged)
        m_loggedSources.clear();
    if (m_fullCreatures.size() > kMostLogged)
        m_fullCreatures.clear();
}

void CSourceBudget::Reset()
{
    m_chains.clear();
    m_effectSources.clear();
    m_loggedSources.clear();
    m_fullCreatures.clear();
}
