#pragma once

#include <string>
#include <vector>

#include "acquisition/run_buffer.h"

namespace kelvra::acquisition {

// One line of a run: the sample's time minus t0 to the millisecond, ";", the engine speed, both in
// the general number format (12.345 - 11.833 gives "0,512", not the single's "0,51200008392334";
// readers take both).
std::string RunLine(const RunSample& sample, float t0);

// The run text of the samples with t0 <= time <= t1, in recording order; nothing when t1 < t0.
std::vector<std::string> RunLines(const RunBuffer& buffer, float t0, float t1);

// Writes the lines in Windows-1252, each ended by CR LF, to a temporary file beside the target that
// then replaces it; throws FileError when the writing fails (the older file is then whole) or when
// the path names a fifo, a device or a folder.
void WriteRunFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kelvra::acquisition
