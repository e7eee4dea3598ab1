#include "console/key_wait.hpp"

#include "platform/device_error.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {

void KeyWait(Platform& platform) {
  if (!platform.keyboard.Present()) return;
  // The matrix just shown must be on the screen while the run stands still.
  platform.streams.Flush();
  platform.screen.Flush();
  try {
    platform.keyboard.WaitForKeyDown();
  } catch (const DeviceError&) {
    RaiseError(kErrorDeviceIoError);
  }
}

}  // namespace tevlan
