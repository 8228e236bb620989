#include "platform/ProfileFile.h"

#include <vector>

#include "platform/Ascii.h"
#include "platform/FileIdentity.h"
#include "platform/Files.h"

namespace zab {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Splits the file into lines; remembers whether it used CR LF so that new lines match. False
// when there is no file to read (it reads as empty). `raw`, when given, receives the file's bytes
// as they were read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, bool& crlf,
               std::string* raw = nullptr) {
  const SystemResult<std::string> read = ReadWholeFile(path);
  if (!read.ok()) return false;
  const std::string& data = *read;
  if (raw) *raw = data;
  crlf = data.find("\r\n") != std::string::npos;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string line =
        data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// "[name]" → name (trimmed); false, with `name` untouched, when the line is no section header.
bool SectionName(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" → key and value (both trimmed); false for a line without "=", and for one whose key
// is empty or a comment (";").
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  if (key.empty() || key[0] == ';') return false;
  value = Trim(line.substr(eq + 1));
  return true;
}

bool Lookup(const std::string& path, const std::string& section, const std::string& key,
            std::string& value) {
  std::vector<std::string> lines;
  bool crlf = false;
  if (!ReadLines(path, lines, crlf)) return false;
  bool inSection = false;
  for (const std::string& line : lines) {
    std::string name;
    if (SectionName(line, name)) {
      inSection = EqualsNoCase(name, section);
      continue;
    }
    std::string k, v;
    if (inSection && KeyValue(line, k, v) && EqualsNoCase(k, key)) {
      value = v;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
  std::string value;
  if (!Lookup(path, section, key, value)) value = defaultValue;
  if (value.size() > kProfileValueMax) value.resize(kProfileValueMax);
  return value;
}

int32_t ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  std::string value;
  if (!Lookup(path, section, key, value)) return defaultValue;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int64_t n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    n = n * 10 + (value[i++] - '0');
    if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;  // keep the arithmetic bounded; the cast wraps as ever
  }
  if (negative) n = -n;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n)));
}

SystemStatus WriteProfileString(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value) {
  std::vector<std::string> lines;
  bool crlf = false;
  std::string before;
  const bool existed = ReadLines(path, lines, crlf, &before);  // a missing file is created

  const std::string entry = key + "=" + value;
  int sectionLine = -1;
  int insertAt = -1;  // after the last non-blank line of the section
  bool done = false;
  bool inSection = false;
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    std::string name;
    if (SectionName(lines[i], name)) {
      if (inSection) break;  // the section ended without the key
      inSection = EqualsNoCase(name, section);
      if (inSection) {
        sectionLine = static_cast<int>(i);
        insertAt = static_cast<int>(i) + 1;
      }
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (KeyValue(lines[i], k, v) && EqualsNoCase(k, key)) {
      lines[i] = entry;
      done = true;
    } else if (!Trim(lines[i]).empty()) {
      insertAt = static_cast<int>(i) + 1;
    }
  }
  if (!done) {
    if (sectionLine >= 0) {
      lines.insert(lines.begin() + insertAt, entry);
    } else {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }

  const char* eol = crlf ? "\r\n" : "\n";
  std::string data;
  for (const std::string& line : lines) {
    data += line;
    data += eol;
  }

  // A file that holds these very bytes already (the same number remembered again, as every write
  // by word does) is left alone: replacing it would change nothing but cost a flush to the disk.
  // One that may not be written, or beside which no temporary file could be made, is refused
  // all the same, as its replacement would be.
  if (existed && data == before) {
    if (SystemStatus writable = CheckWritable(path); !writable.ok()) return writable;
    return CheckCreatable(path);
  }
  return ReplaceWholeFile(path, data);
}

}  // namespace zab
