#include "common/ini_file.h"

#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/blanks.h"
#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/windows1252.h"

namespace kelvra {

namespace {

// What one line means; the views point into the line.
struct ParsedLine {
  enum class Kind { kOther, kSection, kKey };
  Kind kind = Kind::kOther;
  std::string_view name;  // section name or key
  std::string_view value;
};

ParsedLine Parse(std::string_view line) {
  ParsedLine parsed;
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() == ';')
    return parsed;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close != std::string_view::npos) {
      parsed.kind = ParsedLine::Kind::kSection;
      parsed.name = TrimBlanks(text.substr(1, close - 1));
      return parsed;
    }
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return parsed;
  parsed.kind = ParsedLine::Kind::kKey;
  parsed.name = TrimBlanks(text.substr(0, equals));
  parsed.value = TrimBlanks(text.substr(equals + 1));
  return parsed;
}

// A line break inside a name or value would split it into lines of another meaning on disk.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

// One section: its header line as it stands, its folded name for lookups, and the lines under it up
// to the next header. The lines before the first header form a section without a header.
struct Section {
  std::string header;
  std::string folded;
  std::vector<std::string> lines;
};

// A write of one operation, kept until the file is saved so that it can be made again on the file
// as another process left it.
struct Change {
  enum class Kind { kWrite, kDeleteKey, kEraseSection };
  Kind kind;
  std::string section;
  std::string key;
  std::string value;
};

}  // namespace

// The sections are indexed by folded name, so that a lookup costs the length of one section
// rather than of the whole file.
struct IniFile::Content {
  std::vector<Section> sections;                       // [0]: the lines before the first header
  std::unordered_map<std::string, std::size_t> first;  // folded name -> its first section
  std::string loaded;                                  // the bytes read from disk
  std::vector<Change> journal;                         // the writes not yet saved

  void Load(std::string bytes) {
    loaded = bytes;
    DropByteOrderMark(bytes);
    sections.assign(1, Section{});
    for (std::string& line : SplitLines(Cp1252ToUtf8(bytes))) {
      const ParsedLine parsed = Parse(line);
      if (parsed.kind == ParsedLine::Kind::kSection) {
        Section section;
        section.folded = FoldCase(parsed.name);
        section.header = std::move(line);
        sections.push_back(std::move(section));
      } else {
        sections.back().lines.push_back(std::move(line));
      }
    }
    Reindex();
  }

  void Reindex() {
    first.clear();
    for (std::size_t i = 1; i < sections.size(); ++i)
      first.try_emplace(sections[i].folded, i);
  }

  const Section* Find(std::string_view name) const {
    const auto found = first.find(FoldCase(name));
    return found == first.end() ? nullptr : &sections[found->second];
  }
  Section* Find(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).Find(name));
  }

  static std::optional<std::size_t> FindKey(const Section& section, std::string_view key) {
    if (key.empty())
      return std::nullopt;
    const std::string folded = FoldCase(key);
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
      const ParsedLine parsed = Parse(section.lines[i]);
      if (parsed.kind == ParsedLine::Kind::kKey && !parsed.name.empty() &&
          FoldCase(parsed.name) == folded) {
        return i;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
    const Section* found = Find(section);
    if (!found)
      return std::nullopt;
    const auto line = FindKey(*found, key);
    if (!line)
      return std::nullopt;
    return Parse(found->lines[*line]).value;
  }

  // name is trimmed and on one line, not empty.
  void Write(std::string_view section, const std::string& name, const std::string& text) {
    if (Section* found = Find(section)) {
      auto& lines = found->lines;
      if (const auto existing = FindKey(*found, name)) {
        lines[*existing] = std::string(Parse(lines[*existing]).name) + "=" + text;
        return;
      }
      std::size_t insertAt = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Parse(lines[i]).kind == ParsedLine::Kind::kKey)
          insertAt = i + 1;
      }
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), name + "=" + text);
      return;
    }
    Section added;
    added.header = "[" + OneLine(section) + "]";
    added.folded = FoldCase(Parse(added.header).name);
    added.lines.push_back(name + "=" + text);
    first.try_emplace(added.folded, sections.size());
    sections.push_back(std::move(added));
  }

  bool DeleteKey(std::string_view section, std::string_view key) {
    Section* found = Find(section);
    const auto line = found ? FindKey(*found, key) : std::nullopt;
    if (!line)
      return false;
    found->lines.erase(found->lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
  }

  bool EraseSection(std::string_view section) {
    const auto found = first.find(FoldCase(section));
    if (found == first.end())
      return false;
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(found->second));
    Reindex();
    return true;
  }

  void Apply(const Change& change) {
    switch (change.kind) {
      case Change::Kind::kWrite:
        Write(change.section, change.key, change.value);
        break;
      case Change::Kind::kDeleteKey:
        DeleteKey(change.section, change.key);
        break;
      case Change::Kind::kEraseSection:
        EraseSection(change.section);
        break;
    }
  }
};

