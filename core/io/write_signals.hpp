// The signals that may come while a file is being written: an interrupt
// removes the temporary file before it ends the run, a file-size limit is
// a failed write and not the end of the run.
#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace pcb {

// While it lives, an interrupt, termination or hang-up signal removes the
// pending temporary file (SetPendingTemporary) and then ends the process as
// the signal asks, and the signal of a file-size limit (SIGXFSZ) is
// ignored, so that a write past the limit fails (EFBIG, "File too large")
// instead of ending the run with nothing said.  A signal that the process
// ignores stays ignored; the handlers before it come back when it goes.
// Only one file is written at a time.
class WriteSignalGuard {
 public:
  WriteSignalGuard();
  ~WriteSignalGuard();
  WriteSignalGuard(const WriteSignalGuard&) = delete;
  WriteSignalGuard& operator=(const WriteSignalGuard&) = delete;

 private:
  // The handlers before: the interrupt's, termination's and hang-up's,
  // then the file-size limit's.
  std::array<struct sigaction, 4> previous_{};
};

// Blocks the interrupt signals for as long as it lives.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// The temporary file that an interrupt removes: `name` (a TemporaryName) in
// the open directory `directory`; -1: none.  Called only while the signals
// are blocked (SignalsBlocked).
void SetPendingTemporary(int directory, const std::string& name);

}  // namespace pcb
