/*
 * Turns the renderer's command-line words into a RenderOptions and builds the matching usage text.
 * parseRenderOptions walks the arguments once, checks each value as it reads it, and stops at the
 * first problem with a message in error. After the loop it checks that the required view and
 * output file were given. themeIndexForName maps a theme name or number to an index, and both it
 * and renderUsage use the same fixed theme list. The list of views comes from the registry that
 * each view's source file fills.
 */
#include "RenderOptions.h"

#include "SignalGenerator.h"
#include "ViewRegistry.h"

namespace
{
// The position in this list is the theme index, so "Modern RGB" is 0 and "Light" is 5; parsing and
// the usage text both depend on this order.
const char* const themeNames[] = { "Modern RGB", "Neon", "Retro", "Mono", "Vintage", "Light" };

juce::String squashed (const juce::String& s)
{
    // Names compare this way regardless of case, spaces, hyphens and underscores, e.g. "Modern
    // RGB" and "modern-rgb" both become "modernrgb".
    return s.toLowerCase().removeCharacters (" -_");
}

bool parseInt (const juce::String& text, int lo, int hi, int& out)
{
    const auto t = text.trim();
    // Only plain digits pass, so "-1" and "+3" are rejected; nine digits at most (999999999) keeps
    // getIntValue inside the int range.
    if (t.isEmpty() || ! t.containsOnly ("0123456789") || t.length() > 9)
        return false;
    out = t.getIntValue();
    // out is assigned before the range test, so it holds the parsed number even when false is
    // returned.
    return out >= lo && out <= hi;
}

bool parseFloatPair (const juce::String& text, juce::Point<float>& out)
{
    // Splits on commas, so "10,20" gives two parts and "10" or "1,2,3" fail the count check.
    const auto parts = juce::StringArray::fromTokens (text, ",", "");
    if (parts.size() != 2)
        return false;
    for (const auto& p : parts)
        if (p.trim().isEmpty() || ! p.trim().containsOnly ("0123456789.-+"))
            return false;
    out = { parts[0].getFloatValue(), parts[1].getFloatValue() };
    return true;
}
} // namespace

int themeIndexForName (const juce::String& name)
{
    int index = 0;
    // A number is tried first: "3" gives 3, while "6" fails the 0..5 range and falls through to
    // name matching, where it matches nothing and gives -1.
    if (parseInt (name, 0, 5, index))
        return index;
    for (int i = 0; i < 6; ++i)
        if (squashed (name) == squashed (themeNames[i]) || (i == 0 && squashed (name) == "modern"))
            return i;
    return -1;
}

juce::String renderUsage()
{
    juce::StringArray views;
    // renderableViews is a std::map, so the views are listed in name order, each with its default
    // size, e.g. "scope (542x253)".
    for (const auto& v : renderableViews())
        views.add (v.first + " (" + juce::String (v.second.defaultWidth) + "x" + juce::String (v.second.defaultHeight) + ")");

    return "usage: orvanta-render --view NAME --out FILE.png [options]\n"
           "  --view NAME          one of: " + views.joinIntoString (", ") + "\n"
           "  --size WxH           image size (default: the view's own)\n"
           "  --signal SPEC        test signal fed through processBlock (default: mix), one of:\n"
         + SignalGenerator::usage()
         + "  --frames N           display frames of 800 samples at 48 kHz, one update each (default 120)\n"
           "  --set id=value       plain parameter value (choice index, 0/1 for switches), or an editor\n"
           "                       layout value (uiCompact=1 for the strip, uiMeterW, uiFracSpec, ...); repeatable\n"
           "  --theme NAME         Modern RGB, Neon, Retro, Mono, Vintage, Light (or 0..5)\n"
           "  --hover X,Y          pointer position for hover readouts, view coordinates\n"
           "  --standalone         the processor of the standalone program (else the plug-in's)\n"
           "  --out FILE.png       where to write the picture\n"
           "  --help               this text\n";
}

bool parseRenderOptions (const juce::StringArray& args, RenderOptions& o, juce::String& error)
{
    // A later option overrides an earlier one of the same kind, except --set, whose pairs
    // accumulate.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& opt = args[i];
        // Returns at once: the words after it are not read, and the required-option checks at the
        // end are skipped.
        if (opt == "--help" || opt == "-h")
        {
            o.help = true;
            return true;
        }
        if (opt == "--standalone")
        {
            o.standalone = true;
            continue;
        }

        static const juce::StringArray withValue { "--view", "--size", "--signal", "--frames", "--set", "--theme", "--out", "--hover" };
        if (! withValue.contains (opt))
        {
            error = "unknown option '" + opt + "'";
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = opt + " needs a value";
            return false;
        }
        // The pre-increment consumes the value so the loop does not read it as an option; a value
        // that looks like an option, as in "--out --view", is still taken as the value.
        const auto value = args[++i];

        if (opt == "--view")
        {
            // Checked against the registry that the ViewRegistration objects fill when the program
            // starts.
            if (renderableViews().count (value) == 0)
            {
                error = "unknown view '" + value + "'";
                return false;
            }
            o.view = value;
        }
        else if (opt == "--size")
        {
            // "640x300" gives 640 and 300; the separator must be a lowercase x, because
            // containsChar is case-sensitive even though the split ignores case.
            if (! parseInt (value.upToFirstOccurrenceOf ("x", false, true), 1, 8192, o.width)
                || ! value.containsChar ('x')
                || ! parseInt (value.fromFirstOccurrenceOf ("x", false, true), 1, 8192, o.height))
            {
                error = "--size wants WxH with both between 1 and 8192, got '" + value + "'";
                return false;
            }
        }
        else if (opt == "--signal")
            o.signal = value;
        else if (opt == "--frames")
        {
            if (! parseInt (value, 0, 100000, o.frames))
            {
                error = "--frames wants a count from 0 to 100000, got '" + value + "'";
                return false;
            }
        }
        else if (opt == "--set")
        {
            // An empty id is rejected, but an empty value is kept: "gain=" gives ("gain", "").
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set wants id=value, got '" + value + "'";
                return false;
            }
            // The split is at the first '=', so "a=b=c" gives id "a" and value "b=c".
            o.sets.push_back ({ value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                value.fromFirstOccurrenceOf ("=", false, false).trim() });
        }
        else if (opt == "--theme")
        {
            o.theme = themeIndexForName (value);
            if (o.theme < 0)
            {
                error = "unknown theme '" + value + "'";
                return false;
            }
        }
        else if (opt == "--hover")
        {
            juce::Point<float> p;
            if (! parseFloatPair (value, p))
            {
                error = "--hover wants X,Y, got '" + value + "'";
                return false;
            }
            o.hover = p;
        }
        else if (opt == "--out")
            o.out = value;
    }

    // Only the first unmet requirement is reported, checked in this order; the suffix test ignores
    // case, so "OUT.PNG" passes.
    if (o.view.isEmpty())
        error = "--view is required";
    else if (o.out.isEmpty())
        error = "--out is required";
    else if (! o.out.endsWithIgnoreCase (".png"))
        error = "--out must name a .png file";
    // Success is read from error, so the caller must pass error in empty.
    return error.isEmpty();
}
