#pragma once
// Turns the platform's finger events into the program's gesture events
// (pinch, pan, tap, double tap, long press, pan end), pushed onto the event
// queue behind the finger events that made them. Positions are window
// pixels; times come from the engine clock.

#include <cstdint>

union SDL_Event;

class CGestureRecognizer {
public:
    // The window size in pixels that finger positions (0..1) scale to.
    void SetWindowSize(int width, int height);
    // Looks at every event; only finger events matter.
    void Observe(const SDL_Event& event);
    void Reset();

    static constexpr float kPanThreshold = 10.0f;     // pixels before a touch pans
    static constexpr uint32_t kLongPressTime = 500;   // ms held without panning
    static constexpr uint32_t kDoubleTapTime = 300;   // ms between two taps
    static constexpr float kDoubleTapDistance = 20.0f;

private:
    void FingerDown(int64_t finger, float x, float y);
    void FingerMotion(int64_t finger, float x, float y);
    void FingerUp(int64_t finger, float x, float y);
    float PinchDistance() const;

    struct Touch {
        int64_t finger = 0;
        bool down = false;
        float x = 0, y = 0;
    };
    Touch m_touches[2];
    int m_nTouchCount = 0;
    float m_fWidth = 1024.0f;
    float m_fHeight = 768.0f;
    // The current one-finger press.
    float m_fStartX = 0, m_fStartY = 0;
    float m_fLastX = 0, m_fLastY = 0;
    uint32_t m_nStartTime = 0;
    uint32_t m_nLastMoveTime = 0;
    float m_fVelocityX = 0, m_fVelocityY = 0;
    bool m_bPanning = false;
    bool m_bPinching = false;
    bool m_bCancelled = false;
    float m_fPinchDistance = 0;
    // The last tap, for double taps.
    bool m_bHaveTap = false;
    float m_fTapX = 0, m_fTapY = 0;
    uint32_t m_nTapTime = 0;
};
