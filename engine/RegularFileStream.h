#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// Reads a file only when it is a regular file. A named pipe, device or directory given a file's
// name is refused without being opened; should the path change between that look and the open,
// the open does not block (non-blocking) and the open descriptor is checked again, so what is read
// is what was checked.
class RegularFileStream final : public juce::InputStream
{
public:
    // Null when the file cannot be opened or is not a regular file.
    static std::unique_ptr<juce::InputStream> open (const juce::File& file);

    // True for a regular file or a link to one; FIFOs, devices, sockets and folders are not, and
    // are never opened to find out.
    static bool isRegularFile (const juce::File& file);

    ~RegularFileStream() override;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 pos) override;
    int read (void* dest, int numBytes) override;

private:
    RegularFileStream (int descriptor, juce::int64 size) : fd (descriptor), length (size) {}

    int fd;
    juce::int64 length, position = 0;
};
