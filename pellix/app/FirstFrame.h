#pragma once
// The start-up figure: the time from program start to the first presented
// frame, logged once as "First frame presented after %u ms".

void PellixNoteFramePresented();
// Milliseconds since the program was loaded.
unsigned PellixMillisecondsSinceStart();
