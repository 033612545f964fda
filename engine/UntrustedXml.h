#pragma once

#include <juce_core/juce_core.h>

// The one way bytes from outside (a host's saved state, a preset file) become an XML tree: expat
// reads them strictly, the framework's own parser never sees them. Null, with nothing else done,
// when the input
//  - is longer than maxBytes or nests deeper than maxDepth;
//  - is not well-formed XML 1.0 in UTF-8 (invalid or overlong sequences, a zero byte, duplicate
//    attributes, undefined entities, a reference to a character XML forbids);
//  - has a document type declaration: nothing is ever declared, so no entity is expanded and no
//    other file is read;
//  - uses a tag or attribute name outside [A-Za-z_][A-Za-z0-9_.:-]* (all the saved trees need).
// Text, comments and processing instructions are dropped: the saved trees hold none.
// Any thread; no shared state.
class UntrustedXml
{
public:
    static constexpr size_t maxBytes = 1 << 20;
    static constexpr int maxDepth = 16;

    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    // Reads at most maxBytes + 1 bytes of the file, then parses them as above.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
};
