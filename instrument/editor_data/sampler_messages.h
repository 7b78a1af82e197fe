// SPDX-License-Identifier: GPL-3.0-or-later
// The messages pads, voice handlers and the instrument report to the editor: a missing sample
// ("@MISSING_SAMPLE ... PAD:n SLOT:n FILEPATH:path") joins the editor's missing-sample list,
// anything else goes to the editor's frame as a notification.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kMissingSampleMarker = "@MISSING_SAMPLE";
// The longest path a missing-sample message passes on.
inline constexpr std::size_t kMissingSamplePathLength = 4095;

struct MissingSampleMessage {
    int32_t pad = 0;
    int32_t slot = 0;
    std::string path;
};

// The editor's side; it has a frame only while its window is open.
class ISamplerMessageSink {
public:
    virtual bool hasFrame() const = 0;
    virtual void notify(const void* sender, const char* text) = 0;
    virtual void addMissingSample(int32_t pad, int32_t slot, const char* path) = 0;

protected:
    ~ISamplerMessageSink() = default;
};

bool isMissingSampleMessage(const char* text);
// False when one of "PAD:", "SLOT:" and "FILEPATH:" is missing.
bool parseMissingSampleMessage(const char* text, MissingSampleMessage& message);

// sink may be null (no editor): the message is dropped. A missing sample of a pad outside
// 0..padCount-1 is dropped too.
void reportSamplerMessage(ISamplerMessageSink* sink, const void* sender, const char* text, int32_t padCount);
