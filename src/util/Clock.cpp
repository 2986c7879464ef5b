#include "util/Clock.h"

namespace stub {

uint32_t ChooseWaitStep(uint32_t step, int64_t total) {
  if (step != 0) return step;
  int64_t tenth = total / 10;
  return uint32_t(tenth < 1 ? 1 : tenth > 25 ? 25 : tenth);
}

}  // namespace stub
