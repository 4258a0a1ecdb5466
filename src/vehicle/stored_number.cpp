/*
 * Parses a stored field's text once, at construction, and builds the French messages that name the
 * field when its text or its value is unusable.
 */
#include "vehicle/stored_number.h"

#include <utility>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/field_check.h"

namespace kelvra::vehicle {

StoredNumber::StoredNumber(std::size_t field, std::string text)
    : field_(field), text_(std::move(text)) {
  double value = 0;
  // A text that fails to parse leaves value_ empty, so Value throws and IsNumber is false.
  if (TryParseReal(text_, value))
    value_ = value;
}

double StoredNumber::Value() const {
  if (!value_)
    throw ConversionError(ConversionMessage());
  return *value_;
}

std::string StoredNumber::ConversionMessage() const {
  return std::string(FieldTitle(field_)) + " : " + NotANumberMessage(text_);
}

std::string ValueMessage(const StoredNumber& number, std::string_view why,
                         std::string_view advice) {
  return std::string(FieldTitle(number.Field())) + " : « " + number.Text() +
         " » ne convient pas : " + std::string(why) + ". " + std::string(advice);
}

}  // namespace kelvra::vehicle
