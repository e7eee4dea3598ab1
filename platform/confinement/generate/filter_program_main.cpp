// SPDX-License-Identifier: MIT

// Builds the filter of the run's system calls from the one list of allowed calls, once, when
// the program is built, and writes its instructions to the file named by its argument as the
// body of an array initialiser. The
// run then hands the kernel these instructions as they stand: building the filter at every start
// cost the run more than the rest of its confinement (the library's tables, its allocations and
// its probes of the kernel). The program is run for the architecture the run is built for (under
// its emulator where that is another), so the filter checks that architecture and its numbers.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <linux/filter.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include "allowed_calls.hpp"

namespace {

// The context of a filter, released on every way out of its making.
class FilterContext {
 public:
  FilterContext() noexcept : context_(seccomp_init(SCMP_ACT_ERRNO(EPERM))) {}
  ~FilterContext() { seccomp_release(context_); }
  FilterContext(const FilterContext&) = delete;
  FilterContext& operator=(const FilterContext&) = delete;
  [[nodiscard]] scmp_filter_ctx get() const noexcept { return context_; }

 private:
  scmp_filter_ctx context_;
};

bool AddAllowedCalls(scmp_filter_ctx context) {
  for (const tevlan::confinement::AllowedCall& call : tevlan::confinement::AllowedCalls()) {
    const int number = seccomp_syscall_resolve_name(call.name.data());
    // A negative number is a call this architecture does not have.
    if (number < 0) continue;
    int added = 0;
    if (call.rule) {
      const scmp_arg_cmp masked_equal{call.rule->index, SCMP_CMP_MASKED_EQ, call.rule->mask,
                                      call.rule->value};
      added = seccomp_rule_add(context, SCMP_ACT_ALLOW, number, 1, masked_equal);
    } else {
      added = seccomp_rule_add(context, SCMP_ACT_ALLOW, number, 0);
    }
    if (added != 0) return false;
  }
  return true;
}

bool Configure(scmp_filter_ctx context) {
  // A call of another architecture's convention fails in the same way as an unlisted one.
  if (seccomp_attr_set(context, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(EPERM)) != 0) {
    return false;
  }
  // No new privileges is a step of the run's own, taken before the filter.
  if (seccomp_attr_set(context, SCMP_FLTATR_CTL_NNP, 0) != 0) return false;
  // The calls are found by a search over their numbers rather than tried one after another.
  // Both programs decide every call alike, but the kernel walks the filter for every call
  // number when it takes it in, to learn which are always allowed, and the search's short paths
  // halve that cost. A library too old for the search builds the list instead.
  seccomp_attr_set(context, SCMP_FLTATR_CTL_OPTIMIZE, 2);
  return AddAllowedCalls(context);
}

// The library writes the program to a descriptor: an anonymous file in memory is read back.
std::vector<sock_filter> Exported(scmp_filter_ctx context) {
  const int file = memfd_create("filter", 0);
  if (file < 0 || seccomp_export_bpf(context, file) != 0) return {};
  const off_t size = lseek(file, 0, SEEK_CUR);
  std::vector<sock_filter> program(static_cast<std::size_t>(size) / sizeof(sock_filter));
  const auto bytes = static_cast<ssize_t>(program.size() * sizeof(sock_filter));
  if (pread(file, program.data(), static_cast<std::size_t>(bytes), 0) != bytes) return {};
  close(file);
  return program;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tevlan_filter_program OUTPUT\n", stderr);
    return EXIT_FAILURE;
  }
  const FilterContext context;
  if (context.get() == nullptr || !Configure(context.get())) {
    std::fputs("the filter of the run's calls could not be built\n", stderr);
    return EXIT_FAILURE;
  }
  const std::vector<sock_filter> program = Exported(context.get());
  if (program.empty()) {
    std::fputs("the filter of the run's calls could not be exported\n", stderr);
    return EXIT_FAILURE;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the command line
  std::FILE* const output = std::fopen(argv[1], "w");
  if (output == nullptr) return EXIT_FAILURE;
  std::fputs("// Made when the program is built: the filter of the run's system calls.\n", output);
  for (const sock_filter& instruction : program) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the library's formatted output
    std::fprintf(output, "{0x%04x, %u, %u, 0x%08x},\n", static_cast<unsigned>(instruction.code),
                 static_cast<unsigned>(instruction.jt), static_cast<unsigned>(instruction.jf),
                 static_cast<unsigned>(instruction.k));
  }
  return std::fclose(output) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
