#pragma once

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "engine/dsp/AnalysisRing.h"
#include "views/spectrum/SpectrogramAnalyser.h"

// Row frequency scales, the "sgScale" choice order.
enum class SpectrogramScale
{
    Log = 0,
    Linear,
    Mel
};

// The scrolling spectrogram of one view: its analyser, and an image that is a ring of
// pixel columns (one new column per unfrozen frame, oldest at writeColumn). Message thread only. Buffers
// are allocated at construction; the image only when the content area changes size.
class SpectrogramDisplay
{
public:
    SpectrogramDisplay();

    // Settings read from the parameters each frame: "sgScale", "sgColour", "sgFloor" (dB), "sgBias".
    void setSettings (int scale, int colourMap, float floorDb, float bias) noexcept;

    // One frame: unless frozen, reads the newest block from the ring, mixes it to mono by the channel mode,
    // analyses it and renders one column for the content area. A frozen frame reads nothing.
    void update (const AnalysisRing& ring, int channelMode, double sampleRate, bool frozen,
                 juce::Rectangle<int> contentArea, float tiltDbPerOctave, float fMin, float fMax);

    // Writes one column from the analyser's current levels; recreates (and clears) the image first when the
    // area's size differs from the image's.
    void renderColumn (juce::Rectangle<int> contentArea, float tiltDbPerOctave, float fMin, float fMax);

    // The image, unscaled, oldest column at the left: two sub-images around writeColumn.
    void drawImage (juce::Graphics& g, juce::Point<int> topLeft) const;
    // Where drawImage covers every pixel; empty when it draws nothing.
    juce::Rectangle<int> imageArea (juce::Point<int> topLeft) const noexcept;

    // Frequency lines and labels over the image (drawn at the area's top-left corner); a line shows only
    // where the image holds no data.
    void drawAxis (juce::Graphics& g, juce::Rectangle<float> area, float fMin, float fMax);

    // Row position 0 (bottom) .. 1 (top) to frequency and back, for a scale.
    static float rowFrequency (float position, int scale, float fMin, float fMax) noexcept;
    static float rowPosition (float hz, int scale, float fMin, float fMax) noexcept;

    // Colour-scale position 0..1 of a level in a row at position p: floor -> 0, -6 dB -> 1, tilt about
    // 1 kHz and a bias of up to +-16 dB that lifts the top rows and lowers the bottom ones.
    static float colourPosition (float levelDb, float hz, float position, float tiltDbPerOctave, float bias,
                                 float floorDb) noexcept;

    // colourPosition from the level and the row's tilt and bias shifts in dB.
    static float colourPositionOf (float levelDb, float tiltDb, float biasDb, float floorDb) noexcept;

    void drawLineOffData (juce::Graphics& g, juce::Point<int> imageTopLeft, int y, float x0, float pw) const;

    SpectrogramAnalyser analyser;

    juce::Image spectrogramImage;
    int imageWidth = 0, imageHeight = 0;
    int writeColumn = 0;

    // Per image row: the band it reads and its colour shifts, for the size, range and settings named.
    struct Rows
    {
        int height = -1, scale = -1;
        std::uint32_t generation = 0; // counts the rebuilds
        float fMin = 0.0f, fMax = 0.0f, tilt = 0.0f, bias = 0.0f;
        std::vector<float> hz, loHz, hiHz, tiltDb, biasDb;
    } rows;
    // The rows for this height, range and settings (a no-op when they are the current ones).
    void updateRows (int height, float tiltDbPerOctave, float fMin, float fMax);
    std::uint32_t analysedRows = 0; // the rows' generation the analyser works out the bins of
    double analysedRate = 0.0;      // and the sample rate it worked them out at

    // The axis' lines and labels as last drawn, for the area, range and scale named.
    struct AxisLine
    {
        float y;
        juce::String text;
        juce::Rectangle<float> box; // where the label's text goes
        juce::Path backing;         // the label's rounded backing, built once rather than on every paint
    };
    struct Axis
    {
        juce::Rectangle<float> area;
        float fMin = 0.0f, fMax = 0.0f;
        int scale = -1;
        std::vector<AxisLine> lines;
    } axis;

    int spectrogramScale = 0;
    int spectrogramColourMap = 0;
    float spectrogramFloor = -100.0f;
    float spectrogramBias = 0.0f;
};
