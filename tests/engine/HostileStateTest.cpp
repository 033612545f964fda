// Saved state and preset files from outside, one row per class of hostile input: refused ones
// change nothing, accepted ones load and then save back exactly what a second load reads.
#include "PresetManagerTestFixture.h"

#include "engine/UntrustedXml.h"
#include "support/HostileXml.h"

#if JUCE_LINUX
 #include <sys/inotify.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
// The two ways outside bytes reach the processor: a host state blob, or a user preset file on
// disk.
enum class Route
{
    blob,
    presetFile
};

// Large texts are built when their row runs, not when each test process starts.
struct Text
{
    // Holds either literal text or a generator. The function-pointer constructor lets rows pass a
    // captureless lambda, decayed with unary +, so the text is built only when get() runs.
    Text (std::string s) : text (std::move (s)) {}
    Text (const char* s) : text (s) {}
    Text (std::string (*m)()) : make (m) {}
    // When make is set, the generator runs on every call and wins over text.
    std::string get() const { return make != nullptr ? make() : text; }

    std::string text;
    std::string (*make)() = nullptr;
};

struct HostileCase
{
    const char* name;
    Text xml; // "MARKER" stands for the full path of a file nobody may read
    bool accepted;
};

// Each row runs through both routes, and both must agree on accepted. Size and count rows come in
// pairs around each UntrustedXml limit: one at the limit is accepted and one just over it is
// refused.
const HostileCase hostileCases[] = {
    { "EntityCutAtTheEnd", "<PARAMS>&#x", false },
    { "ProcessingInstructionThenText", "<PARAMS><?x?>a</PARAMS>", true },
    { "DoctypeSystemFile", "<!DOCTYPE PARAMS SYSTEM \"MARKER\"><PARAMS presetName=\"&x;\"/>", false },
    { "DeclaredEntity", "<!DOCTYPE PARAMS [<!ENTITY x \"abc\">]><PARAMS presetName=\"&x;\"/>", false },
    { "InvalidByteInNumber", "<PARAMS><PARAM id=\"tilt\" value=\"1\xb5\"/></PARAMS>", false },
    { "LeadByteAtTheEnd", "<PARAMS presetName=\"\xe2", false },
    { "OverlongEncodedQuote", "<PARAMS presetName=\"a\xc0\xa2\x62\"/>", false },
    { "LatinOneDeclared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PARAMS presetName=\"caf\xe9\"/>", false },
    { "LongName", "<PARAMS presetName=\"" + std::string (5000, 'N') + "\"/>", true },
    { "DuplicateAttribute", "<PARAMS><PARAM id=\"tilt\" value=\"1\" value=\"5\"/></PARAMS>", false },
    { "LongExponent",
      "<PARAMS uiW=\"1e99999999999999999999\" flatColour=\"99999999999999999999\"><PARAM id=\"tilt\" "
      "value=\"1e99999999999999999999\"/><PARAM id=\"scopeMs\" value=\"-1e-99999999999999999999\"/></PARAMS>",
      true },
    { "DeepNesting", "<PARAMS>" + [] { std::string s; for (int i = 0; i < 200; ++i) s += "<a>"; for (int i = 0; i < 200; ++i) s += "</a>"; return s; }() + "</PARAMS>", false },
    { "TextCommentsAndNumbersWithTrailingText",
      "<PARAMS>text<!-- c --><![CDATA[x]]><PARAM id=\"tilt\" value=\" +2.5abc\"/></PARAMS>", true },
    // Sizes and counts: every one of these loads in linear time, and whatever loads saves back
    // within what loads (a save escapes each quote as six characters).
    { "PaddedToTheByteCap", +[] { return hostile::commentPadded (UntrustedXml::maxBytes); }, true },
    { "PaddedOverTheByteCap", +[] { return hostile::commentPadded (UntrustedXml::maxBytes + 1); }, false },
    { "SiblingsFillingTheByteCap", +[] { return hostile::siblingsFilling (UntrustedXml::maxBytes); }, false },
    { "SiblingsAtTheElementCap", +[] { return hostile::siblings (UntrustedXml::maxElements - 1); }, true },
    { "SiblingsOverTheElementCap", +[] { return hostile::siblings (UntrustedXml::maxElements); }, false },
    { "ManyAttributesOnTheRoot", +[] { return hostile::manyAttributes (48000); }, false },
    { "AttributesFillingTheByteCap", +[] { return hostile::manyAttributesFilling (UntrustedXml::maxBytes); }, false },
    { "AttributesAtTheCap", +[] { return hostile::manyAttributes (UntrustedXml::maxAttributes); }, true },
    { "AttributesOverTheCap", +[] { return hostile::manyAttributes (UntrustedXml::maxAttributes + 1); }, false },
    { "DistinctAttributesSpreadOverElements", +[] { return hostile::attributesSpread (UntrustedXml::maxElements - 1, UntrustedXml::maxAttributes); }, true },
    { "EqualsSignsOutsideAttributes",
      "<?pi " + std::string (40, '=') + "?><PARAMS presetName=\"" + std::string (40, '=') + ">'\"><!-- "
          + std::string (40, '=') + " --><![CDATA[" + std::string (40, '=') + "]]><PARAM id=\"tilt\" value='=>'/></PARAMS>",
      true },
    { "QuotesInAnUnknownAttribute", +[] { return hostile::quotesIn ("note", 174000); }, false },
    { "QuotesInAnUnknownAttributeAtTheStringCap", +[] { return hostile::quotesIn ("note", UntrustedXml::maxStringBytes); }, true },
    { "QuotesInTheNameAtTheStringCap", +[] { return hostile::quotesIn (StateKeys::presetName, UntrustedXml::maxStringBytes); }, true },
    { "QuotesInTheNameOverTheStringCap", +[] { return hostile::quotesIn (StateKeys::presetName, UntrustedXml::maxStringBytes + 1); }, false },
};

