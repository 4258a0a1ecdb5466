#pragma once

#include <string>
#include <vector>

#include "power/curve_computation.h"
#include "power/units.h"

namespace kelvra::power {

// "Exporter données": one line per 50 tr/mn over CurveExportRange, "3000;64,2;152,31", the newest
// curve's power and torque unrounded, with its own correction, in `units` (cv and N·m by
// default). No lines while the set holds no curve.
std::vector<std::string> ExportRows(const PowerWorkspace& workspace, const Units& units = {});

// What Memo4 shows when the curve is not linked to the vehicle: the hint, then the newest curve's
// coefficients, highest power of engine speed first.
std::vector<std::string> CoefficientLines(const CurveSet& set);

inline constexpr const char* kLinkQuestion = "Lier la courbe au véhicule ?";
inline constexpr const char* kLinkCaption = "Attention";
inline constexpr const char* kHideHint = "Double-cliquer pour masquer";
inline constexpr const char* kNoCurveMessage = "Aucune courbe : ajoutez d'abord une courbe.";

// What the user is told once a curve is written: how much went to which file.
// The correction of the newest curve and the units are named when they are not the plain ones.
std::string CurveExportedMessage(std::size_t rows, const std::string& path, const Units& units = {},
                                 const CurveCorrection& correction = {});
std::string CurveLinkedMessage(const std::string& vehicle, const std::string& path);

}  // namespace kelvra::power
