#pragma once

#include "views/style/ThemePalette.h"

// The live colours every painter reads while it paints. One set per loaded module, shared by every
// editor in the process; message thread only. The editor writes it; views only read.
struct CurrentTheme
{
    static inline juce::Colour background { 0xff0e0f13 };
    static inline juce::Colour panel { 0xff14161c };
    static inline juce::Colour line { 0xff23262f };
    static inline juce::Colour raised { 0xff20222a };
    static inline juce::Colour track { 0xff333743 };
    static inline juce::Colour text { 0xffaab0be };
    static inline juce::Colour dim { 0xff6b7180 };
    static inline juce::Colour accent { 0xff2ad0c4 };
    static inline juce::Colour accent2 { 0xff8a7cff };
    static inline int style = 0;

    static inline juce::Colour flat { 0xff2ad0c4 }; // the user's flat colour
    static inline const juce::Colour warning { 0xffe4595b };

    // Everything a cached layer may depend on, for comparing against the last frame's.
    struct Snapshot
    {
        juce::uint32 colours[10] {}; // the nine palette colours, then flat
        int style = -1;
        bool operator== (const Snapshot& o) const noexcept;
        bool operator!= (const Snapshot& o) const noexcept { return ! (*this == o); }
    };
    static Snapshot snapshot() noexcept;

    // All nine colours and the style from one palette row.
    static void apply (const ThemePalette& p) noexcept;
    // Back to "Modern RGB" and the initial flat colour (start-up state; used by tests).
    static void reset() noexcept;
};
