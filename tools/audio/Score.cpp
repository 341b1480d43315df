#include "Score.h"

#include <cmath>

namespace qaudio {

double Score::TimeOf(double beat) const {
    // Swing stretches the first eighth of every beat and squeezes the second, keeping beats in place.
    double whole = std::floor(beat);
    double frac = beat - whole;
    double warped = frac < 0.5 ? frac * (swing / 0.5) : swing + (frac - 0.5) * ((1.0 - swing) / 0.5);
    return (whole + warped) * 60.0 / tempo;
}

}  // namespace qaudio
