#pragma once

#include <juce_core/juce_core.h>

// Sample layout of a playback device's mix, as the sound system reports it.
struct CaptureFormat
{
    enum class SampleType
    {
        float32,
        int16,
        other
    };

    SampleType sampleType = SampleType::float32;
    double sampleRate = 48000.0;
    int numChannels = 2;
};

// One packet of loopback audio, valid until the next releasePacket().
struct CapturePacket
{
    const float* data = nullptr; // interleaved frames; null reads as silence
    int numFrames = 0;
    bool silent = false; // the sound system marks the packet as silence (a hole in the stream)
};

// What the capture thread needs of a sound system: find the default playback device, open a loopback
// stream on it and read its packets. Every call happens on the capture thread and returns without
// waiting; work that needs the server's answer reports `pending` and is asked again on a later pass.
class CaptureBackend
{
public:
    enum class Result
    {
        done,
        pending,
        failed
    };

    virtual ~CaptureBackend() = default;

    // Start and end of one run of the thread. A failed begin() leaves the backend unusable for that run.
    virtual bool begin() = 0;
    virtual void end() = 0;

    // The default playback device: its id (may stay empty when unknown) and mix format.
    virtual Result findDefaultDevice (juce::String& id, CaptureFormat& format) = 0;
    // Opens a loopback stream on the device found last, in its mix format, and starts it.
    virtual Result openLoopback (const CaptureFormat& format) = 0;
    // Stops and releases the stream; harmless when none is open.
    virtual void closeLoopback() = 0;

    // Frames in the next packet (0: none yet), or -1 when the stream has failed.
    virtual int nextPacketSize() = 0;
    virtual bool getPacket (CapturePacket& packet) = 0;
    virtual void releasePacket (int numFrames) = 0;

    // The current default playback device's id; false when there is none or it cannot be asked.
    virtual bool currentDefaultDeviceId (juce::String& id) = 0;
};
