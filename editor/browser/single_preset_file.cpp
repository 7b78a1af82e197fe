// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/single_preset_file.h"

#include "engine/effects/insert_fx.h"

#include <algorithm>
#include <cstring>

namespace Tovik {
namespace {

// Reads and writes one effect's state behind a fixed header kept in m_header. Reading clears the
// header, copies it from the file, checks length, effect name and data size in turn, and hands the
// state to the effect once all three have passed. Writing needs buildHeader() first, because
// buildFile() and write() use the stored header as it is.
constexpr const char* kNewPresetName = "Default Preset";

// Clears the whole field first, so a short text leaves no rest of a longer earlier one. A text of
// size characters or more is cut to the field and gets no terminator.
void putText(std::array<uint8_t, CSinglePresetFile::kHeaderSize>& header, std::size_t offset, std::size_t size,
             const char* text) {
    std::fill_n(header.begin() + std::ptrdiff_t(offset), size, uint8_t(0));
    if (text != nullptr) {
        std::memcpy(header.data() + offset, text, strnlen(text, size));
    }
}

// strnlen() stops at the field's end, so a completely filled field does not run on into the next
// one.
std::string getText(const std::array<uint8_t, CSinglePresetFile::kHeaderSize>& header, std::size_t offset,
                    std::size_t size) {
    const char* text = reinterpret_cast<const char*>(header.data() + offset);
    return std::string(text, strnlen(text, size));
}

} // namespace

CSinglePresetFile::CSinglePresetFile() {
    putText(m_header, kPresetNameOffset, kPresetNameSize, kNewPresetName);
}

std::string CSinglePresetFile::effectName() const {
    return getText(m_header, kEffectNameOffset, kEffectNameSize);
}

std::string CSinglePresetFile::presetName() const {
    return getText(m_header, kPresetNameOffset, kPresetNameSize);
}

int32_t CSinglePresetFile::dataSize() const {
    const uint8_t* p = m_header.data() + kDataSizeOffset;
    // Puts the bytes together lowest first, whatever the machine's byte order: 0x10, 0x27, 0, 0
    // give 10000. A set top bit makes the value negative, which readFromMemory() refuses.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool CSinglePresetFile::read(CInsertFX* effect, const char* path) {
    m_header.fill(0);
    // Set up front, so that the early returns below leave the right result behind.
    m_lastResult = Result::kCannotOpen;
    if (effect == nullptr || path == nullptr) {
        return false;
    }
    uint8_t* data = nullptr;
    int64_t size = 0;
    if (readFile(path, &data, &size) != kOk) {
        return false;
    }
    readFromMemory(effect, data, std::size_t(size));
    freeData(data);
    return true;
}

CSinglePresetFile::Result CSinglePresetFile::readFromMemory(CInsertFX* effect, const uint8_t* data, std::size_t size) {
    m_header.fill(0);
    if (effect == nullptr) {
        return m_lastResult = Result::kCannotOpen;
    }
    if (data == nullptr) {
        return m_lastResult = Result::kDamaged;
    }
    // A short file still fills what it can: 120 bytes set the first 120 of the header, the rest
    // stay zero, and the next test refuses the file.
    std::memcpy(m_header.data(), data, std::min(size, kHeaderSize));
    if (size < kHeaderSize) {
        return m_lastResult = Result::kDamaged;
    }
    const char* typeName = effect->getTypeName();
    // The type name is cut to the field's size just as putText() cuts it, so an effect with a
    // longer name still recognises its own files.
    if (effectName() != std::string(typeName != nullptr ? typeName : "").substr(0, kEffectNameSize)) {
        return m_lastResult = Result::kOtherEffect;
    }
    const int32_t count = dataSize();
    if (count < 0 || count > kMaxDataSize) {
        return m_lastResult = Result::kDamaged;
    }
    std::vector<uint8_t> chunk(std::size_t(count), 0);
    // A count of 1000 in a file of 700 bytes leaves 500 present after the header; the other 500
    // reach the effect as the zeros the vector was filled with.
    const std::size_t present = std::min(std::size_t(count), size - kHeaderSize);
    if (present > 0) {
        std::memcpy(chunk.data(), data + kHeaderSize, present);
    }
    effect->setState(chunk.data(), count);
    return m_lastResult = Result::kApplied;
}

void CSinglePresetFile::buildHeader(const char* effectName, const char* presetName, int32_t dataSize) {
    putText(m_header, kEffectNameOffset, kEffectNameSize, effectName);
    putText(m_header, kPresetNameOffset, kPresetNameSize, presetName);
    const uint32_t n = uint32_t(dataSize);
    uint8_t* p = m_header.data() + kDataSizeOffset;
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n >> 16);
    p[3] = uint8_t(n >> 24);
}

// A null or empty chunk gives the header alone.
std::vector<uint8_t> CSinglePresetFile::buildFile(const uint8_t* chunk, int32_t size) const {
    std::vector<uint8_t> bytes(m_header.begin(), m_header.end());
    if (chunk != nullptr && size > 0) {
        bytes.insert(bytes.end(), chunk, chunk + size);
    }
    return bytes;
}

bool CSinglePresetFile::write(const char* path, const uint8_t* chunk, int32_t size) {
    if (path == nullptr) {
        return false;
    }
    const std::vector<uint8_t> bytes = buildFile(chunk, size);
    return writeFile(path, bytes.data(), int64_t(bytes.size())) == kOk;
}

} // namespace Tovik
