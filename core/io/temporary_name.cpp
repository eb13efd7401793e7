// Temporary names: the prefix and letters drawn from the kernel's random
// bytes, or from the clock and the process where there are none.
#include "io/temporary_name.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>

namespace pcb {

bool IsTemporaryName(std::string_view name) {
  if (name.size() != TemporaryPrefix.size() + TemporaryLetters ||
      name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix)
    return false;
  for (const char c : name.substr(TemporaryPrefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string TemporaryName() {
  static constexpr std::string_view Letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, TemporaryLetters> random{};
  if (getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(random.size())) {
    // No random bytes from the kernel: the clock, the process and a count,
    // mixed.
    static std::uint64_t count = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
        (static_cast<std::uint64_t>(getpid()) << 44) ^ (++count * 0x9E3779B97F4A7C15ULL);
    for (unsigned char& byte : random) {
      mixed = (mixed ^ (mixed >> 31)) * 0xBF58476D1CE4E5B9ULL;
      byte = static_cast<unsigned char>(mixed >> 56);
    }
  }
  std::string name(TemporaryPrefix);
  for (const unsigned char byte : random) name += Letters[byte % Letters.size()];
  return name;
}

}  // namespace pcb
