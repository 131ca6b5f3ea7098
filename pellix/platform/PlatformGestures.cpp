/*
 * Packs gesture data into SDL touch-finger events and reads it back. The Make functions build an
 * event, the Push functions build and queue one, and the Get functions expect an event with the
 * matching payload.
 */
#include "pellix/platform/PlatformGestures.h"

#include <SDL.h>

#include <cstring>

static_assert(sizeof(float) <= sizeof(SDL_FingerID), "pinch value must fit the finger id");

bool IsGestureEvent(uint32_t type)
{
    // Relies on the gesture codes being consecutive.
    return type >= kGesturePinch && type <= kGesturePanEnd;
}

void MakeGesturePointEvent(SDL_Event& event, uint32_t type, float x, float y)
{
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.tfinger.timestamp = SDL_GetTicks();
    event.tfinger.x = x;
    event.tfinger.y = y;
}

void MakeGesturePinchEvent(SDL_Event& event, float value)
{
    std::memset(&event, 0, sizeof(event));
    event.type = kGesturePinch;
    event.tfinger.timestamp = SDL_GetTicks();
    // Copies the float's bits; assigning to the integer id would turn 1.5 into 1.
    std::memcpy(&event.tfinger.fingerId, &value, sizeof(value));
}

GesturePoint GetGesturePoint(const SDL_Event& event)
{
    return {event.tfinger.x, event.tfinger.y};
}

GesturePinch GetGesturePinch(const SDL_Event& event)
{
    GesturePinch pinch;
    std::memcpy(&pinch.value, &event.tfinger.fingerId, sizeof(pinch.value));
    return pinch;
}

bool PushGesturePointEvent(uint32_t type, float x, float y)
{
    SDL_Event event;
    MakeGesturePointEvent(event, type, x, y);
    // SDL returns 0 for a filtered event and a negative value for an error, so only 1 counts as
    // queued.
    return SDL_PushEvent(&event) == 1;
}

bool PushGesturePinchEvent(float value)
{
    SDL_Event event;
    MakeGesturePinchEvent(event, value);
    return SDL_PushEvent(&event) == 1;
}
