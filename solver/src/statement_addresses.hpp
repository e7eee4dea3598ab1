// SPDX-License-Identifier: MIT

// The address of every statement of the program that can fail, as an error report names it
// ("at address 1000:0036"): the program's one code segment and an offset of the statement's
// own. The addresses are fixed here, not derived from where the statements stand in the
// source, so that editing the program's text never changes what a report says.
#pragma once

#include <array>
#include <cstdint>

namespace tevlan {

inline constexpr std::uint16_t kProgramCodeSegment = 0x1000;

enum class Statement : std::uint16_t {
  // The dialogue that reads the system.
  kAskNumberOfEquations = 0x0010,  // uravn?
  kAskCoefficient = 0x001A,        // a( i , j )?
  kStoreCoefficient = 0x001B,
  kAskRightHandSide = 0x001E,  // b?
  kStoreRightHandSide = 0x001F,
  kPrintUnknown = 0x002A,  // U i = x
  // The forward phase.
  kCopyPivot = 0x0034,
  kNormaliseCoefficient = 0x0036,
  kNormaliseRightHandSide = 0x0038,
  kCopyMultiplier = 0x003A,
  kEliminateCoefficient = 0x003C,
  kEliminateRightHandSide = 0x003E,
  // The backward phase and the solution.
  kCopyBackMultiplier = 0x0047,
  kSubstituteCoefficient = 0x0049,
  kSubstituteRightHandSide = 0x004B,
  kCopySolution = 0x0050,
  // The matrix shown after each forward step and at the end.
  kShowCoefficient = 0x0058,
  kShowRightHandSide = 0x005A,
};

// Every statement above, in the order of their addresses.
inline constexpr std::array kEveryStatement = {
    Statement::kAskNumberOfEquations,
    Statement::kAskCoefficient,
    Statement::kStoreCoefficient,
    Statement::kAskRightHandSide,
    Statement::kStoreRightHandSide,
    Statement::kPrintUnknown,
    Statement::kCopyPivot,
    Statement::kNormaliseCoefficient,
    Statement::kNormaliseRightHandSide,
    Statement::kCopyMultiplier,
    Statement::kEliminateCoefficient,
    Statement::kEliminateRightHandSide,
    Statement::kCopyBackMultiplier,
    Statement::kSubstituteCoefficient,
    Statement::kSubstituteRightHandSide,
    Statement::kCopySolution,
    Statement::kShowCoefficient,
    Statement::kShowRightHandSide,
};

}  // namespace tevlan
