#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::vehicle {

// One stored field of a vehicle read once as a number: the text the file holds, which a save
// writes back as it is, and the number it reads as, if any. A field that is not a number is kept
// with its text and fails only where a computation needs it, with a message naming the field.
class StoredNumber {
 public:
  StoredNumber() = default;
  // field: the index of the field in kTextKeys (or the second swept volume).
  StoredNumber(std::size_t field, std::string text);

  std::size_t Field() const { return field_; }
  const std::string& Text() const { return text_; }
  // The text reads as a number (a huge one may read as infinite).
  bool IsNumber() const { return value_.has_value(); }
  // The number; throws ConversionError naming the field and the text: "Masse à vide (kg) :
  // « abc » n'est pas un nombre valide : ...".
  double Value() const;
  // The message Value throws when the text is not a number.
  std::string ConversionMessage() const;
  // The text "0" exactly: the gear table's mark of a ratio or speed not known yet.
  bool Unknown() const { return text_ == "0"; }

 private:
  std::size_t field_ = 0;
  std::string text_;
  std::optional<double> value_;
};

// "Couple conique : « 0 » ne convient pas : <why>. <what to do>", for a number the computation
// cannot use (a divisor of 0, a temperature below absolute zero).
std::string ValueMessage(const StoredNumber& number, std::string_view why, std::string_view advice);

}  // namespace kelvra::vehicle
