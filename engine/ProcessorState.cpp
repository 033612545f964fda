#include "engine/OrvantAudioProcessor.h"

#include <cmath>

namespace
{
constexpr juce::uint32 xmlBlobMagic = 0x21324356; // "VC2!" read as little-endian

double asDouble (const juce::var& v)
{
    return v.isString() ? v.toString().getDoubleValue() : (double) v;
}

// Absent or non-finite stored values take the key's default.
bool usable (const juce::var& v)
{
    return ! v.isVoid() && std::isfinite (asDouble (v));
}

int restoreInt (const juce::ValueTree& t, const char* key, int def, int lo, int hi)
{
    const auto& v = t.getProperty (key);
    return usable (v) ? juce::jlimit (lo, hi, (int) v) : def;
}

float restoreFraction (const juce::ValueTree& t, const char* key, float def, float lo, float hi)
{
    const auto& v = t.getProperty (key);
    if (! usable (v))
        return def;
    const auto f = (float) asDouble (v);
    return f < lo ? lo : std::min (f, hi);
}
} // namespace

void OrvantAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = apvts.copyState();

    // Layout keys go onto the saved copy only; the live tree gets them only through a restore.
    copy.setProperty (StateKeys::uiW, uiW.load(), nullptr);
    copy.setProperty (StateKeys::uiH, uiH.load(), nullptr);
    copy.setProperty (StateKeys::uiMeterW, uiMeterW.load(), nullptr);
    copy.setProperty (StateKeys::uiFracSpec, (double) uiFracSpec.load(), nullptr);
    copy.setProperty (StateKeys::uiFracScope, (double) uiFracScope.load(), nullptr);
    copy.setProperty (StateKeys::uiFracSg, (double) uiFracSg.load(), nullptr);
    copy.setProperty (StateKeys::uiCompact, uiCompact.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> OrvantAudioProcessor::decodeStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlobMagic)
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, std::min (sizeInBytes - 8, (int) length));
    auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (StateKeys::treeType))
        return {};
    return xml;
}

void OrvantAudioProcessor::replaceParameterState (const juce::XmlElement& xml)
{
    auto incoming = juce::ValueTree::fromXml (xml);

    // Keep the tree's own type whatever case the file used, so later saves stay canonical.
    juce::ValueTree tree (StateKeys::treeType);
    tree.copyPropertiesAndChildrenFrom (incoming, nullptr);

    // A stored "nan" or "inf" must never reach a parameter: it takes the parameter's default.
    for (auto child : tree)
    {
        auto* param = apvts.getParameter (child.getProperty ("id").toString());
        if (param == nullptr || ! child.hasProperty ("value"))
            continue;
        if (! std::isfinite (asDouble (child.getProperty ("value"))))
            child.setProperty ("value", param->convertFrom0to1 (param->getDefaultValue()), nullptr);
    }

    apvts.replaceState (tree);
}

void OrvantAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = decodeStateBlob (data, sizeInBytes);
    if (xml == nullptr)
        return;

    replaceParameterState (*xml);

    if (wrapperType == wrapperType_Standalone)
        setSystemAudioEnabled ((bool) apvts.state.getProperty (StateKeys::sysAudio, true));

    restoreLayout (apvts.state);
}

void OrvantAudioProcessor::restoreLayout (const juce::ValueTree& t)
{
    uiW.exchange (restoreInt (t, StateKeys::uiW, 1200, 1200, 3200));
    uiH.exchange (restoreInt (t, StateKeys::uiH, 660, 620, 2000));
    uiMeterW.exchange (restoreInt (t, StateKeys::uiMeterW, 264, 150, 480));
    uiFracSpec.exchange (restoreFraction (t, StateKeys::uiFracSpec, 0.56f, 0.25f, 0.8f));
    uiFracScope.exchange (restoreFraction (t, StateKeys::uiFracScope, 0.6f, 0.2f, 0.8f));
    uiFracSg.exchange (restoreFraction (t, StateKeys::uiFracSg, 0.5f, 0.2f, 0.8f));

    const auto& compact = t.getProperty (StateKeys::uiCompact);
    uiCompact.exchange (usable (compact) && (int) compact != 0 ? 1 : 0);
}
