// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/result.h"

#include <cstring>

namespace FileSystem {

// Builds results with a terminated text and keeps the initialised flag, which initialize and
// finalize switch strictly in turn, answering a call out of turn with code 1.
const CResult CResult::success;
const CResult CResult::unknownError(1, 0, "Unknow error");

CResult::CResult() = default;

CResult::CResult(int32_t codeValue, int32_t lineValue, const char* text) : code(codeValue), line(lineValue) {
    if (text != nullptr) {
        // The array starts zeroed and takes at most 4023 characters, so its last byte stays the
        // terminator.
        const std::size_t length = strnlen(text, kMessageSize - 1);
        std::memcpy(message, text, length);
    }
}

CResult::CResult(const CResult& other) : code(other.code), line(other.line) {
    std::memcpy(message, other.message, kMessageSize);
}

CResult& CResult::operator=(const CResult& other) {
    if (this != &other) {
        code = other.code;
        line = other.line;
        std::memcpy(message, other.message, kMessageSize);
    }
    return *this;
}

CResult CBaseObject::initialize() {
    // A second call in a row fails but leaves the flag set, so one finalize still clears it.
    if (initialised) {
        return CResult(1, 0, "initialize::object allready initialize");
    }
    initialised = true;
    return CResult::success;
}

CResult CBaseObject::finalize() {
    if (!initialised) {
        return CResult(1, 0, "finalize::object not initialize");
    }
    initialised = false;
    return CResult::success;
}

} // namespace FileSystem
