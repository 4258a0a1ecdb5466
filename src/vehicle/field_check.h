#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vehicle/profile_fields.h"

namespace kelvra::vehicle {

// The name the user knows a stored field by, for messages ("Masse à vide (kg)").
std::string_view FieldTitle(std::size_t field);

// The number a field holds; throws ConversionError naming the field: "Masse à vide (kg) : « abc »
// n'est pas un nombre valide : ...".
double FieldNumber(const ProfileFields& profile, std::size_t field);
// "Couple conique : « 0 » ne convient pas : <why>. <what to do>", for a field whose value the
// computation cannot use (a divisor of 0, a temperature below absolute zero).
std::string FieldValueMessage(const ProfileFields& profile, std::size_t field, std::string_view why,
                              std::string_view advice);

// Every stored field holds a number: the message naming the first one that does not, none when
// all do. A save checked with it writes nothing but numbers.
std::optional<std::string> InvalidFieldMessage(const ProfileFields& profile);

}  // namespace kelvra::vehicle
