// WAV, RF64 and AIFF files, valid and bent: each loads with exactly the curve of the same samples as
// a plain 16-bit WAV, or is refused with the curve left alone. The big shapes (millions of chunks)
// are built here, in memory.
#include <gtest/gtest.h>

#include "ReferenceFileTestSupport.h"
#include "engine/reference/WavAiffParser.h"

namespace
{
using namespace reference_test;

// What a shape must produce: sameCurve is checked against the curve of the plain 16-bit WAV of the
// same signal, and refused means curveOf returns no value.
enum class Expect
{
    sameCurve, // as the plain 16-bit WAV of the signal
    refused
};

// One parameterised case: name becomes the gtest case name, ending is the temporary file's
// extension (some use upper case, such as ".WAV" and ".AIFC"), and build turns the shared signal
// into the file's bytes.
struct Shape
{
    const char* name;
    const char* ending;
    Bytes (*build) (const Signal&);
    Expect expect;
};

// Built once as a function static, so every shape and the plain reference curve come from the same
// samples (3 * 8192 stereo frames).
const Signal& signal()
{
    static const Signal s;
    return s;
}

// Each copy is one whole chunk, padded by chunk() when bodyBytes is odd. With bodyBytes 2 a chunk
// is 10 bytes, so 2,000,000 of them add 20,000,000 bytes; the reserve keeps that to one
// allocation.
Bytes junkChunks (int count, int bodyBytes)
{
    const auto one = chunk ("JUNK", Bytes ((size_t) bodyBytes, 'j'));
    Bytes out;
    out.reserve (one.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        out += one;
    return out;
}

// RF64: ds64 first, the RIFF and data size fields either the placeholder or a value of their own.
Bytes rf64 (const Signal& s, std::optional<uint32_t> dataField, std::optional<uint64_t> ds64Data = {}, std::optional<uint32_t> riffField = {})
{
    // The data field defaults to 0xffffffff, which sends the reader to ds64 for the size. For the
    // default signal the samples are 3 * 8192 * 2 * 2 = 98304 bytes.
    const auto samples = sampleBytes (s, Encoding::int16, false);
    const auto tail = chunk ("fmt ", fmtBody (Encoding::int16)) + "data" + le32 (dataField.value_or (0xffffffff)) + samples;
    // The RIFF size counted after its own field: 4 for "WAVE", 8 for the ds64 header, 28 for its
    // body (three 64-bit fields and one 32-bit field), then fmt and data.
    const uint64_t riffSize = 4 + 8 + 28 + tail.size();
    // ds64Data lets a test make ds64's data size disagree with the data actually written, while
    // the frame count stays s.frames.
    const auto ds64 = chunk ("ds64", le64 (riffSize) + le64 (ds64Data.value_or (samples.size())) + le64 ((uint64_t) s.frames) + le32 (0));
    return "RF64" + le32 (riffField.value_or (0xffffffff)) + "WAVE" + ds64 + tail;
}

// A format chunk the framework's reader divided by: rate 0xFFFFFFFF, 65 bits.
Bytes poisonFmt()
{
    // A 16-byte PCM format body with one channel and extreme rate, byte rate, block align and bit
    // depth. Shapes place it where a reader that follows the wrong size would reach it as a second
    // format chunk.
    return chunk ("fmt ", le16 (1) + le16 (1) + le32 (0xffffffff) + le32 (0x80000000) + le16 (9) + le16 (65));
}

// Each entry is built and loaded by LoadsTheSameCurveOrIsRefused, then checked against its Expect.
const Shape shapes[] = {
    // Valid files, every sample format and container the reader decodes.
    { "Wav24", ".wav", [] (const Signal& s) { return wav (s, Encoding::int24); }, Expect::sameCurve },
    { "Wav32", ".wav", [] (const Signal& s) { return wav (s, Encoding::int32); }, Expect::sameCurve },
    { "WavFloat32", ".wav", [] (const Signal& s) { return wav (s, Encoding::float32); }, Expect::sameCurve },
    { "WavFloat64", ".wav", [] (const Signal& s) { return wav (s, Encoding::float64); }, Expect::sameCurve },
    { "WavExtensible16", ".wav", [] (const Signal& s) { return wav (s, Encoding::int16, true); }, Expect::sameCurve },
    { "WavExtensibleFloat64", ".WAV", [] (const Signal& s) { return wav (s, Encoding::float64, true); }, Expect::sameCurve },
    { "WavDataBeforeFormat", ".wav",
      [] (const Signal& s) { return riff (chunk ("data", sampleBytes (s, Encoding::int16, false)) + chunk ("fmt ", fmtBody (Encoding::int16))); },
      Expect::sameCurve },
    { "WavMetadataAndOddChunks", ".wav",
      [] (const Signal& s)
      {
          // LIST (37 bytes) and cue (5 bytes) have odd bodies, so both carry pad bytes. The
          // three-byte format chunk after data is expected to leave the load unchanged.
          return riff (chunk ("LIST", Bytes (37, 'x')) + chunk ("fmt ", fmtBody (Encoding::int16)) + chunk ("cue ", Bytes (5, 'c'))
                       + chunk ("data", sampleBytes (s, Encoding::int16, false)) + chunk ("fmt ", Bytes (3, '?')));
      },
      Expect::sameCurve },
    { "WavThenTagAfterTheRiff", ".wav", [] (const Signal& s) { return wav (s) + "TAG" + Bytes (125, 't'); }, Expect::sameCurve },
    { "Rf64SizesInDs64", ".wav", [] (const Signal& s) { return rf64 (s, {}); }, Expect::sameCurve },
    { "Rf64SizesAgree", ".wav",
      [] (const Signal& s) { return rf64 (s, (uint32_t) s.samples.size() * 2, {}, (uint32_t) (rf64 (s, {}).size() - 8)); },
      Expect::sameCurve },
    { "Aiff16", ".aif", [] (const Signal& s) { return aiff (s); }, Expect::sameCurve },
    { "Aiff24", ".aiff", [] (const Signal& s) { return aiff (s, Encoding::int24); }, Expect::sameCurve },
    { "AifcNone", ".aifc", [] (const Signal& s) { return aiff (s, Encoding::int16, "NONE"); }, Expect::sameCurve },
    { "AifcSowt", ".AIFC", [] (const Signal& s) { return aiff (s, Encoding::int16, "sowt", true); }, Expect::sameCurve },
    { "AifcIn32", ".aifc", [] (const Signal& s) { return aiff (s, Encoding::int32, "in32"); }, Expect::sameCurve },
    { "AifcFloat32", ".aifc", [] (const Signal& s) { return aiff (s, Encoding::float32, "fl32"); }, Expect::sameCurve },
    { "AifcFloat64", ".aifc", [] (const Signal& s) { return aiff (s, Encoding::float64, "fl64"); }, Expect::sameCurve },
    { "AifcUnderAif", ".aif", [] (const Signal& s) { return aiff (s, Encoding::int16, "twos"); }, Expect::sameCurve },

    // Chunk counts: walked quickly through a buffer, up to the bound.
    { "HundredThousandChunksBeforeData", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + junkChunks (100001, 2) + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::sameCurve },
    { "TwoMillionChunksBeforeData", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + junkChunks (2000000, 2) + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::sameCurve },
    { "MoreChunksThanTheBound", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + junkChunks (WavAiffParser::maxChunks, 0) + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::refused },

    // One rule for sizes: RF64 fields against ds64, chunks against the file and the container.
    { "Rf64DataFieldDisagreesWithDs64", ".wav",
      [] (const Signal&)
      {
          // ds64 says 2 bytes of data; the field says 0x7ffffff0 and a walk that follows ds64 would
          // find a second format chunk behind them.
          const auto tail = chunk ("fmt ", fmtBody (Encoding::int16)) + "data" + le32 (0x7ffffff0) + "\1\2" + poisonFmt() + chunk ("data", Bytes (4, '\0'));
          // 4 + 36 counts "WAVE" and the whole ds64 chunk (8 + 28). ds64 gives a data size of 2
          // (the "\1\2") and 1 frame, against the field's 0x7ffffff0.
          return "RF64" + le32 (0xffffffff) + "WAVE" + chunk ("ds64", le64 (4 + 36 + tail.size()) + le64 (2) + le64 (1) + le32 (0)) + tail;
      },
      Expect::refused },
    { "Rf64DataFieldDisagreesLarge", ".wav", [] (const Signal& s) { return rf64 (s, 1000, (uint64_t) s.samples.size() * 2); }, Expect::refused },
    { "Rf64RiffFieldDisagrees", ".wav", [] (const Signal& s) { return rf64 (s, {}, {}, 12345); }, Expect::refused },
    { "Rf64Ds64PastTheFile", ".wav", [] (const Signal& s) { return rf64 (s, {}, (uint64_t) s.samples.size() * 2 + 2); }, Expect::refused },
    { "Rf64WithoutDs64", ".wav", [] (const Signal& s) { Bytes b = wav (s); b.replace (0, 4, "RF64"); return b; }, Expect::refused },
    { "Ds64InAPlainRiff", ".wav",
      [] (const Signal& s) { return riff (chunk ("ds64", Bytes (28, '\0')) + chunk ("fmt ", fmtBody (Encoding::int16)) + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::refused },
    { "JunkChunkPastTheEnd", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + chunk ("JUNK", Bytes (8, 'j'), false, 0x7fffff00) + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::refused },
    { "DataPastTheEnd", ".wav", [] (const Signal& s) { return wav (s).substr (0, 44 + 8192 * 4 + 100); }, Expect::refused },
    { "DataPastTheRiffSize", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + chunk ("data", sampleBytes (s, Encoding::int16, false)), "RIFF", 100); },
      Expect::refused },
    { "SecondFormatAfterManyChunks", ".wav",
      [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16)) + junkChunks (100001, 2) + poisonFmt() + chunk ("data", sampleBytes (s, Encoding::int16, false))); },
      Expect::refused },
    { "SecondDataBeforeTheFormat", ".wav",
      [] (const Signal& s)
      {
          // Two data chunks come before any format chunk, and the shape must be refused rather
          // than have one of them picked.
          const auto data = chunk ("data", sampleBytes (s, Encoding::int16, false));
          return riff (data + data + chunk ("fmt ", fmtBody (Encoding::int16)));
      },
      Expect::refused },

    // Format tags: compressed streams inside a WAV are not handed to anything.
    { "OggVorbisInWav", ".wav", [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16, false, 48000, 0x674f)) + chunk ("data", sampleBytes (s, Encoding::int16, false))); }, Expect::refused },
    { "Mp3InWav", ".wav", [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16, false, 48000, 0x55)) + chunk ("data", sampleBytes (s, Encoding::int16, false))); }, Expect::refused },
    { "OggVorbisInExtensible", ".wav", [] (const Signal& s) { return riff (chunk ("fmt ", fmtBody (Encoding::int16, true, 48000, 0x674f)) + chunk ("data", sampleBytes (s, Encoding::int16, false))); }, Expect::refused },
    { "ExtensibleOtherGuid", ".wav",
      [] (const Signal& s)
      {
          auto fmt = fmtBody (Encoding::int16, true);
          // Overwrites the last of the GUID bytes that fmtBody appends after the tag, so the
          // subformat no longer matches the one it writes.
          fmt[fmt.size() - 1] = 0x72;
          return riff (chunk ("fmt ", fmt) + chunk ("data", sampleBytes (s, Encoding::int16, false)));
      },
      Expect::refused },
    { "BlockAlignNotTheFrame", ".wav",
      [] (const Signal& s)
      {
          auto fmt = fmtBody (Encoding::int16);
          // Offset 12 is the low byte of block align (after tag 2, channels 2, rate 4 and byte
          // rate 4 bytes). For 16-bit stereo it is 4; 6 no longer equals channels * bytes per
          // sample.
          fmt[12] = 6;
          return riff (chunk ("fmt ", fmt) + chunk ("data", sampleBytes (s, Encoding::int16, false)));
      },
      Expect::refused },

    // AIFF.
    { "AifcUnknownCompression", ".aifc", [] (const Signal& s) { return aiff (s, Encoding::int16, "ima4"); }, Expect::refused },
    { "AiffSoundOffsetPastTheChunk", ".aif",
      [] (const Signal& s)
      {
          auto bytes = aiff (s);
          // Skips "SSND" and its size field to land on the chunk body's first field, the sound
          // data offset.
          const auto at = bytes.find ("SSND") + 8;
          bytes.replace (at, 4, be32 (0x7fffffff));
          return bytes;
      },
      Expect::refused },
    { "AiffSoundPastTheEnd", ".aiff", [] (const Signal& s) { return aiff (s).substr (0, 20000); }, Expect::refused },
};

