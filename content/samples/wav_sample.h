// SPDX-License-Identifier: GPL-3.0-or-later
// The sample read from RIFF/WAVE data: 8/12/16/20/24/32-bit integer PCM (each value in the top
// bytes of the container the block alignment gives it), 32-bit float, and data packed by the
// system's lossless coder (format tag "wp"), with the loop of a "smpl" chunk. Any channel count;
// the first one or two channels are kept. Also the kind every other source is turned into,
// including samples restored from a saved state. A format it cannot play (another tag or sample
// size, a block alignment that does not fit the channels, a rate outside SampleLimits) is refused
// with its reason, and so is float data holding values that are no numbers or lie far past any
// sound.
//
// Layout read (little-endian): "RIFF", u32 form size, "WAVE", then chunks of a 4-character id,
// a u32 body size and the body, plus one pad byte after an odd-sized body.
//   "fmt " body: +0 u16 format tag (1 PCM, 3 IEEE float, 0xFFFE extensible, "wp" packed),
//          +2 u16 channels, +4 u32 rate, +12 u16 block alignment, +14 u16 bits per sample;
//          extensible adds the sub-format code (1 or 3) at +24.
//   "data" body with tag "wp": +0 i32 frames, +4 i32 first stream length, +8 (unused),
//          +12 first channel's packed stream, then the second channel's (16-bit mode).
//   "smpl" body: +28 u32 loop count, +36 first loop record: +8 u32 start, +12 u32 last frame.
#pragma once

#include "content/samples/sample.h"
#include "content/samples/sample_limits.h"
#include "content/samples/sample_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWavSample : public ISample {
public:
    // Format tag of data packed by the system's own coder: the bytes "wp".
    static constexpr uint16_t kPackedFormatTag = 0x7077;

    explicit CWavSample(CSampleStore* store);
    ~CWavSample() override;

    // False when the data cannot be read; getErrorText() then says why.
    bool readFromStream(IDataStream* stream) override;
    // Restores the sample from a saved state group. Packed channels that hold fewer values than
    // the frame count, and raw blobs shorter than it, leave the rest silent. False, with the
    // reason and nothing taken, for frames that break the file readers' limits (no channels, a
    // rate outside the playable range, values that are no numbers or lie far past any sound).
    virtual bool readState(const CSettingStore& store);
    bool restoreState(const SampleStateValues& state);

    static constexpr const char* kErrorFormat = "Format is not supported";
    static constexpr const char* kErrorNoFormat = "Format chunk missing";
    static constexpr const char* kErrorEndOfFile = "unexpected end of file";
    static constexpr const char* kErrorNoChannels = SampleLimits::kErrorNoChannels;
    static constexpr const char* kErrorSampleSize =
        "The sample size is not one this reader decodes (8, 12, 16, 20, 24 or 32-bit integers, 32-bit floats)";

private:
    enum class ChunkResult { kNext, kEndWalk, kFail };

    ChunkResult readChunk(IDataStream* stream, const uint8_t head[8], uint64_t& consumed);
    bool takeFormat(std::vector<uint8_t>&& record);
    bool decodeData(const std::vector<uint8_t>& body);
    bool decodePacked(const std::vector<uint8_t>& body);
    bool takeLoop(const std::vector<uint8_t>& body);
    void replaceData(float** channels, int32_t frames);

    std::vector<uint8_t> formatChunk;
};
