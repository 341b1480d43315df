/*
 * Sets the global time scale to 1, whatever it was.
 */
#include "shell/UnScaleTime.h"

#include "engine/Time.h"

namespace q {

void UnScaleTime::UnScaleTimeScale() { Time::timeScale = 1; }

}  // namespace q
