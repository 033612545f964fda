#pragma once

#include <juce_core/juce_core.h>

// The one way bytes from outside (a host's saved state, a preset file) become an XML tree: expat
// reads them strictly, the framework's own parser never sees them. Null, with nothing else done,
// when the input
//  - is longer than maxBytes, nests deeper than maxDepth, holds more than maxElements elements,
//    an element with more than maxAttributes attributes, or a name or attribute value longer
//    than maxStringBytes;
//  - is not well-formed XML 1.0 in UTF-8 (invalid or overlong sequences, a zero byte, duplicate
//    attributes, undefined entities, a reference to a character XML forbids);
//  - has a document type declaration: nothing is ever declared, so no entity is expanded and no
//    other file is read;
//  - uses a tag or attribute name outside [A-Za-z_][A-Za-z0-9_.:-]* (all the saved trees need).
// Only what the reader's Shape keeps is stored; text, comments and processing instructions never
// are. Work and memory grow linearly with the input. Any thread; no shared state.
class UntrustedXml
{
public:
    static constexpr size_t maxBytes = 1 << 20;
    static constexpr int maxDepth = 16;
    // Far above what the product stores (47 elements, 10 attributes), and low enough that the
    // parser's own work on distinct names stays small.
    static constexpr int maxElements = 1024;
    static constexpr int maxAttributes = 32;
    static constexpr size_t maxStringBytes = 1 << 16;

    // What a reader stores: the root element always (its tag is the caller's to check); below it,
    // elements whose tag keepElement accepts at their depth (the root's children are at depth 1),
    // and on every stored element the attributes that keepAttribute accepts at that element's depth.
    // Everything else is read and checked all the same, then dropped: names from outside never
    // reach the framework's global string pool, and nothing the product does not read is kept.
    struct Shape
    {
        bool (*keepElement) (int depth, const char* tag);
        bool (*keepAttribute) (int depth, const char* name);
    };

    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, const Shape& shape);

    // Only a regular file (or a link to one) is opened, and only without waiting; at most
    // a file no longer than maxBytes is read, then parsed as above.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Shape& shape);
};
