/*
 * Runs the capture loop on its own thread: it begins the backend, then on each pass opens the
 * default device through staged states, drains the waiting packets into left and right buffers for
 * the callback, feeds silence when packets stop, and closes the device when the default changes so
 * the next pass reopens it. Waits and time come only through the injected clock, and device work
 * only through the injected backend; the shorter constructor picks the sound-server backend and
 * the real clock.
 */
#include "engine/SystemAudioCapture.h"

#include <algorithm>

#if JUCE_LINUX
 #include <sys/prctl.h>
#endif

#include "engine/PulseCaptureBackend.h"

SystemAudioCapture::SystemAudioCapture (const juce::String& threadName, SystemAudioBlockCallback callback)
    : SystemAudioCapture (threadName,
                          std::move (callback),
                          std::make_unique<PulseCaptureBackend>(),
                          std::make_unique<SystemCaptureClock>())
{
}

SystemAudioCapture::SystemAudioCapture (const juce::String& threadName,
                                        SystemAudioBlockCallback callback,
                                        std::unique_ptr<CaptureBackend> backendToUse,
                                        std::unique_ptr<CaptureClock> clockToUse)
    : juce::Thread (threadName),
      onBlock (std::move (callback)),
      backend (std::move (backendToUse)),
      clock (std::move (clockToUse))
{
}

SystemAudioCapture::~SystemAudioCapture()
{
    // Waits up to 3 s for run to leave its loop; run itself closes the device and ends the backend
    // on the way out.
    stopThread (3000);
}

int SystemAudioCapture::silenceBlockSize (double rate) noexcept
{
    // Example: 48000 Hz gives 480 frames; 4000 Hz gives 40, below 64, so 64; a NaN or negative
    // rate also gives 64, and the 1e7 cap keeps the int cast in range.
    const double frames = rate * 0.01;
    return frames > 64.0 ? (int) std::min (frames, 1.0e7) : 64;
}

void SystemAudioCapture::run()
{
#if JUCE_LINUX
    // The framework leaves a name over 15 bytes unset on Linux; show its first 15 bytes instead.
    prctl (PR_SET_NAME, getThreadName().toRawUTF8(), 0, 0, 0);
#endif

    // If begin fails, each pass only waits idleWaitMs until the thread is asked to exit; nothing
    // is ever opened.
    const bool usable = backend->begin();
    lastDataMs = clock->nowMs();

    while (! threadShouldExit())
    {
        if (! usable)
        {
            clock->pause (*this, idleWaitMs);
            continue;
        }

        if (openState != OpenState::open)
        {
            const auto opened = openDefaultDevice();
            if (opened == CaptureBackend::Result::failed)
            {
                clock->pause (*this, retryWaitMs);
                continue;
            }
            if (opened == CaptureBackend::Result::pending)
            {
                // The server's answer comes within a pass or two.
                clock->pause (*this, passWaitMs);
                continue;
            }
        }

        readPackets();

        // Unsigned subtraction keeps the elapsed times correct across a wrap of the millisecond
        // counter.
        const juce::uint32 now = clock->nowMs();
        if (gotData)
        {
            gotData = false;
            lastDataMs = now;
        }
        else if (now - lastDataMs > silenceAfterMs)
        {
            feedSilence(); // every pass until a packet comes, so the analysis falls to silence
        }

        if (now - lastDeviceCheckMs > deviceCheckIntervalMs)
        {
            lastDeviceCheckMs = now;
            if (defaultDeviceChanged())
                closeDevice(); // the next pass opens the new default
        }

        clock->pause (*this, passWaitMs);
    }

    closeDevice();
    backend->end();
}

CaptureBackend::Result SystemAudioCapture::openDefaultDevice()
{
    using Result = CaptureBackend::Result;

    // A device left open is closed first, so each new open starts from the search; findingDevice
    // and startingStream instead resume the step that last returned pending.
    if (openState == OpenState::closed || openState == OpenState::open)
    {
        closeDevice();
        openState = OpenState::findingDevice;
    }

    if (openState == OpenState::findingDevice)
    {
        juce::String id;
        CaptureFormat found;
        const auto r = backend->findDefaultDevice (id, found);
        if (r == Result::pending)
            return r;
        if (r == Result::failed)
        {
            closeDevice();
            return r;
        }
        // An empty id keeps the previous one, so the change check still compares against the last
        // known device.
        if (id.isNotEmpty())
            deviceId = id;

        // Only float mixes are read; anything else is retried like a device that is not there.
        if (found.sampleType != CaptureFormat::SampleType::float32)
        {
            closeDevice();
            return Result::failed;
        }
        format = found;
        openState = OpenState::startingStream;
    }

    const auto r = backend->openLoopback (format);
    if (r == Result::pending)
        return r;
    if (r == Result::failed)
    {
        closeDevice();
        return r;
    }

    sampleRate = format.sampleRate;
    // At least 1, so a zero channel count still gives deliverPacket a stride of one.
    numChannels = std::max (1, format.numChannels);
    openState = OpenState::open;
    return Result::done;
}

void SystemAudioCapture::readPackets()
{
    if (openState != OpenState::open)
        return;

    // Zero means nothing is waiting and negative means the stream broke; the loop drains every
    // packet available in one pass.
    int size = backend->nextPacketSize();
    while (size != 0)
    {
        if (size < 0)
        {
            closeDevice();
            return;
        }
        if (threadShouldExit())
            return;

        CapturePacket packet;
        if (! backend->getPacket (packet))
        {
            closeDevice();
            return;
        }
        if (packet.numFrames > 0)
        {
            deliverPacket (packet);
            gotData = true; // a packet flagged silent counts as data too
        }
        // Called for every packet taken, with its frame count even when that is zero.
        backend->releasePacket (packet.numFrames);
        size = backend->nextPacketSize();
    }
}

void SystemAudioCapture::deliverPacket (const CapturePacket& packet)
{
    const int n = packet.numFrames;
    // Shrinking keeps the vectors' capacity, so packets of steady size do not reallocate.
    left.resize ((size_t) n);
    right.resize ((size_t) n);

    if (packet.silent || packet.data == nullptr)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
    }
    else
    {
        // Channels 0 and 1 only; a mono mix feeds both sides, further channels are left out.
        const int stride = numChannels;
        // With 6 channels, frame i reads left from data[6i] and right from data[6i+1]; with mono
        // both read data[i].
        const int rightOffset = numChannels > 1 ? 1 : 0;
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = packet.data[(size_t) i * (size_t) stride];
            right[(size_t) i] = packet.data[(size_t) i * (size_t) stride + (size_t) rightOffset];
        }
    }

    onBlock (left.data(), right.data(), n, sampleRate);
}

void SystemAudioCapture::feedSilence()
{
    const int n = silenceBlockSize (sampleRate);
    // Both channels get the same buffer; it never shrinks and nothing writes into it, so a smaller
    // later block reuses its zeroed prefix.
    if (silence.size() < (size_t) n)
        silence.resize ((size_t) n, 0.0f);
    onBlock (silence.data(), silence.data(), n, sampleRate);
}

bool SystemAudioCapture::defaultDeviceChanged()
{
    juce::String id;
    // A failed query reports a change, so run closes and reopens the device; an empty id is not
    // treated as a change.
    if (! backend->currentDefaultDeviceId (id))
        return true;
    return id.isNotEmpty() && id != deviceId;
}

void SystemAudioCapture::closeDevice()
{
    backend->closeLoopback();
    // Any state, including a half-done open, falls back to closed, so the next open starts from
    // the search.
    openState = OpenState::closed;
}
