#include "engine/dsp/LoudnessMeter.h"

// Placeholder until the measurement lands; keeps the processor's interface final.
void LoudnessMeter::prepare (double) {}
void LoudnessMeter::process (const float*, const float*, int) noexcept {}
void LoudnessMeter::resetStatistics() noexcept { resetRequested.store (true); }
