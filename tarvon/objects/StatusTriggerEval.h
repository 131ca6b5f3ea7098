#pragma once
// One status trigger being answered for a scripted object: the trigger's
// own copy, the ways a row finds the object the trigger is about, and the
// comparisons every row shares. The rows live in three files by what they
// read: objects and places, one creature's statistics and items, and the
// variables, clock, party, game and area.

#include "pellix/base/CRect.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdint>

class CGameAIBase;
class CGameArea;
class CGameObject;
class CGameSprite;
class CVasGame;
struct CVariable;
class CVariableHash;

class CStatusTriggerEval {
public:
    CStatusTriggerEval(CGameAIBase& self, const CAITrigger& trigger) : m_self(self), m_trigger(trigger) {}

    // The rows by group; each answers the ids of its group and 0 for any
    // other.
    int32_t ObjectRow();
    int32_t CreatureRow();
    int32_t WorldRow();

    // The ways of finding the object the trigger names.
    CAIObjectType Decoded() const;
    CGameSprite* TriggerCreature();
    CGameObject* NamedObject();
    CGameSprite* NamedCreature();
    CGameObject* FoundObject();
    CGameSprite* TargetCreature();

    // 0 equal, 1 greater, 2 less: the three forms most rows come in.
    static bool Compare(int64_t value, int64_t against, int kind)
    {
        return kind == 0 ? value == against : kind == 1 ? value > against : value < against;
    }
    static bool CompareUnsigned(uint32_t value, uint32_t against, int kind)
    {
        return Compare(int64_t(value), int64_t(against), kind);
    }
    // Cell distance squared between two world points (cells of 16 x 12).
    static int64_t CellDistanceSquared(const CPoint& a, const CPoint& b);
    static bool IsPartyMember(const CVasGame* game, int32_t id);
    // The creature the object is, or null.
    static CGameSprite* AsCreature(CGameObject* object);
    // A party member or queued id fetched from the registry, or null.
    static CGameObject* Fetch(int32_t id);

    CGameAIBase& m_self;
    CAITrigger m_trigger;
    int16_t Id() const { return m_trigger.m_triggerId; }
    int32_t I1() const { return m_trigger.m_int1; }
    uint8_t I1Byte() const { return uint8_t(m_trigger.m_int1); }

private:
    // Seeing, between and the size allowance (the longer object rows).
    int32_t Sees(bool invisibilityTest);
    int32_t Between();
    int32_t InRangeWithSize();
    int32_t Exists(bool needAlive);
    int32_t InCharacterSlot();
    int32_t InRegion();
    int32_t CountInRange();
    int32_t PointFromVariable();
    int32_t Idle(CGameAIBase* object, bool allowWait);

    // Creature rows grouped by what they read.
    int32_t HitPointsRow(CGameSprite& creature);
    int32_t StatsRow(CGameSprite& creature);
    int32_t ItemsRow();
    int32_t ClassRow();

    // Variables: the table of a scope (null when the read fails), and the
    // value of a name in it (absent counts as 0; found tells whether it was).
    CVariableHash* ScopeTable(const CString& scope);
    int32_t VariableRow();
    int32_t TimeRow();
    int32_t PartyRow();
    int32_t GameRow();
    int32_t AreaRow();
};
