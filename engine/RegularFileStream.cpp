/*
 * Opens a file read-only only after stat shows it regular, checks the open descriptor again with
 * fstat, and serves reads with pread from a position the stream keeps, so the descriptor's own
 * offset is never moved.
 */
#include "engine/RegularFileStream.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool RegularFileStream::isRegularFile (const juce::File& file)
{
    struct stat info = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::unique_ptr<juce::InputStream> RegularFileStream::open (const juce::File& file)
{
    // Opening a device can act on it (a tape rewinds): look first. The path may change after the
    // look, so the open descriptor is checked again.
    if (! isRegularFile (file))
        return nullptr;
    const auto path = file.getFullPathName();
    struct stat info = {};
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return nullptr;
    }
    return std::unique_ptr<juce::InputStream> (new RegularFileStream (fd, (juce::int64) info.st_size));
}

RegularFileStream::~RegularFileStream()
{
    ::close (fd);
}

bool RegularFileStream::setPosition (juce::int64 pos)
{
    // Out-of-range seeks clamp instead of failing: setPosition (-5) gives 0, setPosition (length +
    // 10) gives length, after which isExhausted is true.
    position = std::clamp<juce::int64> (pos, 0, length);
    return true;
}

int RegularFileStream::read (void* dest, int numBytes)
{
    int done = 0;
    while (done < numBytes && position < length)
    {
        const auto n = ::pread (fd, static_cast<char*> (dest) + done, (size_t) std::min<juce::int64> (numBytes - done, length - position), (off_t) position);
        // A failed or zero-byte pread, as from a file truncated since it was opened, ends the read
        // early with the bytes read so far.
        if (n <= 0)
            break;
        done += (int) n;
        position += n;
    }
    return done;
}
