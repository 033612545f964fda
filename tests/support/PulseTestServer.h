#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

// A private, headless PulseAudio server for tests: its own runtime folder and socket, no D-Bus, never
// idle-exits, with two null sinks ("orvanta_48k" at 48 kHz, the default, and "orvanta_44k" at 44.1 kHz).
// Every child process it runs is bounded by a time-out and killed when it overstays.
class PulseTestServer
{
public:
    PulseTestServer();
    ~PulseTestServer();

    // Starts (or restarts) the server and waits until it answers. False, with whyNot() set, if it can't.
    bool start();
    void kill(); // SIGKILL, as a crash would
    bool isRunning() const { return serverPid > 0; }
    juce::String whyNot() const { return reason; }

    // "unix:<socket>" for PULSE_SERVER.
    std::string serverAddress() const;

    // Runs a client tool (pactl, paplay...) against this server; its exit code, or -1 on failure or time-out.
    int run (const std::vector<std::string>& args, int timeoutMs = 5000);
    // Starts a client tool in the background; returns its process id or -1.
    pid_t spawn (const std::vector<std::string>& args);
    static void stop (pid_t pid);

    static constexpr const char* sink48k = "orvanta_48k";
    static constexpr const char* sink44k = "orvanta_44k";

private:
    pid_t spawnWithEnv (const std::vector<std::string>& args, const std::string& logFile);
    static int waitWithTimeout (pid_t pid, int timeoutMs);

    juce::File dir;
    pid_t serverPid = -1;
    juce::String reason;
};