// Counts opens of one file while it lives (inotify); elsewhere it counts nothing.
struct OpenWatch
{
    // On Linux this opens a nonblocking inotify instance watching the file for open and access
    // events. If inotify_init1 fails, fd stays negative and events() reports 0. Elsewhere the file
    // goes unused, hence ignoreUnused.
    explicit OpenWatch (const juce::File& file)
    {
#if JUCE_LINUX
        fd = inotify_init1 (IN_NONBLOCK);
        if (fd >= 0)
            inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS);
#endif
        juce::ignoreUnused (file);
    }
    ~OpenWatch()
    {
#if JUCE_LINUX
        if (fd >= 0)
            close (fd);
#endif
    }
    // Drains the queue and counts one per record. Because the instance is nonblocking, read fails
    // when the queue is empty instead of waiting, which ends the loop. Each record is the fixed
    // header plus len bytes of name, so p advances by both, and the buffer is aligned for the
    // header cast.
    int events() const
    {
        int n = 0;
#if JUCE_LINUX
        alignas (inotify_event) char buffer[4096];
        for (ssize_t got; fd >= 0 && (got = read (fd, buffer, sizeof (buffer))) > 0;)
            for (char* p = buffer; p < buffer + got; p += sizeof (inotify_event) + reinterpret_cast<inotify_event*> (p)->len)
                ++n;
#endif
        return n;
    }
    // Negative means no watch, and the destructor then closes nothing.
    int fd = -1;
};

class HostileState : public PresetStoreTest, public ::testing::WithParamInterface<std::tuple<HostileCase, Route>>
{
protected:
    // Swaps the first "MARKER" for the marker file's full path, so the rows that name an external
    // file point at a real file. If it were read, its contents would surface in state.
    std::string bytesOf (const HostileCase& c) const
    {
        auto s = c.xml.get();
        if (const auto at = s.find ("MARKER"); at != std::string::npos)
            s.replace (at, 6, marker().getFullPathName().toStdString());
        return s;
    }
    juce::File marker() const { return temp.root.getChildFile ("secret.dtd"); }

    // Frames text as a state blob: the "VC2!" tag, an int length, the bytes, and a trailing zero
    // byte. The inner scope finishes with the stream before mb is returned.
    static juce::MemoryBlock blobOf (const std::string& text)
    {
        juce::MemoryBlock mb;
        {
            juce::MemoryOutputStream out (mb, false);
            out.write ("VC2!", 4);
            out.writeInt ((int) text.size());
            out.write (text.data(), text.size());
            out.writeByte (0);
        }
        return mb;
    }

    // Loads the bytes by the route; true when they were taken.
    bool load (Route route, const std::string& bytes)
    {
        if (route == Route::blob)
        {
            const auto blob = blobOf (bytes);
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
            return OrvantAudioProcessor::decodeStateBlob (blob.getData(), (int) blob.getSize()) != nullptr;
        }
        fileIn (moduleFolder(), "hostile.xml").replaceWithData (bytes.data(), bytes.size());
        return presets.loadUserPreset ("hostile");
    }
};

