// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery_package/source/zip_streams.h"

#include <algorithm>
#include <cstring>

// Moves bytes for package extraction and reports how many were taken, so a caller sees a short
// count when a file fails, a buffer is full or a bound refuses. A missing or closed file gives 0.
int32_t ZipFileStream::read(void* buffer, int32_t count) {
    if (m_file == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_file));
}

int32_t ZipFileStream::write(const void* buffer, int32_t count) {
    if (m_file == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), m_file));
}

bool ZipFileStream::hasError() {
    return m_file == nullptr || std::ferror(m_file) != 0;
}

void ZipFileStream::close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int32_t ZipMemoryStream::read(void* buffer, int32_t count) {
    // Clamping to the space left and to 0 keeps position between 0 and capacity, even for a
    // negative count.
    const int32_t n = std::max(0, std::min(capacity - position, count));
    if (n > 0) {
        std::memcpy(buffer, base + position, static_cast<size_t>(n));
    }
    position += n;
    return n;
}

int32_t ZipMemoryStream::write(const void* buffer, int32_t count) {
    const int32_t n = std::max(0, std::min(capacity - position, count));
    if (n > 0) {
        std::memcpy(base + position, buffer, static_cast<size_t>(n));
    }
    position += n;
    return n;
}

int32_t ZipBoundedStream::write(const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    // m_written never passes m_limit, so this subtraction cannot wrap. With a limit of 100 and 90
    // written, 10 more bytes pass and 11 are refused.
    if (static_cast<uint64_t>(count) > m_limit - m_written) {
        m_overran = true;
        return 0;
    }
    const int32_t n = std::max(0, m_inner.write(buffer, count));
    m_written += static_cast<uint64_t>(n);
    return n;
}
