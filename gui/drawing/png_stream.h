// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a bitmap's PNG bytes come from: a file, a resource of the plug-in module, or an entry of
// the packed resource container. A read either delivers every byte asked for or reports false,
// so the decoder never sees stale or missing bytes as image data.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Tovik {

class ITovikPNGStream {
public:
    virtual ~ITovikPNGStream() = default;
    // Fills the buffer with the next count bytes; false (and nothing consumed) when fewer remain.
    virtual bool read(void* buffer, std::size_t count) = 0;
};

// A resource reference of the module: a numeric identifier (kind 0) or a UTF-16 name.
struct ModuleResourceRef {
    std::int32_t kind = 0;
    std::uint16_t id = 0;
    const char16_t* name = nullptr;
};

} // namespace Tovik

class PNGFileStream : public Tovik::ITovikPNGStream {
public:
    PNGFileStream() = default;
    ~PNGFileStream() override { close(); }
    PNGFileStream(const PNGFileStream&) = delete;
    PNGFileStream& operator=(const PNGFileStream&) = delete;

    bool open(const char* path);
    bool read(void* buffer, std::size_t count) override;
    void close();

private:
    std::FILE* m_file = nullptr;
};

// Reads from a block of bytes it does not own; the base of both resource streams.
class PNGMemoryStream : public Tovik::ITovikPNGStream {
public:
    bool read(void* buffer, std::size_t count) override;

protected:
    void setBytes(const std::uint8_t* data, std::uint32_t size) {
        m_data = data;
        m_size = size;
        m_position = 0;
    }
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_position = 0;
    std::uint32_t m_size = 0;
};

// This module carries no PNG resources, so opening one always fails; kept so that a caller
// holding a resource reference gets a plain failure.
class PNGResourceStream : public PNGMemoryStream {
public:
    bool open(const Tovik::ModuleResourceRef& ref);
};

class PNGNewResourceStream : public PNGMemoryStream {
public:
    PNGNewResourceStream() = default;
    ~PNGNewResourceStream() override { close(); }
    PNGNewResourceStream(const PNGNewResourceStream&) = delete;
    PNGNewResourceStream& operator=(const PNGNewResourceStream&) = delete;

    // Fetches the named entry from the installed packed resources.
    bool open(const char* entryName);
    void close();
};
