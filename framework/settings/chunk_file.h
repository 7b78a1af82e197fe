// SPDX-License-Identifier: GPL-3.0-or-later
// A small container of named "KCnk" sub-chunks behind a 44-byte named header, compressed and
// swapped: the content library's list files and the envelope presets. It builds and reads the
// file in memory; reading and writing the disk file is the caller's.
#pragma once

#include <cstdint>
#include <vector>

class CChunkFile {
public:
    static constexpr int kNameSize = 20;
    static constexpr int kPresetNameLength = 40;
    static constexpr std::int32_t kHeaderSize = 44;
    static constexpr std::int32_t kChunkHeaderSize = 40;
    static constexpr std::int32_t kFormatNumber = 4096;
    static constexpr int kResultOk = 0;
    static constexpr int kResultRejected = 2;

    CChunkFile();
    ~CChunkFile();
    CChunkFile(const CChunkFile&) = delete;
    CChunkFile& operator=(const CChunkFile&) = delete;

    // The container name that write stores and read expects; null leaves it unchanged.
    void setName(const char* name);
    void setPresetName(const char* name);
    const char* getPresetName() const { return m_presetName; }

    void addChunk(const char* name, const void* data, std::int32_t size);
    void addTextChunk(const char* name, const char* value);

    // Size of the built container (0 when nothing was added); it stays in the file buffer
    // until the next write or read.
    std::int32_t write(const std::uint8_t** out);
    // 0, or 2 when the header is rejected. The caller's bytes are never changed.
    int read(const void* data, std::int32_t length);

    // Data size of the first sub-chunk of that name (first 20 characters); 0 and null when none.
    std::int32_t getChunk(const char* name, const std::uint8_t** out) const;
    std::int32_t getChunkCount() const { return m_chunkCount; }

private:
    struct TableEntry {
        char name[kNameSize];
        const std::uint8_t* data;
        std::int32_t size;
    };

    void walkPayload();

    char m_name[kNameSize];
    char m_presetName[kPresetNameLength + 1];
    std::vector<std::uint8_t> m_file;
    std::vector<TableEntry> m_table;
    std::vector<std::uint8_t> m_built;   // sub-chunks added since the last read
    std::vector<std::uint8_t> m_decoded; // the payload taken by the last read
    std::uint8_t m_compressFlag = 1;
    std::int32_t m_chunkCount = 0;
};