IniFile::IniFile(std::string path) : path_(std::move(path)), content_(std::make_unique<Content>()) {
  content_->Load(ReadFileIfPresent(path_).value_or(std::string()));
}

IniFile::~IniFile() = default;

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  return std::string(content_->Value(section, key).value_or(fallback));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const auto value = content_->Value(section, key);
  return value ? ParseIntegerOr(*value, fallback) : fallback;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  const auto value = content_->Value(section, key);
  return value ? ParseRealOr(*value, fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const auto text = content_->Value(section, key);
  std::int32_t value = 0;
  if (!text || !TryParseInteger(*text, value))
    return fallback;
  return value != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string name = OneLine(TrimBlanks(key));
  if (name.empty())
    return;  // a line with an empty key could never be read back
  Change change{Change::Kind::kWrite, std::string(section), std::move(name), OneLine(value)};
  content_->Apply(change);
  content_->journal.push_back(std::move(change));
  Changed();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, FormatInteger(value));
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatGeneral(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const {
  return content_->Find(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return content_->Value(section, key).has_value();
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  const auto& sections = content_->sections;
  for (std::size_t i = 1; i < sections.size(); ++i) {
    if (content_->first.at(sections[i].folded) == i)
      names.emplace_back(Parse(sections[i].header).name);
  }
  return names;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* found = content_->Find(section);
  if (!found)
    return keys;
  std::unordered_set<std::string> seen;
  for (const std::string& line : found->lines) {
    const ParsedLine parsed = Parse(line);
    if (parsed.kind == ParsedLine::Kind::kKey && !parsed.name.empty() &&
        seen.insert(FoldCase(parsed.name)).second) {
      keys.emplace_back(parsed.name);
    }
  }
  return keys;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (!content_->DeleteKey(section, key))
    return;
  content_->journal.push_back(
      {Change::Kind::kDeleteKey, std::string(section), std::string(key), {}});
  Changed();
}

void IniFile::EraseSection(std::string_view section) {
  if (!content_->EraseSection(section))
    return;
  content_->journal.push_back({Change::Kind::kEraseSection, std::string(section), {}, {}});
  Changed();
}

std::string IniFile::ToText() const {
  std::string text;
  for (const Section& section : content_->sections) {
    if (&section != &content_->sections.front()) {
      text += section.header;
      text += "\r\n";
    }
    for (const std::string& line : section.lines) {
      text += line;
      text += "\r\n";
    }
  }
  return text;
}

void IniFile::Changed() {
  dirty_ = true;
  if (batchDepth_ == 0)
    Save();
}

// Another process may have saved the file since it was read: under the lock, the file is read
// again and, when it changed, this object's writes are made again on what is now on disk, so that
// neither process's changes are lost.
void IniFile::Save() {
  const FileLock lock(path_, lockNotice_);
  std::string disk = ReadFileIfPresent(path_).value_or(std::string());
  if (disk != content_->loaded) {
    auto fresh = std::make_unique<Content>();
    fresh->Load(std::move(disk));
    for (const Change& change : content_->journal)
      fresh->Apply(change);
    fresh->journal = std::move(content_->journal);
    content_ = std::move(fresh);
  }
  std::string bytes = Utf8ToCp1252(ToText());
  ReplaceFileContents(path_, bytes);
  content_->loaded = std::move(bytes);
  content_->journal.clear();
  dirty_ = false;
}

IniFile::Batch::Batch(IniFile& file) : file_(file), uncaughtAtStart_(std::uncaught_exceptions()) {
  ++file_.batchDepth_;
}

IniFile::Batch::~Batch() noexcept(false) {
  if (--file_.batchDepth_ > 0 || !file_.dirty_)
    return;
  if (std::uncaught_exceptions() > uncaughtAtStart_) {
    // Throwing now would terminate the program; the exception already on its way says enough.
    try {
      file_.Save();
    } catch (...) {
    }
    return;
  }
  file_.Save();
}

}  // namespace kelvra
