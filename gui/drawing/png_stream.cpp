// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/png_stream.h"

#include "framework/resources/resources.h"

#include <cstring>

// Delivers PNG bytes from a file or a memory block through the same read contract. Opening a
// stream first drops its earlier source, and a failed open leaves it without one, so later reads
// return false.
bool PNGFileStream::open(const char* path) {
    close();
    if (path)
        m_file = std::fopen(path, "rb");
    return m_file != nullptr;
}

bool PNGFileStream::read(void* buffer, std::size_t count) {
    return m_file && std::fread(buffer, 1, count, m_file) == count;
}

void PNGFileStream::close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool PNGMemoryStream::read(void* buffer, std::size_t count) {
    // m_position never passes m_size, so this subtraction cannot wrap, whereas adding count to the
    // position could.
    if (!m_data || count > m_size - m_position)
        return false;
    std::memcpy(buffer, m_data + m_position, count);
    m_position += std::uint32_t(count);
    return true;
}

bool PNGResourceStream::open(const Tovik::ModuleResourceRef& /*ref*/) {
    setBytes(nullptr, 0);
    return false;
}

bool PNGNewResourceStream::open(const char* entryName) {
    close();
    std::int32_t size = 0;
    const void* data = entryName ? getResource(entryName, &size) : nullptr;
    if (!data || size <= 0) {
        // The block has not been stored yet, so close() would never release it.
        if (data)
            freeResource(data);
        return false;
    }
    setBytes(static_cast<const std::uint8_t*>(data), std::uint32_t(size));
    return true;
}

void PNGNewResourceStream::close() {
    if (m_data)
        freeResource(m_data);
    setBytes(nullptr, 0);
}
