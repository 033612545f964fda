#pragma once

#include <functional>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/OrvantAudioProcessor.h"

// Views the renderer can draw. Each view registers itself from its own source file in this folder:
//
//     static ViewRegistration reg ("scope", 542, 253, [] (OrvantAudioProcessor& p)
//                                  { return std::make_unique<ComponentTarget<ScopeComponent>> (p); });
//
// The renderer feeds the processor, calls update() once per frame and paints the component once.
struct RenderTarget
{
    virtual ~RenderTarget() = default;
    virtual juce::Component& component() = 0;
    virtual void update() = 0;
    // Optional: a pointer position for views that show hover readouts (--hover X,Y).
    virtual void hover (juce::Point<float>) {}
};

// The common case: a component with an update() member, constructed from the processor.
template <typename ComponentType>
struct ComponentTarget : RenderTarget
{
    explicit ComponentTarget (OrvantAudioProcessor& p) : view (p) {}
    juce::Component& component() override { return view; }
    void update() override { view.update(); }
    ComponentType view;
};

using RenderFactory = std::function<std::unique_ptr<RenderTarget> (OrvantAudioProcessor&)>;

struct RegisteredView
{
    int defaultWidth, defaultHeight;
    RenderFactory create;
};

inline std::map<juce::String, RegisteredView>& renderableViews()
{
    static std::map<juce::String, RegisteredView> views;
    return views;
}

struct ViewRegistration
{
    ViewRegistration (const char* name, int defaultWidth, int defaultHeight, RenderFactory factory)
    {
        renderableViews()[name] = { defaultWidth, defaultHeight, std::move (factory) };
    }
};
