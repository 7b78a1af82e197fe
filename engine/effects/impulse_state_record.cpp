// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_state_record.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Packs an impulse with its parameters and path into one flat byte buffer and turns that into a
// zlib block and back. Saving runs build first, which fixes the layout, then the setters, then
// compress; loading runs decompress, which hands the inflated bytes to parse, after which the
// getters may be used. An empty buffer is the sign of no record: the path and sample accessors
// check it, and the entry accessors rely on the parameter count being zero then.
constexpr int32_t kMaxRecordSize = CImpulseStateRecord::kEntrySize * CImpulseStateRecord::kMaxParameters +
                                   4 * CImpulseStateRecord::kMaxFrames + CImpulseStateRecord::kFixedSize;
// Mark, path and frame count: 1032 bytes, after which the samples start.
constexpr int32_t kSampleHeader = 4 + CImpulseStateRecord::kPathSize + 4;

// Writing byte by byte keeps the record little-endian on every host and needs no alignment of p.
void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t getInt(const uint8_t* p) {
    return static_cast<int32_t>(get32(p));
}

void putFloat(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(p, bits);
}

float getFloat(const uint8_t* p) {
    const uint32_t bits = get32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Copies text into a zero-padded field, always leaving room for the terminator.
void putText(uint8_t* field, int32_t capacity, const char* text) {
    std::memset(field, 0, static_cast<size_t>(capacity));
    if (text != nullptr) {
        std::memcpy(field, text, std::min(std::strlen(text), static_cast<size_t>(capacity - 1)));
    }
}

// strnlen bounds the read, since a field from a stored record may lack its terminator.
std::string getText(const uint8_t* field, int32_t capacity) {
    const auto* begin = reinterpret_cast<const char*>(field);
    return std::string(begin, strnlen(begin, static_cast<size_t>(capacity)));
}

int64_t recordSize(int64_t parameters, int64_t frames) {
    return CImpulseStateRecord::kEntrySize * parameters + 4 * frames + CImpulseStateRecord::kFixedSize;
}

// NaN and infinities become silence, as converting them to an integer is undefined. The cast
// truncates towards zero: 0.5 is stored as 16384, while 1.0 would scale to 32768 and is held at
// 32767.
int16_t toSample(float x) {
    if (!std::isfinite(x)) {
        return 0;
    }
    const float scaled = std::clamp(x * 32768.0f, -32767.0f, 32767.0f);
    return static_cast<int16_t>(scaled);
}

} // namespace

// The compressed buffer is left alone, so data handed out by compress outlives a new build or
// decompress.
void CImpulseStateRecord::clear() {
    bytes.clear();
    parameterCount = 0;
    frameCount = 0;
    sampleSection = 0;
}

bool CImpulseStateRecord::build(int32_t parameters, int32_t frames) {
    clear();
    if (parameters < 0 || parameters > kMaxParameters || frames < 0 || frames > kMaxFrames) {
        return false;
    }
    // The bounds checked above keep the total at or below 10,728,540 bytes, so it fits an int32.
    const auto total = static_cast<int32_t>(recordSize(parameters, frames));
    try {
        bytes.assign(static_cast<size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        clear();
        return false;
    }
    parameterCount = parameters;
    frameCount = frames;
    // The 8 bytes are the parameter section's mark and count. With 19 parameters the sample
    // section starts at 140 + 2660 + 8 = 2808, and without frames the record ends 1032 bytes
    // later, at 3840.
    sampleSection = kHeaderSize + kEntrySize * parameters + 8;
    uint8_t* p = bytes.data();
    put32(p + 128, static_cast<uint32_t>(total));
    put32(p + 132, kHeaderSize);
    put32(p + 136, static_cast<uint32_t>(sampleSection));
    std::memcpy(p + kHeaderSize, "PARM", 4);
    put32(p + kHeaderSize + 4, static_cast<uint32_t>(parameters));
    std::memcpy(p + sampleSection, "SMPL", 4);
    put32(p + sampleSection + 4 + kPathSize, static_cast<uint32_t>(frames));
    return true;
}

void CImpulseStateRecord::setEntry(int32_t index, const char* id, float value, float minimum, float maximum) {
    // entryAt does no check of its own, so this test is what keeps the writes inside the parameter
    // section.
    if (index < 0 || index >= parameterCount) {
        return;
    }
    uint8_t* e = entryAt(index);
    putText(e, kEntryIdSize, id);
    putFloat(e + kEntryIdSize, value);
    putFloat(e + kEntryIdSize + 4, minimum);
    putFloat(e + kEntryIdSize + 8, maximum);
}

CImpulseStateRecord::Entry CImpulseStateRecord::getEntry(int32_t index) const {
    Entry entry;
    // An index out of range yields an entry with an empty id and zero values.
    if (index < 0 || index >= parameterCount) {
        return entry;
    }
    const uint8_t* e = entryAt(index);
    entry.id = getText(e, kEntryIdSize);
    entry.value = getFloat(e + kEntryIdSize);
    entry.minimum = getFloat(e + kEntryIdSize + 4);
    entry.maximum = getFloat(e + kEntryIdSize + 8);
    return entry;
}

void CImpulseStateRecord::setPath(const char* path) {
    if (!isEmpty()) {
        putText(bytes.data() + sampleSection + 4, kPathSize, path);
    }
}

std::string CImpulseStateRecord::getPath() const {
    return isEmpty() ? std::string() : getText(bytes.data() + sampleSection + 4, kPathSize);
}

void CImpulseStateRecord::setSamples(const float* left, const float* right) {
    if (isEmpty()) {
        return;
    }
    uint8_t* p = bytes.data() + sampleSection + kSampleHeader;
    // Both arrays must hold at least the frame count given to build.
    for (int32_t i = 0; i < frameCount; ++i, p += 4) {
        const auto l = static_cast<uint16_t>(toSample(left[i]));
        const auto r = static_cast<uint16_t>(toSample(right[i]));
        p[0] = static_cast<uint8_t>(l);
        p[1] = static_cast<uint8_t>(l >> 8);
        p[2] = static_cast<uint8_t>(r);
        p[3] = static_cast<uint8_t>(r >> 8);
    }
}

void CImpulseStateRecord::getSamples(float* left, float* right) const {
    if (isEmpty()) {
        return;
    }
    const uint8_t* p = bytes.data() + sampleSection + kSampleHeader;
    for (int32_t i = 0; i < frameCount; ++i, p += 4) {
        // The two bytes join to a value from 0 to 65535, and the narrowing to int16 brings the
        // sign back: 0xFF 0xFF is 65535, which becomes -1.
        left[i] = static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) / 32768.0f;
        right[i] = static_cast<float>(static_cast<int16_t>(p[2] | p[3] << 8)) / 32768.0f;
    }
}

