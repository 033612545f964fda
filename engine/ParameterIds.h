/*
 * Gives each parameter and each root property of the parameter tree one string constant, spelled
 * the same as its identifier, so the processor and other code share one spelling. The
 * parameter-state tree uses these strings as its keys, so changing a string's text changes what
 * the state is stored and looked up under.
 */
#pragma once

// Parameter ids, in the order the host lists them. Readers take plain values; a choice reads as its index.
namespace ParamIds
{
    inline constexpr const char* fftSize          = "fftSize";
    inline constexpr const char* tilt             = "tilt";
    inline constexpr const char* specSmooth       = "specSmooth";
    inline constexpr const char* specRange        = "specRange";
    inline constexpr const char* specBands        = "specBands";
    inline constexpr const char* specFreqColor    = "specFreqColor";
    inline constexpr const char* specHistory      = "specHistory";
    inline constexpr const char* specPiano        = "specPiano";
    inline constexpr const char* specRefFactory   = "specRefFactory";
    inline constexpr const char* specRefDiff      = "specRefDiff";
    inline constexpr const char* spectrogram      = "spectrogram";
    inline constexpr const char* sgScale          = "sgScale";
    inline constexpr const char* sgColour         = "sgColour";
    inline constexpr const char* sgFloor          = "sgFloor";
    inline constexpr const char* sgBias           = "sgBias";
    inline constexpr const char* sgFreeze         = "sgFreeze";
    inline constexpr const char* sgSplit          = "sgSplit";
    inline constexpr const char* scopeMs          = "scopeMs";
    inline constexpr const char* scopeFree        = "scopeFree";
    inline constexpr const char* scopeFreeze      = "scopeFreeze";
    inline constexpr const char* scopeZoom        = "scopeZoom";
    inline constexpr const char* scopeColorMode   = "scopeColorMode";
    inline constexpr const char* scopeColorMap    = "scopeColorMap";
    inline constexpr const char* scopeBright      = "scopeBright";
    inline constexpr const char* scopeAntiFlicker = "scopeAntiFlicker";
    inline constexpr const char* scopeMirror      = "scopeMirror";
    inline constexpr const char* scopePeakHist    = "scopePeakHist";
    inline constexpr const char* gonioGain        = "gonioGain";
    inline constexpr const char* gonioMode        = "gonioMode";
    inline constexpr const char* gonioGuides      = "gonioGuides";
    inline constexpr const char* gonioNormalize   = "gonioNormalize";
    inline constexpr const char* gonioPersist     = "gonioPersist";
    inline constexpr const char* gonioDetect      = "gonioDetect";
    inline constexpr const char* gonioDotSize     = "gonioDotSize";
    // processBlock reads this as an index: 0 passes audio through, 1 Mid, 2 Side, 3 Left, 4 Right,
    // and any other value leaves the pair alone. It takes effect only when the buffer has at least
    // two channels.
    inline constexpr const char* channelMode      = "channelMode";
    inline constexpr const char* focus            = "focus";
    inline constexpr const char* loudTarget       = "loudTarget";
    inline constexpr const char* meterSpeed       = "meterSpeed";
    inline constexpr const char* vuRef            = "vuRef";
    inline constexpr const char* meterScale       = "meterScale";
    // Decibels. processBlock turns it into a gain and applies it before the analysis tap, so the
    // analysers see its effect.
    inline constexpr const char* inputGain        = "inputGain";
    // Decibels. It is applied last, multiplied with the dim factor, after the analysis tap, so the
    // analysers never show it.
    inline constexpr const char* outputGain       = "outputGain";
    // Counts as on when its value is above 0.5. Then dimAmount decibels come off the output.
    inline constexpr const char* dim              = "dim";
    // A positive decibel figure that processBlock negates before converting it: 20 gives a factor
    // of 0.1, which is multiplied with the output gain.
    inline constexpr const char* dimAmount        = "dimAmount";
    inline constexpr const char* staticColor      = "staticColor";
    inline constexpr const char* theme            = "theme";
}

// Properties stored on the root of the parameter tree.
namespace StateKeys
{
    // Type of the value tree the processor builds its parameter state on.
    inline constexpr const char* treeType    = "PARAMS";
    inline constexpr const char* presetName  = "presetName";
    // Whether the standalone program captures system audio. The constructor reads it with true as
    // the default, so a tree without it starts capture. setSystemAudioEnabled writes it on every
    // call, even when the state does not change.
    inline constexpr const char* sysAudio    = "sysAudio";
    inline constexpr const char* flatColour  = "flatColour";
    // This key and the ui keys after it match, by name, the processor's atomic layout fields uiW
    // through uiCompact.
    inline constexpr const char* uiW         = "uiW";
    inline constexpr const char* uiH         = "uiH";
    inline constexpr const char* uiMeterW    = "uiMeterW";
    inline constexpr const char* uiFracSpec  = "uiFracSpec";
    inline constexpr const char* uiFracScope = "uiFracScope";
    inline constexpr const char* uiFracSg    = "uiFracSg";
    inline constexpr const char* uiCompact   = "uiCompact";
}
