// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's side of the instrument's messages, for tests: it keeps every notification text and
// every missing sample it is told of, and says it has a frame until the test clears frame.

#include "instrument/editor_data/sampler_messages.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace testing_support {

class CRecordingMessageSink : public ISamplerMessageSink {
public:
    bool hasFrame() const override { return frame; }
    void notify(const void*, const char* text) override { notes.emplace_back(text); }
    void addMissingSample(int32_t pad, int32_t slot, const char* path) override {
        missing.emplace_back(pad, slot, path);
    }
    bool frame = true;
    std::vector<std::string> notes;
    std::vector<std::tuple<int32_t, int32_t, std::string>> missing;
};

} // namespace testing_support
