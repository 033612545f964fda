// orvanta-reference: drops audio files on a reference curve, as the spectrum view does, and times it.
//
//   orvanta-reference FILE...
//
// Prints one line per file: "loaded" or "refused", the milliseconds the load took on this thread,
// and for a loaded file the curve's name and its levels at 100 Hz, 1 kHz and 10 kHz. A refused file
// must leave the curve as it was; the tool checks that and exits with 1 when it did not.

#include "views/spectrum/ReferenceCurve.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fputs ("usage: orvanta-reference FILE...\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i)
    {
        ReferenceCurve curve;
        curve.setFactory (ReferenceCurve::pink);
        const auto before = curve.points;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const bool loaded = curve.loadFromAudioFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;

        if (loaded)
            std::printf ("%s: loaded in %.1f ms as \"%s\": %.1f / %.1f / %.1f dB\n", argv[i], ms, curve.name.toRawUTF8(),
                         (double) curve.valueAt (100.0f), (double) curve.valueAt (1000.0f), (double) curve.valueAt (10000.0f));
        else
            std::printf ("%s: refused in %.1f ms\n", argv[i], ms);
        if (! loaded && (curve.points != before || curve.name != "Pink"))
        {
            std::printf ("%s: a refused file changed the curve\n", argv[i]);
            status = 1;
        }
    }
    return status;
}
