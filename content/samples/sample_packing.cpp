// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_packing.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The running average of the residual bit length is kept in 1/256 bit.
constexpr int kAverageShift = 8;
// No residual of a valid stream is wider: 17 bits in 16-bit mode, 21 in 24-bit mode.
constexpr int kMaxValueBits = 24;

// Predictor and length average, which packer and unpacker both start at zero and must update in
// the same order, because the stream carries none of it. The next sample is guessed as prev +
// slope, slope being the last difference: after 10 and 14 the guess is 18.
struct CoderState {
    int32_t prev = 0;
    int32_t slope = 0;
    int32_t avg = 0;

    // Sheds about 1/32 of itself and gains 8 k, so a constant k settles near 256 k. Rising, it
    // stops at 256 k - 16: for k = 1 that is 240, which shifts down to 0, so the length delta
    // stays at 1, one of the two shortest codes.
    void updateAverage(int k) { avg = avg - ((avg + 16) >> 5) + 8 * k; }
};

// 0 has 32 leading zeros and gives 0; 5 gives 3.
int bitLength(uint32_t magnitude) {
    return 32 - std::countl_zero(magnitude);
}

int32_t readSample24(const uint8_t* p) {
    const uint32_t u = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    // Moving the 24 bits to the top of the word and back spreads bit 23 over the upper byte: FF FF
    // FF becomes -1, not 16777215.
    return static_cast<int32_t>(u << 8) >> 8;
}

void writeSample24(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
}

// Least-significant-bit-first writer; the last partial byte is closed with ones.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : m_out(out) {}

    // value must lie below 2^count, since higher bits would be ORed over the fields that follow.
    // At most 7 bits stay pending between calls.
    void put(uint32_t value, int count) {
        m_acc |= static_cast<uint64_t>(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            *m_out++ = static_cast<uint8_t>(m_acc);
            m_acc >>= 8;
            m_count -= 8;
        }
    }

    void putOnes(int count) {
        while (count > 0) {
            // Cut into steps because 1u << n is defined only for n below 32, while a length delta
            // of 24 already asks for 3 * 24 - 5 = 67 ones.
            const int n = std::min(count, 24);
            put((1u << n) - 1, n);
            count -= n;
        }
    }

    uint8_t* finish() {
        if (m_count > 0) {
            *m_out++ = static_cast<uint8_t>(m_acc | (0xFFu << m_count));
            m_acc = 0;
            m_count = 0;
        }
        return m_out;
    }

private:
    uint8_t* m_out;
    uint64_t m_acc = 0;
    int m_count = 0;
};

// Reader over a known number of bits. Bits past the end read as ones (as the packer pads), and
// overrun() tells whether any of them was consumed.
class BitReader {
public:
    BitReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size), m_totalBits(size * 8) {}

    // The next 64 bits in stream order; at least 57 of them come from the stream or its padding.
    uint64_t peek() const {
        const size_t index = m_pos >> 3;
        const int shift = static_cast<int>(m_pos & 7);
        uint64_t word = ~uint64_t{0};
        if (index + 8 <= m_size) {
            std::memcpy(&word, m_bytes + index, 8);
            if constexpr (std::endian::native == std::endian::big) {
                word = __builtin_bswap64(word);
            }
        } else {
            // Within the last bytes an eight-byte load would leave the buffer, so only the bytes
            // that exist replace ones in the word.
            for (size_t i = 0; i < 8; ++i) {
                if (index + i < m_size) {
                    word &= ~(uint64_t{0xFF} << (8 * i));
                    word |= static_cast<uint64_t>(m_bytes[index + i]) << (8 * i);
                }
            }
        }
        word >>= shift;
        if (shift > 0) {
            word |= ~uint64_t{0} << (64 - shift);
        }
        return word;
    }

    // Advances without a bounds check, so callers must ask overrun() before they trust the value.
    uint32_t take(int count) {
        const uint32_t value = count == 0 ? 0 : static_cast<uint32_t>(peek() & ((uint64_t{1} << count) - 1));
        m_pos += count;
        return value;
    }

    // Counts and consumes a run of ones, then its closing zero.
    int64_t takeOnesRun() {
        int64_t run = 0;
        for (;;) {
            // The top bits that peek() shifts in are ones but not stream bits; counting them would
            // lengthen the run and move the position too far.
            const int available = 64 - static_cast<int>(m_pos & 7);
            const int ones = std::min(std::countr_one(peek()), available);
            run += ones;
            m_pos += ones;
            if (ones < available) {
                break;
            }
            // Past the end the reader yields ones without limit, so a stream that ends inside a
            // run would otherwise never leave this loop.
            if (overrun()) {
                return run;
            }
        }
        m_pos += 1;
        return run;
    }

    bool overrun() const { return m_pos > m_totalBits; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_totalBits;
    size_t m_pos = 0;
};

// Deltas 1 and 0 take two bits and start with a zero; all others are a run of ones closed by a
// zero. Rises use runs of 1, 4, 7 (h = 2, 3, 4), falls use 2, 3, 5, 6 (h = -1, -2, -3, -4), so the
// run modulo 3 tells the decoder which formula to invert.
void writeLengthCode(BitWriter& out, int h) {
    if (h == 1) {
        out.put(0b00, 2);
    } else if (h == 0) {
        out.put(0b10, 2); // stream order "0 1"
    } else if (h >= 2) {
        out.putOnes(3 * h - 5);
        out.put(0, 1);
    } else {
        out.putOnes(3 * (1 - h) / 2 - 1);
        out.put(0, 1);
    }
}

