/*
 * Looks up an ELM327 protocol entry by its number character, folding a lowercase letter to
 * uppercase before comparing.
 */
#include "common/elm_protocols.h"

namespace kelvra {

const ElmProtocol* FindElmProtocol(char number) {
  const char upper =
      number >= 'a' && number <= 'z' ? static_cast<char>(number - 'a' + 'A') : number;
  for (const ElmProtocol& protocol : kElmProtocols) {
    if (protocol.number == upper)
      return &protocol;
  }
  return nullptr;
}

}  // namespace kelvra
