/*
 * Holds the sixteen mode 01 rows and decodes answer lines into value slots. Each row takes its
 * decoding rule from the link's request for its PID, and a compile-time check ties its written
 * code to that request's command. DecodePidAnswer lets the link say which row a line answers,
 * trying rows in table order.
 */
#include "diagnostics/pid_table.h"

#include <string>

#include "common/errors.h"

namespace kelvra::diagnostics {

namespace {

using link::ObdPid;

// A row on the link's request: its decoding is the request's.
constexpr PidRow Row(ObdPid pid, std::string_view code, std::string_view label,
                     std::string_view display) {
  // The rule is taken from the link's request, so the table and the link decode the data bytes the
  // same way.
  return PidRow{code, label, display, link::RequestFor(pid).decoding, pid};
}

// A row's position is its index into the value slots, since DecodePidAnswer writes slots[row], and
// it has to match the pid_row constants.
constexpr std::array<PidRow, kPidCount> kRows{{
    Row(ObdPid::CalculatedLoad, "0104", "Charge calculée (%)", "lb0104"),
    Row(ObdPid::CoolantTemperature, "0105", "T° liq. refr.(°C)", "lb0105"),
    Row(ObdPid::ShortFuelTrim13, "0106", "Richesse court terme 1-3", "lb0106"),
    Row(ObdPid::LongFuelTrim13, "0107", "Richesse long terme 1-3", "lb0107"),
    Row(ObdPid::ShortFuelTrim24, "0108", "Richesse court terme 2-4", "lb0108"),
    Row(ObdPid::LongFuelTrim24, "0109", "Richesse long terme 2-4", "lb0109"),
    Row(ObdPid::FuelPressure, "010A", "Pression rampe carburant (kPa)", "lb010A"),
    Row(ObdPid::ManifoldPressure, "010B", "Psi collecteur adm. (kPa)", "lb010B"),
    Row(ObdPid::EngineSpeed, "010C", "Régime (tr/mn)", "lb010C"),
    Row(ObdPid::VehicleSpeed, "010D", "Vitesse (km/h)", "lb010D"),
    Row(ObdPid::TimingAdvance, "010E", "Avance à l'allumage (°)", "lb010E"),
    Row(ObdPid::IntakeAirTemperature, "010F", "T° air admis (°C)", "lb010F"),
    Row(ObdPid::AirFlow, "0110", "Débit massique air (g/s)", "lb0110"),
    Row(ObdPid::ThrottlePosition, "0111", "Ouverture papillon (%)", "lb0111"),
    Row(ObdPid::EgrCommand, "012C", "Commande EGR (%)", "lb012C"),
    Row(ObdPid::FuelLevel, "012F", "Niveau d'essence (%)", "lb012F"),
}};

constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each row sends its request as the table writes it, in capitals: the same request as the link's.
static_assert([] {
  // Only the table's code is lowered, so the link's command must be in lower case for the check to
  // pass: 010C is compared with 010c.
  for (const PidRow& row : kRows) {
    const std::string_view command = link::RequestFor(row.pid).command;
    if (row.code.size() != command.size())
      return false;
    for (std::size_t i = 0; i < command.size(); ++i) {
      if (Lower(row.code[i]) != command[i])
        return false;
    }
  }
  return true;
}());

bool AnswersRow(std::string_view line, const PidRow& row) {
  return link::IsAnswerTo(line, row.pid);
}

}  // namespace

const std::array<PidRow, kPidCount>& PidTable() {
  return kRows;
}

int DecodePidAnswer(std::string_view line, ValueSlots& slots) {
  for (int row = 0; row < kPidCount; ++row) {
    const PidRow& pid = kRows[row];
    if (!AnswersRow(line, pid))
      continue;
    // These digits are used only in the error message: four for a two-byte rule and two otherwise,
    // so a two-byte row given 410c0fa0 shows 0fa0.
    const std::string_view digits = line.substr(4, UsesTwoBytes(pid.rule) ? 4 : 2);
    const auto data = link::AnswerData(line, pid.rule);
    // A matched row with unreadable data throws instead of returning -1, so a bad answer is not
    // mistaken for an unrelated line.
    if (!data)
      throw ConversionError("Réponse illisible de l'adaptateur pour " + std::string(pid.code) +
                            " : « " + std::string(digits) +
                            " » n'a pas les chiffres hexadécimaux attendus. Vérifiez le "
                            "branchement de l'adaptateur, puis relancez la visualisation.");
    // Only the first matching row's slot is written, and every other slot keeps its previous
    // value.
    slots[row] = static_cast<float>(link::Decode(pid.rule, *data));
    return row;
  }
  return -1;
}

}  // namespace kelvra::diagnostics
