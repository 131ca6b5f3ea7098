#pragma once
// The text language: found at start from the installed language folders and
// archives, chosen from the settings, switched at run time.

const char* dimmGetLanguage();
// Switches the language folders to the code and rebinds the sounds.
void dimmSetLanguage(const char* szCode);
// Stores the code only (start-up, tests).
void dimmStoreLanguage(const char* szCode);

// Offers every installed language to the scripts (setLanguageVisible).
void dimmFindLanguages();
// Reads "Language"/"Text" (default: the system locale), falls back to en_US
// when the scripts do not know it, writes the choice back.
void dimmChooseLanguage();
// Adds the folders of a language other than en_US and rescans.
void dimmAddLanguageFolders();
