// SPDX-License-Identifier: GPL-3.0-or-later
// The byte streams a content-package entry is inflated from and into: a file, or a caller's
// buffer of fixed capacity that refuses bytes beyond it.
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
