// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's on-disk cache of bank preview renders: one file per bank path and integer tempo
// in the ".cache/" folder of the content folder, so a bank previewed again at the same tempo is
// read instead of rendered. Owned by the preview panel; used by its preview job only.
//
// File layout (little-endian; 48 + S0 + S1 bytes):
//   +0  "ORVC"            +4  u32 reserved (0)      +8  i64 source stamp
//   +16 i32 kind (0..3)   +20 i32 sample scale      +24 i32 frame count F
//   +28 i32 S0            +32 i32 S1                +36 u32 reserved (0)
//   +40 f32 sample rate   +44 S0 bytes: the left channel packed (16-bit mode) for F values,
//   then S1 bytes: the right channel likewise, then u32 reserved (0).
// A value is x * scale truncated toward zero, kept to 16 bits; the reader divides by the scale.
// The stamp is the bank file's modification time in seconds since 1970, or the code 'crvn' for a
// bank inside the content packs ("#" paths), so a bank saved again misses its old entry.
#pragma once

#include "content/filedb/directory_listing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWavSample;
class ISample;

class CPreviewCache {
public:
    static constexpr char kMagic[4] = {'O', 'R', 'V', 'C'};
    // About half the 16-bit range: headroom up to 1.95 before the values wrap.
    static constexpr int32_t kSampleScale = 16837;
    static constexpr int32_t kHeaderSize = 44;
    static constexpr int32_t kTrailerSize = 4;
    static constexpr int64_t kPackStamp = (int64_t('c') << 24) | (int64_t('r') << 16) | (int64_t('v') << 8) | 'n';
    static constexpr int32_t kKindCount = 4;
    // The longest render the panel stores is five seconds; a larger count is a damaged file, and
    // is refused before anything is allocated for it.
    static constexpr int32_t kMaxFrames = 30 * 44100;

    CPreviewCache();

    // The folder with its trailing '/'; the listing is read again.
    void setFolder(const std::string& folder);
    const std::string& getFolder() const { return m_folder; }

    // 32 lower-case hex digits of the MD5 of the path followed by the tempo in decimal.
    static std::string entryName(const std::string& bankPath, int32_t tempo);
    // The stamp an entry of the bank must carry; 0 when the file cannot be examined.
    static int64_t sourceStamp(const std::string& bankPath);

    // A new sample (one reference for the caller) and its kind, or null on a miss: no entry of
    // that name in the listing, or one that cannot be read whole and sound.
    CWavSample* lookup(const std::string& bankPath, int32_t tempo, int32_t& kind);
    CWavSample* readEntry(const std::string& bankPath, const std::string& name, int32_t& kind);
    // Writes the entry (replacing a stale one of the same name) and reads the listing again. A
    // failed write leaves no entry and is not reported further.
    void store(ISample* sample, int32_t tempo, const std::string& bankPath, int32_t kind);
    bool writeEntry(const std::string& bankPath, int32_t tempo, ISample* sample, int32_t kind);

    // The file's bytes for a two-channel render; empty for a frame count outside 0..kMaxFrames.
    static std::vector<uint8_t> encode(const float* left, const float* right, int32_t frames, float sampleRate,
                                       int32_t kind, int64_t stamp);
    // The render stored in the bytes, or null when they are not a whole, sound entry carrying the
    // expected stamp. Never reads outside the bytes given.
    static CWavSample* decode(const uint8_t* bytes, size_t size, int64_t expectedStamp, int32_t& kind);

    const CDirectoryListing& getListing() const { return m_listing; }

private:
    std::string m_folder;
    CDirectoryListing m_listing;
};
