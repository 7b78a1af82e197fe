// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/preview_cache.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/sample_packing.h"
#include "content/samples/wav_sample.h"
#include "framework/core/files.h"
#include "framework/core/md5.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Turns stereo float renders into compact 16-bit files and back, and finds them again by a hash of
// bank path and tempo. Storing goes from writeEntry through encode to disk and then refreshes the
// folder listing; lookup consults that listing, and readEntry and decode rebuild a sample from the
// file. The source stamp written into the header is computed afresh on reading, so an entry whose
// bank has changed counts as a miss. The folder must be set before either direction does anything.
// The offsets below are shared by encode and decode and must change together with the layout in
// the header file.
constexpr size_t kStampOffset = 8;
constexpr size_t kKindOffset = 16;
constexpr size_t kScaleOffset = 20;
constexpr size_t kFramesOffset = 24;
constexpr size_t kLeftSizeOffset = 28;
constexpr size_t kRightSizeOffset = 32;
constexpr size_t kRateOffset = 40;

// Copying bytes instead of casting the pointer keeps the read valid when the address is not
// aligned for T.
template <typename T> T readLE(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof(T)); // the file is little-endian, as is every target we build
    return value;
}

template <typename T> void writeLE(uint8_t* p, T value) {
    std::memcpy(p, &value, sizeof(T));
}

// x * scale truncated toward zero, its low 16 bits kept; values beyond the 32-bit range (only a
// render that was not normalised has them) saturate first, so the conversion is defined.
int16_t toStoredValue(float x) {
    // With the scale 16837, 1.0 is stored as 16837 and 0.5 as 8418 (from 8418.5). An input of 2.0
    // gives 33674, which does not fit 16 signed bits and wraps to -31862.
    const float scaled = x * static_cast<float>(CPreviewCache::kSampleScale);
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so those cases
    // are settled first. The upper limit 2147483520 is the largest float below 2 to the power 31.
    int32_t whole = 0;
    if (std::isnan(scaled))
        whole = 0;
    else if (scaled >= 2147483520.0f)
        whole = INT32_MAX;
    else if (scaled <= -2147483648.0f)
        whole = INT32_MIN;
    else
        whole = static_cast<int32_t>(scaled);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xFFFFu));
}

// Unpacks one channel into out, which must have room for the given number of frames. Zero frames
// succeed without looking at the packed bytes, matching encode, which writes a size of 0 for them.
bool unpackChannel(const uint8_t* packed, size_t size, int32_t frames, float scale, float* out,
                   std::vector<int16_t>& scratch) {
    if (frames == 0)
        return true;
    // The packer's mode byte must say 16-bit values: a 24-bit stream would write three bytes a
    // value into a buffer sized for two.
    if (size == 0 || (packed[0] & kPackMode24Bit) != 0)
        return false;
    // The caller passes the same scratch for both channels, so it is sized and zeroed anew here
    // and no left values can show up in the right channel.
    scratch.assign(static_cast<size_t>(frames), 0);
    if (!unpackSampleData(scratch.data(), frames, packed, size))
        return false;
    // Division by the scale read from the file, not by the constant, keeps older entries readable
    // at their own level if the constant changes.
    for (int32_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(scratch[static_cast<size_t>(i)]) / scale;
    return true;
}

} // namespace

CPreviewCache::CPreviewCache() : m_listing(std::string(), "*.*", 0) {}

void CPreviewCache::setFolder(const std::string& folder) {
    m_folder = folder;
    m_listing.setFolder(folder);
    m_listing.refresh();
}

std::string CPreviewCache::entryName(const std::string& bankPath, int32_t tempo) {
    // The path is plain text here, never a format.
    const std::string key = bankPath + std::to_string(tempo);
    // Room for 32 digits and the terminating zero.
    char hex[33] = {};
    stringMD5Hex(key, hex);
    return hex;
}

