#pragma once
// The frame loop: one call of FrameCallback per frame runs the event pump
// and then the tick. The platform timer paces the calls at the frame rate.

class CPellix;

// One frame of the application (while its window is minimised only a stop
// asked from outside is obeyed).
void FrameCallback();

// An automated play on the frame clock without a window to watch (the
// offscreen or dummy video driver) runs its frames back to back.
bool PellixFramesUnpaced(const CPellix& application);

// Starts the platform timer at the frame rate and runs frames on this
// thread for the rest of the process (it ends through FatalExit); an
// unpaced play runs without it. Every frame first moves the frame clock,
// when it runs, by one frame.
[[noreturn]] void PellixRunFrameLoop(CPellix& application);
