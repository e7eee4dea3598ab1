// SPDX-License-Identifier: MIT

// Once the run's platform is built (the terminal opened, its entry read, the handlers set, the
// first output possible) the run needs no new file, program, socket or privilege for the rest
// of its life. Confining it then means that a fault nobody has found yet can make it do
// nothing worse than fail a call: every call outside the run's own list fails with EPERM, and
// no file can be reached by its name.
#pragma once

namespace tevlan {

// What could be installed. Where the kernel, an emulator or a tool under which the run goes
// refuses a step, that step is missing and the run goes on without it.
struct Confinement {
  bool no_new_privileges = false;
  // The version of the kernel's file-system ruleset that was applied, 0 for none.
  int file_system_ruleset_version = 0;
  bool calls_filtered = false;
};

// ConfineRun takes every step it can, in the order that lets each later one rely on the
// earlier: no new privileges, then the file-system ruleset, then the filter of system calls.
// It never fails: a step that cannot be taken is left out silently. In a build with the
// sanitizers it takes none.
Confinement ConfineRun() noexcept;

// The steps one at a time, each true (or the ruleset's version) where it took hold.
bool ForbidNewPrivileges() noexcept;
int DenyEveryFileAccess() noexcept;
bool FilterSystemCalls() noexcept;

}  // namespace tevlan
