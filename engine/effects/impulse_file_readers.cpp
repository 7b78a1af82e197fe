// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_file_readers.h"

#include "content/samples/aiff_format.h"
#include "content/samples/wav_format.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Bytes 34 12 (hex) give 0x1234, whatever the byte order of the machine.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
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
    // Ids are four raw bytes without a terminator, so both pointers need four readable bytes and
    // string functions do not apply.
    return std::memcmp(a, b, 4) == 0;
}

// Keeps a copy of a chunk body; false when memory runs out.
bool keepChunk(std::vector<ImpulseFileChunk>& chunks, const uint8_t* header, const uint8_t* body, size_t size) {
    try {
        ImpulseFileChunk chunk;
        std::memcpy(chunk.id, header, 4);
        // The body is copied because read() passes a buffer that is gone when it returns, while
        // getSamples reads the samples later through a pointer into this copy.
        chunk.body.assign(body, body + size);
        chunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<CImpulseFileReader> CImpulseFileReader::forFile(const char* path) {
    // The choice rests on the file name's extension alone; the content is tested when the chosen
    // reader parses it. A null path counts as an unknown kind and gives null.
    switch (path != nullptr ? sampleFileKind(getFileExtension(path)) : SampleFileKind::kNone) {
    case SampleFileKind::kWav:
        return std::make_unique<CWAVReader>();
    case SampleFileKind::kAiff:
        return std::make_unique<CAIFFReader>();
    case SampleFileKind::kNone:
        break;
    }
    return nullptr;
}

void CImpulseFileReader::reset() {
    chunks.clear();
    errorText = nullptr;
    // A negative rate marks a reader that holds no impulse, and getSamples tests for it.
    // sampleData points into chunks, so the two have to be cleared together.
    rate = -1.0f;
    frames = 0;
    frame = FrameLayout{};
    sampleData = nullptr;
}

bool CImpulseFileReader::read(const char* path) {
    reset();
    std::vector<uint8_t> bytes;
    const Core::FileRefusal refusal =
        path != nullptr ? Core::readRegularFile(path, kMaxFileBytes, bytes).refusal : Core::FileRefusal::kMissing;
    if (refusal != Core::FileRefusal::kNone) {
        // Running out of memory is the one refusal with its own text; every other one, a null path
        // included, reads as unreadable.
        errorText = refusal == Core::FileRefusal::kNoMemory ? kErrorNoMemory : kErrorUnreadable;
        return false;
    }
    return parse(bytes.data(), bytes.size());
}

bool CImpulseFileReader::parse(const uint8_t* data, size_t size) {
    reset();
    // Tested before the null check, because an empty vector may have a null data pointer and an
    // empty file should be reported as empty, not as a format error.
    if (size == 0) {
        errorText = SampleLimits::kErrorEmpty;
        return false;
    }
    if (data == nullptr || !parseChunks(data, size)) {
        // The reason has to be saved first, since reset() clears errorText along with the chunks
        // gathered so far. A parser that returns false without a text is reported as kErrorFormat.
        const char* reason = errorText != nullptr ? errorText : kErrorFormat;
        reset();
        errorText = reason;
        return false;
    }
    return true;
}

// With repeated ids the first chunk in file order wins. The pointer leads into the vector, so it
// holds only until a chunk is added or the reader is reset.
const ImpulseFileChunk* CImpulseFileReader::findChunk(const char* id) const {
    for (const ImpulseFileChunk& chunk : chunks) {
        if (sameId(chunk.id, id)) {
            return &chunk;
        }
    }
    return nullptr;
}

bool CImpulseFileReader::accept(const FrameLayout& layout, float sampleRate, const uint8_t* samples,
                                size_t sampleBytesAvailable, uint64_t declaredFrames) {
    // layout.frameBytes must not be zero here. The division drops an incomplete last frame: 1003
    // bytes at 4 bytes per frame give 250 frames.
    const uint64_t available = sampleBytesAvailable / static_cast<uint64_t>(layout.frameBytes);
    const uint64_t count = declaredFrames < available ? declaredFrames : available;
    // The limit is tested on the 64-bit count, before it is narrowed to int32_t below.
    if (static_cast<double>(count) > kMaxSeconds * sampleRate) {
        errorText = kErrorTooLong;
        return false;
    }
    // Set only after the length test, because a rate that is not negative tells getSamples there
    // is something to decode.
    rate = sampleRate;
    frames = static_cast<int32_t>(count);
    frame = layout;
    // Not a copy: the pointer leads into the body of a kept chunk and is valid as long as chunks
    // is left alone.
    sampleData = samples;
    return true;
}

float CImpulseFileReader::decode(const uint8_t* p) const {
    uint8_t b[4] = {};
    // Bring every sample into little-endian order first.
    p += frame.valueOffset;
    for (int32_t i = 0; i < frame.sampleBytes; ++i) {
        // Afterwards b[0] is the lowest byte and unused bytes stay zero: a big-endian 12 34 56
        // (hex) becomes 56 34 12 00.
        b[i] = frame.bigEndian ? p[frame.sampleBytes - 1 - i] : p[i];
    }
    float value = 0.0f;
    switch (frame.encoding) {
    case Encoding::unsigned8:
        // Unsigned bytes have their silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        value = (static_cast<float>(b[0]) - 128.0f) / 128.0f;
        break;
    case Encoding::signed8:
        value = static_cast<float>(static_cast<int8_t>(b[0])) / 128.0f;
        break;
    case Encoding::signed16:
        // Dividing by 32767 makes the largest positive value exactly 1, while -32768 lands just
        // beyond -1. The short path in getSamples has to use the same divisor.
        value = static_cast<float>(static_cast<int16_t>(le16(b))) / 32767.0f;
        break;
    case Encoding::signed24: {
        int32_t s = b[0] | b[1] << 8 | b[2] << 16;
        // Bit 23 is the sign of a 24-bit value, which the int32_t does not know about: 0xFFFFFF is
        // 16777215, and subtracting 16777216 gives -1.
        if ((s & 0x800000) != 0) {
            s -= 0x1000000;
        }
        value = static_cast<float>(s) / 8388608.0f;
        break;
    }
    case Encoding::signed32:
        // The division is done in double, which holds every 32-bit integer exactly, so the value
        // is rounded once, on the way to float.
        value = static_cast<float>(static_cast<double>(static_cast<int32_t>(le32(b))) / 2147483648.0);
        break;
    case Encoding::float32: {
        const uint32_t bits = le32(b);
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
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
        // Both outputs are resized before any decoding. If memory runs out in between, the result
        // is false and left may already have been overwritten.
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Two channels are always stereo; more than two only when the layout says so. Otherwise the
    // first channel goes to both sides.
    const bool stereo = frame.channels == 2 || (frame.rightFromAnyExtra && frame.channels > 2);
    const size_t frameBytes = static_cast<size_t>(frame.frameBytes);
    // A container of 2 bytes is what puts the right sample at at + 2 in the loop below.
    if (frame.encoding == Encoding::signed16 && !frame.bigEndian && frame.sampleBytes == 2 && frame.container == 2) {
        // The common file, without the general path's byte order and encoding steps per sample:
        // the same values, read from the same two bytes of each sample.
        const auto value = [](const uint8_t* p) {
            return static_cast<float>(static_cast<int16_t>(le16(p))) / 32767.0f;
        };
        for (int32_t i = 0; i < frames; ++i) {
            const uint8_t* at = sampleData + static_cast<size_t>(i) * frameBytes;
            left[static_cast<size_t>(i)] = value(at);
            right[static_cast<size_t>(i)] = stereo ? value(at + 2) : left[static_cast<size_t>(i)];
        }
        return true;
    }
    for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* at = sampleData + static_cast<size_t>(i) * frameBytes;
        left[static_cast<size_t>(i)] = decode(at);
        // The right sample lies one container after the left. Stepping by frameBytes passes over
        // further channels and any padding in the frame.
        right[static_cast<size_t>(i)] = stereo ? decode(at + frame.container) : left[static_cast<size_t>(i)];
    }
    return true;
}

// RIFF: "RIFF", size, "WAVE", then chunks of id, little-endian size and body, padded to even.
// The format and its refusals are the sample reader's (wav_format.h): a format chunk is checked
// as it is met, and a format or data chunk the file ends inside is the end of the file.
bool CWAVReader::parseChunks(const uint8_t* data, size_t size) {
    // The length test has to come first, because isWavHead is given no size and reads the head
    // directly.
    if (size < SampleLimits::kHeadBytes || !SampleLimits::isWavHead(data)) {
        errorText = SampleLimits::otherKindReason(data, size, true);
        return false;
    }
    // The size field does not count the id and itself, hence the 8. The sum is 64 bits wide, so a
    // field of 0xFFFFFFFF does not wrap round to a small end.
    const uint64_t declaredEnd = static_cast<uint64_t>(le32(data + 4)) + 8;
    const size_t end = declaredEnd < size ? static_cast<size_t>(declaredEnd) : size;
    size_t position = 12;
    // Both values are unsigned. Once position passes end, for instance with a declared size of 0,
    // the difference wraps to a huge number and position < end is what stops the loop.
    while (end - position >= 8 && position < end) {
        const uint8_t* header = data + position;
        const uint64_t bodySize = le32(header + 4);
        const bool isFormat = sameId(reinterpret_cast<const char*>(header), "fmt ");
        const bool isData = sameId(reinterpret_cast<const char*>(header), "data");
        position += 8;
        // The samples cannot be interpreted without a format, so a data chunk that comes first is
        // refused even if a format chunk follows.
        if (isData && findChunk("fmt ") == nullptr) {
            errorText = CWavSample::kErrorNoFormat;
            return false;
        }
        // Measured against the real file size, not against end: a chunk may run past the declared
        // RIFF size as long as the file holds its bytes.
        if (bodySize > size - position) {
            if (isFormat || isData) {
                errorText = CWavSample::kErrorEndOfFile;
                return false;
            }
            break; // another chunk that is not in the file whole ends the list
        }
        if (!keepChunk(chunks, header, data + position, static_cast<size_t>(bodySize))) {
            errorText = kErrorNoMemory;
            return false;
        }
        // Every format chunk met is checked, although a repeated one is not used later, as
        // findChunk returns the first.
        if (isFormat && !checkFormat(chunks.back().body)) {
            return false;
        }
        position += static_cast<size_t>(bodySize);
        // Odd bodies are followed by a pad byte that the size field does not count. A file that
        // ends without it is accepted.
        if ((bodySize & 1) != 0 && position < size) {
            ++position;
        }
    }
    const ImpulseFileChunk* format = findChunk("fmt ");
    const ImpulseFileChunk* samples = findChunk("data");
    if (format == nullptr || samples == nullptr) {
        errorText = SampleLimits::kErrorNoFrames;
        return false;
    }
    // The fixed offsets below can be read because checkFormat has already refused a format body
    // that is too short.
    const uint8_t* f = format->body.data();
    const int32_t channels = le16(f + 2);
    const int32_t blockAlign = le16(f + 12);
    WavFormats::PcmLayout pcm{};
    // The result is not looked at again: checkFormat accepted this same body, and the call is
    // repeated only to fill pcm.
    WavFormats::selectLayout(format->body, pcm);
    FrameLayout layout;
    layout.channels = channels;
    layout.sampleBytes = pcm.bytes;
    layout.valueOffset = pcm.valueOffset;
    layout.container = pcm.container;
    layout.frameBytes = blockAlign;
    layout.rightFromAnyExtra = pcm.rule == WavFormats::RightRule::kTwoOrMore;
    switch (pcm.kind) {
    case WavFormats::PcmKind::kUnsigned8:
        layout.encoding = Encoding::unsigned8;
        break;
    case WavFormats::PcmKind::kSigned16:
        layout.encoding = Encoding::signed16;
        break;
    case WavFormats::PcmKind::kSigned24:
        layout.encoding = Encoding::signed24;
        break;
    case WavFormats::PcmKind::kSigned32:
        layout.encoding = Encoding::signed32;
        break;
    case WavFormats::PcmKind::kFloat32:
        layout.encoding = Encoding::float32;
        break;
    }
    // The count comes from the data size itself, so in accept it equals the available frames and
    // the smaller-of-two rule changes nothing for WAV.
    const uint64_t declared = samples->body.size() / static_cast<uint64_t>(blockAlign);
    return accept(layout, static_cast<float>(le32(f + 4)), samples->body.data(), samples->body.size(), declared);
}

// The sample reader's checks of a format chunk, in its order.
bool CWAVReader::checkFormat(const std::vector<uint8_t>& format) {
    WavFormats::PcmLayout pcm{};
    // The size test has to stay first, since the later branches read at fixed offsets up to the
    // rate at 4.
    if (format.size() < WavFormats::kMinFormatBody) {
        errorText = kErrorFormat;
    } else if (le16(format.data() + 2) == 0) {
        errorText = SampleLimits::kErrorNoChannels;
    } else if (!SampleLimits::isPlayableRate(le32(format.data() + 4))) {
        errorText = SampleLimits::kErrorSampleRate;
    } else if (le16(format.data()) == CWavSample::kPackedFormatTag) {
        // The system's own packed data is for samples a state saved, not for impulses.
        errorText = SampleLimits::kErrorCompressed;
    } else {
        // selectLayout returns null when it accepts the format, so errorText doubles as the result
        // of the whole check.
        errorText = WavFormats::selectLayout(format, pcm);
    }
    return errorText == nullptr;
}

// FORM: "FORM", big-endian size, "AIFF" or "AIFC", then chunks of id, big-endian size and body,
// padded to even. COMM: channels, frames, sample size, 80-bit rate (and the AIFC compression at
// 18); SSND: offset, block size, then the samples from 8 + offset. As the sample reader does, a
// file cut short keeps what it holds of the chunk it ends in, and the format and its refusals
// are the sample reader's (aiff_format.h).
bool CAIFFReader::parseChunks(const uint8_t* data, size_t size) {
    if (size < SampleLimits::kHeadBytes || !SampleLimits::isAiffHead(data)) {
        errorText = SampleLimits::otherKindReason(data, size, false);
        return false;
    }
    const bool aifc = SampleLimits::isAifcHead(data);
    constexpr size_t kCommBodyAiff = 18;
    constexpr size_t kCommBodyAifc = 22;
    bool haveCommon = false;
    uint64_t commDeclared = 0;
    // What is left of the form after its 4-byte type. It is signed, so a declared size below 4, or
    // a chunk longer than the form, goes negative and ends the loop instead of wrapping.
    int64_t remaining = static_cast<int64_t>(be32(data + 4)) - 4;
    size_t position = 12;
    while (remaining >= 1 && size - position >= 8) {
        const uint8_t* header = data + position;
        const uint32_t bodySize = be32(header + 4);
        const bool isCommon = sameId(reinterpret_cast<const char*>(header), "COMM");
        position += 8;
        remaining -= 8;
        // Limiting the copy to what the file holds keeps a truncated last chunk usable; the held <
        // bodySize test below then ends the walk.
        const size_t held = std::min<size_t>(bodySize, size - position);
        if (!keepChunk(chunks, header, data + position, held)) {
            errorText = kErrorNoMemory;
            return false;
        }
        // The first "COMM" is the format, as findChunk finds it.
        if (isCommon && !haveCommon) {
            haveCommon = true;
            // Keeps the length the header states, so the minimum size test after the loop judges
            // the declared chunk and not the zero-filled one.
            commDeclared = bodySize;
            // Fields the file ends inside read as zero.
            std::vector<uint8_t>& body = chunks.back().body;
            // Grows the body to its declared size, up to 22 bytes, and never shrinks it. A chunk
            // declared as 18 bytes but cut after 10 gets 8 zero bytes, so the reads below stay
            // inside it.
            body.resize(std::max(body.size(), std::min<size_t>(bodySize, kCommBodyAifc)), 0);
        }
        if (held < bodySize) {
            break; // the file ends inside this chunk
        }
        position += bodySize;
        remaining -= bodySize;
        if ((bodySize & 1) != 0 && position < size) {
            ++position;
            --remaining;
        }
    }
    const ImpulseFileChunk* common = findChunk("COMM");
    // AIFC needs 22 bytes because the four-byte compression id is read at 18. Returning without a
    // text makes parse report kErrorFormat.
    if (common == nullptr || commDeclared < (aifc ? kCommBodyAifc : kCommBodyAiff)) {
        return false;
    }
    const uint8_t* c = common->body.data();
    // Plain AIFF has no compression field and stores its samples big-endian, so this value stands
    // unless the file is AIFC.
    AiffFormats::Compression compression = AiffFormats::Compression::kBigEndian;
    if (aifc) {
        compression = AiffFormats::findCompression(c + 18);
        if (compression == AiffFormats::Compression::kUnknown) {
            errorText = SampleLimits::kErrorCompressed;
            return false;
        }
    }
    const ImpulseFileChunk* sound = findChunk("SSND");
    if (sound == nullptr) {
        return false;
    }
    const uint32_t channels = be16(c);
    const uint32_t declaredFrames = be32(c + 2);
    const auto bits = static_cast<int16_t>(be16(c + 6));
    const double sampleRate = readExtended80(c + 8);
    AiffFormats::PcmLayout pcm{};
    if (channels < 1) {
        errorText = SampleLimits::kErrorNoChannels;
        return false;
    }
    // Bounding the channels here also bounds the frame size multiplied out below.
    if (channels > SampleLimits::kMaxChannels) {
        errorText = SampleLimits::kErrorTooManyChannels;
        return false;
    }
    if (!SampleLimits::isPlayableRate(sampleRate)) {
        errorText = SampleLimits::kErrorSampleRate;
        return false;
    }
    if (!AiffFormats::selectLayout(bits, compression == AiffFormats::Compression::kFloat, pcm)) {
        errorText = CAIFFSample::kErrorSampleSize;
        return false;
    }
    // The offset and block size fields take 8 bytes; without this test the size() - 8 that follows
    // would wrap for a shorter body.
    if (sound->body.size() < 8) {
        errorText = SampleLimits::kErrorNoFrames;
        return false;
    }
    const uint64_t offset = be32(sound->body.data());
    // With a body of 1008 bytes an offset of 1000 passes and leaves no samples, while 1001 is
    // refused.
    if (offset > sound->body.size() - 8) {
        return false;
    }
    FrameLayout layout;
    layout.channels = static_cast<int32_t>(channels);
    layout.sampleBytes = pcm.bytes;
    layout.container = pcm.bytes;
    layout.frameBytes = static_cast<int32_t>(channels) * pcm.bytes;
    // Everything except the little-endian compression is read big-endian, the float one included.
    layout.bigEndian = compression != AiffFormats::Compression::kLittleEndian;
    layout.rightFromAnyExtra = pcm.rightFromTwoOrMore;
    switch (pcm.kind) {
    case AiffFormats::PcmKind::kSigned8:
        layout.encoding = Encoding::signed8;
        break;
    case AiffFormats::PcmKind::kSigned16:
        layout.encoding = Encoding::signed16;
        break;
    case AiffFormats::PcmKind::kSigned24:
        layout.encoding = Encoding::signed24;
        break;
    case AiffFormats::PcmKind::kSigned32:
        layout.encoding = Encoding::signed32;
        break;
    case AiffFormats::PcmKind::kFloat32:
        layout.encoding = Encoding::float32;
        break;
    }
    const uint8_t* samples = sound->body.data() + 8 + offset;
    const size_t available = sound->body.size() - 8 - static_cast<size_t>(offset);
    // The declared count can exceed what a truncated file holds, and accept takes the smaller:
    // 48000 declared frames of 4 bytes with 100000 bytes present give 25000.
    return accept(layout, static_cast<float>(sampleRate), samples, available, declaredFrames);
}

namespace {

// Reads count bytes at offset; false when fewer are there.
bool readAt(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        // pread may deliver fewer bytes than asked, so the loop continues from done. It takes an
        // explicit offset and leaves the descriptor's position alone.
        const ssize_t got = pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        // Zero means the end of the file and a negative value an error; either way the buffer may
        // be partly filled and must not be used.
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
    uint8_t head[SampleLimits::kHeadBytes];
    bool found = false;
    if (readAt(fd, 0, head, sizeof head)) {
        const bool wav = SampleLimits::isWavHead(head);
        const bool aifc = SampleLimits::isAifcHead(head);
        const bool aiff = SampleLimits::isAiffHead(head);
        const uint64_t declaredEnd = (wav ? le32(head + 4) : be32(head + 4)) + uint64_t(8);
        const uint64_t end = std::min(declaredEnd, size);
        double rate = 0.0;
        uint64_t frameBytes = 0;
        // WAV chunks give no frame count, so the largest value lets the sample bytes decide in the
        // minimum at the end.
        uint64_t declaredFrames = UINT64_MAX;
        uint64_t sampleBytes = 0;
        bool haveFormat = false;
        bool haveSamples = false;
        // position + 8 <= end, with end no larger than the file, is what keeps size - position
        // from wrapping after the 8 is added.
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
            // Only the first 16 bytes are needed, as the block size at 12 is the last field used
            // here.
            if (wav && sameId(reinterpret_cast<const char*>(chunk), "fmt ") && body >= 16 &&
                readAt(fd, position, format, 16)) {
                rate = le32(format + 4);
                frameBytes = le16(format + 12);
                haveFormat = true;
            } else if (wav && sameId(reinterpret_cast<const char*>(chunk), "data")) {
                sampleBytes = body;
                haveSamples = true;
            } else if (aiff && sameId(reinterpret_cast<const char*>(chunk), "COMM") && body >= 18 &&
                       readAt(fd, position, format, std::min<uint64_t>(body, sizeof format))) {
                const uint64_t channels = be16(format);
                // The compression id occupies bytes 18 to 21, so it is looked at only when the
                // chunk is long enough to contain it.
                const bool floats = aifc && body >= sizeof format &&
                                    AiffFormats::findCompression(format + 18) == AiffFormats::Compression::kFloat;
                AiffFormats::PcmLayout pcm{};
                declaredFrames = be32(format + 2);
                rate = readExtended80(format + 8);
                // An unsupported sample size gives 0, which the frameBytes > 0 test at the end
                // turns into a failure before anything is divided by it.
                frameBytes = AiffFormats::selectLayout(static_cast<int16_t>(be16(format + 6)), floats, pcm)
                                 ? channels * static_cast<uint64_t>(pcm.bytes)
                                 : 0;
                haveFormat = true;
            } else if (aiff && sameId(reinterpret_cast<const char*>(chunk), "SSND") && body >= 8 &&
                       readAt(fd, position, format, 4)) {
                const uint64_t offset = be32(format);
                // An offset beyond the body counts as no samples, which avoids an unsigned wrap
                // and gives a length of zero.
                sampleBytes = offset <= body - 8 ? body - 8 - offset : 0;
                haveSamples = true;
            }
            // The pad byte may carry position past the end; the loop condition deals with that.
            position += body + (body & 1);
        }
        if (haveFormat && haveSamples && frameBytes > 0 && rate > 0.0) {
            // 176400 sample bytes at 4 per frame and 44100 Hz give 44100 frames, so 1 second.
            // seconds is written only here and keeps the caller's value on failure.
            seconds = static_cast<double>(std::min(declaredFrames, sampleBytes / frameBytes)) / rate;
            found = true;
        }
    }
    ::close(fd);
    return found;
}
