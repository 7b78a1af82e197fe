// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/aiff_sample.h"

#include "content/samples/aiff_format.h"
#include "content/samples/byte_order.h"
#include "content/samples/channel_buffers.h"
#include "content/samples/sample_limits.h"
#include "content/streams/data_stream.h"
#include "content/streams/stream_reading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SampleBytes;

namespace {

// Turns an AIFF or AIFF-C stream into two float channels. readFromStream checks the form head, has
// readChunks collect the chunks, settles byte order and float data from the compression type, lets
// refusedFormat judge the format and then calls decode. The order matters, because refusedFormat
// and decode rely on commChunk and floatData being set, and decode on ssndChunk too. decode hands
// its channels to the sample only once nothing can fail any more. restoreState fills the same
// sample from saved values and uses no chunks.
constexpr size_t kCommBodyAiff = 18;
// The 18 bytes of a plain "COMM" plus the 4-byte compression code at +18.
constexpr size_t kCommBodyAifc = 22;
constexpr size_t kSsndFramesOffset = 8;
constexpr int kExtendedBias = 16383;

using AiffFormats::Compression;
using AiffFormats::PcmKind;
using AiffFormats::PcmLayout;
using AiffFormats::selectLayout;

// Kind and byte order are fixed at compile time, so the loop over the frames has no format test.
// Big-endian 24-bit bytes 40 00 00 give 4194304, which scales to 0.5.
template <PcmKind Kind, bool Little> float loadValue(const uint8_t* p) {
    if constexpr (Kind == PcmKind::kSigned8) {
        return static_cast<float>(static_cast<int8_t>(p[0])) * kScale8;
    } else if constexpr (Kind == PcmKind::kSigned16) {
        return static_cast<float>(static_cast<int16_t>(Little ? le16(p) : be16(p)) / kScale16);
    } else if constexpr (Kind == PcmKind::kSigned24) {
        return static_cast<float>(Little ? le24(p) : be24(p)) * kScale24;
    } else if constexpr (Kind == PcmKind::kSigned32) {
        return static_cast<float>(static_cast<int32_t>(Little ? le32(p) : be32(p)) / kScale32);
    } else {
        return floatFromBits(Little ? le32(p) : be32(p));
    }
}

// A negative rightOffset copies the left value into the right channel. For 16-bit stereo,
// frameSize is 4 and rightOffset is 2.
template <PcmKind Kind, bool Little>
void decodeFrames(const uint8_t* data, int32_t frames, int frameSize, int rightOffset, float* left, float* right) {
    for (int32_t i = 0; i < frames; ++i, data += frameSize) {
        const float l = loadValue<Kind, Little>(data);
        left[i] = l;
        right[i] = rightOffset >= 0 ? loadValue<Kind, Little>(data + rightOffset) : l;
    }
}

// Turns the kind known only at run time into a template argument, once per file instead of once
// per value.
template <bool Little>
void decodeLayout(PcmKind kind, const uint8_t* data, int32_t frames, int frameSize, int rightOffset, float* left,
                  float* right) {
    switch (kind) {
    case PcmKind::kSigned8:
        decodeFrames<PcmKind::kSigned8, Little>(data, frames, frameSize, rightOffset, left, right);
        break;
    case PcmKind::kSigned16:
        decodeFrames<PcmKind::kSigned16, Little>(data, frames, frameSize, rightOffset, left, right);
        break;
    case PcmKind::kSigned24:
        decodeFrames<PcmKind::kSigned24, Little>(data, frames, frameSize, rightOffset, left, right);
        break;
    case PcmKind::kSigned32:
        decodeFrames<PcmKind::kSigned32, Little>(data, frames, frameSize, rightOffset, left, right);
        break;
    case PcmKind::kFloat32:
        decodeFrames<PcmKind::kFloat32, Little>(data, frames, frameSize, rightOffset, left, right);
        break;
    }
}

} // namespace

// The exponent is biased by 16383 and the mantissa has 63 bits after its integer bit. For 44100 Hz
// the bytes start 40 0E AC 44: exponent 16398 - 16383 = 15, mantissa 1.3458..., and 1.3458... *
// 2^15 = 44100.
double readExtended80(const uint8_t bytes[10]) {
    const bool negative = (bytes[0] & 0x80) != 0;
    const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    if (exponent == 0 || exponent == 0x7FFF) {
        return 0.0;
    }
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) {
        mantissa = (mantissa << 8) | bytes[i];
    }
    // The explicit integer bit is taken as 1 whatever the file says.
    const uint64_t fraction = mantissa & ~(uint64_t{1} << 63);
    const double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -63), exponent - kExtendedBias);
    return negative ? -value : value;
}

CAIFFSample::CAIFFSample(CSampleStore* owner) : ISample(owner) {}

// The base destructor releases only the lock, so the channel data has to be freed here.
CAIFFSample::~CAIFFSample() {
    freeData();
}

