// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/sampler_messages.h"

#include <cstdlib>
#include <cstring>

namespace {

// Sorts message texts by their prefix and picks the pad, slot and path out of a missing-sample
// report. reportSamplerMessage() is the entry point and uses the two functions before it to decide
// between the missing-sample list, a notification and dropping the text.
constexpr const char* kPadMarker = "PAD:";
constexpr const char* kSlotMarker = "SLOT:";
constexpr const char* kPathMarker = "FILEPATH:";

// Reading stops at the first character that is no digit, so "3 SLOT:1" gives 3. Text without a
// number gives 0, and a value beyond a million either way gives -1, which fails the pad check in
// reportSamplerMessage().
int32_t numberBehind(const char* marker) {
    const long value = std::strtol(marker, nullptr, 10);
    return value < -1000000 || value > 1000000 ? -1 : static_cast<int32_t>(value);
}

} // namespace

bool isMissingSampleMessage(const char* text) {
    return text != nullptr && std::strncmp(text, kMissingSampleMarker, std::strlen(kMissingSampleMarker)) == 0;
}

bool parseMissingSampleMessage(const char* text, MissingSampleMessage& message) {
    if (text == nullptr)
        return false;
    const char* pad = std::strstr(text, kPadMarker);
    const char* slot = std::strstr(text, kSlotMarker);
    const char* path = std::strstr(text, kPathMarker);
    // Returns before any field is written, so a failed parse leaves the message as it was.
    if (pad == nullptr || slot == nullptr || path == nullptr)
        return false;
    message.pad = numberBehind(pad + std::strlen(kPadMarker));
    message.slot = numberBehind(slot + std::strlen(kSlotMarker));
    const char* pathStart = path + std::strlen(kPathMarker);
    // The path runs to the end of the text, spaces included, so nothing can follow it.
    message.path.assign(pathStart, strnlen(pathStart, kMissingSamplePathLength));
    return true;
}

void reportSamplerMessage(ISamplerMessageSink* sink, const void* sender, const char* text, int32_t padCount) {
    if (sink == nullptr || text == nullptr)
        return;
    if (!isMissingSampleMessage(text)) {
        if (sink->hasFrame())
            sink->notify(sender, text);
        return;
    }
    MissingSampleMessage message;
    // Needs no frame, unlike a notification, so missing samples are passed on while the window is
    // closed.
    if (parseMissingSampleMessage(text, message) && message.pad >= 0 && message.pad < padCount)
        sink->addMissingSample(message.pad, message.slot, message.path.c_str());
}
