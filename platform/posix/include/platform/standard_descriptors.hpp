// SPDX-License-Identifier: MIT

// The standard descriptors are set up as the run needs them, before anything else.
#pragma once

namespace tevlan {

// Each of descriptors 0, 1 and 2 that is not open is opened on the null device. A closed
// standard input is then an empty input, output to a closed standard output is dropped, and
// nothing the run opens later lands on a standard descriptor and is taken for a stream.
// Without a null device a closed standard input is an empty pipe, and a closed output stays
// closed (the run opens its terminal above descriptor 2 in any case).
void OpenClosedStandardDescriptors() noexcept;

}  // namespace tevlan