// With duplicate ids the first chunk in the file wins. The list keeps ownership, and the pointer
// is valid until chunks is cleared.
CAIFFSample::Chunk* CAIFFSample::findChunk(const char* id) const {
    for (const auto& chunk : chunks) {
        if (std::memcmp(chunk->id, id, 4) == 0) {
            return chunk.get();
        }
    }
    return nullptr;
}

bool CAIFFSample::readChunks(IDataStream* stream) {
    // The form size also counts the 4-byte form type, which formHead already holds. The signed
    // 64-bit type lets a size below 4 go negative and skip the loop instead of wrapping.
    int64_t remaining = static_cast<int64_t>(be32(formHead + 4)) - 4;
    while (remaining > 0 && !stream->isEof()) {
        uint8_t head[8];
        if (stream->read(head, 8) < 8) {
            break;
        }
        remaining -= 8;
        const uint32_t size = be32(head + 4);
        auto chunk = std::make_unique<Chunk>();
        std::memcpy(chunk->id, head, 4);
        chunk->declaredSize = size;
        // A body the file ends inside keeps what is there, and its missing bytes read as zero
        // (the stream is at its end, so the walk ends with it). Only the fields of "COMM" are
        // filled out here; sound data that is not there is not made up as silence, so a size
        // that lies costs no memory.
        if (!readStreamBytes(stream, size, chunk->body) && std::memcmp(head, "COMM", 4) == 0) {
            chunk->body.resize(std::max(chunk->body.size(), std::min<size_t>(size, kCommBodyAifc)), 0);
        }
        remaining -= static_cast<int64_t>(chunk->body.size());
        // The pad byte is not part of the size field: a chunk of size 5 takes 8 + 5 + 1 = 14
        // bytes. Without this step the next head would be read one byte early.
        if (size & 1) {
            uint8_t pad = 0;
            stream->read(&pad, 1);
            remaining -= 1;
        }
        chunks.push_back(std::move(chunk));
    }
    // The walk reports no failure of its own; readFromStream judges the result by the chunks it
    // finds.
    return true;
}

bool CAIFFSample::readFromStream(IDataStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    // Both pointers point into chunks, so they are dropped together with the list. The flags are
    // reset too, or an earlier AIFF-C read would decide how this one is decoded.
    commChunk = nullptr;
    ssndChunk = nullptr;
    chunks.clear();
    littleEndian = false;
    floatData = false;
    // The general reason, which stands for each early return below that sets no closer one.
    errorText = kErrorFormat;

    const int32_t got = stream->read(formHead, sizeof formHead);
    if (got <= 0) {
        errorText = SampleLimits::kErrorEmpty;
        return false;
    }
    const bool whole = got == int32_t(SampleLimits::kHeadBytes);
    const bool aifc = whole && SampleLimits::isAifcHead(formHead);
    if (!whole || !SampleLimits::isAiffHead(formHead)) {
        if (const char* reason = SampleLimits::otherKindReason(formHead, size_t(got), false)) {
            errorText = reason;
        }
        return false;
    }
    readChunks(stream);
    commChunk = findChunk("COMM");
    // Testing the declared size is enough even for a file cut short, because readChunks fills a
    // short "COMM" body with zeros up to 22 bytes. The fixed offsets read from here on therefore
    // stay inside the body.
    if (commChunk == nullptr || commChunk->declaredSize < (aifc ? kCommBodyAifc : kCommBodyAiff)) {
        return false;
    }
    // Plain AIFF has no compression code and keeps both flags false, which means big-endian
    // integers.
    if (aifc) {
        switch (AiffFormats::findCompression(commChunk->body.data() + 18)) {
        case Compression::kBigEndian:
            break;
        case Compression::kLittleEndian:
            littleEndian = true;
            break;
        case Compression::kFloat:
            floatData = true;
            break;
        case Compression::kUnknown:
            errorText = SampleLimits::kErrorCompressed;
            return false;
        }
    }
    ssndChunk = findChunk("SSND");
    if (ssndChunk == nullptr) {
        return false;
    }
    // Runs before the setters, so a refused format leaves the sample's fields as they were.
    if (const char* refused = refusedFormat()) {
        errorText = refused;
        return false;
    }
    const uint8_t* comm = commChunk->body.data();
    setChannels(be16(comm));
    // Provisional: decode replaces it with the number of frames it really decoded.
    setFrameCount(static_cast<int32_t>(be32(comm + 2)));
    setSampleRate(static_cast<float>(readExtended80(comm + 8)));
    setBits(static_cast<int8_t>(be16(comm + 6) & 0xFF));
    errorText = nullptr;
    return decode();
}

// Needs floatData to be settled already, since 32 bits select a different layout for floats than
// for integers.
const char* CAIFFSample::refusedFormat() const {
    const uint8_t* comm = commChunk->body.data();
    // No channels describes no sound; a count past what the signed field holds is damaged.
    const uint32_t channelCount = be16(comm);
    if (channelCount < 1) {
        return SampleLimits::kErrorNoChannels;
    }
    if (channelCount > SampleLimits::kMaxChannels) {
        return SampleLimits::kErrorTooManyChannels;
    }
    // A zero or special exponent reads as rate 0, so infinities and NaN are refused here too.
    if (!SampleLimits::isPlayableRate(readExtended80(comm + 8))) {
        return SampleLimits::kErrorSampleRate;
    }
    PcmLayout layout{};
    if (!selectLayout(static_cast<int16_t>(be16(comm + 6)), floatData, layout)) {
        return kErrorSampleSize;
    }
    return nullptr;
}

