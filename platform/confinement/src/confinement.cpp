// SPDX-License-Identifier: MIT

#include "platform/confinement.hpp"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Under valgrind the filter would apply to valgrind's own calls as well (its output files, its
// clean-up): the run is then left unconfined. The header's test costs a few instructions that
// do nothing outside valgrind.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define TEVLAN_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define TEVLAN_UNDER_VALGRIND() false
#endif

namespace tevlan {
namespace {

// The file-system rights the kernel's rulesets know, by the version that brought them in. A
// ruleset handles every right of the highest version the kernel offers, so that none of them
// stays open.
constexpr std::uint64_t kFirstVersionRights = (std::uint64_t{1} << 13) - 1;  // execute .. symlink
constexpr std::uint64_t kRefer = std::uint64_t{1} << 13;
constexpr std::uint64_t kTruncate = std::uint64_t{1} << 14;
constexpr std::uint64_t kDeviceIoctl = std::uint64_t{1} << 15;
constexpr std::array<std::uint64_t, 5> kRightsByVersion = {
    kFirstVersionRights,
    kFirstVersionRights | kRefer,
    kFirstVersionRights | kRefer | kTruncate,
    kFirstVersionRights | kRefer | kTruncate,
    kFirstVersionRights | kRefer | kTruncate | kDeviceIoctl,
};

// CreateRuleset gives the descriptor of a ruleset that handles `rights`, or -1 where the kernel
// does not know one of them.
int CreateRuleset(std::uint64_t rights) noexcept {
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs = rights;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0U);
  return ruleset < 0 ? -1 : static_cast<int>(ruleset);
}

// Rights are numbered one after another, so a version newer than this list's may know rights
// past the last one listed: each is tried in turn until the kernel refuses one.
std::uint64_t RightsOf(int version) noexcept {
  if (version <= static_cast<int>(kRightsByVersion.size())) {
    return kRightsByVersion.at(static_cast<std::size_t>(version) - 1);
  }
  std::uint64_t rights = kRightsByVersion.back();
  for (std::uint64_t next = (rights + 1) & ~rights; next != 0; next <<= 1U) {
    const int probe = CreateRuleset(rights | next);
    if (probe < 0) break;
    close(probe);
    rights |= next;
  }
  return rights;
}

int HighestRulesetVersion() noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  const long version = syscall(SYS_landlock_create_ruleset, nullptr, std::size_t{0},
                               LANDLOCK_CREATE_RULESET_VERSION);
  return version > 0 ? static_cast<int>(version) : 0;
}

// The filter's instructions as the library built them when the program was built: the kernel
// takes them as they stand, and the run neither allocates nor asks the kernel what it offers.
constexpr std::array kFilterProgram = std::to_array<sock_filter>({
#include "filter_program.inc"
});

}  // namespace

bool ForbidNewPrivileges() noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

int DenyEveryFileAccess() noexcept {
  const int version = HighestRulesetVersion();
  if (version == 0) return 0;
  const int ruleset = CreateRuleset(RightsOf(version));
  if (ruleset < 0) return 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0U) == 0;
  close(ruleset);
  return restricted ? version : 0;
}

bool FilterSystemCalls() noexcept {
  // The kernel only reads the program; its interface is not const-correct.
  const sock_fprog program{static_cast<unsigned short>(kFilterProgram.size()),
                           const_cast<sock_filter*>(kFilterProgram.data())};  // NOLINT
#if defined(SYS_seccomp)
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &program) == 0) return true;
  if (errno != ENOSYS) return false;
#endif
  // A kernel older than the call takes the same program through prctl.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

Confinement ConfineRun() noexcept {
#if defined(TEVLAN_RUN_UNCONFINED)
  return {};
#else
  if (TEVLAN_UNDER_VALGRIND()) return {};
  Confinement confinement;
  confinement.no_new_privileges = ForbidNewPrivileges();
  // Both later steps need the first: without it the kernel refuses them.
  if (!confinement.no_new_privileges) return confinement;
  confinement.file_system_ruleset_version = DenyEveryFileAccess();
  confinement.calls_filtered = FilterSystemCalls();
  return confinement;
#endif
}

}  // namespace tevlan
