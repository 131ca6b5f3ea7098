#pragma once
// The object specifier of the script language: a pattern naming a game
// object by its identifier values (EA, GENERAL, RACE, CLASS, SPECIFIC,
// GENDER, ALIGN), its script name, a chain of special-case functions or a
// resolved object id. It is also the live type every scripted object
// carries, so matching is a comparison of two values.

#include "pellix/base/CString.h"

#include <cstdint>

class CGameAIBase;
class CGameObject;

class CAIObjectType {
public:
    static constexpr int kSpecialCaseCount = 5;

    // The content of AnyObject: every identifier 0, instance -1.
    CAIObjectType() = default;
    CAIObjectType(uint8_t ea, uint8_t general, uint8_t race, uint8_t cls, uint8_t specific, uint8_t gender,
                  uint8_t alignment, int32_t instance);
    // specialCase may be null (five zeros).
    CAIObjectType(uint8_t ea, uint8_t general, uint8_t race, uint8_t cls, uint8_t specific, uint8_t gender,
                  uint8_t alignment, int32_t instance, const uint8_t* specialCase, const CString& name);

    void SetSpecialCase(const uint8_t* specialCase);
    // Reads a compiled object record: twelve numbers (missing ones are 0),
    // then the quoted script name, kept when not empty; the instance is -1.
    void Read(const CString& text);
    uint8_t GetClass() const { return m_class; }

    // Called on a live type: whether its object matches the specifier spec.
    // includePlain lets the empty specifier find objects still carrying
    // PlainObject; excludePlain makes such objects match nothing.
    bool Matches(const CAIObjectType& spec, int includePlain = 0, int excludePlain = 0) const;
    bool IsEnemyOf(const CAIObjectType& other) const;
    bool IsAllyOf(const CAIObjectType& other) const;
    // AnyObject with the EA of the other side: 30 against 200 or more, else 200.
    CAIObjectType GetOpposingEAType() const;
    // The current and former class of a dual-classed creature (both the
    // CLASS byte otherwise); returns the registry's look-up result, 0 when
    // the object was found.
    int32_t GetDualClasses(uint8_t* currentClass, uint8_t* formerClass) const;
    // Whether the object counts as a member of the base class: its class,
    // a component of its multi-class, or for a dual-classed creature its
    // current class, or its former class once the current one's level is
    // greater.
    bool HasClass(uint8_t baseClass) const;

    // The pair for CLASS given the creature's class flag word.
    static void DualClassesFromFlags(uint8_t cls, uint32_t classFlags, uint8_t* currentClass, uint8_t* formerClass);
    // Membership by CLASS alone (no dual class): multi-classes count as each
    // of their components, never as themselves.
    static bool ClassIncludes(uint8_t cls, uint8_t baseClass);

    // Resolves the script name and the special-case chain against the
    // caller in place (CAIObjectTypeDecode.cpp): the result names one object
    // by its live type and id, or is NoObject when a step fails. A specifier
    // already holding an id, or without name and special cases, is left.
    void Decode(CGameAIBase* caller);
    // The live object: the one with the id, else the nearest match in the
    // caller's area (with anyMatch, then the first match of the area's back
    // list in sight range). Null for NoObject, for a GENERAL that differs.
    CGameObject* FindObject(CGameAIBase* caller, int anyMatch) const;
    // FindObject when its type fits: type 0 any, type 1 a scripted object
    // (odd type number), others that exact type.
    CGameObject* FindObjectOfType(CGameAIBase* caller, int type, int anyMatch) const;

    // Equal in the seven identifier bytes and the instance (names and
    // special cases not compared).
    bool SameIdentity(const CAIObjectType& other) const;
    bool SameIdentifiers(const CAIObjectType& other) const;

    static const CAIObjectType AnyObject;
    static const CAIObjectType NoObject;
    static const CAIObjectType PlainObject;

    CString m_name;
    uint8_t m_ea = 0;
    uint8_t m_general = 0;
    uint8_t m_race = 0;
    uint8_t m_class = 0;
    int32_t m_instance = -1;
    uint8_t m_specialCase[kSpecialCaseCount] = {};
    uint8_t m_specific = 0;
    uint8_t m_gender = 0;
    uint8_t m_alignment = 0;
};
