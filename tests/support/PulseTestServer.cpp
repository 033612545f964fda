/*
 * Runs a throwaway PulseAudio server and its client tools as child processes confined to a fresh
 * temporary folder, which the constructor creates and the destructor deletes after killing the
 * server. Every child goes through spawnWithEnv, which rewrites the environment so the child
 * reaches only this folder's socket and writes its output to a log file there. start() launches
 * the server, then polls it with pactl until it answers, dies or runs out of time. run() waits for
 * a client with a deadline, and stop() kills and reaps a child so none lingers as a zombie.
 */
#include "support/PulseTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Ten seconds of polling before start() gives up; the failure message reports it in whole seconds.
constexpr int startTimeoutMs = 10000;
}

PulseTestServer::PulseTestServer()
{
    // A name not in use at this moment, so each instance gets a folder of its own.
    dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
              .getNonexistentChildFile ("orvanta-pulse", "", false);
    dir.createDirectory();
}

PulseTestServer::~PulseTestServer()
{
    kill();
    dir.deleteRecursively();
}

std::string PulseTestServer::serverAddress() const
{
    return "unix:" + dir.getChildFile ("native").getFullPathName().toStdString();
}

pid_t PulseTestServer::spawnWithEnv (const std::vector<std::string>& args, const std::string& logFile)
{
    // The server and its clients see only this folder: no user session, no cookie, no D-Bus.
    const std::string d = dir.getFullPathName().toStdString();
    // Keyed by variable name: inherited entries with these names are dropped below and each is
    // added back once with its new value.
    std::map<std::string, std::string> overrides { { "HOME", d },
                                                   { "PULSE_RUNTIME_PATH", d },
                                                   { "PULSE_STATE_PATH", d },
                                                   { "PULSE_SERVER", serverAddress() },
                                                   { "DBUS_SESSION_BUS_ADDRESS", "disabled:" } };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // The name is the text before the first '='; an entry with no '=' uses its whole text as
        // the name.
        if (overrides.count (entry.substr (0, entry.find ('='))) == 0)
            env.push_back (entry);
    }
    for (const auto& [k, v] : overrides)
        env.push_back (k + "=" + v);

    // argv and envp point into args and env, which both outlive the posix_spawnp call.
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Stdin is /dev/null so no child reads the terminal; stdout is appended to the log, and stderr
    // is then made a copy of it, so both streams land in the same file.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; a failed spawn returns -1, which run and start treat
    // as not started.
    const int err = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    return err == 0 ? pid : -1;
}

int PulseTestServer::waitWithTimeout (pid_t pid, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        int status = 0;
        const pid_t r = waitpid (pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        // The pid is not a child of this process, or it was already reaped.
        if (r < 0)
            return -1;
        // The signed difference keeps the deadline right when the 32-bit counter wraps: with end =
        // 5 and now = 0xFFFFFFF0, the difference as int32 is -21, so time remains.
        if ((juce::int32) (juce::Time::getMillisecondCounter() - end) >= 0)
        {
            // An overstaying child is killed and reaped here, so the caller gets -1 and no process
            // is left behind.
            stop (pid);
            return -1;
        }
        juce::Thread::sleep (10);
    }
}

void PulseTestServer::stop (pid_t pid)
{
    // -1 marks no process; passing 0 or -1 to kill would signal a whole group or every process the
    // user may signal.
    if (pid <= 0)
        return;
    ::kill (pid, SIGKILL);
    int status = 0;
    // The blocking wait reaps the killed child so it does not stay a zombie.
    waitpid (pid, &status, 0);
}

int PulseTestServer::run (const std::vector<std::string>& args, int timeoutMs)
{
    const pid_t pid = spawnWithEnv (args, dir.getChildFile ("clients.log").getFullPathName().toStdString());
    return pid > 0 ? waitWithTimeout (pid, timeoutMs) : -1;
}

pid_t PulseTestServer::spawn (const std::vector<std::string>& args)
{
    return spawnWithEnv (args, dir.getChildFile ("clients.log").getFullPathName().toStdString());
}

bool PulseTestServer::start()
{
    // Any earlier server is killed first, which makes start() a restart too.
    kill();
    const auto log = dir.getChildFile ("server.log");
    // -n loads no default configuration, so only the modules listed here exist: the socket with
    // anonymous access and the two null sinks.
    serverPid = spawnWithEnv ({ "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                "--system=no", "--disallow-exit",
                                "-L", "module-native-protocol-unix socket=" + dir.getChildFile ("native").getFullPathName().toStdString()
                                          + " auth-anonymous=1",
                                "-L", std::string ("module-null-sink sink_name=") + sink48k + " rate=48000 channels=2",
                                "-L", std::string ("module-null-sink sink_name=") + sink44k + " rate=44100 channels=2" },
                              log.getFullPathName().toStdString());
    if (serverPid <= 0)
    {
        reason = "the pulseaudio program could not be started (is the pulseaudio package installed?)";
        return false;
    }

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
    while ((juce::int32) (juce::Time::getMillisecondCounter() - end) < 0)
    {
        int status = 0;
        // A server that exits during start-up ends the wait at once, with the tail of its log as
        // the reason.
        if (waitpid (serverPid, &status, WNOHANG) == serverPid)
        {
            serverPid = -1;
            reason = "pulseaudio exited at once: " + log.loadFileAsString().trim().getLastCharacters (600);
            return false;
        }
        // Success proves the server answers and also makes the 48 kHz sink the default; each
        // attempt has its own 2 s limit.
        if (run ({ "pactl", "set-default-sink", sink48k }, 2000) == 0)
            return true;
        juce::Thread::sleep (50);
    }
    reason = "pulseaudio did not answer within " + juce::String (startTimeoutMs / 1000)
             + " s (pactl from pulseaudio-utils needed): " + log.loadFileAsString().trim().getLastCharacters (600);
    // A server that never answered is killed so it does not outlive the failed start.
    kill();
    return false;
}

void PulseTestServer::kill()
{
    stop (serverPid);
    serverPid = -1;
}