void CImpulseStateRecord::compress(const uint8_t** data, int32_t* size) {
    *data = nullptr;
    *size = 0;
    compressed.clear();
    if (isEmpty()) {
        return;
    }
    const auto recordLength = static_cast<uLong>(bytes.size());
    uLongf room = recordLength + 100;
    try {
        compressed.assign(static_cast<size_t>(recordLength + 120), 0);
    } catch (const std::bad_alloc&) {
        compressed.clear();
        return;
    }
    uint8_t* out = compressed.data();
    std::memcpy(out, "IMP_", 4);
    put32(out + 12, static_cast<uint32_t>(recordLength));
    // room goes in as the space available after the header and comes back as the length produced,
    // so the two length fields can only be written after this call.
    if (compress2(out + kCompressedHeaderSize, &room, bytes.data(), recordLength, 9) != Z_OK) {
        compressed.clear();
        return;
    }
    put32(out + 8, static_cast<uint32_t>(room + kCompressedHeaderSize));
    put32(out + 16, static_cast<uint32_t>(room));
    // The buffer is cut to the bytes in use before its address and size are handed out.
    compressed.resize(static_cast<size_t>(room) + kCompressedHeaderSize);
    *data = compressed.data();
    *size = static_cast<int32_t>(compressed.size());
}

bool CImpulseStateRecord::decompress(const void* data, int32_t size) {
    clear();
    const auto* in = static_cast<const uint8_t*>(data);
    if (in == nullptr || size < kCompressedHeaderSize || std::memcmp(in, "IMP_", 4) != 0) {
        return false;
    }
    const int32_t recordLength = getInt(in + 12);
    const int32_t compressedLength = getInt(in + 16);
    // The size is known to be at least 20 here, so the subtraction cannot go negative. Both stated
    // lengths are checked before use: the compressed one must lie within the input, and the record
    // one limits the allocation below.
    if (compressedLength < 0 || compressedLength > size - kCompressedHeaderSize || recordLength < kFixedSize ||
        recordLength > kMaxRecordSize) {
        return false;
    }
    std::vector<uint8_t> record;
    try {
        record.assign(static_cast<size_t>(recordLength), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uLongf produced = static_cast<uLongf>(recordLength);
    // produced enters as the capacity and returns as the inflated length. A longer stream fails
    // for lack of room and a shorter one fails the comparison, so only an exact fit goes on to
    // parse.
    if (uncompress(record.data(), &produced, in + kCompressedHeaderSize, static_cast<uLong>(compressedLength)) !=
            Z_OK ||
        produced != static_cast<uLongf>(recordLength)) {
        return false;
    }
    return parse(std::move(record));
}

bool CImpulseStateRecord::parse(std::vector<uint8_t> record) {
    clear();
    const auto length = static_cast<int64_t>(record.size());
    // This minimum makes the header and the parameter section's mark and count readable without
    // further checks.
    if (length < kFixedSize) {
        return false;
    }
    const uint8_t* p = record.data();
    const int32_t total = getInt(p + 128);
    const int32_t parameterOffset = getInt(p + 132);
    const int32_t sampleOffset = getInt(p + 136);
    if (total != length || parameterOffset != kHeaderSize || std::memcmp(p + kHeaderSize, "PARM", 4) != 0) {
        return false;
    }
    const int32_t parameters = getInt(p + kHeaderSize + 4);
    // The order of these tests matters: the count is bounded before it is multiplied, and the
    // whole sample header must lie inside the record before its mark is compared and its frame
    // count read.
    if (parameters < 0 || parameters > kMaxParameters || sampleOffset != kHeaderSize + 8 + kEntrySize * parameters ||
        static_cast<int64_t>(sampleOffset) + kSampleHeader > length || std::memcmp(p + sampleOffset, "SMPL", 4) != 0) {
        return false;
    }
    const int32_t frames = getInt(p + sampleOffset + 4 + kPathSize);
    // The exact size match is what lets getEntry and getSamples read without checking the buffer's
    // end.
    if (frames < 0 || frames > kMaxFrames || recordSize(parameters, frames) != length) {
        return false;
    }
    // The members change only once every check has passed, so a rejected record leaves the object
    // as clear left it.
    bytes = std::move(record);
    parameterCount = parameters;
    frameCount = frames;
    sampleSection = sampleOffset;
    return true;
}
