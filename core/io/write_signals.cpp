// The handler that removes a temporary file when a signal ends the run, the
// file-size signal ignored, and the blocking around the moments when the
// pending temporary file changes.
#include "io/write_signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "io/temporary_name.hpp"

namespace pcb {

namespace {

constexpr std::array<int, 3> InterruptSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file that a signal handler removes: its directory and its
// name; set and cleared only while the signals are blocked.
volatile int pending_directory = -1;
char pending_name[TemporaryPrefix.size() + TemporaryLetters + 1] = {};

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  if (pending_directory >= 0) unlinkat(pending_directory, pending_name, 0);
  // Ends the process as the signal would have without the handler.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : InterruptSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

WriteSignalGuard::WriteSignalGuard() {
  struct sigaction handler {};
  handler.sa_handler = RemoveTemporaryAndEnd;
  handler.sa_mask = InterruptSet();
  for (std::size_t i = 0; i < InterruptSignals.size(); ++i) {
    sigaction(InterruptSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(InterruptSignals[i], &handler, nullptr);
  }
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignored, &previous_.back());
}

WriteSignalGuard::~WriteSignalGuard() {
  for (std::size_t i = 0; i < InterruptSignals.size(); ++i)
    sigaction(InterruptSignals[i], &previous_[i], nullptr);
  sigaction(SIGXFSZ, &previous_.back(), nullptr);
}

SignalsBlocked::SignalsBlocked() {
  const sigset_t set = InterruptSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsBlocked::~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void SetPendingTemporary(int directory, const std::string& name) {
  if (directory >= 0) {
    const std::size_t size = std::min(name.size(), sizeof pending_name - 1);
    std::memcpy(pending_name, name.data(), size);
    pending_name[size] = '\0';
  }
  pending_directory = directory;
}

}  // namespace pcb
