#include "engine/PulseCaptureBackend.h"

#include <algorithm>
#include <limits>

namespace
{
// Main-loop iterations per call: enough to drain what the socket holds, never waiting for more.
constexpr int maxIterationsPerPump = 64;
// Asked-for fragment size of the record stream: about one pass of the capture thread.
constexpr double fragmentSeconds = 0.01;

bool isOver (pa_stream_state_t s) { return s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED; }
bool isOver (pa_context_state_t s) { return s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED; }
} // namespace

PulseCaptureBackend::~PulseCaptureBackend()
{
    end();
}

bool PulseCaptureBackend::begin()
{
    end();
    pa = PulseLibrary::get();
    if (pa == nullptr)
        return false;
    mainloop = pa->pa_mainloop_new();
    return mainloop != nullptr;
}

void PulseCaptureBackend::end()
{
    if (pa == nullptr)
        return;
    closeLoopback();
    dropContext();
    if (mainloop != nullptr)
        pa->pa_mainloop_free (mainloop);
    mainloop = nullptr;
}

void PulseCaptureBackend::pump()
{
    for (int i = 0; i < maxIterationsPerPump; ++i)
        if (pa->pa_mainloop_iterate (mainloop, 0, nullptr) <= 0)
            break;
}

bool PulseCaptureBackend::contextReady() const
{
    return context != nullptr && pa->pa_context_get_state (context) == PA_CONTEXT_READY;
}

