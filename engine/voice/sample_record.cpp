// SPDX-License-Identifier: GPL-3.0-or-later
// Embedded record, in writing order: "EXP_ID" int32, "BITS" int32, "CHANNELS" int32,
// "WAV_PACK_DATA" and "WAV_PACK_DATA_2" blobs (each channel as 16-bit values, truncated from
// x * 32767 and clamped to +-32767, packed losslessly; only when both channel entries are set),
// "SAMPLEFRAMES" int32, "SAMPLERATE" float, "FILEPATH" text. It is read back by CWavSample.
// Reference record: "EXP_ID" int32 (absent when only a missing sample's path is kept), "FILEPATH".
#include "engine/voice/sample_record.h"

#include "content/samples/sample_limits.h"
#include "content/samples/sample_packing.h"
#include "content/samples/sample_state.h"
#include "content/samples/wav_sample.h"
#include "content/store/sample_store.h"
#include "framework/core/files.h"
#include "framework/settings/settings_group_store.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <utility>
#include <vector>

using namespace SampleStateKeys;

namespace {

constexpr float kPackScale = 32767.0f;
// Every packed value takes at least one bit after the mode byte, raw values four bytes each.
constexpr int64_t kMaxValuesPerPackedByte = 8;
constexpr int64_t kRawBytesPerValue = 4;

int validLayer(int layer) {
    return layer == 1 ? 1 : 0;
}

int16_t toPacked16(float x) {
    const float scaled = std::trunc(x * kPackScale);
    if (!(scaled > -kPackScale)) // also NaN
        return static_cast<int16_t>(std::isnan(scaled) ? 0 : -32767);
    return static_cast<int16_t>(std::min(scaled, kPackScale));
}

void writePackedChannel(CSettingStore& group, const char* key, const float* channel, int32_t frames) {
    std::vector<int16_t> values(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        values[i] = toPacked16(channel[i]);
    std::vector<uint8_t> packed(packedSizeBound(frames, kPackMode16Bit));
    const int64_t size = packSampleData(packed.data(), values.data(), frames, kPackMode16Bit);
    group.setBlob(key, packed.data(), static_cast<int32_t>(size));
}

// The most frames the record's data can fill: a frame count beyond it would only allocate silence.
int64_t storedFrameCapacity(const SampleStateValues& state) {
    if (state.packed[0].present()) {
        int64_t capacity = kMaxValuesPerPackedByte * static_cast<int64_t>(state.packed[0].size - 1);
        if (state.packed[1].present())
            capacity = std::min(capacity, kMaxValuesPerPackedByte * static_cast<int64_t>(state.packed[1].size - 1));
        return capacity;
    }
    int64_t capacity = 0;
    for (const auto& raw : state.raw) {
        if (raw.present())
            capacity = std::max(capacity, static_cast<int64_t>(raw.size) / kRawBytesPerValue);
    }
    return capacity;
}

bool isInitSawPath(const char* path) {
    return strcasecmp(path, SampleRecord::kInitSawPath) == 0;
}

} // namespace

void writeEmbeddedSample(CSettingStore& group, const ISample& sample) {
    group.setInt(kExpId, sample.getExpId());
    group.setInt(kBits, sample.getBits());
    group.setInt(kChannels, sample.getChannels());
    float** data = sample.getData();
    const int32_t frames = std::max(sample.getFrameCount(), 0);
    if (data != nullptr && data[0] != nullptr && data[1] != nullptr) {
        writePackedChannel(group, kPacked[0], data[0], frames);
        writePackedChannel(group, kPacked[1], data[1], frames);
    }
    group.setInt(kFrames, sample.getFrameCount());
    group.setFloat(kRate, sample.getSampleRate());
    group.setString(kPath, sample.getPath().c_str());
}

void writeSampleRecord(CSettingsGroupStore& handlerGroup, int layer, const LayerRecordSource& source) {
    layer = validLayer(layer);
    const auto writeStoredPath = [&] {
        if (!source.storedPath.empty())
            handlerGroup.getOrCreateGroup(SampleRecord::kReferenceGroup[layer])
                ->setString(kPath, source.storedPath.c_str());
    };
    if (source.sample == nullptr) {
        writeStoredPath();
        return;
    }
    if (source.sample->getFrameCount() <= 0) {
        if (source.embed)
            writeStoredPath();
        return;
    }
    if (source.embed) {
        writeEmbeddedSample(*handlerGroup.getOrCreateGroup(SampleRecord::kEmbeddedGroup[layer]), *source.sample);
        return;
    }
    CSettingsGroupStore* group = handlerGroup.getOrCreateGroup(SampleRecord::kReferenceGroup[layer]);
    group->setInt(kExpId, source.sample->getExpId());
    group->setString(kPath, source.sample->getPath().c_str());
}

ISample* restoreEmbeddedSample(const CSettingStore& group, std::string* failure) {
    SampleStateValues state = readSampleState(group, true);
    state.frames = static_cast<int32_t>(std::clamp<int64_t>(state.frames, 0, storedFrameCapacity(state)));
    // A copy without frames would load as a silent layer that no one is told of.
    const char* reason = state.frames <= 0 ? SampleLimits::kErrorNoFrames : nullptr;
    auto* sample = new CWavSample(nullptr);
    if (reason == nullptr && !sample->restoreState(state)) {
        reason = sample->getErrorText() != nullptr ? sample->getErrorText() : SampleLimits::kErrorNoFrames;
    }
    if (reason == nullptr && sample->getFrameCount() <= 0) {
        reason = SampleLimits::kErrorNoMemory; // the frames are there, their buffers could not be had
    }
    if (reason != nullptr) {
        if (failure != nullptr)
            *failure = std::string(SampleRecord::kEmbeddedCopyRefused) + reason;
        sample->release();
        return nullptr;
    }
    return sample;
}

PreparedLayer prepareLayerSample(const CSettingsGroupStore& handlerGroup, int layer, CSampleStore* store) {
    layer = validLayer(layer);
    PreparedLayer prepared;
    if (const CSettingsGroupStore* embedded = handlerGroup.findGroup(SampleRecord::kEmbeddedGroup[layer])) {
        prepared.sample = restoreEmbeddedSample(*embedded, &prepared.failure);
        if (prepared.sample == nullptr) {
            // Damaged data plays nothing; its path is kept as a sample that did not load.
            const char* path = embedded->getString(kPath);
            prepared.storedPath = path != nullptr ? path : "";
            return prepared;
        }
        prepared.action = PreparedLayer::Action::kApply;
        // It plays from the embedded data, but its source is gone: keep embedding it on save.
        const std::string& path = prepared.sample->getPath();
        prepared.missing = (path.empty() || path[0] != '#') && !Core::fileExists(path.c_str());
        return prepared;
    }
    const CSettingsGroupStore* reference = handlerGroup.findGroup(SampleRecord::kReferenceGroup[layer]);
    if (reference == nullptr || store == nullptr)
        return prepared;
    const char* path = reference->getString(kPath);
    // A record without a path leaves nothing to load and nothing to remember.
    if (path == nullptr || path[0] == '\0')
        return prepared;
    if (isInitSawPath(path)) {
        prepared.action = PreparedLayer::Action::kInitSaw;
        return prepared;
    }
    if (ISample* sample = store->loadSample(path, -1, -1, &prepared.failure)) {
        prepared.action = PreparedLayer::Action::kApply;
        prepared.sample = sample;
        prepared.failure.clear();
        return prepared;
    }
    prepared.storedPath = path;
    return prepared;
}

PreparedLayer::~PreparedLayer() {
    if (sample != nullptr)
        sample->release();
}

PreparedLayer::PreparedLayer(PreparedLayer&& other) noexcept
    : action(other.action), sample(std::exchange(other.sample, nullptr)), storedPath(std::move(other.storedPath)),
      missing(other.missing), failure(std::move(other.failure)) {}

PreparedLayer& PreparedLayer::operator=(PreparedLayer&& other) noexcept {
    if (this != &other) {
        if (sample != nullptr)
            sample->release();
        action = other.action;
        sample = std::exchange(other.sample, nullptr);
        storedPath = std::move(other.storedPath);
        missing = other.missing;
        failure = std::move(other.failure);
    }
    return *this;
}

ISample* PreparedLayer::takeSample() {
    return std::exchange(sample, nullptr);
}