// Both writing and reading call this, so the two stamps agree as long as the bank file keeps its
// modification time. Paths starting with '#' get a fixed stamp without touching the disk.
int64_t CPreviewCache::sourceStamp(const std::string& bankPath) {
    if (!bankPath.empty() && bankPath[0] == '#')
        return kPackStamp;
    std::string path = bankPath;
    // Bank paths may carry backslashes, which stat would take as part of a file name.
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_mtime);
}

// A miss is decided from the listing held in memory, without opening a file. An entry put in the
// folder by other means is therefore not found until the listing is refreshed.
CWavSample* CPreviewCache::lookup(const std::string& bankPath, int32_t tempo, int32_t& kind) {
    if (m_folder.empty())
        return nullptr;
    const std::string name = entryName(bankPath, tempo);
    const std::vector<std::string>& files = m_listing.getFiles();
    if (std::find(files.begin(), files.end(), name) == files.end())
        return nullptr;
    return readEntry(bankPath, name, kind);
}

CWavSample* CPreviewCache::readEntry(const std::string& bankPath, const std::string& name, int32_t& kind) {
    const std::string path = m_folder + name;
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. An
    // empty or unreadable one ends here as a miss too.
    const int64_t size = Core::getFileSize(path.c_str());
    // The largest sound entry: the header, two channels of kMaxFrames at the packer's bound.
    const int64_t largest =
        kHeaderSize + 2 * static_cast<int64_t>(packedSizeBound(kMaxFrames, kPackMode16Bit)) + kTrailerSize;
    if (size <= 0 || size > largest)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (Core::readFile(path.c_str(), bytes.data(), static_cast<uint32_t>(size)) != Core::kFileOk)
        return nullptr;
    // A file that changed size between the two calls is read as what we got; decode checks it.
    return decode(bytes.data(), bytes.size(), sourceStamp(bankPath), kind);
}

