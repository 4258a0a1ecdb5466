#pragma once

#include <string>
#include <vector>

#include "logimport/engine_log.h"
#include "logimport/pull_finder.h"

namespace kelvra::logimport {

// The run text of a pull, as the recorder writes it: "time;rpm", the time from the pull's start
// to the millisecond and the engine speed rounded to a whole number (the fit reads it so).
std::vector<std::string> PullRunLines(const EngineLog& log, const Pull& pull);

// When the pull starts: the clock time for a log stamped with the clock ("14:05:12"), else the
// minutes and seconds from the log's start ("5 min 12,3 s").
std::string PullStartText(const EngineLog& log, const Pull& pull);

// The run file's name for a pull of the log at logPath: the log's name and the pull's start,
// which the legend shows ("trajet.csv 14h05m12s.txt", "trajet.csv 5m12s.txt").
std::string PullRunFileName(const std::string& logPath, const EngineLog& log, const Pull& pull);

// One line of the pull list: "Tirage 2 : à 5 min 12,3 s, de 2000 à 6400 tr/mn en 8,4 s, 3e".
std::string PullSummary(const EngineLog& log, const Pull& pull, std::size_t number);

// The pulls as one JSON array of objects with start_s, rpm_from, rpm_to, duration_s and gear (null
// when not matched); numbers with a decimal point.
std::string PullsJson(const std::vector<Pull>& pulls);

// Writes the run file of the pull (Windows-1252, CR LF, to a temporary file then renamed).
// Throws FileError.
void WritePullRunFile(const std::string& path, const EngineLog& log, const Pull& pull);

}  // namespace kelvra::logimport
