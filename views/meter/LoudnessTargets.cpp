/*
 * Maps the target choice's indices to a display name and a loudness in LUFS. Real targets are
 * negative, so the positive noTarget marks "no target", which isOverTarget relies on.
 */
#include "views/meter/LoudnessTargets.h"

namespace
{
struct TargetEntry
{
    const char* name;
    float lufs;
};

constexpr float noTarget = 1.0f;

constexpr TargetEntry targets[numLoudnessTargets] = {
    { "Off", noTarget },      { "Spotify", -14.0f }, { "YouTube", -14.0f },  { "Apple Music", -16.0f },
    { "Tidal", -14.0f },      { "Amazon", -14.0f },  { "Deezer", -15.0f },   { "Club / DJ", -8.0f },
    { "EBU R128", -23.0f },   { "ATSC A/85", -24.0f },
};
} // namespace

const char* loudnessTargetName (int i) noexcept
{
    return i >= 0 && i < numLoudnessTargets ? targets[i].name : "";
}

float targetLoudness (int i) noexcept
{
    // Index 0 is excluded, so "Off" yields noTarget.
    return i >= 1 && i < numLoudnessTargets ? targets[i].lufs : noTarget;
}

bool isOverTarget (float v, float t) noexcept
{
    return t < 0.0f && v > -100.0f && v > t;
}
