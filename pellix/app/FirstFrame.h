#pragma once
// The start-up figures: the time from program start to the first picture
// of any kind (a movie's frame or an engine's), logged once as "First
// picture presented after %u ms", and to the first frame an engine draws
// (the start menu's), logged once as "First frame presented after %u ms";
// and the processor time a movie's frames cost, logged at its end.

void PellixNoteFramePresented();
void PellixNotePicturePresented();
// A movie frame presented: counted, with the processor time since the
// movie's first frame.
void PellixNoteMovieFramePresented();
// Logs the frames of the movie that ended and their processor time,
// "Movie NAME: N frames shown, U us of processor time a frame", and starts
// the count again.
void PellixReportMoviePlayed(const char* name);
// Milliseconds since the program was loaded.
unsigned PellixMillisecondsSinceStart();
