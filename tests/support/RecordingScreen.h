#pragma once
// A screen of the application's own class that also writes down the
// notices it is given (in one log shared by every recording screen), put in
// the place of the application's screen of that class for as long as the
// guard lives: the member pointer and the registered list both name it.

#include "pellix/app/CTarvonPellix.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScreenNotice {
    std::string screen;
    std::string what;
    int32_t value = 0;
    bool operator==(const ScreenNotice&) const = default;
};

template <class TScreen>
class RecordingScreen : public TScreen {
public:
    RecordingScreen(const char* name, std::vector<ScreenNotice>& log) : m_name(name), m_log(log) {}

    void OnGameInit() override
    {
        m_log.push_back({m_name, "OnGameInit", 0});
        TScreen::OnGameInit();
    }
    void OnGameDestroy() override
    {
        m_log.push_back({m_name, "OnGameDestroy", 0});
        TScreen::OnGameDestroy();
    }
    void OnShutdown() override
    {
        m_log.push_back({m_name, "OnShutdown", 0});
        TScreen::OnShutdown();
    }
    void UpdatePortrait(int32_t flag, int32_t index, int32_t present) override
    {
        m_log.push_back({m_name, "UpdatePortrait", index * 10 + present});
        TScreen::UpdatePortrait(flag, index, present);
    }
    int32_t OnCharacterUpdate(int32_t creatureId) override
    {
        m_log.push_back({m_name, "OnCharacterUpdate", creatureId});
        return TScreen::OnCharacterUpdate(creatureId);
    }
    void OnInventoryUpdate(int32_t creatureId) override
    {
        m_log.push_back({m_name, "OnInventoryUpdate", creatureId});
        TScreen::OnInventoryUpdate(creatureId);
    }
    void OnActivate() override
    {
        m_log.push_back({m_name, "OnActivate", 0});
        TScreen::OnActivate();
    }
    void OnDeactivate() override
    {
        m_log.push_back({m_name, "OnDeactivate", 0});
        TScreen::OnDeactivate();
    }
    void OnKeyDown(int32_t count) override
    {
        for (int32_t i = 0; i < count; ++i)
            m_log.push_back({m_name, "OnKeyDown", int32_t(this->GetKeyBuffer()[i])});
        TScreen::OnKeyDown(count);
    }
    void CancelEngine() override
    {
        m_log.push_back({m_name, "CancelEngine", 0});
        TScreen::CancelEngine();
    }
    void OnPortraitSelect(int32_t index) override
    {
        m_log.push_back({m_name, "OnPortraitSelect", index});
        TScreen::OnPortraitSelect(index);
    }
    void SetSelectedCharacterIndex(int32_t index) override
    {
        m_log.push_back({m_name, "SetSelectedCharacterIndex", index});
        TScreen::SetSelectedCharacterIndex(index);
    }
    CString GetChatText(int32_t& flag) override
    {
        flag = m_nChatFlag;
        return m_chatText;
    }
    void SetChatText(const CString& text, int32_t flag) override
    {
        m_chatText = text;
        m_nChatFlag = flag;
    }

    std::string m_name;
    std::vector<ScreenNotice>& m_log;
    CString m_chatText;
    int32_t m_nChatFlag = 0;
};

// Puts the recorder where the application keeps its screen of that class
// (the member and the registered list) and puts the screen back when it
// goes.
template <class TScreen>
class ScreenStandIn {
public:
    ScreenStandIn(CTarvonPellix& app, TScreen*& member, RecordingScreen<TScreen>& recorder)
        : m_app(app), m_member(member), m_original(member), m_recorder(&recorder)
    {
        Replace(m_original, m_recorder);
        member = &recorder;
    }
    ~ScreenStandIn()
    {
        Replace(m_recorder, m_original);
        m_member = m_original;
        if (m_app.GetActiveEngine() == m_recorder)
            m_app.SelectEngine(m_original);
    }
    ScreenStandIn(const ScreenStandIn&) = delete;
    ScreenStandIn& operator=(const ScreenStandIn&) = delete;

private:
    void Replace(CWarp* from, CWarp* to)
    {
        if (POSITION at = m_app.m_engines.Find(from))
            m_app.m_engines.SetAt(at, to);
    }

    CTarvonPellix& m_app;
    TScreen*& m_member;
    TScreen* m_original;
    TScreen* m_recorder;
};
