#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vehicle/profile_fields.h"

namespace kelvra::vehicle {

// The name the user knows a stored field by, for messages ("Masse à vide (kg)").
std::string_view FieldTitle(std::size_t field);

// Every stored field holds a number: the message naming the first one that does not, none when
// all do. A save checked with it writes nothing but numbers.
std::optional<std::string> InvalidFieldMessage(const ProfileFields& profile);

}  // namespace kelvra::vehicle
