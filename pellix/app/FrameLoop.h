#pragma once
// The frame loop: one call of FrameCallback per frame runs the event pump
// and then the tick. The platform timer paces the calls at the frame rate.

class CPellix;

// One frame of the application (while its window is minimised only a stop
// asked from outside is obeyed).
void FrameCallback();

// Starts the platform timer at the frame rate and runs frames on this
// thread for the rest of the process (it ends through FatalExit).
[[noreturn]] void PellixRunFrameLoop(CPellix& application);
