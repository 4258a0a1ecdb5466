#include "vehicle/field_check.h"

#include <array>
#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::vehicle {
namespace {

// In the order of the stored keys.
constexpr std::array<std::string_view, kTextKeys.size()> kTitles{{
    "Couple conique",
    "Rapport de première",
    "Rapport de seconde",
    "Rapport de troisième",
    "Rapport de quatrième",
    "Rapport de cinquième",
    "Rapport de sixième",
    "Vitesse à 1000tr en première (km/h)",
    "Vitesse à 1000tr en seconde (km/h)",
    "Vitesse à 1000tr en troisième (km/h)",
    "Vitesse à 1000tr en quatrième (km/h)",
    "Vitesse à 1000tr en cinquième (km/h)",
    "Vitesse à 1000tr en sixième (km/h)",
    "Taille jante (pouce)",
    "Aspect (%)",
    "Largeur (mm)",
    "Coefficient de pertes de transmission (%)",
    "Poids d'une roue (kg)",
    "Moment d'inertie transmission+moteur (kg.m²)",
    "SCx (m²)",
    "Pression ambiante (mBar)",
    "Température extérieure (°C)",
    "Pression de vapeur (mBar)",
    "Masse à vide (kg)",
    "Surpoids (passagers, équipts) (kg)",
    "Cylindrée (cm^3)",
    "Nombre de cylindres",
    "Rapport Air/Gazole extremum",
    "Masse volumique Gazole (g/l)",
    "Masse volumique Essence (g/l)",
    "Taux de remplissage (%)",
    "Masse molaire Gazole (g/mol)",
    "Masse molaire Essence (g/mol)",
}};

}  // namespace

std::string_view FieldTitle(std::size_t field) {
  return field < kTitles.size() ? kTitles[field] : FieldName(field);
}

double FieldNumber(const ProfileFields& profile, std::size_t field) {
  const std::string text = profile.FieldText(field);
  double value = 0;
  if (!TryParseReal(text, value))
    throw ConversionError(std::string(FieldTitle(field)) + " : " + NotANumberMessage(text));
  return value;
}

std::string FieldValueMessage(const ProfileFields& profile, std::size_t field, std::string_view why,
                              std::string_view advice) {
  return std::string(FieldTitle(field)) + " : « " + profile.FieldText(field) +
         " » ne convient pas : " + std::string(why) + ". " + std::string(advice);
}

std::optional<std::string> InvalidFieldMessage(const ProfileFields& profile) {
  for (std::size_t field = 0; field < kTextKeys.size(); ++field) {
    const std::string text = profile.FieldText(field);
    double value = 0;
    if (TryParseReal(text, value) && std::isfinite(value))
      continue;
    return "Données non enregistrées : « " + std::string(FieldTitle(field)) +
           " » ne contient pas un nombre (« " + text + " »). Corrigez ce champ puis enregistrez.";
  }
  return std::nullopt;
}

}  // namespace kelvra::vehicle
