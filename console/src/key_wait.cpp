#include "console/key_wait.hpp"

namespace tevlan {

void KeyWait(Platform& platform, std::int32_t /*seconds*/) {
  if (!platform.keyboard.Present()) return;
  // The matrix just shown must be on the screen while the run stands still.
  platform.streams.Flush();
  platform.screen.Flush();
  platform.keyboard.WaitForKeyDown();
}

}  // namespace tevlan
