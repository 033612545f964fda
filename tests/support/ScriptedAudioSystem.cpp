/*
 * Implements the capture backend and clock that the capture thread sees, each a thin view onto one
 * ScriptedAudioSystem shared through shared_ptr, so the system must already be owned by a
 * shared_ptr when makeBackend, makeClock or recorder is called. The clock's pause is what moves
 * time: advance steps the virtual milliseconds, queues the open device's periodic packets and runs
 * scripted actions as they fall due. The backend answers device searches, opens and closes the
 * loopback stream and hands out packets from the front of a queue, logging begin, end, find, open
 * and close with their virtual times.
 */
#include "support/ScriptedAudioSystem.h"

class ScriptedAudioSystem::Backend : public CaptureBackend
{
public:
    explicit Backend (std::shared_ptr<ScriptedAudioSystem> s) : sys (std::move (s)) {}

    bool begin() override
    {
        sys->log (Event::begin);
        // No thread and zero ms: only actions due at the current time run, so the script's
        // earliest actions take effect before the first device search.
        sys->advance (nullptr, 0);
        return ! sys->beginFails;
    }

    void end() override { sys->log (Event::end); }

    Result findDefaultDevice (juce::String& id, CaptureFormat& format) override
    {
        sys->log (Event::find);
        // Each search uses up one pending answer: with pendingAnswers = 2 the first two searches
        // report pending and the third looks up the default.
        if (sys->pendingAnswers > 0)
        {
            --sys->pendingAnswers;
            return Result::pending;
        }
        const auto it = sys->devices.find (sys->defaultDevice);
        if (it == sys->devices.end())
            return Result::failed;
        id = it->first;
        format = it->second.format;
        return Result::done;
    }

    Result openLoopback (const CaptureFormat&) override
    {
        const auto it = sys->devices.find (sys->defaultDevice);
        // The stream always opens on the current default device, whatever format is passed; packet
        // timing restarts from openedAt and packets left from an earlier stream are dropped.
        if (it == sys->devices.end() || it->second.failsToOpen)
            return Result::failed;
        sys->openDevice = it->first;
        sys->openedAt = sys->elapsed;
        sys->streamBroken = false;
        sys->packets.clear();
        sys->log (Event::open, it->first);
        return Result::done;
    }

    void closeLoopback() override
    {
        // Closing with nothing open logs nothing, so close events count only real closes.
        if (sys->openDevice.isEmpty())
            return;
        sys->log (Event::close, sys->openDevice);
        sys->openDevice = {};
        sys->packets.clear();
    }

    int nextPacketSize() override
    {
        // No stream, or one whose device was removed while open.
        if (sys->openDevice.isEmpty() || sys->streamBroken)
            return -1;
        if (sys->failQueries > 0)
        {
            --sys->failQueries;
            return -1;
        }
        return sys->packets.empty() ? 0 : sys->packets.front().frames;
    }

    bool getPacket (CapturePacket& packet) override
    {
        // A scripted fetch failure is used up even when packets are waiting, and the packet stays
        // queued for the next fetch; an empty queue fails without taking the count below zero.
        if (sys->failFetches > 0 || sys->packets.empty())
        {
            sys->failFetches = std::max (0, sys->failFetches - 1);
            return false;
        }
        const auto& p = sys->packets.front();
        // Points into the front packet, which stays in place until releasePacket pops it or the
        // stream is closed or reopened.
        packet.data = p.data.data();
        packet.numFrames = p.frames;
        packet.silent = p.silent;
        return true;
    }

    void releasePacket (int) override
    {
        // The frame count passed in is ignored: each release drops the whole front packet.
        if (! sys->packets.empty())
            sys->packets.pop_front();
    }

    bool currentDefaultDeviceId (juce::String& id) override
    {
        if (sys->devices.count (sys->defaultDevice) == 0)
            return false;
        id = sys->defaultDevice;
        return true;
    }

private:
    std::shared_ptr<ScriptedAudioSystem> sys;
};

class ScriptedAudioSystem::Clock : public CaptureClock
{
public:
    explicit Clock (std::shared_ptr<ScriptedAudioSystem> s) : sys (std::move (s)) {}
    // Starts at clockStart since elapsed starts at 0, so script times are offsets from the
    // thread's first reading.
    juce::uint32 nowMs() override { return sys->clockStart + sys->elapsed; }
    void pause (const juce::Thread& thread, int ms) override { sys->advance (&thread, ms); }

private:
    std::shared_ptr<ScriptedAudioSystem> sys;
};

ScriptedAudioSystem::ScriptedAudioSystem (juce::uint32 clockStartMs) : clockStart (clockStartMs) {}

void ScriptedAudioSystem::at (Time t, std::function<void (ScriptedAudioSystem&)> action)
{
    actions.emplace (t, std::move (action));
}

void ScriptedAudioSystem::endAt (Time t)
{
    // Re-arms the end: done is reset and can be signalled again when the new time is reached.
    endTime = t;
    endSignalled = false;
    done.reset();
}

