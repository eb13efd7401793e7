// The record's text, written line by line and read back strictly: a text
// that is not wholly of this form is not a record.
#include "io/directory_manifest.hpp"

#include <charconv>
#include <limits>
#include <optional>

#include "io/content_hash.hpp"

namespace pcb {

namespace {

constexpr std::string_view FormLine = "pcb-route-planner manifest 1";

std::string Escaped(std::string_view name) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '%') {
      text += '%';
      text += Digits[byte >> 4];
      text += Digits[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The name that `text` writes, or nothing when it is not the way this form
// writes a name of a directory entry.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x20 || byte == 0x7F) return std::nullopt;
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos || Escaped(name) != text)
    return std::nullopt;
  return name;
}

bool IsHash(std::string_view text) {
  if (text.size() != ContentHashDigits) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::uint64_t> Size(std::string_view text) {
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      (text.size() > 1 && text[0] == '0') ||
      size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::nullopt;
  return size;
}

// The text after "WORD " at the start of `line`, or nothing.
std::optional<std::string_view> After(std::string_view line, std::string_view word) {
  if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ')
    return std::nullopt;
  return line.substr(word.size() + 1);
}

// One line of files: "file SIZE HASH NAME" or "planned NAME".
std::optional<ManifestFile> FileLine(std::string_view line, bool complete) {
  ManifestFile file;
  if (!complete) {
    const auto name = After(line, "planned");
    if (!name) return std::nullopt;
    const auto unescaped = Unescaped(*name);
    if (!unescaped) return std::nullopt;
    file.Name = *unescaped;
    return file;
  }
  const auto rest = After(line, "file");
  if (!rest) return std::nullopt;
  const std::size_t first = rest->find(' ');
  const std::size_t second = first == std::string_view::npos ? first : rest->find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto size = Size(rest->substr(0, first));
  const std::string_view hash = rest->substr(first + 1, second - first - 1);
  const auto name = Unescaped(rest->substr(second + 1));
  if (!size || !IsHash(hash) || !name) return std::nullopt;
  file.Size = *size;
  file.Hash = std::string(hash);
  file.Name = *name;
  return file;
}

}  // namespace

const ManifestFile* DirectoryManifest::Find(std::string_view name) const {
  for (const ManifestFile& file : Files)
    if (file.Name == name) return &file;
  return nullptr;
}

std::string ManifestText(const DirectoryManifest& manifest) {
  std::string text = std::string(FormLine) + "\ndirectory " + Escaped(manifest.Directory) + "\n";
  for (const ManifestFile& file : manifest.Files)
    text += manifest.Complete ? "file " + std::to_string(file.Size) + " " + file.Hash + " " +
                                    Escaped(file.Name) + "\n"
                              : "planned " + Escaped(file.Name) + "\n";
  if (!manifest.Aside.empty()) text += "aside " + Escaped(manifest.Aside) + "\n";
  if (manifest.Complete) text += "complete\n";
  return text;
}

Expected<DirectoryManifest> ParseManifest(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return Fault{"the last line is not whole", {}, 0};
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const auto fault = [](std::size_t line, const char* what) {
    return Fault{what, {}, static_cast<int>(line + 1)};
  };
  if (lines.empty() || lines[0] != FormLine) return fault(0, "not a record of this form");
  DirectoryManifest manifest;
  const auto directory = lines.size() > 1 ? After(lines[1], "directory") : std::nullopt;
  const auto name = directory ? Unescaped(*directory) : std::nullopt;
  if (!name) return fault(1, "no directory named");
  manifest.Directory = *name;
  manifest.Complete = lines.back() == "complete";
  const std::size_t end = lines.size() - (manifest.Complete ? 1 : 0);
  for (std::size_t i = 2; i < end; ++i) {
    if (const auto aside = After(lines[i], "aside"); aside && manifest.Aside.empty()) {
      const auto aside_name = Unescaped(*aside);
      if (!aside_name) return fault(i, "not a name");
      manifest.Aside = *aside_name;
      continue;
    }
    std::optional<ManifestFile> file =
        manifest.Aside.empty() ? FileLine(lines[i], manifest.Complete) : std::nullopt;
    if (!file || manifest.Find(file->Name) != nullptr) return fault(i, "not a file of the record");
    manifest.Files.push_back(std::move(*file));
  }
  return manifest;
}

}  // namespace pcb
