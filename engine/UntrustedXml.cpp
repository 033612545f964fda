#include "engine/UntrustedXml.h"

#include <vector>

#include <expat.h>

namespace
{
bool isNameStart (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isSimpleName (const XML_Char* s) noexcept
{
    if (! isNameStart (*s))
        return false;
    for (++s; *s != 0; ++s)
        if (! isNameStart (*s) && ! (*s >= '0' && *s <= '9') && *s != '.' && *s != ':' && *s != '-')
            return false;
    return true;
}

struct TreeBuilder
{
    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    static void XMLCALL startElement (void* user, const XML_Char* name, const XML_Char** atts)
    {
        auto& b = *static_cast<TreeBuilder*> (user);
        if (b.refused)
            return;
        if ((int) b.open.size() >= UntrustedXml::maxDepth || ! isSimpleName (name))
            return b.refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** a = atts; a[0] != nullptr; a += 2)
        {
            if (! isSimpleName (a[0]))
                return b.refuse();
            // Expat has already refused duplicates, so this only ever appends.
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));
        }

        auto* raw = element.get();
        if (b.open.empty())
            b.root = std::move (element);
        else
            b.open.back()->addChildElement (element.release());
        b.open.push_back (raw);
    }

    static void XMLCALL endElement (void* user, const XML_Char*)
    {
        auto& b = *static_cast<TreeBuilder*> (user);
        if (! b.refused && ! b.open.empty())
            b.open.pop_back();
    }

    static void XMLCALL startDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }

    static void XMLCALL entityDecl (void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxBytes)
        return {};

    // The encoding is fixed here, whatever the declaration claims.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (
        XML_ParserCreate ("UTF-8"), &XML_ParserFree);
    if (parser == nullptr)
        return {};

    TreeBuilder builder { parser.get(), {}, {}, false };
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), &TreeBuilder::startElement, &TreeBuilder::endElement);
    XML_SetStartDoctypeDeclHandler (parser.get(), &TreeBuilder::startDoctype);
    XML_SetEntityDeclHandler (parser.get(), &TreeBuilder::entityDecl);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);
    if (status != XML_STATUS_OK || builder.refused || ! builder.open.empty())
        return {};
    return std::move (builder.root);
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parseFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    // A size from the directory can lie (devices, files still growing): the read itself is capped.
    juce::MemoryBlock bytes;
    const auto numRead = in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    if (numRead > maxBytes)
        return {};
    return parse (bytes.getData(), numRead);
}
