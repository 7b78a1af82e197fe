// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/state_version.h"

#include "framework/core/string_helpers.h"
#include "framework/ui/message_box.h"
#include "instrument/state/instrument_state_host.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Decides whether stored data may be read by parsing its version text into three numbers and
// comparing them with the program's, and words the refusal for the user. Parsing accepts any text,
// whereas the error message quotes a stored version only if it is short and printable. The bank
// and pad checks share the one general test.
constexpr size_t kMaxVersionTextLength = 32;

// A part is the decimal number at its start; a part that holds none is 0. Huge numbers stop at
// the largest int32 instead of overflowing.
int32_t readPart(const char*& cursor) {
    // 64 bits leave room for one more digit on a value already at the limit: 2147483647 * 10 + 9
    // still fits, and is then clamped again.
    int64_t value = 0;
    bool any = false;
    while (*cursor >= '0' && *cursor <= '9') {
        any = true;
        value = value * 10 + (*cursor - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        ++cursor;
    }
    // Skips whatever follows the digits up to the next dot, so "8b2.3" yields 8 and leaves the
    // cursor at "3". At the end of the text the cursor stays put, and further parts read as 0.
    while (*cursor != 0 && *cursor != '.')
        ++cursor;
    if (*cursor == '.')
        ++cursor;
    return any ? static_cast<int32_t>(value) : 0;
}

double scaledPatch(int32_t patch) {
    double value = patch;
    // Exactly 10 is not divided: 10 stays 10 and 100 becomes 10, but 11 becomes 1.1.
    while (value > 10.0)
        value /= 10.0;
    return value;
}

// A version the user can be shown: printable text of a sensible length. Anything else (no
// version, bytes of a damaged chunk) says nothing about what to update to.
bool isReadableVersionText(const char* text) {
    if (text == nullptr || *text == 0)
        return false;
    // Looks at no more than 33 bytes, so text without a terminator is not scanned further; a
    // result of 33 means too long.
    const size_t length = strnlen(text, kMaxVersionTextLength + 1);
    if (length > kMaxVersionTextLength)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

VersionNumbers parseVersionText(const char* text) {
    VersionNumbers numbers;
    if (text == nullptr)
        return numbers;
    const char* cursor = text;
    // The three calls share the cursor and must run in this order.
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
    // The first part that differs decides: against 1.5.8, 0.9.9 is accepted and 1.6.0 refused,
    // whatever their later parts are.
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

std::string versionErrorText(const char* storedVersion) {
    return isReadableVersionText(storedVersion) ? formatString(kVersionErrorFormat, storedVersion)
                                                : std::string(kDamagedStateText);
}

void reportUnsupportedVersion(IStateEditor* editor, const char* storedVersion) {
    const std::string text = versionErrorText(storedVersion);
    if (editor != nullptr) {
        editor->postMessage(kVersionErrorTitle, text.c_str());
        return;
    }
    // The text goes in as an argument, so a percent sign in the stored version is not taken as a
    // format.
    showMessageBox(nullptr, kMessageKindStop, kVersionErrorTitle, "%s", text.c_str());
}