// Refused input must leave saved state byte-for-byte as before. Accepted input must carry nothing
// from the marker file and must reach a fixed point: saving, reloading and saving again gives
// identical output.
TEST_P (HostileState, RefusedChangesNothingAndAcceptedRoundTrips)
{
    const auto& [c, route] = GetParam();
    // The marker declares an entity whose value is "secret", so any read of it would put "secret"
    // into the saved state, which is checked below.
    marker().replaceWithText ("<!ENTITY x \"secret\">");
    // tilt is moved off its default first, so a refused load that still reset parameters would
    // differ from before.
    setPlain (processor, ParamIds::tilt, -2.0f);
    const auto before = saveState (processor);

    // The watch is armed just before the load, so only opens caused by loading are counted.
    const OpenWatch watch (marker());
    const bool accepted = load (route, bytesOf (c));
    EXPECT_EQ (watch.events(), 0) << "no other file is ever opened";

    // ASSERT stops a mismatched row before the round-trip checks, which assume acceptance.
    ASSERT_EQ (accepted, c.accepted);
    if (! accepted)
    {
        EXPECT_EQ (saveState (processor), before);
        return;
    }
    EXPECT_FALSE (saveState (processor).toString().contains ("secret"));

    if (route == Route::blob)
    {
        const auto first = saveState (processor);
        ASSERT_NE (OrvantAudioProcessor::decodeStateBlob (first.getData(), (int) first.getSize()), nullptr);
        processor.setStateInformation (first.getData(), (int) first.getSize());
        EXPECT_EQ (saveState (processor), first);
    }
    else
    {
        // The file route saves to again.xml, loads it back and expects the same processor state,
        // then saves again and expects the file text unchanged.
        const auto file = fileIn (moduleFolder(), "again.xml");
        presets.saveUserPreset ("again");
        const auto first = file.loadFileAsString();
        const auto firstState = saveState (processor);
        ASSERT_TRUE (presets.loadUserPreset ("again"));
        EXPECT_EQ (saveState (processor), firstState);
        presets.saveUserPreset ("again");
        EXPECT_EQ (file.loadFileAsString(), first);
    }
}

// Names each instance by its row name plus _Blob or _PresetFile, so both routes of a row appear
// side by side.
INSTANTIATE_TEST_SUITE_P (Classes, HostileState,
                          ::testing::Combine (::testing::ValuesIn (hostileCases), ::testing::Values (Route::blob, Route::presetFile)),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param).name)
                                     + (std::get<1> (info.param) == Route::blob ? "_Blob" : "_PresetFile");
                          });

// Numbers that parse but lie out of range: tilt and scopeMs return to their defaults, uiW ends at
// 1200, uiH at 2000 and uiCompact at 1. flatColour is dropped because it does not fit 32 bits,
// sysAudio is stored as a bool, and the 5000-character name is kept whole.
TEST (HostileStateValues, NumbersBeyondRangeTakeDefaultsAndLongNamesStayWhole)
{
    OrvantAudioProcessor p;
    setPlain (p, ParamIds::tilt, -2.0f);
    setPlain (p, ParamIds::scopeMs, 500.0f);
    // Defaults are normalised values, matching getValue below.
    const auto defaultTilt = p.apvts.getParameter (ParamIds::tilt)->getDefaultValue();
    const auto defaultScope = p.apvts.getParameter (ParamIds::scopeMs)->getDefaultValue();

    const std::string name (5000, 'N');
    const auto blob = makeBlob ("<PARAMS presetName=\"" + juce::String (name) + "\" uiW=\"1e99999999999999999999\" "
                                "uiH=\"99999999999999999999999\" uiCompact=\"1e120\" flatColour=\"99999999999999999999\" sysAudio=\"true\">"
                                "<PARAM id=\"tilt\" value=\"1e99999999999999999999\"/>"
                                "<PARAM id=\"scopeMs\" value=\"-1e-99999999999999999999\"/></PARAMS>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (p.apvts.getParameter (ParamIds::tilt)->getValue(), defaultTilt);
    EXPECT_EQ (p.apvts.getParameter (ParamIds::scopeMs)->getValue(), defaultScope);
    EXPECT_EQ (p.uiW.load(), 1200);
    EXPECT_EQ (p.uiH.load(), 2000) << "a huge but readable number is clamped";
    EXPECT_EQ (p.uiCompact.load(), 1);
    EXPECT_FALSE (p.apvts.state.hasProperty (StateKeys::flatColour)) << "not a 32-bit colour";
    EXPECT_TRUE (p.apvts.state.getProperty (StateKeys::sysAudio).isBool());
    EXPECT_EQ (p.apvts.state.getProperty (StateKeys::presetName).toString().length(), 5000);
}
} // namespace

