// SPDX-License-Identifier: GPL-3.0-or-later
// Outcome of a data-manager, pack or pack-file operation (code, tag, message), and the base of
// those objects with its initialised flag. Results are plain values compared by code alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FileSystem {

class CResult {
public:
    static constexpr std::size_t kMessageSize = 4024;
    // Tags carried in `line` by a few failures.
    static constexpr int32_t kTagNoMemory = 0x00BADBAD;
    static constexpr int32_t kTagBadMagic = 0x0BADF00D;

    static const CResult success;
    static const CResult unknownError;

    CResult();
    // A text longer than the message array holds is cut to fit.
    CResult(int32_t code, int32_t line, const char* text);
    CResult(const CResult& other);
    CResult& operator=(const CResult& other);
    virtual ~CResult() = default;

    // Only the codes are compared.
    bool operator==(const CResult& other) const { return code == other.code; }
    bool operator!=(const CResult& other) const { return code != other.code; }

    int32_t code = 0;
    int32_t line = 0;
    char message[kMessageSize] = {};
};

// Base of the data manager, the packs and the pack files: initialize and finalize set and clear
// the flag. The destructor does not finalize; owners finalize before they delete.
class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() { initialised = false; }

    virtual CResult initialize();
    virtual CResult finalize();

    bool isInitialised() const { return initialised; }

protected:
    bool initialised = false;
};

} // namespace FileSystem
