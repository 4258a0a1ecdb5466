#pragma once

#include <stdexcept>
#include <string>

namespace kelvra {

// Every error the program reports to the user through the event dispatch derives from Error;
// what() is the message shown, already in its final form.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not convert: "« abc » n'est pas un nombre valide : ..." and the like.
class ConversionError : public Error {
 public:
  using Error::Error;
};

// A value that a computation divides by is zero. Thrown with a message naming the field at fault
// wherever the thrower knows it; the plain form only says where to look.
class DivisionByZeroError : public Error {
 public:
  DivisionByZeroError()
      : Error(
            "Division par zéro : une valeur qui sert de diviseur vaut 0. Vérifiez les champs du "
            "véhicule et le relevé.") {}
  explicit DivisionByZeroError(const std::string& message) : Error(message) {}
};

// A file that cannot be opened, read or written ("Impossible d'écrire le fichier P : raison.").
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace kelvra
