#pragma once
// Every key the game keeps in the engine's preference store, in one place. Readers and writers
// use these names and fallbacks and nothing else; the store survives restarts, so a key's name
// and meaning are part of every saved game.
//
//   key                    kind    absent  meaning
//   "unlock0" … "unlock7"  int     0       1 = Level k+2 open for good (written when Level k+1
//                                          is left with Next, or by a video unlock of lock k)
//   "car1", "car2"         int     0       1 = garage bike 1 / 2 owned (bought or won)
//   "music"                int     0       1 = sound on: the music switch holds the master
//                                          volume at 1 or 0 to match; it writes 1 when absent
//   "SFX"                  int     0       1 = effects on (the sound-settings toggle; flushed)
//   "BackgroundSound"      int     0       1 = background sound on (the same toggle; flushed)
//   "lang"                 string  ""      interface language, "zh" or "en"
//   "UnlockLevel"          int     1       highest level number the numbered level buttons open
//   "Current_Level"        int     0       number of the level last opened through those buttons
//
// The progress record's mirror (cash, bikes owned, current bike, quality) is not a key: it has
// its own file beside the preference file (see data_utility).
#include <string>
#include <string_view>

namespace game::prefs {

inline constexpr std::string_view kUnlockPrefix = "unlock";
// Keys "unlock0" … "unlock7": one per level from Level2 to Level9.
inline constexpr int kUnlockKeyCount = 8;
inline constexpr std::string_view kCar1 = "car1";
inline constexpr std::string_view kCar2 = "car2";
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kSFX = "SFX";
inline constexpr std::string_view kBackgroundSound = "BackgroundSound";
inline constexpr std::string_view kLang = "lang";
inline constexpr std::string_view kUnlockLevel = "UnlockLevel";
inline constexpr std::string_view kCurrentLevel = "Current_Level";

// Fallback of "UnlockLevel" when it is absent: level 1 is always open.
inline constexpr int kUnlockLevelAbsent = 1;

// Values of "lang".
inline constexpr std::string_view kLangChinese = "zh";
inline constexpr std::string_view kLangEnglish = "en";

// "unlock" followed by k in decimal. k outside 0 … 7 names no key of the game; the caller
// decides what that means (the key is still formed, so a stray index is visible in the file).
std::string unlock_key(int k);

// The owned key of garage bike 1 or 2 ("car1", "car2"); empty for any other bike.
std::string_view car_key(int bike);

}  // namespace game::prefs
