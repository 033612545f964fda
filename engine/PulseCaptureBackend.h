#pragma once

#include <string>

#include "engine/CaptureBackend.h"
#include "engine/PulseLibrary.h"

// Loopback through a PulseAudio-protocol server (PulseAudio itself or PipeWire's compatible server):
// the server's default sink is the default playback device, its name the device id, and its monitor
// source is recorded as 32-bit float at the sink's rate and channel layout.
//
// Runs libpulse's own main loop on the capture thread, one non-blocking iteration batch per call, so
// no call ever waits for the server. Connecting is part of finding the device: a server that is not
// there (yet, or any more) makes the search fail and the thread retries it.
class PulseCaptureBackend : public CaptureBackend
{
public:
    PulseCaptureBackend() = default;
    ~PulseCaptureBackend() override;

    bool begin() override;
    void end() override;
    Result findDefaultDevice (juce::String& id, CaptureFormat& format) override;
    Result openLoopback (const CaptureFormat& format) override;
    void closeLoopback() override;
    int nextPacketSize() override;
    bool getPacket (CapturePacket& packet) override;
    void releasePacket (int numFrames) override;
    bool currentDefaultDeviceId (juce::String& id) override;

private:
    enum class Query
    {
        idle,
        serverInfo,
        sinkInfo
    };

    void pump();
    bool contextReady() const;
    bool ensureConnecting();
    void dropContext();
    void cancelQueries();
    void askServerInfo();
    void askSinkInfo();

    static void onSubscription (pa_context*, pa_subscription_event_type_t, uint32_t, void*);
    static void onServerInfo (pa_context*, const pa_server_info*, void*);
    static void onSinkInfo (pa_context*, const pa_sink_info*, int eol, void*);

    const PulseLibrary* pa = nullptr;
    pa_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_operation* serverInfoOp = nullptr;
    pa_operation* sinkInfoOp = nullptr;

    // Kept current by the server's change events once connected.
    std::string defaultSinkName;
    bool defaultSinkKnown = false;
    bool subscribed = false;

    Query query = Query::idle;
    bool sinkAnswered = false;
    bool sinkFound = false;
    std::string sinkName, monitorName;
    pa_sample_spec sinkSpec {};
    pa_channel_map sinkMap {};

    size_t frameBytes = 0;
    size_t peekedBytes = 0;
};
