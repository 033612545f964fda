#pragma once

#include <pulse/pulseaudio.h>

// The few libpulse functions the capture uses, loaded from "libpulse.so.0" at run time so that only a
// program that captures needs the library; the plug-in never loads it.
struct PulseLibrary
{
#define ORVANTA_PULSE_FUNCTIONS(X)        \
    X (pa_mainloop_new)                   \
    X (pa_mainloop_free)                  \
    X (pa_mainloop_get_api)               \
    X (pa_mainloop_iterate)               \
    X (pa_context_new)                    \
    X (pa_context_unref)                  \
    X (pa_context_connect)                \
    X (pa_context_disconnect)             \
    X (pa_context_get_state)              \
    X (pa_context_set_subscribe_callback) \
    X (pa_context_subscribe)              \
    X (pa_context_get_server_info)        \
    X (pa_context_get_sink_info_by_name)  \
    X (pa_operation_unref)                \
    X (pa_operation_cancel)               \
    X (pa_stream_new)                     \
    X (pa_stream_unref)                   \
    X (pa_stream_connect_record)          \
    X (pa_stream_disconnect)              \
    X (pa_stream_get_state)               \
    X (pa_stream_readable_size)           \
    X (pa_stream_peek)                    \
    X (pa_stream_drop)                    \
    X (pa_channel_map_valid)

#define ORVANTA_PULSE_MEMBER(name) decltype (&::name) name = nullptr;
    ORVANTA_PULSE_FUNCTIONS (ORVANTA_PULSE_MEMBER)
#undef ORVANTA_PULSE_MEMBER

    // The process-wide table, loaded on first use and kept for the life of the process;
    // null when the library or one of its functions is missing.
    static const PulseLibrary* get();
};
