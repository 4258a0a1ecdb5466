/*
 * Learns a log's layout from its first lines. LearnLayout decodes the lines, tries tab, semicolon
 * and comma with ReadWith and keeps the delimiter whose lines score the most value-like fields. It
 * then finds the first data line, the header and units rows above it, and the time, rpm, speed and
 * throttle columns from header words and the first data line's values. A user's choice replaces
 * the search for time and rpm, and DescribeColumns sums up the result in French.
 */
#include "logimport/log_layout.h"

#include <algorithm>
#include <array>
#include <map>

#include "common/number_text.h"
#include "common/windows1252.h"
#include "logimport/log_fields.h"
#include "logimport/log_refused.h"

namespace kelvra::logimport {

std::string LineTooLongMessage(std::size_t line) {
  return "Ligne " + FormatInteger(static_cast<std::int64_t>(line)) +
         " : ligne de plus d'un mégaoctet, ce n'est pas un journal de mesures lisible.";
}

namespace {

// A field counts as a value when it parses as a number or as a clock stamp.
bool ValueLike(std::string_view field, bool commaDecimal) {
  return ParseLogNumber(field, commaDecimal) || ParseClockStamp(field);
}

struct Reading {
  std::vector<std::vector<std::string>> fields;
  std::vector<bool> data;
  std::size_t count = 0;  // the field count most data lines have
  std::size_t score = 0;  // value-like fields over those lines
};

Reading ReadWith(const std::vector<std::string>& lines, char delimiter) {
  Reading reading;
  // A decimal comma is assumed whenever the delimiter is not a comma, the same rule LearnLayout
  // sets.
  const bool comma = delimiter != ',';
  std::map<std::size_t, std::size_t> counts;
  for (const std::string& line : lines) {
    reading.fields.push_back(SplitFields(line, delimiter));
    const auto& fields = reading.fields.back();
    std::size_t values = 0, filled = 0;
    for (const std::string& field : fields) {
      if (Trimmed(field).empty())
        continue;
      ++filled;
      values += ValueLike(field, comma);
    }
    // "12.5;3000;abc" has 2 value-like fields out of 3 filled ones and is data; "Time;RPM" has
    // none and is not.
    const bool data = fields.size() >= 2 && values >= 2 && values * 2 >= filled;
    reading.data.push_back(data);
    if (data)
      ++counts[fields.size()];
  }
  // The field count of most data lines; on a tie the larger (a line cut short is likelier than
  // one with a field too many).
  std::size_t most = 0;
  for (const auto& [count, lines] : counts) {
    if (lines >= most) {
      most = lines;
      reading.count = count;
    }
  }
  // Only data lines with the majority field count score, so 50 lines of 4 numbers each score 200.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (reading.data[i] && reading.fields[i].size() == reading.count) {
      for (const std::string& field : reading.fields[i])
        reading.score += ValueLike(field, comma);
    }
  }
  return reading;
}

bool Blank(std::string_view line) {
  return Trimmed(line).empty();
}

std::string Quoted(std::string_view text) {
  return "« " + std::string(text) + " »";
}

std::string HeaderList(const std::vector<std::string>& headers) {
  std::string list;
  for (const std::string& header : headers)
    list += (list.empty() ? "" : ", ") + Quoted(header);
  return list;
}

bool Contains(std::string_view text, std::initializer_list<std::string_view> words) {
  // A substring test, so "engine rpm" contains "rpm", whereas OneOf needs the whole text to match.
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return text.find(word) != std::string_view::npos;
  });
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), text) != words.end();
}

// A column named by the user: its header, or its number from 1.
int ChosenColumn(const std::string& chosen, const LogLayout& layout, std::string_view what,
                 const std::vector<std::string>& headers) {
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // Headers are tried first, exactly and then folded, so "2" picks a column headed "2" before
    // the second column.
    if (headers[i] == chosen || NormalisedText(headers[i]) == NormalisedText(chosen))
      return static_cast<int>(i);
  }
  std::int32_t number = 0;
  if (TryParseInteger(chosen, number) && number >= 1 &&
      static_cast<std::size_t>(number) <= headers.size())
    return number - 1;
  throw ColumnNotFound("Colonne " + std::string(what) + " " + Quoted(chosen) +
                           " introuvable (ligne " +
                           FormatInteger(static_cast<std::int64_t>(layout.headerLine)) +
                           ", en-têtes : " + HeaderList(headers) + ").",
                       headers);
}

}  // namespace

