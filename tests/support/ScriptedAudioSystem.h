#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/SystemAudioCapture.h"

// A pretend sound system for the capture thread: playback devices that come and go, a default that
// changes, packets, silent flags and failures, all driven by a virtual clock. The thread's pauses advance
// the clock (nothing sleeps for real) and run the script's actions when their time comes; at the end
// time the clock holds the thread until it is stopped. Script before starting the thread and inspect
// once waitUntilDone() returned: until then only the capture thread touches this object.
class ScriptedAudioSystem : public std::enable_shared_from_this<ScriptedAudioSystem>
{
public:
    // Times are milliseconds since the thread's first clock reading.
    using Time = juce::uint32;

    struct Device
    {
        CaptureFormat format;
        bool failsToOpen = false;
        int packetFrames = 0; // > 0: a packet of this size arrives every packetPeriodMs while open
        int packetPeriodMs = 10;
        bool packetsFlaggedSilent = false;
    };

    // A 32-bit float device; packetFrames > 0 makes it deliver a packet every periodMs while open.
    static Device floatDevice (double rate, int channels = 2, int packetFrames = 0, int periodMs = 10)
    {
        Device d;
        d.format = { CaptureFormat::SampleType::float32, rate, channels };
        d.packetFrames = packetFrames;
        d.packetPeriodMs = periodMs;
        return d;
    }

    struct Block
    {
        Time time;
        const float* left;
        const float* right;
        int numSamples;
        double sampleRate;
        float firstLeft, firstRight, lastLeft, lastRight;
        bool allZero;
    };

    struct Event
    {
        enum Kind
        {
            begin,
            end,
            find,
            open,
            close
        };
        Time time;
        Kind kind;
        juce::String deviceId;
    };

    explicit ScriptedAudioSystem (juce::uint32 clockStartMs = 1000000);

    // --- script ---------------------------------------------------------------------------------
    void at (Time t, std::function<void (ScriptedAudioSystem&)> action);
    void endAt (Time t); // also allowed between a stop and the next start
    // Calls onBlock (on the capture thread) after each recorded block, e.g. to ask the thread to stop.
    std::function<void (const Block&)> onBlock;
    bool beginFails = false;
    int pendingAnswers = 0; // the next device searches report "pending" this many times

    // --- world state (from actions, or before the start) -----------------------------------------
    void addDevice (const juce::String& id, Device device, bool makeDefault = true);
    void removeDevice (const juce::String& id);
    void setDefault (const juce::String& id); // empty: no default device
    void queuePacket (int frames, bool flaggedSilent = false); // on the open stream
    void failNextPacketQuery();
    void failNextPacketFetch();

    // Sample (frame i, channel c) of every packet: distinct per channel and frame.
    static float sampleValue (int frame, int channel) { return (float) ((channel + 1) * 1000 + frame % 1000); }

    // --- the capture's side ----------------------------------------------------------------------
    std::unique_ptr<CaptureBackend> makeBackend();
    std::unique_ptr<CaptureClock> makeClock();
    SystemAudioBlockCallback recorder();

    // --- results --------------------------------------------------------------------------------
    bool waitUntilDone (int realTimeoutMs = 20000);
    std::vector<Block> blocks;
    std::vector<Event> events;
    int countEvents (Event::Kind kind) const;
    const Event* firstEvent (Event::Kind kind, Time from = 0) const;
    Time now() const { return elapsed; }
    bool isOpen() const { return openDevice.isNotEmpty(); }

private:
    class Backend;
    class Clock;
    struct Packet
    {
        std::vector<float> data;
        int frames;
        bool silent;
    };

    void advance (const juce::Thread* thread, int ms);
    void log (Event::Kind kind, const juce::String& id = {});

    juce::uint32 clockStart;
    Time elapsed = 0;
    Time endTime = 0xffffffffu;
    bool endSignalled = false;
    juce::WaitableEvent done;

    std::multimap<Time, std::function<void (ScriptedAudioSystem&)>> actions;
    std::map<juce::String, Device> devices;
    juce::String defaultDevice;
    juce::String openDevice;
    Time openedAt = 0;
    bool streamBroken = false;
    int failQueries = 0, failFetches = 0;
    std::deque<Packet> packets;
};
