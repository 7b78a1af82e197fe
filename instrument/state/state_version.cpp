// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/state_version.h"

#include "framework/core/string_helpers.h"
#include "framework/ui/message_box.h"
#include "instrument/state/instrument_state_host.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A part is the decimal number at its start; a part that holds none is 0. Huge numbers stop at
// the largest int32 instead of overflowing.
int32_t readPart(const char*& cursor) {
    int64_t value = 0;
    bool any = false;
    while (*cursor >= '0' && *cursor <= '9') {
        any = true;
        value = value * 10 + (*cursor - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        ++cursor;
    }
    while (*cursor != 0 && *cursor != '.')
        ++cursor;
    if (*cursor == '.')
        ++cursor;
    return any ? static_cast<int32_t>(value) : 0;
}

double scaledPatch(int32_t patch) {
    double value = patch;
    while (value > 10.0)
        value /= 10.0;
    return value;
}

} // namespace

VersionNumbers parseVersionText(const char* text) {
    VersionNumbers numbers;
    if (text == nullptr)
        return numbers;
    const char* cursor = text;
    numbers.major = readPart(cursor);
    numbers.minor = readPart(cursor);
    numbers.patch = readPart(cursor);
    return numbers;
}

bool isSupportedVersion(const char* storedVersion) {
    if (storedVersion == nullptr)
        return false;
    const VersionNumbers program = parseVersionText(kCorvaneVersionText);
    const VersionNumbers stored = parseVersionText(storedVersion);
    if (stored.major != program.major)
        return stored.major < program.major;
    if (stored.minor != program.minor)
        return stored.minor < program.minor;
    return scaledPatch(stored.patch) <= scaledPatch(program.patch);
}

bool isSupportedBankVersion(const char* storedVersion) {
    return isSupportedVersion(storedVersion);
}

bool isSupportedPadVersion(const char* storedVersion) {
    return isSupportedVersion(storedVersion);
}

void reportUnsupportedVersion(IStateEditor* editor, const char* storedVersion) {
    const char* shown = storedVersion != nullptr ? storedVersion : "";
    if (editor != nullptr) {
        editor->postMessage(kVersionErrorTitle, formatString(kVersionErrorFormat, shown).c_str());
        return;
    }
    showMessageBox(nullptr, kMessageKindStop, kVersionErrorTitle, kVersionErrorFormat, shown);
}