LogLayout LearnLayout(const std::vector<std::string>& rawLines, const ColumnChoice& choice) {
  const auto lineText = [](std::size_t i) {
    return FormatInteger(static_cast<std::int64_t>(i + 1));
  };
  if (rawLines.empty() || std::all_of(rawLines.begin(), rawLines.end(),
                                      [](const std::string& line) { return Blank(line); }))
    throw LogRefused("Ligne 1 : le fichier est vide, aucune mesure à lire.");
  LogLayout layout;
  // If any line fails UTF-8, all lines are converted, so the whole head is decoded one way.
  layout.windows1252 = !std::all_of(rawLines.begin(), rawLines.end(),
                                    [](const std::string& line) { return ValidUtf8(line); });
  std::vector<std::string> lines;
  for (const std::string& line : rawLines)
    lines.push_back(layout.windows1252 ? Cp1252ToUtf8(line) : line);

  Reading best;
  for (char delimiter : {'\t', ';', ','}) {
    Reading reading = ReadWith(lines, delimiter);
    // The comparison is strict, so on equal scores the earlier delimiter is kept, in the order
    // tab, semicolon, comma.
    if (reading.score > best.score) {
      best = std::move(reading);
      layout.delimiter = delimiter;
    }
  }
  if (best.score == 0) {
    throw LogRefused("Lignes 1 à " + lineText(lines.size() - 1) +
                     " : aucune colonne de nombres séparés par des virgules, des points-virgules "
                     "ou des tabulations.");
  }
  layout.commaDecimal = layout.delimiter != ',';

  const auto isData = [&](std::size_t i) {
    return best.data[i] && best.fields[i].size() == best.count;
  };
  std::size_t first = 0;
  // A data line counts as the start only when followed by another data line, a blank line or the
  // end, so a lone numeric line followed by text is passed over.
  while (first < lines.size() && !(isData(first) && (first + 1 == lines.size() ||
                                                     isData(first + 1) || Blank(lines[first + 1]))))
    ++first;
  // With no such pair, the first data line is taken; one exists because the score is above 0.
  if (first == lines.size()) {
    first = 0;
    while (!isData(first))
      ++first;
  }
  layout.firstDataLine = first + 1;
  // The header row and the units row just above the data, when they have its field count.
  const auto isLabels = [&](std::size_t i) {
    return !isData(i) && !Blank(lines[i]) && best.fields[i].size() == best.count;
  };
  std::size_t above = first;
  while (above > 0 && Blank(lines[above - 1]))
    --above;
  // With "Time;RPM", "s;rpm" and then data, both rows are labels: the upper one is the header and
  // the lower one gives the units; headerLine is numbered from 1.
  if (above > 0 && isLabels(above - 1)) {
    if (above > 1 && isLabels(above - 2)) {
      layout.headerLine = above - 1;
      layout.units = best.fields[above - 1];
    } else {
      layout.headerLine = above;
    }
    for (const std::string& header : best.fields[layout.headerLine - 1])
      layout.headers.emplace_back(Trimmed(header));
  } else {
    // Without a header row the columns are named by number and headerLine is not set here, which
    // the error message below checks with headerLine > 0.
    for (std::size_t i = 0; i < best.count; ++i)
      layout.headers.push_back("Colonne " + FormatInteger(static_cast<std::int64_t>(i + 1)));
  }
  // Fields of the first data line, used to judge what each column holds.
  const std::vector<std::string>& sample = best.fields[first];
  std::vector<HeaderName> names;
  for (std::size_t i = 0; i < layout.headers.size(); ++i) {
    HeaderName name = NormalisedHeader(layout.headers[i]);
    // A filled units-row cell replaces the unit taken from brackets in the header.
    if (i < layout.units.size() && !Trimmed(layout.units[i]).empty())
      name.unit = NormalisedHeader(layout.units[i]).name;
    names.push_back(std::move(name));
  }
  const auto numeric = [&](std::size_t i) {
    // An empty first-line cell counts as numeric, since loggers leave cells empty between their
    // values.
    return Trimmed(sample[i]).empty() || ParseLogNumber(sample[i], layout.commaDecimal);
  };
  // Columns already given to time, rpm or speed are skipped; the first match containing a
  // preferred word wins, otherwise the first match at all, otherwise -1.
  const auto find = [&](auto matches, std::initializer_list<std::string_view> preferred) {
    int found = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (static_cast<int>(i) == layout.timeColumn || static_cast<int>(i) == layout.rpmColumn ||
          static_cast<int>(i) == layout.speedColumn || !matches(names[i], i))
        continue;
      if (found < 0)
        found = static_cast<int>(i);
      if (Contains(names[i].name, preferred))
        return static_cast<int>(i);
    }
    return found;
  };

  if (!choice.time.empty()) {
    layout.timeColumn = ChosenColumn(choice.time, layout, "du temps", layout.headers);
  } else {
    layout.timeColumn = find(
        [&](const HeaderName& h, std::size_t i) {
          // The time column may hold numbers or clock stamps, while the other columns must be
          // numeric.
          return ValueLike(sample[i], layout.commaDecimal) &&
                 (Contains(h.name, {"time", "temps", "zeit", "horodatage", "heure"}) ||
                  OneOf(h.name, {"t", "sec", "secs", "seconds", "secondes", "elapsed", "duree"}));
        },
        {"device", "elapsed", "relati"});
  }
  if (!choice.rpm.empty()) {
    layout.rpmColumn = ChosenColumn(choice.rpm, layout, "du régime", layout.headers);
  } else {
    layout.rpmColumn = find(
        [&](const HeaderName& h, std::size_t i) {
          return numeric(i) &&
                 (Contains(h.name,
                           {"rpm", "regime", "engine speed", "drehzahl", "tr/mn", "tr/min"}) ||
                  OneOf(h.unit, {"rpm", "tr/mn", "tr/min", "1/min", "u/min", "min-1"}));
        },
        {"engine", "moteur"});
  }
  const std::string headerLine = FormatInteger(static_cast<std::int64_t>(layout.headerLine));
  // Time is reported first when both are missing; the exception carries the headers and the
  // columns found so far.
  if (layout.timeColumn < 0 || layout.rpmColumn < 0) {
    const std::string what = layout.timeColumn < 0 ? "de temps" : "de régime";
    throw ColumnNotFound(
        (layout.headerLine > 0
             ? "Ligne " + headerLine + " : aucune colonne " + what +
                   " reconnue parmi les en-têtes " + HeaderList(layout.headers)
             : "Ligne 1 : pas de ligne d'en-têtes, aucune colonne " + what + " reconnue") +
            ". Choisissez-la.",
        layout.headers, layout.timeColumn, layout.rpmColumn);
  }
  layout.speedColumn = find(
      [&](const HeaderName& h, std::size_t i) {
        // Names with engine, wind or fan words are left out, so that "engine speed" goes to rpm
        // rather than to speed.
        return numeric(i) && !Contains(h.name, {"engine", "moteur", "wind", "vent", "fan"}) &&
               (Contains(h.name, {"speed", "vitesse", "geschwindigkeit", "vss"}) ||
                OneOf(h.unit, {"km/h", "kmh", "kph", "mph"}));
      },
      {"vehic", "obd", "vehicule", "roue", "wheel"});
  layout.throttleColumn = find(
      [&](const HeaderName& h, std::size_t i) {
        return numeric(i) && Contains(h.name, {"throttle", "papillon", "accel", "pedal", "pedale",
                                               "tps", "gaz", "drosselklappe"});
      },
      {"pedal", "pedale", "accel"});

  const HeaderName& time = names[static_cast<std::size_t>(layout.timeColumn)];
  // A first value that is not a plain number can only be a clock stamp, since the time column was
  // chosen as value-like; otherwise the unit or name decides between milliseconds and the default.
  if (!ParseLogNumber(sample[static_cast<std::size_t>(layout.timeColumn)], layout.commaDecimal))
    layout.timeUnit = TimeUnit::kClock;
  else if (OneOf(time.unit, {"ms", "msec", "millisecondes", "milliseconds"}) ||
           Contains(time.name, {"millis", "_ms", " ms"}))
    layout.timeUnit = TimeUnit::kMilliseconds;
  if (layout.speedColumn >= 0) {
    const HeaderName& speed = names[static_cast<std::size_t>(layout.speedColumn)];
    // Speed is taken as mph when the unit or the name says so, otherwise km/h.
    if (speed.unit == "mph" || Contains(speed.name, {"mph"}))
      layout.speedUnit = SpeedUnit::kMph;
  }
  return layout;
}

std::string DescribeColumns(const LogLayout& layout) {
  // A missing column shows as "aucune", any other column as its quoted header.
  const auto header = [&](int column) {
    return column < 0 ? std::string("aucune")
                      : Quoted(layout.headers[static_cast<std::size_t>(column)]);
  };
  const char* timeUnit = layout.timeUnit == TimeUnit::kClock          ? "heure"
                         : layout.timeUnit == TimeUnit::kMilliseconds ? "ms"
                                                                      : "s";
  std::string text = "Temps (" + std::string(timeUnit) + ") : " + header(layout.timeColumn) +
                     ", régime : " + header(layout.rpmColumn) +
                     ", vitesse : " + header(layout.speedColumn);
  if (layout.speedColumn >= 0)
    text += layout.speedUnit == SpeedUnit::kMph ? " (mph)" : " (km/h)";
  text += ", papillon : " + header(layout.throttleColumn);
  return text;
}

}  // namespace kelvra::logimport
