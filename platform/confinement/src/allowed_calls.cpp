// SPDX-License-Identifier: MIT

#include "allowed_calls.hpp"

#include <array>
#include <cstdint>

// The terminal's requests carry the size of the kernel's own settings structure where the
// architecture encodes it (POWER does); the C library's structure is larger there, and a filter
// built from it would refuse the library's own calls. So the kernel's is the one declared here,
// and the C library's terminal header must not be.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

namespace tevlan::confinement {
namespace {

constexpr std::uint64_t kWhole = ~std::uint64_t{0};

// The request of an ioctl is compared in all its 64 bits: the kernel reads only the low 32, so
// a request with any high bit set could otherwise pass as one of the list.
constexpr ArgumentRule Request(unsigned long request) {
  return {1, kWhole, request};
}

constexpr ArgumentRule Command(int command) {
  return {1, kWhole, static_cast<std::uint64_t>(command)};
}

// Memory is mapped for data only: nothing the run maps may be executed.
constexpr ArgumentRule kNotExecutable{2, PROT_EXEC, 0};

// Every call a run makes once it is confined, found by tracing every kind of run: redirected,
// on a terminal, in line mode, in the background, stopped and continued, resized,
// interrupted, ended by a signal, by an error and by a break, at the end of its input, with the
// software arithmetic and with the trace and the picture. Anything else fails with EPERM.
constexpr std::array kCalls = {
    AllowedCall{"read", {}, "the answers, the keys, and the terminal's replies"},
    AllowedCall{"write", {}, "the dialogue, the screen, standard error, the trace, the picture"},
    AllowedCall{"poll", {}, "a key wait's time-out, and a non-blocking stream waited for"},
    AllowedCall{"ppoll", {}, "the same where the architecture has no poll"},
    AllowedCall{"ioctl", Request(TCGETS), "the terminal's settings, and whether it is one"},
    AllowedCall{"ioctl", Request(TCSETS), "the terminal's settings set"},
    AllowedCall{"ioctl", Request(TCSETSW), "the same once the output has drained"},
    AllowedCall{"ioctl", Request(TCSETSF), "the same, and the unread input dropped"},
    AllowedCall{"ioctl", Request(TCFLSH), "keys typed ahead of a key wait dropped"},
    AllowedCall{"ioctl", Request(FIONREAD), "how many keys wait to be read"},
    AllowedCall{"ioctl", Request(TIOCGWINSZ), "the window's size after a resize"},
    AllowedCall{"ioctl", Request(TIOCGPGRP), "whether the run is the terminal's foreground"},
    AllowedCall{"fcntl", Command(F_GETFD), "whether standard output is still open at the end"},
    AllowedCall{"fcntl", Command(F_GETFL), "what a descriptor is open for"},
    AllowedCall{"fcntl64", Command(F_GETFD), "the same where a 32-bit library asks with it"},
    AllowedCall{"fcntl64", Command(F_GETFL), "the same where a 32-bit library asks with it"},
    AllowedCall{"close", {}, "the trace and the picture, and the terminal given back"},
    AllowedCall{"rt_sigaction", {}, "a handler set aside while its signal takes its course"},
    AllowedCall{"rt_sigprocmask", {}, "signals held while the terminal changes"},
    AllowedCall{"rt_sigreturn", {}, "the return from every handler"},
    AllowedCall{"sigreturn",
                {},
                "the return from a handler without its signal's details, on 32-bit x86, ARM and MIPS"},
    AllowedCall{"sigaltstack", {}, "the terminal handlers' own stack given back at the end"},
    AllowedCall{"restart_syscall", {}, "a sleep or a wait resumed after a stop"},
    AllowedCall{"getpid", {}, "a signal raised again at the process itself"},
    AllowedCall{"gettid", {}, "the same, at its one thread"},
    AllowedCall{"tgkill", {}, "the signal raised again, with its standard action"},
    AllowedCall{"getpgrp", {}, "whether the run is in the terminal's foreground"},
    AllowedCall{"getpgid", {}, "the same where the architecture has no getpgrp"},
    AllowedCall{"clock_nanosleep", {}, "the pauses of the key prompt and of a refused setting"},
    AllowedCall{"clock_nanosleep_time64", {}, "the same with 64-bit time, on 32-bit machines"},
    AllowedCall{"nanosleep", {}, "the same where the library sleeps with it"},
    AllowedCall{"brk", {}, "the heap"},
    AllowedCall{"mmap", kNotExecutable, "the heap's large blocks"},
    AllowedCall{"mmap2", kNotExecutable, "the same where the architecture maps by pages"},
    AllowedCall{"munmap", {}, "the heap's large blocks given back"},
    AllowedCall{"exit_group", {}, "the end of the run"},
};

}  // namespace

std::span<const AllowedCall> AllowedCalls() {
  return kCalls;
}

}  // namespace tevlan::confinement
