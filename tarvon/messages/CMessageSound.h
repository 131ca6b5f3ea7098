#pragma once
// Messages on sound and music: what one machine plays, every machine of the
// session hears. Wire forms and the runs of the voice-set and song messages
// are in CMessageSoundWire.cpp.

#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessagePlaySound : public CMessage {
public:
    static constexpr int32_t kSubtype = 32;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessagePlaySound() = default;
    CMessagePlaySound(uint8_t category, int32_t showText, int32_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_category(category), m_showText(showText), m_flag(flag)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_category = 0;
    int32_t m_showText = 0;
    int32_t m_flag = 0;
};

class CMessageStartCombatMusic : public CMessage {
public:
    static constexpr int32_t kSubtype = 97;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStartCombatMusic() = default;
    CMessageStartCombatMusic(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The target's area plays battle music, telling no one again.
    void Run() override;
};

class CMessageSetSound : public CMessage {
public:
    static constexpr int32_t kSubtype = 112;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetSound() = default;
    CMessageSetSound(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetSound(uint32_t strref, uint8_t index, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_strref(strref), m_index(index)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the string reference as the creature's voice entry (entries 0
    // to 99; a higher index stores nothing) and reloads the preloaded voice
    // strings when the entry is one of theirs.
    void Run() override;

    uint32_t m_strref = 0;
    uint8_t m_index = 0;
};

class CMessageSetMusic : public CMessage {
public:
    static constexpr int32_t kSubtype = 133;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetMusic() = default;
    CMessageSetMusic(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetMusic(const CResRef& area, int32_t song, uint8_t slot, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_song(song), m_slot(slot)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The named area, when loaded here, gets the song in that music slot
    // (0 to 9; a higher slot is ignored).
    void Run() override;

    CResRef m_area;
    int32_t m_song = -1;
    uint8_t m_slot = 0;
};

class CMessageStartSong : public CMessage {
public:
    static constexpr int32_t kSubtype = 144;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStartSong() = default;
    CMessageStartSong(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStartSong(int32_t startMode, uint8_t songType, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_startMode(startMode), m_songType(songType)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The visible area takes the song type with the start mode and, for the
    // battle song, tells the other machines to start theirs.
    void Run() override;

    int32_t m_startMode = 0;
    uint8_t m_songType = 0;
};
