// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the convolution effect's impulse files: CWAVReader for RIFF/WAVE and CAIFFReader
// for AIFF and AIFF-C. Each reads the file whole, keeps a copy of every chunk and decodes the
// first two channels into floats. They take the file names, formats and sample sizes the sample
// readers take, from the same tables (sample_file_kind.h, wav_format.h, aiff_format.h), and give
// the sample readers' reasons for what they refuse; beyond those, impulses longer than 60 s are
// refused. Every chunk size and offset is checked against the chunk and the file. Local to one
// impulse load on the interface thread.
#pragma once

#include "content/samples/aiff_sample.h"
#include "content/samples/sample_file_kind.h"
#include "content/samples/sample_limits.h"
#include "content/samples/wav_sample.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ImpulseFileChunk {
    char id[4];
    std::vector<uint8_t> body;
};

// What both readers share: the chunk list and the checked stream format.
class CImpulseFileReader {
public:
    static constexpr float kMinRate = static_cast<float>(SampleLimits::kMinRate);
    static constexpr float kMaxRate = static_cast<float>(SampleLimits::kMaxRate);
    static constexpr double kMaxSeconds = 60.0;
    // The sample readers' largest file; a larger one, or anything but a regular file, is refused
    // before it is read.
    static constexpr uint64_t kMaxFileBytes = SampleLimits::kMaxFileBytes;

    virtual ~CImpulseFileReader() = default;

    // The reader a file's name calls for, by the sample files' extensions in any case; null
    // (kErrorNotAnImpulse) for another name.
    static std::unique_ptr<CImpulseFileReader> forFile(const char* path);

    // False for a missing or unreadable file or one this reader refuses; getErrorText() then
    // says why.
    bool read(const char* path);
    // How long the impulse in a WAV or AIFF file lasts, by the frame count and rate read() would
    // find, from the file's headers alone (no sample is read), so that a file far longer than an
    // impulse may be is refused before it is read whole. False when the headers do not say.
    static bool measureSeconds(const char* path, double& seconds);
    // The same, over bytes in memory.
    bool parse(const uint8_t* data, size_t size);
    // The reason of the last failed read; null after a read that succeeded.
    const char* getErrorText() const { return errorText; }

    static constexpr const char* kErrorUnreadable = "The file cannot be opened";
    static constexpr const char* kErrorFormat = CWavSample::kErrorFormat;
    static constexpr const char* kErrorTooLong = "The impulse is longer than 60 s";
    static constexpr const char* kErrorNoMemory = "There is not enough memory for the impulse";
    static constexpr const char* kErrorNotAnImpulse = kErrorNotASampleFile;
    static constexpr const char* kErrorNoFrames = "The file holds no frames at the effect's 44.1 kHz";
    // -1 until a file was read.
    float getSampleRate() const { return rate; }
    int32_t getFrameCount() const { return frames; }
    // Left and right of every frame; a mono file gives two equal channels. Float values are kept
    // as SampleLimits::playableValue keeps them (non-finite ones become 0). False (outputs
    // untouched) before a successful read or when memory runs out.
    bool getSamples(std::vector<float>& left, std::vector<float>& right) const;
    const std::vector<ImpulseFileChunk>& getChunks() const { return chunks; }

protected:
    enum class Encoding { unsigned8, signed8, signed16, signed24, signed32, float32 };

    // Where a channel's value sits in a frame and how it is read.
    struct FrameLayout {
        int32_t channels = 0;
        Encoding encoding = Encoding::signed16;
        int32_t sampleBytes = 0; // the bytes a value is read from
        int32_t valueOffset = 0; // of those bytes within their container
        int32_t container = 0;   // bytes per channel in a frame
        int32_t frameBytes = 0;
        bool bigEndian = false;
        bool rightFromAnyExtra = false; // more than two channels play the first two
    };

    virtual bool parseChunks(const uint8_t* data, size_t size) = 0;
    const ImpulseFileChunk* findChunk(const char* id) const;
    // Checks the frame count a reader found against the impulse's length and keeps it with the
    // layout; false with the reason set.
    bool accept(const FrameLayout& layout, float sampleRate, const uint8_t* samples, size_t sampleBytesAvailable,
                uint64_t declaredFrames);

    std::vector<ImpulseFileChunk> chunks;
    const char* errorText = nullptr;

private:
    void reset();
    float decode(const uint8_t* p) const;

    float rate = -1.0f;
    int32_t frames = 0;
    FrameLayout frame;
    const uint8_t* sampleData = nullptr;
};

class CWAVReader final : public CImpulseFileReader {
public:
    static constexpr uint16_t kFormatPCM = 1;
    static constexpr uint16_t kFormatFloat = 3;
    static constexpr uint16_t kFormatExtensible = 0xFFFE;

private:
    bool parseChunks(const uint8_t* data, size_t size) override;
    bool checkFormat(const std::vector<uint8_t>& format);
};

class CAIFFReader final : public CImpulseFileReader {
private:
    bool parseChunks(const uint8_t* data, size_t size) override;
};
