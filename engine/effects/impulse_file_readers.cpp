// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_file_readers.h"

#include "content/samples/aiff_sample.h"
#include "framework/core/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

bool sameId(const char* a, const char* b) {
    return std::memcmp(a, b, 4) == 0;
}

// Keeps a copy of a chunk body; false when memory runs out.
bool keepChunk(std::vector<ImpulseFileChunk>& chunks, const uint8_t* header, const uint8_t* body, size_t size) {
    try {
        ImpulseFileChunk chunk;
        std::memcpy(chunk.id, header, 4);
        chunk.body.assign(body, body + size);
        chunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

void CImpulseFileReader::reset() {
    chunks.clear();
    errorText = nullptr;
    rate = -1.0f;
    frames = 0;
    channelCount = 0;
    sampleData = nullptr;
}

bool CImpulseFileReader::read(const char* path) {
    reset();
    std::vector<uint8_t> bytes;
    if (path == nullptr || Core::readRegularFile(path, kMaxFileBytes, bytes).refusal != Core::FileRefusal::kNone) {
        errorText = kErrorUnreadable;
        return false;
    }
    return parse(bytes.data(), bytes.size());
}

bool CImpulseFileReader::parse(const uint8_t* data, size_t size) {
    reset();
    if (data == nullptr || !parseChunks(data, size)) {
        const char* reason = errorText != nullptr ? errorText : kErrorFormat;
        reset();
        errorText = reason;
        return false;
    }
    return true;
}

const ImpulseFileChunk* CImpulseFileReader::findChunk(const char* id) const {
    for (const ImpulseFileChunk& chunk : chunks) {
        if (sameId(chunk.id, id)) {
            return &chunk;
        }
    }
    return nullptr;
}

bool CImpulseFileReader::accept(int32_t channels, Encoding sampleEncoding, int32_t bytesPerSample,
                                int32_t bytesPerFrame, float sampleRate, const uint8_t* samples,
                                size_t sampleBytesAvailable, uint64_t declaredFrames, bool isBigEndian,
                                bool rightFromAnyExtraChannel) {
    if (channels <= 0) {
        errorText = SampleLimits::kErrorNoChannels;
        return false;
    }
    if (bytesPerSample <= 0 || bytesPerFrame <= 0 ||
        static_cast<int64_t>(bytesPerFrame) < static_cast<int64_t>(channels) * bytesPerSample) {
        errorText = SampleLimits::kErrorBlockAlignment;
        return false;
    }
    if (!(sampleRate >= kMinRate && sampleRate <= kMaxRate)) {
        errorText = SampleLimits::kErrorSampleRate;
        return false;
    }
    const uint64_t available = sampleBytesAvailable / static_cast<uint64_t>(bytesPerFrame);
    const uint64_t count = declaredFrames < available ? declaredFrames : available;
    if (static_cast<double>(count) > kMaxSeconds * sampleRate) {
        errorText = kErrorTooLong;
        return false;
    }
    rate = sampleRate;
    frames = static_cast<int32_t>(count);
    channelCount = channels;
    encoding = sampleEncoding;
    sampleBytes = bytesPerSample;
    frameBytes = bytesPerFrame;
    bigEndian = isBigEndian;
    rightFromAnyExtra = rightFromAnyExtraChannel;
    sampleData = samples;
    return true;
}

float CImpulseFileReader::decode(const uint8_t* p) const {
    uint8_t b[4] = {};
    // Bring every sample into little-endian order first.
    for (int32_t i = 0; i < sampleBytes; ++i) {
        b[i] = bigEndian ? p[sampleBytes - 1 - i] : p[i];
    }
    float value = 0.0f;
    switch (encoding) {
    case Encoding::unsigned8:
        value = (static_cast<float>(b[0]) - 128.0f) / 128.0f;
        break;
    case Encoding::signed8:
        value = static_cast<float>(static_cast<int8_t>(b[0])) / 128.0f;
        break;
    case Encoding::signed16:
        value = static_cast<float>(static_cast<int16_t>(le16(b))) / 32767.0f;
        break;
    case Encoding::signed24: {
        int32_t s = b[0] | b[1] << 8 | b[2] << 16;
        if ((s & 0x800000) != 0) {
            s -= 0x1000000;
        }
        value = static_cast<float>(s) / 8388608.0f;
        break;
    }
    case Encoding::signed32:
        value = static_cast<float>(static_cast<double>(static_cast<int32_t>(le32(b))) / 2147483648.0);
        break;
    case Encoding::float32: {
        const uint32_t bits = le32(b);
        std::memcpy(&value, &bits, 4);
        value = SampleLimits::playableValue(value);
        break;
    }
    }
    return value;
}

bool CImpulseFileReader::getSamples(std::vector<float>& left, std::vector<float>& right) const {
    if (rate < 0.0f) {
        return false;
    }
    try {
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool stereo = channelCount == 2 || (rightFromAnyExtra && channelCount > 2);
    if (encoding == Encoding::signed16 && !bigEndian && sampleBytes == 2) {
        // The common file, without the general path's byte order and encoding steps per sample:
        // the same values, read from the same two bytes of each sample.
        const auto value = [](const uint8_t* p) {
            return static_cast<float>(static_cast<int16_t>(le16(p))) / 32767.0f;
        };
        for (int32_t i = 0; i < frames; ++i) {
            const uint8_t* frame = sampleData + static_cast<size_t>(i) * static_cast<size_t>(frameBytes);
            left[static_cast<size_t>(i)] = value(frame);
            right[static_cast<size_t>(i)] = stereo ? value(frame + sampleBytes) : left[static_cast<size_t>(i)];
        }
        return true;
    }
    for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* frame = sampleData + static_cast<size_t>(i) * static_cast<size_t>(frameBytes);
        left[static_cast<size_t>(i)] = decode(frame);
        right[static_cast<size_t>(i)] = stereo ? decode(frame + sampleBytes) : left[static_cast<size_t>(i)];
    }
    return true;
}

// RIFF: "RIFF", size, "WAVE", then chunks of id, little-endian size and body, padded to even.
bool CWAVReader::parseChunks(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    const uint64_t declaredEnd = static_cast<uint64_t>(le32(data + 4)) + 8;
    const size_t end = declaredEnd < size ? static_cast<size_t>(declaredEnd) : size;
    size_t position = 12;
    while (end - position >= 8 && position < end) {
        const uint8_t* header = data + position;
        const uint64_t bodySize = le32(header + 4);
        position += 8;
        if (bodySize > size - position) {
            break; // a body that is not in the file whole ends the list
        }
        if (!keepChunk(chunks, header, data + position, static_cast<size_t>(bodySize))) {
            errorText = kErrorNoMemory;
            return false;
        }
        position += static_cast<size_t>(bodySize);
        if ((bodySize & 1) != 0 && position < size) {
            ++position;
        }
    }
    const ImpulseFileChunk* format = findChunk("fmt ");
    const ImpulseFileChunk* samples = findChunk("data");
    if (format == nullptr || samples == nullptr || format->body.size() < 16) {
        errorText = kErrorNoSound;
        return false;
    }
    const uint8_t* f = format->body.data();
    uint16_t tag = le16(f);
    const int32_t channels = le16(f + 2);
    const auto sampleRate = static_cast<float>(le32(f + 4));
    const int32_t blockAlign = le16(f + 12);
    const int32_t bits = le16(f + 14);
    if (tag == kFormatExtensible) {
        // The sub-format GUID begins with the plain format tag.
        if (format->body.size() < 26) {
            return false;
        }
        tag = le16(f + 24);
    }
    if (channels <= 0 || blockAlign <= 0) {
        errorText = channels <= 0 ? SampleLimits::kErrorNoChannels : SampleLimits::kErrorBlockAlignment;
        return false;
    }
    // Samples sit in containers of blockAlign / channels bytes (24 bits may come in 4).
    const int32_t container = blockAlign / channels;
    Encoding sampleEncoding;
    if (tag == kFormatFloat && bits == 32) {
        sampleEncoding = Encoding::float32;
    } else if (tag != kFormatPCM) {
        errorText = SampleLimits::kErrorCompressed;
        return false;
    } else if (bits == 8) {
        sampleEncoding = Encoding::unsigned8;
    } else if (bits == 16) {
        sampleEncoding = Encoding::signed16;
    } else if (bits == 24 && container == 3) {
        sampleEncoding = Encoding::signed24;
    } else if ((bits == 24 && container == 4) || bits == 32) {
        // Left-justified in a 32-bit container, as WAV stores wider containers.
        sampleEncoding = Encoding::signed32;
    } else {
        errorText = kErrorSampleSize;
        return false;
    }
    const int32_t bytesPerSample =
        sampleEncoding == Encoding::signed32 || sampleEncoding == Encoding::float32 ? 4 : (bits + 7) / 8;
    if (container != bytesPerSample) {
        errorText = SampleLimits::kErrorBlockAlignment;
        return false;
    }
    const uint64_t declared = samples->body.size() / static_cast<uint64_t>(blockAlign);
    return accept(channels, sampleEncoding, bytesPerSample, blockAlign, sampleRate, samples->body.data(),
                  samples->body.size(), declared, false, bits == 24);
}

// FORM: "FORM", big-endian size, "AIFF" or "AIFC", then chunks of id, big-endian size and body,
// padded to even. COMM: channels, frames, sample size, 80-bit rate (and the AIFC compression at
// 18); SSND: offset, block size, then the samples from 8 + offset.
bool CAIFFReader::parseChunks(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "FORM", 4) != 0) {
        return false;
    }
    const bool aifc = std::memcmp(data + 8, "AIFC", 4) == 0;
    if (!aifc && std::memcmp(data + 8, "AIFF", 4) != 0) {
        return false;
    }
    int64_t remaining = static_cast<int64_t>(be32(data + 4)) - 4;
    size_t position = 12;
    while (remaining >= 1 && size - position >= 8) {
        const uint8_t* header = data + position;
        const uint32_t bodySize = be32(header + 4);
        position += 8;
        remaining -= 8;
        if (bodySize > 0 && bodySize < 0x80000000u) {
            if (bodySize > size - position) {
                break; // a body that is not in the file whole ends the list
            }
            if (!keepChunk(chunks, header, data + position, bodySize)) {
                errorText = kErrorNoMemory;
                return false;
            }
            position += bodySize;
            remaining -= bodySize;
        } else if (bodySize != 0) {
            break;
        }
        if ((bodySize & 1) != 0 && position < size) {
            ++position;
            --remaining;
        }
    }
    const ImpulseFileChunk* common = findChunk("COMM");
    const ImpulseFileChunk* sound = findChunk("SSND");
    if (common == nullptr || sound == nullptr || common->body.size() < 18 || sound->body.size() < 8) {
        errorText = kErrorNoSound;
        return false;
    }
    const uint8_t* c = common->body.data();
    const auto channels = static_cast<int16_t>(be16(c));
    const uint32_t declaredFrames = be32(c + 2);
    const auto bits = static_cast<int16_t>(be16(c + 6));
    const auto sampleRate = static_cast<float>(readExtended80(c + 8));
    Encoding sampleEncoding;
    int32_t bytesPerSample;
    if (aifc) {
        if (common->body.size() < 22 || std::memcmp(c + 18, "fl32", 4) != 0) {
            errorText = common->body.size() < 22 ? kErrorFormat : SampleLimits::kErrorCompressed;
            return false;
        }
        sampleEncoding = Encoding::float32;
        bytesPerSample = 4;
    } else if (bits == 8) {
        sampleEncoding = Encoding::signed8;
        bytesPerSample = 1;
    } else if (bits == 16) {
        sampleEncoding = Encoding::signed16;
        bytesPerSample = 2;
    } else if (bits == 20 || bits == 24) {
        sampleEncoding = Encoding::signed24;
        bytesPerSample = 3;
    } else if (bits == 32) {
        sampleEncoding = Encoding::signed32;
        bytesPerSample = 4;
    } else {
        errorText = kErrorSampleSize;
        return false;
    }
    if (channels <= 0) {
        errorText = SampleLimits::kErrorNoChannels;
        return false;
    }
    const uint64_t offset = be32(sound->body.data());
    if (offset > sound->body.size() - 8) {
        return false;
    }
    const uint8_t* samples = sound->body.data() + 8 + offset;
    const size_t available = sound->body.size() - 8 - static_cast<size_t>(offset);
    return accept(channels, sampleEncoding, bytesPerSample, channels * bytesPerSample, sampleRate, samples, available,
                  declaredFrames, true, bits == 20 || bits == 24);
}

