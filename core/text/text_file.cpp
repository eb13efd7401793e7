// Files read from outside: their bytes up to a limit, and their text in
// UTF-8 whatever the form it was saved in.
#include "text/text_file.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "text/shown_text.hpp"

namespace pcb {

namespace {

// UTF-16 without its byte order mark into UTF-8 through iconv, in one call:
// a UTF-16 unit never takes more than three bytes of UTF-8, a pair of them
// four.  A byte sequence that is not UTF-16 is a fault at the line where it
// stands.
Expected<std::string> Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const iconv_t cd = iconv_open("UTF-8", big_endian ? "UTF-16BE" : "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return Fault{"текст UTF-16 не читается: " + std::string(std::strerror(errno)), {}, 1};
  std::string text(bytes.size() / 2 * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out = text.data();
  std::size_t out_left = text.size();
  const bool converted = iconv(cd, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
  const int error = errno;
  iconv_close(cd);
  text.resize(text.size() - out_left);
  if (converted) return text;
  // What came before it ends on the fault's line.
  return Fault{
      error == EINVAL ? "файл оборван посреди знака UTF-16" : "знак, которого нет в UTF-16",
      {},
      static_cast<int>(std::count(text.begin(), text.end(), '\n') + 1)};
}

bool IsControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) || c == 0x7F;
}

// A NUL anywhere, or more than one control character in eight at the start.
bool LooksBinary(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return true;
  const std::string_view start = text.substr(0, 4096);
  const auto controls = std::count_if(
      start.begin(), start.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
  return static_cast<std::size_t>(controls) * 8 > start.size();
}

}  // namespace

Expected<std::string> ReadCappedFile(const std::string& path, std::size_t limit) {
  const std::string shown = Shown(path, ShownWhole);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return Fault{"файл не открывается: " + std::string(std::strerror(errno)), shown, 0};
  std::string text;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    if (got > limit - text.size())
      return Fault{"файл больше " + std::to_string(limit >> 20) + " МиБ, такой не читается", shown,
                   0};
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get()))
    return Fault{"файл не читается: " + std::string(std::strerror(errno)), shown, 0};
  return text;
}

Expected<std::string> DecodeText(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u;
  };
  const bool le_mark = byte(0) == 0xFF && byte(1) == 0xFE;
  const bool be_mark = byte(0) == 0xFE && byte(1) == 0xFF;
  // Without a mark, a first character of the ASCII range shows the order.
  const bool le_bare = byte(0) > 0 && byte(0) < 0x80 && byte(1) == 0;
  const bool be_bare = byte(0) == 0 && byte(1) > 0 && byte(1) < 0x80;
  std::string text;
  if (le_mark || be_mark || le_bare || be_bare) {
    Expected<std::string> converted =
        Utf16ToUtf8(bytes.substr(le_mark || be_mark ? 2 : 0), be_mark || be_bare);
    if (!converted) return converted;
    text = *std::move(converted);
  } else {
    text = bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
  }
  if (LooksBinary(text)) return Failure("это не текст, а двоичные данные: нужен файл .pos или CSV");
  return text;
}

}  // namespace pcb