namespace
{
// Of a messy state, only known root attributes and PARAM children directly under the root take
// effect. The nested specRange stays at its default of 90, the lower-case param still sets fftSize
// to 2, and the second of two tilt entries wins. The save then writes every known attribute, drops
// note, and emits exactly one PARAM per parameter, carrying only id and value.
TEST (HostileStateShape, OnlyWhatTheProductStoresIsKeptAndAllOfThatIs)
{
    OrvantAudioProcessor p;
    const auto blob = makeBlob ("<PARAMS note=\"x\" presetName=\"Mine\" sysAudio=\"0\" flatColour=\"-16711936\" uiW=\"1500\" "
                                "uiH=\"700\" uiMeterW=\"300\" uiFracSpec=\"0.5\" uiFracScope=\"0.4\" uiFracSg=\"0.3\" uiCompact=\"1\">"
                                "<PARAM id=\"tilt\" value=\"1\" extra=\"y\"/>"
                                "<junk a=\"1\"><PARAM id=\"specRange\" value=\"60\"/></junk>"
                                "<PARAM id=\"notAParameter\" value=\"3\"/>"
                                "<param id=\"fftSize\" value=\"2\"/>"
                                "<PARAM id=\"tilt\" value=\"4\"/></PARAMS>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::tilt), 4.0f) << "the last of two, as the framework follows";
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::fftSize), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIds::specRange), 90.0f) << "nested deeper: not a parameter";

    const auto saved = OrvantAudioProcessor::decodeStateBlob (saveState (p).getData(), (int) saveState (p).getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute (StateKeys::presetName), "Mine");
    // The fallback 7 proves that sysAudio was saved and reads back as 0.
    EXPECT_EQ (saved->getIntAttribute (StateKeys::sysAudio, 7), 0);
    EXPECT_EQ (saved->getIntAttribute (StateKeys::flatColour), -16711936);
    EXPECT_EQ (saved->getIntAttribute (StateKeys::uiW), 1500);
    EXPECT_EQ (saved->getIntAttribute (StateKeys::uiH), 700);
    EXPECT_EQ (saved->getIntAttribute (StateKeys::uiMeterW), 300);
    EXPECT_NEAR (saved->getDoubleAttribute (StateKeys::uiFracSpec), 0.5, 1.0e-6);
    EXPECT_NEAR (saved->getDoubleAttribute (StateKeys::uiFracScope), 0.4, 1.0e-6);
    EXPECT_NEAR (saved->getDoubleAttribute (StateKeys::uiFracSg), 0.3, 1.0e-6);
    EXPECT_EQ (saved->getIntAttribute (StateKeys::uiCompact), 1);
    EXPECT_FALSE (saved->hasAttribute ("note"));

    EXPECT_EQ (saved->getNumChildElements(), (int) p.getParameters().size()) << "one child per parameter";
    for (const auto* child : saved->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        for (int i = 0; i < child->getNumAttributes(); ++i)
            EXPECT_TRUE (child->getAttributeName (i) == "id" || child->getAttributeName (i) == "value")
                << child->getAttributeName (i);
        EXPECT_NE (child->getStringAttribute ("id"), "notAParameter");
    }
}

#if JUCE_LINUX
class NotARegularFile : public PresetStoreTest
{
};

// Linux only: a fifo and a link to /dev/zero are not listed, and loading either returns false at
// once without opening the fifo, which would otherwise wait for a writer. State stays as before. A
// link to a regular preset is listed and loads.
TEST_F (NotARegularFile, IsNeitherListedNorOpenedNorLoaded)
{
    presets.saveUserPreset ("plain");
    const auto pipe = fileIn (moduleFolder(), "pipe.xml");
    // Mode 0600 gives the owner read and write access.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (fileIn (moduleFolder(), "device.xml"), true));
    ASSERT_TRUE (fileIn (moduleFolder(), "plain.xml").createSymbolicLink (fileIn (moduleFolder(), "linked.xml"), true));

    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray ({ "linked", "plain" }));

    setPlain (processor, ParamIds::tilt, 5.0f);
    presets.setCurrentPresetName ("Before");
    const auto before = saveState (processor);
    {
        const OpenWatch watch (pipe);
        EXPECT_FALSE (presets.loadUserPreset ("pipe")) << "and it returns at once, with no writer";
        EXPECT_FALSE (presets.loadUserPreset ("device"));
        EXPECT_EQ (watch.events(), 0) << "the pipe is never opened";
    }
    EXPECT_EQ (saveState (processor), before);

    EXPECT_TRUE (presets.loadUserPreset ("linked")) << "a link to a regular file is a preset";
}
#endif
} // namespace
