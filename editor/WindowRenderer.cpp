/*
 * Speeds up two common draws of the window's software renderer when the clip is a list of
 * rectangles: an image at a whole-pixel offset, and a solid rectangle. drawImage and fillRect try
 * blit and fill first. Either returns false whenever the state leaves that case, and the
 * framework's renderer then draws it instead. blit picks a row operation for the pair of pixel
 * formats: an SSE2 or SSSE3 loop where compiled in, else the framework's per-pixel set and blend.
 */
#include "editor/WindowRenderer.h"

#include <algorithm>
#include <cstring>

// The pixel loops in SSE2 (and SSSE3 where the processor has it); elsewhere, and with
// ORVANTA_PORTABLE_KERNELS, the framework's own per-pixel operations do the same work.
#if defined(__SSE2__) && ! defined(ORVANTA_PORTABLE_KERNELS)
 #define ORVANTA_SSE2_PIXELS 1
 #include <emmintrin.h>
 #include <tmmintrin.h>
#else
 #define ORVANTA_SSE2_PIXELS 0
#endif

namespace
{
using juce::PixelARGB;
using juce::PixelRGB;

// An opaque pixel over an ARGB one is the same pixel with full alpha, as the framework writes it.
void rgbRowScalar (PixelARGB* dest, const PixelRGB* src, int width) noexcept
{
    for (int i = 0; i < width; ++i)
        dest[i].set (src[i]);
}

#if ORVANTA_SSE2_PIXELS
__attribute__ ((target ("ssse3"))) void rgbRowSsse3 (PixelARGB* dest, const PixelRGB* src, int width) noexcept
{
    // The shuffle moves each three-byte pixel into a four-byte slot and zeroes the slot's last
    // byte (index -1 yields zero); the OR then sets that byte, the alpha, to 255.
    const auto spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto opaque = _mm_set1_epi32 ((int) 0xff000000u);
    int i = 0;
    // Sixteen bytes are read for four pixels (twelve), so the last five pixels are done one by one.
    for (; i + 6 <= width; i += 4)
    {
        const auto in = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + i), _mm_or_si128 (_mm_shuffle_epi8 (in, spread), opaque));
    }
    // Example: width 10 runs the vector loop at i = 0 and 4, whose second load reads bytes 12 to
    // 27 of the 30, and leaves pixels 8 and 9 here.
    rgbRowScalar (dest + i, src + i, width - i);
}

// PixelARGB::blend on four pixels at once: each channel becomes min (255, s + ((d * (256 - sa)) >> 8)).
inline __m128i blendFour (__m128i s, __m128i d) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto full = _mm_set1_epi16 (256);
    const auto sLo = _mm_unpacklo_epi8 (s, zero), sHi = _mm_unpackhi_epi8 (s, zero);
    const auto dLo = _mm_unpacklo_epi8 (d, zero), dHi = _mm_unpackhi_epi8 (d, zero);
    // Shuffle mask 0xff copies 16-bit lane 3 of each group of four, the top byte of each pixel
    // where argbRow's alpha mask looks, so every channel gets 256 minus its own pixel's alpha.
    const auto aLo = _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sLo, 0xff), 0xff));
    const auto aHi = _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sHi, 0xff), 0xff));
    // Example: d 200 under s 100 with alpha 128 gives 100 + ((200 * 128) >> 8) = 200. The product
    // is at most 255 * 256 = 65280, within 16 bits, and packus clamps sums above 255.
    const auto lo = _mm_add_epi16 (sLo, _mm_srli_epi16 (_mm_mullo_epi16 (dLo, aLo), 8));
    const auto hi = _mm_add_epi16 (sHi, _mm_srli_epi16 (_mm_mullo_epi16 (dHi, aHi), 8));
    return _mm_packus_epi16 (lo, hi);
}
#endif

void argbRow (PixelARGB* dest, const PixelARGB* src, int width) noexcept
{
    int i = 0;
#if ORVANTA_SSE2_PIXELS
    const auto alphaMask = _mm_set1_epi32 ((int) 0xff000000u);
    for (; i + 4 <= width; i += 4)
    {
        const auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i));
        const auto alphas = _mm_and_si128 (s, alphaMask);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (alphas, alphaMask)) == 0xffff)
        {
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + i), s); // opaque: the blend leaves s
            continue;
        }
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (s, _mm_setzero_si128())) == 0xffff)
            continue; // all zero: the blend leaves the destination
        auto* d = reinterpret_cast<__m128i*> (dest + i);
        _mm_storeu_si128 (d, blendFour (s, _mm_loadu_si128 (d)));
    }
#endif
    // The last one to three pixels, or the whole row without SSE2, go through the framework's
    // blend.
    for (; i < width; ++i)
        dest[i].blend (src[i]);
}

template <typename Dest, typename Src>
void blendRow (Dest* dest, const Src* src, int width) noexcept
{
    for (int i = 0; i < width; ++i)
        dest[i].blend (src[i]);
}

using RowCopy = void (*) (void* dest, const void* src, int width);

RowCopy rgbToArgb() noexcept
{
#if ORVANTA_SSE2_PIXELS
    // Asked once, on the first call; the SSSE3 loop carries its own target attribute, so it runs
    // only on a processor that reports SSSE3.
    static const bool ssse3 = __builtin_cpu_supports ("ssse3");
    if (ssse3)
        return [] (void* d, const void* s, int w) { rgbRowSsse3 (static_cast<PixelARGB*> (d), static_cast<const PixelRGB*> (s), w); };
#endif
    return [] (void* d, const void* s, int w) { rgbRowScalar (static_cast<PixelARGB*> (d), static_cast<const PixelRGB*> (s), w); };
}

