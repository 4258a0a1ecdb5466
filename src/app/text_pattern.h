#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::app {

// A text with places for parts that vary ("Véhicule sélectionné : {}", "{n}km/h"): "{}" stands
// for any run of characters and "{n}" for a number, both kept as they are when the text is put in
// another language; "{t}" for a text of the table, put in the other language with it
// ("{t} : {}" gives "Engine (rpm) : 850" for "Régime (tr/mn) : 850").
inline constexpr std::string_view kTextPlace = "{}";
inline constexpr std::string_view kNumberPlace = "{n}";
inline constexpr std::string_view kTranslatedPlace = "{t}";

enum class PlaceKind { Text, Number, Translated };

bool HasPlaces(std::string_view pattern);
std::vector<PlaceKind> PlaceKinds(std::string_view pattern);
// The parts of text in the places of pattern, or nothing when text does not follow it.
std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern,
                                                     std::string_view text);
// The pattern with its places filled by the parts, in order.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts);

}  // namespace kelvra::app
