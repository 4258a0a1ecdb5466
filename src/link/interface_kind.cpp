/*
 * Maps each interface family to its window name and its command-line option through one table of
 * three entries, searched in order. Matching is exact and case-sensitive: "elm327" is an option
 * but not a window name.
 */
#include "link/interface_kind.h"

#include <array>

namespace kelvra::link {

namespace {

struct InterfaceNames {
  InterfaceKind kind;
  std::string_view name;    // as the window lists it
  std::string_view option;  // as kelvra-cli takes it
};

constexpr std::array<InterfaceNames, 3> kInterfaces{{
    {InterfaceKind::Elm323, "ELM323", "elm323"},
    {InterfaceKind::Elm327, "ELM327", "elm327"},
    {InterfaceKind::Mobydic, "mOByDic", "mobydic"},
}};

}  // namespace

std::string_view InterfaceName(InterfaceKind kind) {
  for (const InterfaceNames& entry : kInterfaces) {
    if (entry.kind == kind)
      return entry.name;
  }
  // A kind missing from the table gives an empty name.
  return {};
}

std::optional<InterfaceKind> InterfaceNamed(std::string_view name) {
  for (const InterfaceNames& entry : kInterfaces) {
    if (entry.name == name)
      return entry.kind;
  }
  return std::nullopt;
}

std::optional<InterfaceKind> InterfaceOfOption(std::string_view option) {
  for (const InterfaceNames& entry : kInterfaces) {
    if (entry.option == option)
      return entry.kind;
  }
  return std::nullopt;
}

}  // namespace kelvra::link