bool CAIFFSample::decode() {
    const uint8_t* comm = commChunk->body.data();
    const int channelCount = be16(comm);
    const int sampleSize = static_cast<int16_t>(be16(comm + 6));
    PcmLayout layout{};
    if (!selectLayout(sampleSize, floatData, layout)) {
        errorText = kErrorSampleSize;
        return false;
    }
    // With three channels, 24-bit data plays channels one and two, while 16-bit data plays channel
    // one on both sides.
    const bool readsRight = layout.rightFromTwoOrMore ? channelCount >= 2 : channelCount == 2;
    const int frameSize = layout.bytes * channelCount;
    // A body shorter than its 8-byte prefix holds no sound; the test keeps the unsigned
    // subtraction from wrapping.
    const auto soundBytes = [](uint64_t bodyBytes) {
        return bodyBytes > kSsndFramesOffset ? bodyBytes - kSsndFramesOffset : 0;
    };
    const uint64_t heldBytes = soundBytes(ssndChunk->body.size());
    const auto size = static_cast<uint64_t>(frameSize);
    // The frame count of "COMM" is bounded by the frames the sound data holds; a last frame the
    // file ends inside is read with its missing bytes zero.
    uint64_t frames = be32(comm + 2);
    // The declared size rounds down and the held bytes round up. For 16-bit stereo with 100 frames
    // in "COMM", a declared body of 408 and a held body of 206, the limits are 100, 100 and (198 +
    // 3) / 4 = 50, so 50 frames load. The divisor is not zero, because refusedFormat has turned
    // away a count of no channels.
    frames = std::min({frames, soundBytes(ssndChunk->declaredSize) / size, (heldBytes + size - 1) / size});
    if (frames > static_cast<uint64_t>(kMaxChannelFrames)) {
        errorText = kErrorFormat;
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(frames) * static_cast<size_t>(frameSize);
    // Continuing that example, 50 frames need 200 bytes and 198 are held, so two zero bytes
    // complete the last frame.
    if (frameBytes > heldBytes) {
        ssndChunk->body.resize(kSsndFramesOffset + frameBytes, 0);
    }
    float** channels = allocateChannelData(static_cast<int32_t>(frames), false);
    if (channels == nullptr) {
        errorText = SampleLimits::kErrorNoMemory;
        return false;
    }
    const int rightOffset = readsRight ? layout.bytes : -1;
    const auto count = static_cast<int32_t>(frames);
    // With no frames the body may be shorter than the prefix, so no data pointer is formed.
    if (count > 0) {
        const uint8_t* data = ssndChunk->body.data() + kSsndFramesOffset;
        if (littleEndian) {
            decodeLayout<true>(layout.kind, data, count, frameSize, rightOffset, channels[0], channels[1]);
        } else {
            decodeLayout<false>(layout.kind, data, count, frameSize, rightOffset, channels[0], channels[1]);
        }
    }
    // Only float data can hold values that are no sound; integers always scale into -1..1.
    if (layout.kind == PcmKind::kFloat32 &&
        !(SampleLimits::arePlayableValues(channels[0], count) && SampleLimits::arePlayableValues(channels[1], count))) {
        // The sample does not own the new array yet, so it must be freed here.
        freeChannelData(channels);
        errorText = SampleLimits::kErrorValues;
        return false;
    }
    // setData only overwrites the pointer; without this call the channels of an earlier load would
    // leak.
    freeData();
    setData(channels);
    setFrameCount(count);
    return true;
}

bool CAIFFSample::readState(const CSettingStore& store) {
    return restoreState(readSampleState(store, false));
}

// The format is checked before anything is allocated and the values after they are copied. A
// refusal at either point leaves the sample's earlier data and fields in place.
bool CAIFFSample::restoreState(const SampleStateValues& state) {
    errorText = refusedStateFormat(state, state.frames);
    if (errorText != nullptr) {
        return false;
    }
    float** channels = state.frames > 0 ? allocateChannelData(state.frames, false) : nullptr;
    // The count follows the array, so null channels never go with a nonzero frame count.
    const int32_t frames = channels != nullptr ? state.frames : 0;
    copyRawChannels(state, frames, channels);
    errorText = refusedStateValues(channels, frames);
    if (errorText != nullptr) {
        freeChannelData(channels);
        return false;
    }
    freeData();
    setData(channels);
    setChannels(state.channels);
    setSampleRate(state.sampleRate);
    setFrameCount(frames);
    setBits(static_cast<int8_t>(state.bits & 0xFF));
    setPath(state.path);
    return true;
}
