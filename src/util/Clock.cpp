#include "util/Clock.h"

namespace stub {

uint32_t ChooseWaitStep(uint32_t step, int64_t total) {
  if (step != 0) return step;
  // A tenth of the total, from 1 to 25 ms.
  return total < 10 ? 1 : total >= 260 ? 25 : uint32_t(total) / 10;
}

}  // namespace stub
