#pragma once

#include <optional>
#include <string_view>

namespace kelvra::link {

// The interface families the link speaks to.
enum class InterfaceKind { Elm323, Elm327, Mobydic };

// The family's name as the window lists it ("ELM323", "ELM327", "mOByDic").
std::string_view InterfaceName(InterfaceKind kind);
// The family of a name the window lists; nothing for any other text.
std::optional<InterfaceKind> InterfaceNamed(std::string_view name);
// The family of a command-line value ("elm323", "elm327", "mobydic"); nothing for any other.
std::optional<InterfaceKind> InterfaceOfOption(std::string_view option);

}  // namespace kelvra::link
