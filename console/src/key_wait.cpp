// SPDX-License-Identifier: MIT

#include "console/key_wait.hpp"

#include "platform/device_error.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {

void KeyWait::Wait() {
  if (!keyboard_.Present()) return;
  // The matrix just shown must be on the screen while the run stands still.
  streams_.Flush();
  screen_.Flush();
  try {
    switch (keyboard_.WaitForKeyDown()) {
      case WaitEnd::kKeyDown:
      case WaitEnd::kTerminalLost:
        return;
    }
  } catch (const DeviceError&) {
    RaiseError(kErrorDeviceIoError);
  }
}

}  // namespace tevlan