CWavSample* CPreviewCache::decode(const uint8_t* bytes, size_t size, int64_t expectedStamp, int32_t& kind) {
    // The fixed fields end at byte 44, so this one test covers all the header reads below.
    if (bytes == nullptr || size < static_cast<size_t>(kHeaderSize))
        return nullptr;
    if (std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
        return nullptr;
    if (readLE<int64_t>(bytes + kStampOffset) != expectedStamp)
        return nullptr;
    const int32_t storedKind = readLE<int32_t>(bytes + kKindOffset);
    const int32_t scale = readLE<int32_t>(bytes + kScaleOffset);
    const int32_t frames = readLE<int32_t>(bytes + kFramesOffset);
    const int32_t leftSize = readLE<int32_t>(bytes + kLeftSizeOffset);
    const int32_t rightSize = readLE<int32_t>(bytes + kRightSizeOffset);
    const float rate = readLE<float>(bytes + kRateOffset);
    // The scale is later a divisor and the frame count sets the allocation, so both must be in
    // range before they are used. Kind is accepted from 0 to 3.
    if (storedKind < 0 || storedKind >= kKindCount || scale <= 0 || frames < 0 || frames > kMaxFrames || leftSize < 0 ||
        rightSize < 0 || !std::isfinite(rate) || rate <= 0.0f)
        return nullptr;
    // In 64 bits, so two large sizes cannot wrap around to a small sum.
    const uint64_t end =
        static_cast<uint64_t>(kHeaderSize) + static_cast<uint64_t>(leftSize) + static_cast<uint64_t>(rightSize);
    // Extra bytes are allowed because the trailer follows the channels: sizes 100 and 120 need 44
    // + 220 = 264 bytes, while encode writes 268.
    if (end > size)
        return nullptr;

    float** channels = allocateChannelData(frames, false);
    if (channels == nullptr)
        return nullptr;
    std::vector<int16_t> scratch;
    const uint8_t* left = bytes + kHeaderSize;
    const uint8_t* right = left + leftSize;
    const auto divisor = static_cast<float>(scale);
    // A stream that ends or breaks before F values is a damaged entry, not silence.
    if (!unpackChannel(left, static_cast<size_t>(leftSize), frames, divisor, channels[0], scratch) ||
        !unpackChannel(right, static_cast<size_t>(rightSize), frames, divisor, channels[1], scratch)) {
        // No sample has been given the buffers yet, so they have to be released here.
        freeChannelData(channels);
        return nullptr;
    }
    auto* sample = new CWavSample(nullptr);
    sample->setData(channels);
    sample->setChannels(2);
    // The channels hold 32-bit floats by now, whatever width the file used.
    sample->setBits(32);
    sample->setSampleRate(rate);
    sample->setFrameCount(frames);
    // Written on success alone; after a miss the caller's kind still has its earlier value.
    kind = storedKind;
    return sample;
}

std::vector<uint8_t> CPreviewCache::encode(const float* left, const float* right, int32_t frames, float sampleRate,
                                           int32_t kind, int64_t stamp) {
    if (frames < 0 || frames > kMaxFrames || (frames > 0 && (left == nullptr || right == nullptr)))
        return {};
    const size_t bound = packedSizeBound(frames, kPackMode16Bit);
    // Sized for the worst case of both channels and zero-filled, which also sets the reserved
    // header fields at +4 and +36.
    std::vector<uint8_t> file(kHeaderSize + 2 * bound + kTrailerSize, 0);
    std::memcpy(file.data(), kMagic, sizeof(kMagic));
    writeLE<int64_t>(file.data() + kStampOffset, stamp);
    writeLE<int32_t>(file.data() + kKindOffset, kind);
    writeLE<int32_t>(file.data() + kScaleOffset, kSampleScale);
    writeLE<int32_t>(file.data() + kFramesOffset, frames);
    writeLE<float>(file.data() + kRateOffset, sampleRate);

    std::vector<int16_t> values(static_cast<size_t>(frames));
    size_t offset = kHeaderSize;
    const float* sources[2] = {left, right};
    const size_t sizeOffsets[2] = {kLeftSizeOffset, kRightSizeOffset};
    for (int c = 0; c < 2; ++c) {
        // Stays 0 for an empty render, so both sizes are 0 and the file is just 44 + 4 = 48 bytes.
        int64_t packed = 0;
        if (frames > 0) {
            for (int32_t i = 0; i < frames; ++i)
                values[static_cast<size_t>(i)] = toStoredValue(sources[c][i]);
            packed = packSampleData(file.data() + offset, values.data(), frames, kPackMode16Bit);
        }
        writeLE<int32_t>(file.data() + sizeOffsets[c], static_cast<int32_t>(packed));
        // The right channel starts right behind the bytes the left one really took, not at its
        // bound; decode finds it by adding the left size.
        offset += static_cast<size_t>(packed);
    }
    // Cuts off the unused part of the worst-case buffer, leaving four bytes after the last
    // channel.
    file.resize(offset + kTrailerSize);
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end(), 0); // the reserved trailer
    return file;
}

bool CPreviewCache::writeEntry(const std::string& bankPath, int32_t tempo, ISample* sample, int32_t kind) {
    // encode takes two channels, so a mono sample is refused here before its second pointer could
    // be read.
    if (m_folder.empty() || sample == nullptr || sample->getChannels() != 2 || sample->getData() == nullptr)
        return false;
    float** data = sample->getData();
    const std::vector<uint8_t> file =
        encode(data[0], data[1], sample->getFrameCount(), sample->getSampleRate(), kind, sourceStamp(bankPath));
    if (file.empty())
        return false;
    // Core::writeFile replaces the old file only once every byte is on disk.
    const std::string path = m_folder + entryName(bankPath, tempo);
    return Core::writeFile(path.c_str(), file.data(), static_cast<uint32_t>(file.size())) == Core::kFileOk;
}

void CPreviewCache::store(ISample* sample, int32_t tempo, const std::string& bankPath, int32_t kind) {
    (void)writeEntry(bankPath, tempo, sample, kind);
    // The listing is read again even after a failed write; without it lookup would miss an entry
    // just stored.
    m_listing.setFolder(m_folder);
    m_listing.refresh();
}
