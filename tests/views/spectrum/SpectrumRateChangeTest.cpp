// A lower sample rate brings bins into the plot that were left alone above it.
#include "SpectrumTestSupport.h"

#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
// The highest frequency any setting shows (the focus ranges and reference points end there).
constexpr float topHz = 20000.0f;

// Loud noise at 48 kHz, then silence at 96 kHz (where the bins from about 10 kHz up lie above 20 kHz and
// are left alone), then 48 kHz again: the bins that come back into the plot read the floor after one silent
// frame, as they would had they been analysed all along (they fell to the floor during the silence), not
// the noise's level from before.
TEST (SpectrumRateChangeTest, BinsBackInThePlotStartFromTheFloor)
{
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 800);
    setPlain (processor, ParamIds::specHistory, 1.0f);
    SpectrumComponent view (processor);
    view.setSize (565, 154);
    std::mt19937 rng (2);
    std::normal_distribution<float> gauss (0.0f, 0.3f);
    std::vector<float> l (800), r (800), zeros (800, 0.0f);
    for (int frame = 0; frame < 30; ++frame)
    {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = gauss (rng), r[i] = gauss (rng);
        processor.analysisRing.push (l.data(), r.data(), 800);
        view.update();
    }
    const int at48 = SpectrumLevels::binsRead (view.getNumBins(), 48000.0 / view.getFftSize(), topHz);
    const int at96 = SpectrumLevels::binsRead (view.getNumBins(), 96000.0 / view.getFftSize(), topHz);
    ASSERT_GT (view.getSmoothedDb()[(size_t) (at96 + at48) / 2], -80.0f); // the noise is in the bins

    processor.prepareToPlay (96000.0, 800);
    for (int frame = 0; frame < 60; ++frame)
    {
        processor.analysisRing.push (zeros.data(), zeros.data(), 800);
        view.update();
    }
    processor.prepareToPlay (48000.0, 800);
    processor.analysisRing.push (zeros.data(), zeros.data(), 800);
    view.update();
    for (int j = at96; j < at48; ++j)
    {
        ASSERT_EQ (view.getSmoothedDb()[(size_t) j], spectrumFloorDb) << "bin " << j;
        ASSERT_EQ (view.getHistoryDb()[(size_t) j], spectrumFloorDb) << "bin " << j;
    }
}
} // namespace