namespace {

// Reads count bytes at offset; false when fewer are there.
bool readAt(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

// The chunk walks of the two parsers, over the headers only: a chunk whose body is not in the
// file whole ends the list there too.
bool CImpulseFileReader::measureSeconds(const char* path, double& seconds) {
    Core::FileCheck check;
    const int fd = path != nullptr ? Core::openRegularFile(path, kMaxFileBytes, check) : -1;
    if (fd < 0) {
        return false;
    }
    const auto size = static_cast<uint64_t>(check.size);
    uint8_t head[12];
    bool found = false;
    if (readAt(fd, 0, head, sizeof head)) {
        const bool wav = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
        const bool aifc = std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0;
        const bool aiff = aifc || (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFF", 4) == 0);
        const uint64_t declaredEnd = (wav ? le32(head + 4) : be32(head + 4)) + uint64_t(8);
        const uint64_t end = std::min(declaredEnd, size);
        double rate = 0.0;
        uint64_t frameBytes = 0;
        uint64_t declaredFrames = UINT64_MAX;
        uint64_t sampleBytes = 0;
        bool haveFormat = false;
        bool haveSamples = false;
        for (uint64_t position = 12; (wav || aiff) && position + 8 <= end;) {
            uint8_t chunk[8];
            if (!readAt(fd, position, chunk, sizeof chunk)) {
                break;
            }
            const uint64_t body = wav ? le32(chunk + 4) : be32(chunk + 4);
            position += 8;
            if (body > size - position) {
                break;
            }
            uint8_t format[22] = {};
            if (wav && sameId(reinterpret_cast<const char*>(chunk), "fmt ") && body >= 16 &&
                readAt(fd, position, format, 16)) {
                rate = le32(format + 4);
                frameBytes = le16(format + 12);
                haveFormat = true;
            } else if (wav && sameId(reinterpret_cast<const char*>(chunk), "data")) {
                sampleBytes = body;
                haveSamples = true;
            } else if (aiff && sameId(reinterpret_cast<const char*>(chunk), "COMM") && body >= 18 &&
                       readAt(fd, position, format, 18)) {
                const auto channels = static_cast<int16_t>(be16(format));
                const auto bits = static_cast<int16_t>(be16(format + 6));
                declaredFrames = be32(format + 2);
                rate = readExtended80(format + 8);
                frameBytes = channels > 0 ? static_cast<uint64_t>(channels) * (aifc ? 4 : (bits + 7) / 8) : 0;
                haveFormat = true;
            } else if (aiff && sameId(reinterpret_cast<const char*>(chunk), "SSND") && body >= 8 &&
                       readAt(fd, position, format, 4)) {
                const uint64_t offset = be32(format);
                sampleBytes = offset <= body - 8 ? body - 8 - offset : 0;
                haveSamples = true;
            }
            position += body + (body & 1);
        }
        if (haveFormat && haveSamples && frameBytes > 0 && rate > 0.0) {
            seconds = static_cast<double>(std::min(declaredFrames, sampleBytes / frameBytes)) / rate;
            found = true;
        }
    }
    ::close(fd);
    return found;
}
