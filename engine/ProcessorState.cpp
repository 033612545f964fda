#include "engine/OrvantAudioProcessor.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "engine/UntrustedXml.h"

namespace
{
constexpr juce::uint32 xmlBlobMagic = 0x21324356; // "VC2!" read as little-endian
constexpr const char* parameterType = "PARAM";
constexpr const char* parameterId = "id";
constexpr const char* parameterValue = "value";

// The stored tree is flat: the root's properties and one child per parameter.
const UntrustedXml::Shape storedShape {
    [] (int depth, const char* tag) { return depth == 1 && juce::String (tag).equalsIgnoreCase (parameterType); },
    [] (int depth, const char* name)
    {
        if (depth > 0)
            return std::strcmp (name, parameterId) == 0 || std::strcmp (name, parameterValue) == 0;
        for (const char* key : { StateKeys::presetName, StateKeys::sysAudio, StateKeys::flatColour, StateKeys::uiW,
                                 StateKeys::uiH, StateKeys::uiMeterW, StateKeys::uiFracSpec, StateKeys::uiFracScope,
                                 StateKeys::uiFracSg, StateKeys::uiCompact })
            if (std::strcmp (name, key) == 0)
                return true;
        return false;
    }
};

std::unique_ptr<juce::XmlElement> withStateRoot (std::unique_ptr<juce::XmlElement> xml)
{
    return xml != nullptr && xml->getTagName().equalsIgnoreCase (StateKeys::treeType) ? std::move (xml) : nullptr;
}

// Stored numbers are read here, never by the framework's string parsers: those overflow a signed
// int on a long exponent or a long run of digits. Leading white space is skipped and trailing text
// ignored, as before; no number at all, or one beyond double's range, reads as not finite.
double parseStoredNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* p = utf8.c_str();
    const char* end = p + utf8.size();
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    if (p != end && *p == '+' && (p + 1 == end || p[1] != '-'))
        ++p;

    double value = 0.0;
    const auto [next, error] = std::from_chars (p, end, value);
    if (error != std::errc() || next == p)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

double asDouble (const juce::var& v)
{
    return v.isString() ? parseStoredNumber (v.toString()) : (double) v;
}

// Absent or non-finite stored values take the key's default.
bool usable (const juce::var& v)
{
    return ! v.isVoid() && std::isfinite (asDouble (v));
}

int restoreInt (const juce::ValueTree& t, const char* key, int def, int lo, int hi)
{
    const auto& v = t.getProperty (key);
    return usable (v) ? (int) juce::jlimit ((double) lo, (double) hi, asDouble (v)) : def;
}

float restoreFraction (const juce::ValueTree& t, const char* key, float def, float lo, float hi)
{
    const auto& v = t.getProperty (key);
    if (! usable (v))
        return def;
    const auto f = (float) asDouble (v);
    return f < lo ? lo : std::min (f, hi);
}

// Root properties that are read as numbers become numbers once, on the way in, so no later reader
// parses their text; one that holds none is dropped and takes its default.
void normaliseStoredNumbers (juce::ValueTree& tree)
{
    for (const char* key : { StateKeys::uiW, StateKeys::uiH, StateKeys::uiMeterW, StateKeys::uiFracSpec,
                             StateKeys::uiFracScope, StateKeys::uiFracSg, StateKeys::uiCompact,
                             StateKeys::sysAudio, StateKeys::flatColour })
    {
        const juce::Identifier id (key);
        if (! tree.hasProperty (id))
            continue;

        const auto& v = tree.getProperty (id);
        auto number = asDouble (v);
        if (key == StateKeys::sysAudio && v.isString() && v.toString().trim().equalsIgnoreCase ("true"))
            number = 1.0;

        if (! std::isfinite (number))
            tree.removeProperty (id, nullptr);
        else if (key == StateKeys::sysAudio)
            tree.setProperty (id, number != 0.0, nullptr);
        else if (key == StateKeys::flatColour)
        {
            // A signed 32-bit ARGB value; anything else is not a colour.
            if (number >= (double) std::numeric_limits<int>::min() && number <= (double) std::numeric_limits<int>::max())
                tree.setProperty (id, (int) number, nullptr);
            else
                tree.removeProperty (id, nullptr);
        }
        else
            tree.setProperty (id, number, nullptr);
    }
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

    // The text ends at its terminating zero byte, or at the end of the block.
    const auto* text = bytes + 8;
    const auto* end = text + std::min (sizeInBytes - 8, (int) length);
    return withStateRoot (UntrustedXml::parse (text, (size_t) (std::find (text, end, '\0') - text), storedShape));
}

std::unique_ptr<juce::XmlElement> OrvantAudioProcessor::readStateFile (const juce::File& file)
{
    return withStateRoot (UntrustedXml::parseFile (file, storedShape));
}

void OrvantAudioProcessor::replaceParameterState (const juce::XmlElement& xml)
{
    // Keep the tree's own type whatever case the file used, so later saves stay canonical.
    juce::ValueTree tree (StateKeys::treeType);
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        tree.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

    // Of several children for one parameter the framework follows the last; only that one is kept.
    std::map<juce::String, const juce::XmlElement*> lastForId;
    for (const auto* child : xml.getChildIterator())
        if (const auto id = child->getStringAttribute (parameterId); apvts.getParameter (id) != nullptr)
            lastForId[id] = child;

    // Every parameter value is read and snapped here, so the tree holds what the parameter will hold;
    // a missing number, "nan" or "inf" takes the parameter's default.
    for (const auto* child : xml.getChildIterator())
    {
        const auto id = child->getStringAttribute (parameterId);
        const auto last = lastForId.find (id);
        if (last == lastForId.end() || last->second != child)
            continue;

        juce::ValueTree param (parameterType);
        param.setProperty (parameterId, id, nullptr);
        if (child->hasAttribute (parameterValue))
        {
            const auto* p = apvts.getParameter (id);
            const auto stored = parseStoredNumber (child->getStringAttribute (parameterValue));
            const auto& range = p->getNormalisableRange();
            const auto plain = std::isfinite (stored) ? range.snapToLegalValue ((float) juce::jlimit ((double) range.start, (double) range.end, stored))
                                                      : p->convertFrom0to1 (p->getDefaultValue());
            param.setProperty (parameterValue, plain, nullptr);
        }
        tree.appendChild (param, nullptr);
    }
    normaliseStoredNumbers (tree);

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
    uiCompact.exchange (usable (compact) && asDouble (compact) != 0.0 ? 1 : 0);
}
