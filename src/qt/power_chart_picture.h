#pragma once

#include <QImage>
#include <string>

#include "power/curve_set.h"
#include "power/units.h"

namespace kelvra::qt {

// The power tab's chart as one picture (820 × 292): the frames and captions, the curves, the axes
// over them and the legend, placed as the tab places them. Drawn off screen; needs a
// QGuiApplication for the texts. Every curve with its own correction; the scales in `units`.
QImage PowerChartPicture(const power::CurveSet& set, const std::string& legendText,
                         const power::Units& units = {});

}  // namespace kelvra::qt
