#pragma once

#include <span>

namespace kelvra::app {

// One control of the main window with its French caption (the one it is created with) and the
// English text that replaces it.
struct Translation {
  const char* control;
  const char* french;
  const char* english;
};

// Every control the English switch translates; each appears once.
std::span<const Translation> TranslationTable();

// The controls this version adds, on the main window and on "Voiture simulée": the English switch
// translates them too.
std::span<const Translation> AddedTranslations();

// Every other text the user reads in English: captions of the other windows, texts the program
// writes (status, results, traces, messages). No control: the text reads the same on any. "{}"
// stands for a part that varies and stays as it is ("Véhicule sélectionné : {}"). A text shown
// as is in both languages (a unit, a name) has a row with the same text on both sides.
std::span<const Translation> TextTranslations();

}  // namespace kelvra::app
