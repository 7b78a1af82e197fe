// SPDX-License-Identifier: GPL-3.0-or-later
// The byte streams a content-package entry is inflated from and into: a file, a caller's buffer
// of fixed capacity that refuses bytes beyond it, or a bound on another stream.
#pragma once

#include <cstdint>
#include <cstdio>

class I_Zip_Stream {
public:
    virtual ~I_Zip_Stream() = default;
    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    virtual bool hasError() = 0;
    virtual void close() {}
};

// Over a file handle; close() closes the file when there is one.
class ZipFileStream : public I_Zip_Stream {
public:
    explicit ZipFileStream(std::FILE* file) : m_file(file) {}

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    bool hasError() override;
    void close() override;

private:
    std::FILE* m_file;
};

// Over a buffer of capacity bytes; reads and writes stop at the capacity.
class ZipMemoryStream : public I_Zip_Stream {
public:
    ZipMemoryStream(uint8_t* buffer, int32_t size) : base(buffer), capacity(size) {}

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    bool hasError() override { return error; }

    int32_t getPosition() const { return position; }

private:
    uint8_t* base;
    int32_t capacity;
    int32_t position = 0;
    bool error = false;
};

// Passes at most limit bytes on to another stream, which stays the caller's. A write that would
// pass the limit is refused whole, so nothing beyond the limit ever reaches the other stream.
class ZipBoundedStream : public I_Zip_Stream {
public:
    ZipBoundedStream(I_Zip_Stream& inner, uint64_t limit) : m_inner(inner), m_limit(limit) {}

    int32_t read(void* buffer, int32_t count) override { return m_inner.read(buffer, count); }
    int32_t write(const void* buffer, int32_t count) override;
    bool hasError() override { return m_overran || m_inner.hasError(); }

    bool overran() const { return m_overran; }
    uint64_t written() const { return m_written; }

private:
    I_Zip_Stream& m_inner;
    uint64_t m_limit;
    uint64_t m_written = 0;
    bool m_overran = false;
};