void ScriptedAudioSystem::addDevice (const juce::String& id, Device device, bool makeDefault)
{
    devices[id] = device;
    if (makeDefault)
        defaultDevice = id;
}

void ScriptedAudioSystem::removeDevice (const juce::String& id)
{
    devices.erase (id);
    // The stream breaks without being closed, so the next packet query reports -1 while openDevice
    // still names the removed device.
    if (id == openDevice)
        streamBroken = true; // the stream dies with its device
    if (id == defaultDevice)
        defaultDevice = {};
}

void ScriptedAudioSystem::setDefault (const juce::String& id)
{
    defaultDevice = id;
}

void ScriptedAudioSystem::queuePacket (int frames, bool flaggedSilent)
{
    // With no open device, or one already removed, nothing is queued.
    const auto it = devices.find (openDevice);
    if (it == devices.end())
        return;
    const int channels = it->second.format.numChannels;
    // Interleaved frames: with 2 channels, frame 3 channel 1 sits at index 7 and holds sampleValue
    // (3, 1) = 2003.
    Packet p { std::vector<float> ((size_t) (frames * channels)), frames, flaggedSilent };
    // Flagged packets carry audio too: only the flag may make them silent.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            p.data[(size_t) (i * channels + c)] = sampleValue (i, c);
    packets.push_back (std::move (p));
}

void ScriptedAudioSystem::failNextPacketQuery() { ++failQueries; }
void ScriptedAudioSystem::failNextPacketFetch() { ++failFetches; }

std::unique_ptr<CaptureBackend> ScriptedAudioSystem::makeBackend()
{
    return std::make_unique<Backend> (shared_from_this());
}

std::unique_ptr<CaptureClock> ScriptedAudioSystem::makeClock()
{
    return std::make_unique<Clock> (shared_from_this());
}

SystemAudioBlockCallback ScriptedAudioSystem::recorder()
{
    // The callback holds a shared_ptr to the system, keeping it alive as long as the callback
    // exists; it reads samples 0 and n - 1, so each block must have at least one sample.
    return [self = shared_from_this()] (const float* l, const float* r, int n, double rate)
    {
        bool allZero = true;
        for (int i = 0; i < n; ++i)
            allZero = allZero && l[i] == 0.0f && r[i] == 0.0f;
        self->blocks.push_back ({ self->elapsed, l, r, n, rate, l[0], r[0], l[n - 1], r[n - 1], allZero });
        if (self->onBlock)
            self->onBlock (self->blocks.back());
    };
}

bool ScriptedAudioSystem::waitUntilDone (int realTimeoutMs)
{
    return done.wait (realTimeoutMs);
}

int ScriptedAudioSystem::countEvents (Event::Kind kind) const
{
    int n = 0;
    for (const auto& e : events)
        n += e.kind == kind ? 1 : 0;
    return n;
}

const ScriptedAudioSystem::Event* ScriptedAudioSystem::firstEvent (Event::Kind kind, Time from) const
{
    // Events are appended as virtual time only grows, so the first match is the earliest at or
    // after from.
    for (const auto& e : events)
        if (e.kind == kind && e.time >= from)
            return &e;
    return nullptr;
}

void ScriptedAudioSystem::log (Event::Kind kind, const juce::String& id)
{
    events.push_back ({ elapsed, kind, id });
}

// Steps the virtual clock 1 ms at a time, running what the script has due; a null thread only runs
// what is due now.
void ScriptedAudioSystem::advance (const juce::Thread* thread, int ms)
{
    // Step 0 runs only what is already due; each further step adds 1 ms, so a 10 ms pause makes 11
    // passes and moves the clock by 10.
    for (int step = 0; step <= ms; ++step)
    {
        // A stop request ends the pause early with the rest of its time unspent.
        if (thread != nullptr && thread->threadShouldExit())
            return;
        if (step > 0)
        {
            ++elapsed;
            const auto dev = devices.find (openDevice);
            // Packets arrive every packetPeriodMs counted from the open time: opened at 7 with a
            // 10 ms period, packets are queued at 17, 27 and so on.
            if (dev != devices.end() && ! streamBroken && dev->second.packetFrames > 0
                && (elapsed - openedAt) % (Time) dev->second.packetPeriodMs == 0)
                queuePacket (dev->second.packetFrames, dev->second.packetsFlaggedSilent);
        }

        // Actions run in time order, ones at the same time in the order they were added; each is
        // removed before it runs, so an action may schedule more, and one set for now or earlier
        // runs in this same step.
        while (! actions.empty() && actions.begin()->first <= elapsed)
        {
            auto action = std::move (actions.begin()->second);
            actions.erase (actions.begin());
            action (*this);
        }

        // Only the capture thread's pauses reach the end, and only once: done wakes the test, and
        // since the thread then blocks, nothing in the system changes while the test reads the
        // results.
        if (thread != nullptr && elapsed >= endTime && ! endSignalled)
        {
            endSignalled = true;
            done.signal();
            thread->wait (-1); // held here until stopped
            return;
        }
    }
}
