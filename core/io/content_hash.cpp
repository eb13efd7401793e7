// SHA-256 over nettle's implementation, of bytes in memory or of an open
// file read in pieces.
#include "io/content_hash.hpp"

#include <nettle/sha2.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "io/system_fault.hpp"

namespace pcb {

namespace {

std::string Hexadecimal(sha256_ctx& context) {
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 0xF];
  }
  return text;
}

}  // namespace

std::string ContentHash(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return Hexadecimal(context);
}

Expected<std::string> ContentHashOfFile(int fd) {
  sha256_ctx context;
  sha256_init(&context);
  std::array<std::uint8_t, 65536> buffer{};
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemFault(errno);
    if (n == 0) break;
    sha256_update(&context, static_cast<std::size_t>(n), buffer.data());
  }
  return Hexadecimal(context);
}

}  // namespace pcb
