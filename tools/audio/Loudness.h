#pragma once
// Integrated loudness after ITU-R BS.1770-4: K-weighting, 400 ms blocks with 75 % overlap, the absolute gate
// at -70 LUFS and the relative gate 10 LU under the ungated mean. Used by the renderer to level each clip and
// by the tests to check the levels of the shipped files.
#include <vector>

namespace qaudio {

// Loudness in LUFS of the channels given (each the same length, at `rate` Hz; left and right weigh 1).
// A clip shorter than one block is measured as one block of its own length. Silence gives -inf.
double IntegratedLoudness(const std::vector<const std::vector<float>*>& channels, double rate);

}  // namespace qaudio