// A parameterised fixture over Shape, with no state of its own.
class ReferenceFileShapes : public ::testing::TestWithParam<Shape>
{
};

TEST_P (ReferenceFileShapes, LoadsTheSameCurveOrIsRefused)
{
    // Static, so the plain WAV is loaded once for all shapes; the assert stops every case if the
    // reference itself fails to load.
    static const auto plain = curveOf (wav (signal()), ".wav");
    ASSERT_TRUE (plain.has_value());

    // curveOf returns {-1} when the file could not be written and {-2} when a refusal changed the
    // curve. Neither equals nullopt or a real curve, so both fail whichever branch runs.
    const auto curve = curveOf (GetParam().build (signal()), GetParam().ending);
    if (GetParam().expect == Expect::refused)
        EXPECT_FALSE (curve.has_value());
    else
        EXPECT_EQ (curve, plain);
}

// Each case is named from Shape::name, so names in shapes must be unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P (Files, ReferenceFileShapes, ::testing::ValuesIn (shapes), [] (const auto& info) { return std::string (info.param.name); });

TEST (ReferenceFilePcm, EightBitWavReadsAsOffsetBinary)
{
    // 8 bits keep the tone and lose the fine noise: close to the 16-bit curve where the tone is.
    const auto plain = curveOf (wav (signal()), ".wav");
    // sampleBytes keeps only the top byte of each sample plus 128, so the low 8 bits are lost. The
    // reader must undo the offset to land near the 16-bit curve.
    const auto coarse = curveOf (wav (signal(), Encoding::int8Unsigned), ".wav");
    ASSERT_TRUE (plain && coarse);
    // The index of the plain curve's largest point, taken to be where the tone is. Only that one
    // point is compared, to within 0.1.
    const auto peak = (size_t) (std::max_element (plain->begin(), plain->end()) - plain->begin());
    EXPECT_NEAR ((*coarse)[peak], (*plain)[peak], 0.1f);
}
} // namespace
