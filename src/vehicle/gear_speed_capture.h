#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "link/link_engine.h"

namespace kelvra::vehicle {

// The speed at 1000 tr/mn of one gear (counted from 0) from a road speed (km/h) and the engine
// speed (tr/mn) read together, as the gear speed dialog holds them. Nothing when either text is
// "0", the pair not filled in. A text that is not a number throws ConversionError, an engine speed
// of 0 written otherwise ("0,0") DivisionByZeroError naming the gear.
std::optional<double> KmhPer1000Rpm(std::size_t gear, std::string_view speedKmhText,
                                    std::string_view engineSpeedRpmText);

// The capture polling of road and engine speed on or off. The polling asks again only after an
// answer, so when the link is online and idle the first request goes out here.
void ToggleCapturePolling(link::LinkEngine& engine);

}  // namespace kelvra::vehicle