// The row operation for this pair of formats, or nullptr when the framework's path must draw it.
RowCopy rowCopyFor (juce::Image::PixelFormat dest, juce::Image::PixelFormat src) noexcept
{
    using F = juce::Image::PixelFormat;
    if (dest == F::ARGB && src == F::RGB)
        return rgbToArgb();
    if (dest == F::ARGB && src == F::ARGB)
        return [] (void* d, const void* s, int w) { argbRow (static_cast<PixelARGB*> (d), static_cast<const PixelARGB*> (s), w); };
    if (dest == F::RGB && src == F::RGB)
        return [] (void* d, const void* s, int w) { std::memcpy (d, s, (size_t) w * sizeof (PixelRGB)); };
    if (dest == F::RGB && src == F::ARGB)
        return [] (void* d, const void* s, int w) { blendRow (static_cast<PixelRGB*> (d), static_cast<const PixelARGB*> (s), w); };
    return nullptr;
}

int strideOf (juce::Image::PixelFormat f) noexcept
{
    return f == juce::Image::ARGB ? (int) sizeof (PixelARGB) : f == juce::Image::RGB ? (int) sizeof (PixelRGB) : 0;
}
} // namespace

// target is kept so blit can tell the window's own image from a transparency layer.
WindowRenderer::WindowRenderer (const juce::Image& targetIn, juce::Point<int> origin, const juce::RectangleList<int>& initialClip)
    : juce::LowLevelGraphicsSoftwareRenderer (targetIn, origin, initialClip), target (targetIn)
{
}

void WindowRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    if (! blit (image, transform))
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

void WindowRenderer::fillRect (const juce::Rectangle<int>& r, bool replaceContents)
{
    if (! fill (r, replaceContents))
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replaceContents);
}

namespace
{
using State = juce::RenderingHelpers::SoftwareRendererSavedState;
using Rects = juce::RenderingHelpers::ClipRegions<State>::RectangleListRegion;

// Null for any clip that is not a plain list of rectangles, which sends the draw to the framework.
const Rects* rectangleClip (const State& state) noexcept
{
    return state.clip == nullptr ? nullptr : dynamic_cast<const Rects*> (state.clip.get());
}
} // namespace

bool WindowRenderer::fill (juce::Rectangle<int> r, bool replaceContents)
{
    auto& state = *stack;
    const auto* rects = rectangleClip (state);
    // A translation-only transform maps r to device pixels by offset alone; a gradient or image
    // fill is left to the framework.
    if (rects == nullptr || ! state.transform.isOnlyTranslated || ! state.fillType.isColour())
        return false;
    // The framework writes the colour as it is when it replaces, or when it is opaque.
    const auto colour = state.fillType.colour.getPixelARGB();
    if (! replaceContents && colour.getAlpha() != 0xff)
        return false;
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    // Each row is filled as 32-bit words, so only a packed four-byte ARGB image qualifies.
    if (dest.pixelFormat != juce::Image::ARGB || dest.pixelStride != (int) sizeof (PixelARGB))
        return false;

    const auto area = state.transform.translated (r).getIntersection (state.image.getBounds());
    const auto value = colour.getNativeARGB();
    for (const auto& c : rects->clip)
    {
        const auto part = c.getIntersection (area);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            std::fill_n (reinterpret_cast<juce::uint32*> (dest.getPixelPointer (part.getX(), y)), part.getWidth(), value);
    }
    return true;
}

bool WindowRenderer::blit (const juce::Image& image, const juce::AffineTransform& transform)
{
    auto& state = *stack;
    const auto* rects = rectangleClip (state);
    // The fill colour's alpha is the opacity the framework draws images with; the row operations
    // apply none, so only 255 passes.
    if (rects == nullptr || state.fillType.colour.getAlpha() != 0xff || ! image.isValid())
        return false;
    if (state.image.getPixelData() != target.getPixelData()) // a transparency layer
        return false;

    // The framework's own test and rounding for a placement that is a plain translation.
    const auto t = state.transform.getTransformWith (transform);
    if (! State::isOnlyTranslationAllowingError (t, 0.002f))
        return false;
    // Example: a translation of 10.05 gives tx = 2572, whose low byte 12 has none of the bits in
    // 224, so it passes at any quality and rounds to (2572 + 128) >> 8 = 10.
    auto tx = (int) (t.getTranslationX() * 256.0f);
    auto ty = (int) (t.getTranslationY() * 256.0f);
    if (! (state.interpolationQuality == juce::Graphics::lowResamplingQuality || ((tx | ty) & 224) == 0))
        return false;
    tx = (tx + 128) >> 8;
    ty = (ty + 128) >> 8;

    // area starts from the image placed at (tx, ty), so the source point (x - tx, y - ty) of every
    // destination pixel in it lies inside the image.
    const auto area = juce::Rectangle<int> (tx, ty, image.getWidth(), image.getHeight()).getIntersection (state.image.getBounds());
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const auto row = rowCopyFor (dest.pixelFormat, src.pixelFormat);
    // The row operations step by whole packed pixels, so a padded stride is left to the framework.
    if (row == nullptr || dest.pixelStride != strideOf (dest.pixelFormat) || src.pixelStride != strideOf (src.pixelFormat))
        return false;
    // An image drawn onto itself (or a part of it) keeps the framework's pixel order.
    const auto* destEnd = dest.data + dest.size;
    const auto* srcEnd = src.data + src.size;
    // Overlap is tested on the whole byte ranges, so even images whose rows never meet send the
    // draw to the framework.
    if (src.data < destEnd && dest.data < srcEnd)
        return false;

    for (const auto& r : rects->clip)
    {
        const auto part = r.getIntersection (area);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            row (dest.getPixelPointer (part.getX(), y), src.getPixelPointer (part.getX() - tx, y - ty), part.getWidth());
    }
    return true;
}
