// SPDX-License-Identifier: GPL-3.0-or-later
// The single-effect preset file (".fxPreset"): one effect's state chunk behind a fixed header.
// Its reader applies a file to an effect (default presets, preset loads, their undo); its writer
// builds the bytes the preset list saves. Owned by whoever reads or writes with it.
//
// Layout (little-endian):
//   0    64  effect type name, zero-filled (a name of 64 characters has no terminator)
//   64   1   0
//   65   127 preset name (the file's base name when written), zero-filled
//   192  4   0
//   196  4   data size n (signed)
//   200  n   the effect's state chunk
// A header is refused when the file is shorter than it, its effect name is not the effect's, or
// its data size is negative or beyond kMaxDataSize; a refused file changes nothing. A data size
// larger than the bytes that follow hands the missing bytes to the effect as zeros.
#pragma once

#include "framework/resources/file_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CInsertFX;

namespace Tovik {

class CSinglePresetFile : public Nubra::CFileFormat {
public:
    static constexpr std::size_t kHeaderSize = 200;
    static constexpr std::size_t kEffectNameOffset = 0;
    static constexpr std::size_t kEffectNameSize = 64;
    static constexpr std::size_t kPresetNameOffset = 65;
    static constexpr std::size_t kPresetNameSize = 127;
    static constexpr std::size_t kDataSizeOffset = 196;
    // No effect's state comes near this; a larger count is a damaged file.
    static constexpr int32_t kMaxDataSize = 64 * 1024 * 1024;

    enum class Result {
        kApplied,     // the state went to the effect
        kOtherEffect, // a whole header of another effect type: nothing applied
        kDamaged,     // shorter than its header, or a data size out of range: nothing applied
        kCannotOpen,  // no effect, or the file cannot be read
    };

    CSinglePresetFile();

    // Applies the file at path to the effect. False without an effect or when the file cannot
    // be read; true otherwise, also when the file was not applied (see lastResult).
    bool read(CInsertFX* effect, const char* path);
    // The same on bytes in memory.
    Result readFromMemory(CInsertFX* effect, const uint8_t* data, std::size_t size);
    Result lastResult() const { return m_lastResult; }

    // Fills the header for an effect and preset name and a data size.
    void buildHeader(const char* effectName, const char* presetName, int32_t dataSize);
    // The header followed by the chunk.
    std::vector<uint8_t> buildFile(const uint8_t* chunk, int32_t size) const;
    // Writes header and chunk as the whole file; false when nothing or not all could be written.
    bool write(const char* path, const uint8_t* chunk, int32_t size);

    const std::array<uint8_t, kHeaderSize>& header() const { return m_header; }
    // The header's texts, read up to their first zero byte.
    std::string effectName() const;
    std::string presetName() const;
    int32_t dataSize() const;

private:
    std::array<uint8_t, kHeaderSize> m_header{};
    Result m_lastResult = Result::kCannotOpen;
};

} // namespace Tovik
