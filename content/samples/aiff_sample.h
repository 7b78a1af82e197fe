// SPDX-License-Identifier: GPL-3.0-or-later
// The sample read from AIFF and AIFF-C data: the whole file is read into a list of chunks, the
// format comes from "COMM" and the frames from "SSND"; 8/16/20/24/32-bit integer and 32-bit
// float ("fl32") data become float channels, of any channel count (the first one or two are
// kept). A format it cannot play (another sample size or compression, no channels, a rate
// outside SampleLimits) is refused with its reason, and so is float data holding values that
// are no numbers or lie far past any sound.
//
// Layout read (big-endian): "FORM", u32 form size, "AIFF" or "AIFC", then chunks of a
// 4-character id, a u32 body size and the body, plus one pad byte after an odd-sized body.
//   "COMM" body: +0 channels (u16; a signed count, so at most 32767), +2 u32 frames, +6 i16 sample size, +8 80-bit
//   extended rate,
//          +18 compression type (AIFF-C: "NONE" big-endian, "sowt" little-endian, "fl32").
//   "SSND" body: +0 u32 offset, +4 u32 block size, +8 the frames (read from +8 whatever the
//          offset says).
#pragma once

#include "content/samples/sample.h"
#include "content/samples/sample_state.h"

#include <cstdint>
#include <memory>
#include <vector>

// An IEEE 754 80-bit extended value (big-endian) as a double; 0 for a zero or special exponent.
double readExtended80(const uint8_t bytes[10]);

class CAIFFSample : public ISample {
public:
    explicit CAIFFSample(CSampleStore* store);
    ~CAIFFSample() override;

    // False for a foreign head, a missing or short "COMM", a missing "SSND", an unknown
    // compression type or a format it cannot play; getErrorText() then says why. A file that
    // ends inside a chunk keeps what is there: the frames it holds load, a last frame cut short
    // with its missing bytes zero.
    bool readFromStream(IDataStream* stream) override;
    // Restores the raw-float form of a saved state group (no "EXP_ID", no packed data), held to
    // the same limits as CWavSample::readState.
    virtual bool readState(const CSettingStore& store);
    bool restoreState(const SampleStateValues& state);

    static constexpr const char* kErrorFormat = "Format is not supported";
    static constexpr const char* kErrorEndOfFile = "unexpected end of file";
    static constexpr const char* kErrorSampleSize =
        "The sample size is not one this reader decodes (8, 16, 20, 24 or 32-bit integers, 32-bit floats)";

private:
    struct Chunk {
        char id[4];
        uint32_t declaredSize; // the size field, which a body the file ends inside falls short of
        std::vector<uint8_t> body;
    };

    bool readChunks(IDataStream* stream);
    Chunk* findChunk(const char* id) const;
    // Null when the format of "COMM" can be played, else the reason.
    const char* refusedFormat() const;
    bool decode();

    std::vector<std::unique_ptr<Chunk>> chunks;
    uint8_t formHead[12] = {};
    const Chunk* commChunk = nullptr;
    Chunk* ssndChunk = nullptr;
    bool littleEndian = false;
    bool floatData = false;
};