// Decodes the length delta; false for a code no packer writes.
bool readLengthCode(BitReader& in, int64_t& h) {
    if ((in.peek() & 1) == 0) {
        h = (in.take(2) & 2) ? 0 : 1;
        return true;
    }
    const int64_t n = in.takeOnesRun();
    switch (n % 3) {
    case 1:
        h = (n + 5) / 3;
        break;
    case 2:
        h = -(2 * n - 1) / 3;
        break;
    default:
        h = -2 * n / 3;
        break;
    }
    return !in.overrun();
}

void encodeResidual(BitWriter& out, CoderState& state, int32_t x) {
    const int32_t f = x - state.prev - state.slope;
    const uint32_t magnitude = static_cast<uint32_t>(f < 0 ? -f : f);
    const int k = bitLength(magnitude);
    // The code is relative to the average before this sample's length enters it; the decoder knows
    // no more at that point, so the update has to follow.
    writeLengthCode(out, k - (state.avg >> kAverageShift));
    state.updateAverage(k);
    if (k > 0) {
        // The top bit of a k-bit magnitude is always set, so its place carries the sign: 5 is
        // written as 001 and -5 as 101. A zero residual has no value bits.
        out.put(f > 0 ? magnitude - (1u << (k - 1)) : magnitude, k);
    }
    state.slope += f;
    state.prev = x;
}

// Reads one residual; false when the stream is damaged or exhausted.
bool decodeResidual(BitReader& in, CoderState& state, int32_t& f) {
    int64_t h = 0;
    if (!readLengthCode(in, h)) {
        return false;
    }
    // Checked before k serves as a shift count or enters the average; h is 64 bits wide because a
    // damaged stream can hold a very long run.
    const int64_t k = (state.avg >> kAverageShift) + h;
    if (k < 0 || k > kMaxValueBits) {
        return false;
    }
    state.updateAverage(static_cast<int>(k));
    f = 0;
    if (k > 0) {
        const int32_t v = static_cast<int32_t>(in.take(static_cast<int>(k)));
        f = (v & (1 << (k - 1))) ? -v : v + (1 << (k - 1));
    }
    return !in.overrun();
}

} // namespace

// In 24-bit mode only the upper 20 bits are predicted and the low 4 follow each residual
// unchanged: -1 splits into -1 and 15, and -1 * 16 + 15 restores it. The destination needs
// packedSizeBound() bytes; a count of 0 writes just the mode byte.
int64_t packSampleData(uint8_t* destination, const void* source, int32_t count, int32_t mode) {
    destination[0] = static_cast<uint8_t>(mode);
    BitWriter out(destination + 1);
    CoderState state;
    const bool wide = (mode & kPackMode24Bit) != 0;
    for (int32_t i = 0; i < count; ++i) {
        if (wide) {
            const int32_t sample = readSample24(static_cast<const uint8_t*>(source) + 3 * static_cast<size_t>(i));
            encodeResidual(out, state, sample >> 4);
            out.put(static_cast<uint32_t>(sample) & 15u, 4);
        } else {
            encodeResidual(out, state, static_cast<const int16_t*>(source)[i]);
        }
    }
    return out.finish() - destination;
}

bool unpackSampleData(void* destination, int32_t count, const uint8_t* packed, size_t packedSize) {
    if (count <= 0) {
        return true;
    }
    const bool wide = packedSize > 0 && (packed[0] & kPackMode24Bit) != 0;
    auto* out16 = static_cast<int16_t*>(destination);
    auto* out24 = static_cast<uint8_t*>(destination);
    int32_t done = 0;
    if (packedSize > 0) {
        BitReader in(packed + 1, packedSize - 1);
        CoderState state;
        for (; done < count; ++done) {
            int32_t f = 0;
            if (!decodeResidual(in, state, f)) {
                break;
            }
            if (wide) {
                const uint32_t low = in.take(4);
                if (in.overrun()) {
                    break;
                }
                // Unsigned sums: a damaged stream may not drive the coder into signed overflow.
                const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(f) + static_cast<uint32_t>(state.prev) +
                                                       static_cast<uint32_t>(state.slope));
                state.slope = static_cast<int32_t>(static_cast<uint32_t>(state.slope) + static_cast<uint32_t>(f));
                writeSample24(out24 + 3 * static_cast<size_t>(done), static_cast<uint32_t>(x) * 16u + low);
                state.prev = x;
            } else {
                // Wrapping to 16 bits loses nothing, as the sum wraps too: a step from -32768 to
                // 32767 has slope 65535, kept as -1, and -32768 - 1 wraps to 32767.
                state.slope = static_cast<int16_t>(state.slope + f);
                const int16_t x = static_cast<int16_t>(state.prev + state.slope);
                out16[done] = x;
                state.prev = x;
            }
        }
    }
    if (done == count) {
        return true;
    }
    // done indexes the first sample that failed, so everything decoded before the damage is kept.
    if (wide) {
        std::memset(out24 + 3 * static_cast<size_t>(done), 0, 3 * static_cast<size_t>(count - done));
    } else {
        std::memset(out16 + done, 0, 2 * static_cast<size_t>(count - done));
    }
    return false;
}
