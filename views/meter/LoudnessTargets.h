#pragma once

// Loudness targets of the "loudTarget" choice. Shared by the level meter and the editor.

enum class LoudnessTarget
{
    Off = 0,
    Spotify,
    YouTube,
    AppleMusic,
    Tidal,
    Amazon,
    Deezer,
    ClubDj,
    EbuR128,
    AtscA85
};

inline constexpr int numLoudnessTargets = 10;

// Item text of choice index 0..9 (the "loudTarget" choice order); empty outside that range.
const char* loudnessTargetName (int choiceIndex) noexcept;

// Target loudness in LUFS of a choice index. A positive result (+1) means no target: "Off" and any
// index outside 1..9. A target is a loudness only; the true-peak readout has its own threshold.
float targetLoudness (int choiceIndex) noexcept;

// A loudness v (LUFS, -100 = nothing measured) is over target t when a target is set and v is louder.
bool isOverTarget (float v, float t) noexcept;
