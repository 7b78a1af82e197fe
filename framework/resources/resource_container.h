// SPDX-License-Identifier: GPL-3.0-or-later
// The resource container ("resource"): a header over one scrambled, swapped and optionally
// compressed payload of "Rcnk" sub-chunks. The reader decodes a copy of the bytes into a block
// of its own; the addresses it gives out point into that block until it is emptied.
#pragma once

#include "framework/resources/resource_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CResourceContainer {
public:
    static constexpr std::size_t kHeaderSize = 32;
    static constexpr std::size_t kChunkHeaderSize = 280;
    static constexpr std::int32_t kFormatNumber = 4096;
    static constexpr std::size_t kNameLength = 255;

    // True when the bytes were taken; false leaves the container empty.
    bool read(const std::uint8_t* bytes, std::size_t size);
    void clear();
    bool isInstalled() const { return m_installed; }

    std::size_t getResourceCount() const { return m_resources.size(); }
    // Null past the end.
    const char* getResourceName(std::size_t index) const {
        return index < m_resources.size() ? m_resources[index].name : nullptr;
    }
    // The first resource of that name (at most 255 characters compared); null when none.
    const std::uint8_t* getResource(const char* name, std::int32_t* size) const;

    // The writer: payload compressed when asked and when that makes it smaller.
    static std::vector<std::uint8_t> build(const std::vector<ResourceFile>& files, bool compress);

private:
    struct Listed {
        char name[kNameLength + 1];
        std::size_t offset;
        std::int32_t size;
    };

    void walk(std::size_t length);

    std::vector<std::uint8_t> m_block;
    std::vector<Listed> m_resources;
    bool m_installed = false;
};
