#include "engine/UntrustedXml.h"

#include "engine/RegularFileStream.h"

#include <algorithm>
#include <cstring>
#include <string_view>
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
    const auto* start = s;
    for (++s; *s != 0; ++s)
        if (! isNameStart (*s) && ! (*s >= '0' && *s <= '9') && *s != '.' && *s != ':' && *s != '-')
            return false;
    return (size_t) (s - start) <= UntrustedXml::maxStringBytes;
}

struct TreeBuilder
{
    TreeBuilder (XML_Parser p, const UntrustedXml::Shape& s) : parser (p), shape (s) {}

    XML_Parser parser;
    const UntrustedXml::Shape& shape;

    // One per stored open element. Children are collected here and linked in when their parent
    // closes: the framework's append walks the whole child list, so a long run of siblings would
    // take quadratic time.
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;

    int depth = 0;       // open elements, stored or not
    int droppedFrom = -1; // depth of the outermost open element that is not stored, or -1
    int elements = 0;
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool acceptable (const XML_Char* name, const XML_Char** atts)
    {
        if (++elements > UntrustedXml::maxElements || depth >= UntrustedXml::maxDepth || ! isSimpleName (name))
            return false;
        int count = 0;
        for (auto** a = atts; a[0] != nullptr; a += 2)
            if (++count > UntrustedXml::maxAttributes || ! isSimpleName (a[0])
                || std::strlen (a[1]) > UntrustedXml::maxStringBytes)
                return false;
        return true;
    }

    static void XMLCALL startElement (void* user, const XML_Char* name, const XML_Char** atts)
    {
        auto& b = *static_cast<TreeBuilder*> (user);
        if (b.refused)
            return;
        if (! b.acceptable (name, atts))
            return b.refuse();

        const auto level = b.depth++;
        if (b.droppedFrom >= 0)
            return;
        if (level > 0 && ! b.shape.keepElement (level, name))
        {
            b.droppedFrom = level;
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** a = atts; a[0] != nullptr; a += 2)
            // Expat has already refused duplicates, so this only ever appends.
            if (b.shape.keepAttribute (level, a[0]))
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));
        b.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* user, const XML_Char*)
    {
        auto& b = *static_cast<TreeBuilder*> (user);
        if (b.refused)
            return;

        const auto level = --b.depth;
        if (b.droppedFrom >= 0)
        {
            if (level == b.droppedFrom)
                b.droppedFrom = -1;
            return;
        }

        auto closing = std::move (b.open.back());
        b.open.pop_back();
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (b.open.empty())
            b.root = std::move (closing.element);
        else
            b.open.back().children.push_back (std::move (closing.element));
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

// Expat reads a whole start tag before any handler sees it, and its work on one grows faster than
// the tag, so a tag with more attributes than the cap is refused here first, in one pass over the
// bytes. Exact for well-formed input; what it misreads is malformed, which expat refuses anyway.
bool startTagsWithinAttributeCap (std::string_view text)
{
    size_t at = 0;
    while ((at = text.find ('<', at)) != std::string_view::npos)
    {
        const auto skipPast = [&] (std::string_view closing)
        {
            const auto found = text.find (closing, at + 1);
            at = found == std::string_view::npos ? text.size() : found + closing.size();
        };
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '!' && text.compare (at + 1, 3, "!--") == 0)
            skipPast ("-->");
        else if (next == '!' && text.compare (at + 1, 8, "![CDATA[") == 0)
            skipPast ("]]>");
        else if (next == '?')
            skipPast ("?>");
        else if (next == '!' || next == '/')
            ++at;
        else
        {
            int attributes = 0;
            char quote = 0;
            for (++at; at < text.size(); ++at)
            {
                const char c = text[at];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=' && ++attributes > UntrustedXml::maxAttributes)
                    return false;
                else if (c == '>')
                    break;
            }
        }
    }
    return true;
}

} // namespace

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const void* data, size_t numBytes, const Shape& shape)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxBytes)
        return {};

    if (! startTagsWithinAttributeCap ({ static_cast<const char*> (data), numBytes }))
        return {};

    // The encoding is fixed here, whatever the declaration claims.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (
        XML_ParserCreate ("UTF-8"), &XML_ParserFree);
    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get(), shape);
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), &TreeBuilder::startElement, &TreeBuilder::endElement);
    XML_SetStartDoctypeDeclHandler (parser.get(), &TreeBuilder::startDoctype);
    XML_SetEntityDeclHandler (parser.get(), &TreeBuilder::entityDecl);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);
    if (status != XML_STATUS_OK || builder.refused || builder.depth != 0)
        return {};
    return std::move (builder.root);
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parseFile (const juce::File& file, const Shape& shape)
{
    const auto in = RegularFileStream::open (file);
    if (in == nullptr || in->getTotalLength() > (juce::int64) maxBytes)
        return {};
    // The length is the file's when it was opened: one that grows meanwhile is read only that far.
    std::vector<char> bytes ((size_t) in->getTotalLength());
    const int numRead = in->read (bytes.data(), (int) bytes.size());
    return parse (bytes.data(), (size_t) std::max (numRead, 0), shape);
}
