#pragma once

// Large hostile state and preset texts, made on the spot (too big to keep as files), shared by the
// hostile-input tests and the load bench. tests/fuzz/hostile-xml.sh writes the same shapes as files.
#include <string>

namespace hostile
{
// The root with count empty child elements "<a/>".
inline std::string siblings (size_t count)
{
    std::string s = "<PARAMS>";
    for (size_t i = 0; i < count; ++i)
        s += "<a/>";
    return s + "</PARAMS>";
}

// As many siblings as fit in totalBytes.
inline std::string siblingsFilling (size_t totalBytes)
{
    return siblings ((totalBytes - 17) / 4);
}

// The root with count distinct empty attributes a0="" a1="" ...
inline std::string manyAttributes (int count)
{
    std::string s = "<PARAMS";
    for (int i = 0; i < count; ++i)
        s += " a" + std::to_string (i) + "=\"\"";
    return s + "/>";
}

// As many distinct attributes on the root as fit in totalBytes.
inline std::string manyAttributesFilling (size_t totalBytes)
{
    std::string s = "<PARAMS";
    for (int i = 0;; ++i)
    {
        const auto attribute = " a" + std::to_string (i) + "=\"\"";
        if (s.size() + attribute.size() + 2 > totalBytes)
            return s + "/>";
        s += attribute;
    }
}

// count elements with attributesEach distinct empty attributes each, under the root.
inline std::string attributesSpread (int count, int attributesEach)
{
    std::string s = "<PARAMS>";
    for (int e = 0; e < count; ++e)
    {
        s += "<e" + std::to_string (e);
        for (int i = 0; i < attributesEach; ++i)
            s += " a" + std::to_string (e * attributesEach + i) + "=\"\"";
        s += "/>";
    }
    return s + "</PARAMS>";
}

// A small valid tree followed by a comment that brings the text to exactly totalBytes.
inline std::string commentPadded (size_t totalBytes)
{
    const std::string tree = "<PARAMS presetName=\"Padded\"><PARAM id=\"tilt\" value=\"3\"/></PARAMS><!--";
    return tree + std::string (totalBytes - tree.size() - 3, 'x') + "-->";
}

// The root with one attribute made of quotes, each of which a save writes as six characters.
inline std::string quotesIn (const char* attribute, size_t quotes)
{
    return std::string ("<PARAMS ") + attribute + "='" + std::string (quotes, '"') + "'/>";
}
} // namespace hostile
