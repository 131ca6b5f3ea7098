#pragma once
// Gesture events: program-defined event types on the platform event queue,
// next to the platform's own multi-touch gesture types. The payload lives
// where a touch-finger event keeps its data: x and y in the finger's x and y,
// the pinch value in the first four bytes of the finger id.
//
// Recognising gestures from raw touches belongs to the frame loop; this file
// only fixes the codes and the payload layout both sides use.

#include <cstdint>

union SDL_Event;

enum PellixGestureEvent : uint32_t {
    kGesturePinch = 0x803,      // value: 2 - scale change since the last report
    kGesturePan = 0x804,        // x, y: translation since the last report, pixels
    kGestureTap = 0x805,        // x, y: location, pixels
    kGestureDoubleTap = 0x806,  // x, y: location, pixels
    kGestureLongPress = 0x807,  // x, y: location, pixels; sent when the press ends
    kGesturePanEnd = 0x808,     // x, y: velocity at the end, pixels per second
};

struct GesturePoint {
    float x;
    float y;
};

struct GesturePinch {
    float value;
};

bool IsGestureEvent(uint32_t type);

// Fill an event (only type, timestamp and payload are set).
void MakeGesturePointEvent(SDL_Event& event, uint32_t type, float x, float y);
void MakeGesturePinchEvent(SDL_Event& event, float value);

// Read the payload back (what the event pump and the menus do).
GesturePoint GetGesturePoint(const SDL_Event& event);
GesturePinch GetGesturePinch(const SDL_Event& event);

// Push onto the platform queue (stamped by the queue); false when refused.
bool PushGesturePointEvent(uint32_t type, float x, float y);
bool PushGesturePinchEvent(float value);
