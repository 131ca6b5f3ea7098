#pragma once
// Connects the sound layer to the application object: fills the sound and
// music entries of the application's service table (open and close the
// mixer, master volume, music refills and fades) with the program's mixer.

class CSoundMixer;

void SoundInstallAppServices();
// The program's mixer, made on first use (the application's sound start).
CSoundMixer* SoundGetProgramMixer();
