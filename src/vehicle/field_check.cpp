/*
 * Maps stored field indices to the titles the user knows them by and builds French messages around
 * a field's text. Each function wraps the field's current text in a StoredNumber and leaves the
 * parsing and message layout to it. InvalidFieldMessage reads the whole profile into a Vehicle and
 * reports only the first of its errors.
 */
#include "vehicle/field_check.h"

#include <array>
#include <vector>

#include "vehicle/stored_number.h"
#include "vehicle/vehicle.h"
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
  // Indices past the titled stored keys fall back to the control's name, so every index still
  // yields a label.
  return field < kTitles.size() ? kTitles[field] : FieldName(field);
}

double FieldNumber(const ProfileFields& profile, std::size_t field) {
  // The StoredNumber is built fresh from the field's current text on each call, so nothing is kept
  // between calls.
  return StoredNumber(field, profile.FieldText(field)).Value();
}

std::string FieldValueMessage(const ProfileFields& profile, std::size_t field, std::string_view why,
                              std::string_view advice) {
  return ValueMessage(StoredNumber(field, profile.FieldText(field)), why, advice);
}

std::optional<std::string> InvalidFieldMessage(const ProfileFields& profile) {
  // Errors covers all the fields, but only its front entry is reported, so once that field is
  // corrected the next save reveals the next bad field.
  const std::vector<FieldError> errors = Vehicle::Read(profile).Errors();
  if (errors.empty())
    return std::nullopt;
  const FieldError& first = errors.front();
  // For example, a mass field holding abc gives « Masse à vide (kg) » ne contient pas un nombre («
  // abc »).
  return "Données non enregistrées : « " + std::string(FieldTitle(first.field)) +
         " » ne contient pas un nombre (« " + first.text +
         " »). Corrigez ce champ puis enregistrez.";
}

}  // namespace kelvra::vehicle