// Starts a connection when there is none; false when the server cannot be reached.
bool PulseCaptureBackend::ensureConnecting()
{
    if (context != nullptr && isOver (pa->pa_context_get_state (context)))
        dropContext();

    if (context != nullptr)
        return true;

    context = pa->pa_context_new (pa->pa_mainloop_get_api (mainloop), "Orvanta Suite");
    if (context == nullptr)
        return false;

    pa->pa_context_set_subscribe_callback (context, &PulseCaptureBackend::onSubscription, this);
    // Never start a sound server of our own: an analyser only listens to the one that is running.
    if (pa->pa_context_connect (context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    {
        dropContext();
        return false;
    }
    return true;
}

void PulseCaptureBackend::dropContext()
{
    cancelQueries();
    query = Query::idle;
    defaultSinkKnown = false;
    subscribed = false;
    if (context == nullptr)
        return;
    pa->pa_context_set_subscribe_callback (context, nullptr, nullptr);
    pa->pa_context_disconnect (context);
    pa->pa_context_unref (context);
    context = nullptr;
}

void PulseCaptureBackend::cancelQueries()
{
    for (auto* op : { &serverInfoOp, &sinkInfoOp })
    {
        if (*op == nullptr)
            continue;
        pa->pa_operation_cancel (*op);
        pa->pa_operation_unref (*op);
        *op = nullptr;
    }
}

void PulseCaptureBackend::askServerInfo()
{
    if (serverInfoOp != nullptr)
        pa->pa_operation_unref (serverInfoOp); // the answer still arrives; only our handle goes
    serverInfoOp = pa->pa_context_get_server_info (context, &PulseCaptureBackend::onServerInfo, this);
}

void PulseCaptureBackend::askSinkInfo()
{
    sinkAnswered = sinkFound = false;
    if (sinkInfoOp != nullptr)
    {
        pa->pa_operation_cancel (sinkInfoOp);
        pa->pa_operation_unref (sinkInfoOp);
    }
    sinkInfoOp = pa->pa_context_get_sink_info_by_name (context, defaultSinkName.c_str(),
                                                        &PulseCaptureBackend::onSinkInfo, this);
}

CaptureBackend::Result PulseCaptureBackend::findDefaultDevice (juce::String& id, CaptureFormat& format)
{
    if (mainloop == nullptr || ! ensureConnecting())
        return Result::failed;

    pump();
    const auto state = pa->pa_context_get_state (context);
    if (isOver (state))
    {
        dropContext();
        return Result::failed;
    }
    if (state != PA_CONTEXT_READY)
        return Result::pending;

    switch (query)
    {
        case Query::idle:
            if (! subscribed)
            {
                // First time on this connection: follow default and sink changes from now on.
                subscribed = true;
                if (auto* op = pa->pa_context_subscribe (
                        context, (pa_subscription_mask_t) (PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK),
                        nullptr, nullptr))
                    pa->pa_operation_unref (op);
            }
            defaultSinkKnown = false;
            askServerInfo();
            query = Query::serverInfo;
            return Result::pending;

        case Query::serverInfo:
            if (! defaultSinkKnown)
                return Result::pending;
            if (defaultSinkName.empty())
            {
                query = Query::idle;
                return Result::failed;
            }
            askSinkInfo();
            query = Query::sinkInfo;
            return Result::pending;

        case Query::sinkInfo:
            if (! sinkAnswered)
                return Result::pending;
            query = Query::idle;
            if (! sinkFound)
                return Result::failed;
            id = juce::String::fromUTF8 (sinkName.c_str());
            format.sampleType = CaptureFormat::SampleType::float32; // the server converts the monitor to it
            format.sampleRate = (double) sinkSpec.rate;
            format.numChannels = (int) sinkSpec.channels;
            return Result::done;
    }
    return Result::failed;
}

CaptureBackend::Result PulseCaptureBackend::openLoopback (const CaptureFormat& format)
{
    if (! contextReady())
    {
        closeLoopback();
        return Result::failed;
    }

    if (stream == nullptr)
    {
        pa_sample_spec spec {};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = (uint32_t) format.sampleRate;
        spec.channels = (uint8_t) format.numChannels;
        // The sink's own channel layout, so the server does not remix: channels 0 and 1 stay the sink's.
        const bool mapFits = sinkMap.channels == spec.channels && pa->pa_channel_map_valid (&sinkMap);
        stream = pa->pa_stream_new (context, "Orvanta System Audio", &spec, mapFits ? &sinkMap : nullptr);
        if (stream == nullptr)
            return Result::failed;

        frameBytes = sizeof (float) * spec.channels;
        pa_buffer_attr attr {};
        attr.maxlength = (uint32_t) -1;
        attr.tlength = attr.prebuf = attr.minreq = (uint32_t) -1;
        attr.fragsize = (uint32_t) (frameBytes * (size_t) std::max (1.0, format.sampleRate * fragmentSeconds));

        // Pinned to this sink (a removed sink ends the stream instead of moving it), and it does not
        // keep an idle sink awake: a suspended sink delivers nothing, which reads as silence.
        const auto flags = (pa_stream_flags_t) (PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE
                                                | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
        if (pa->pa_stream_connect_record (stream, monitorName.c_str(), &attr, flags) < 0)
        {
            closeLoopback();
            return Result::failed;
        }
    }

    pump();
    const auto state = pa->pa_stream_get_state (stream);
    if (state == PA_STREAM_READY)
        return Result::done;
    if (isOver (state) || ! contextReady())
    {
        closeLoopback();
        return Result::failed;
    }
    return Result::pending;
}

void PulseCaptureBackend::closeLoopback()
{
    if (stream == nullptr)
        return;
    if (peekedBytes > 0 && pa->pa_stream_get_state (stream) == PA_STREAM_READY)
        pa->pa_stream_drop (stream);
    peekedBytes = 0;
    if (! isOver (pa->pa_stream_get_state (stream)))
        pa->pa_stream_disconnect (stream);
    pa->pa_stream_unref (stream);
    stream = nullptr;
}

int PulseCaptureBackend::nextPacketSize()
{
    if (stream == nullptr)
        return -1;
    // What the library already holds is handed out before the socket is asked for more. The server
    // sends a pass's audio in several small blocks; pumping after each one sent each block's release
    // back on its own (a wake-up of the loop, a signal to the server, a poll: some ten system calls a
    // block). Drained first, the pass's releases go in the one pump that then finds the queue empty.
    size_t bytes = pa->pa_stream_get_state (stream) == PA_STREAM_READY ? pa->pa_stream_readable_size (stream) : 0;
    if (bytes == (size_t) -1 || bytes < frameBytes)
    {
        pump();
        if (pa->pa_stream_get_state (stream) != PA_STREAM_READY || ! contextReady())
            return -1;
        bytes = pa->pa_stream_readable_size (stream);
        if (bytes == (size_t) -1)
            return -1;
    }
    return (int) std::min<size_t> (bytes / frameBytes, (size_t) std::numeric_limits<int>::max());
}

bool PulseCaptureBackend::getPacket (CapturePacket& packet)
{
    const void* data = nullptr;
    size_t bytes = 0;
    if (stream == nullptr || pa->pa_stream_peek (stream, &data, &bytes) < 0)
        return false;

    peekedBytes = bytes;
    packet.data = static_cast<const float*> (data);
    packet.numFrames = (int) (bytes / frameBytes);
    packet.silent = data == nullptr; // a hole in the stream
    return true;
}

void PulseCaptureBackend::releasePacket (int)
{
    // Dropping is only allowed after a peek that returned something (data or a hole).
    if (stream != nullptr && peekedBytes > 0)
        pa->pa_stream_drop (stream);
    peekedBytes = 0;
}

bool PulseCaptureBackend::currentDefaultDeviceId (juce::String& id)
{
    if (mainloop == nullptr || context == nullptr)
        return false;
    pump();
    if (! contextReady() || ! defaultSinkKnown || defaultSinkName.empty())
        return false;
    id = juce::String::fromUTF8 (defaultSinkName.c_str());
    return true;
}

void PulseCaptureBackend::onSubscription (pa_context*, pa_subscription_event_type_t type, uint32_t, void* self)
{
    // Any change of the server (its default sink) or of a sink may move the default: ask again.
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER || facility == PA_SUBSCRIPTION_EVENT_SINK)
        static_cast<PulseCaptureBackend*> (self)->askServerInfo();
}

void PulseCaptureBackend::onServerInfo (pa_context*, const pa_server_info* info, void* self)
{
    auto& b = *static_cast<PulseCaptureBackend*> (self);
    b.defaultSinkName = info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
    b.defaultSinkKnown = true;
}

void PulseCaptureBackend::onSinkInfo (pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto& b = *static_cast<PulseCaptureBackend*> (self);
    if (eol != 0 || info == nullptr)
    {
        b.sinkAnswered = true;
        return;
    }
    b.sinkFound = info->monitor_source_name != nullptr && info->sample_spec.rate > 0 && info->sample_spec.channels > 0;
    b.sinkName = info->name != nullptr ? info->name : "";
    b.monitorName = info->monitor_source_name != nullptr ? info->monitor_source_name : "";
    b.sinkSpec = info->sample_spec;
    b.sinkMap = info->channel_map;
}
