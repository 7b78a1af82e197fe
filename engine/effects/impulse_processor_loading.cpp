// SPDX-License-Identifier: GPL-3.0-or-later
// The impulse processor's two ways to a new impulse: a WAV or AIFF file converted to 44.1 kHz,
// and the stored impulse record of a saved state; and the record it saves.
#include "engine/effects/impulse_file_readers.h"
#include "engine/effects/impulse_parameters.h"
#include "engine/effects/impulse_processor.h"
#include "framework/core/paths.h"
#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The range of parameter i in the processor's own units.
void processorRange(int32_t index, float* low, float* high) {
    const FXParameterRow& row = kImpulseParameterRows[index];
    const float a = impulseProcessorValue(index, row.minimum);
    const float b = impulseProcessorValue(index, row.maximum);
    *low = std::min(a, b);
    *high = std::max(a, b);
}

void copyText(char* field, size_t capacity, const char* text) {
    const size_t n = text != nullptr ? std::min(std::strlen(text), capacity - 1) : 0;
    if (n > 0) {
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

} // namespace

void CImpulseProcessor::setPathAndName(const char* path) {
    copyText(impulsePath, sizeof impulsePath, path);
    copyText(impulseName, sizeof impulseName, path != nullptr && *path != '\0' ? getFileBaseName(path) : "");
}

void CImpulseProcessor::installFallback() {
    setPathAndName("");
    {
        Core::CScopedLock hold(&lock);
        for (int32_t i = 0; i < kNumStages; ++i) {
            stages[i]->releaseImpulse();
            stageActive[i] = false;
        }
    }
    freeImpulse();
    impulse[0] = ipp::malloc32fZeroed(kFallbackFrames + 2);
    impulse[1] = ipp::malloc32fZeroed(kFallbackFrames + 2);
    if (impulse[0] == nullptr || impulse[1] == nullptr) {
        freeImpulse();
        error = true;
        return;
    }
    impulseLength = kFallbackFrames;
    error = false;
}

bool CImpulseProcessor::loadImpulseFile(const char* path) {
    loadFailure = CImpulseFileReader::kErrorUnreadable;
    if (path == nullptr) {
        return false;
    }
    const std::unique_ptr<CImpulseFileReader> reader = CImpulseFileReader::forFile(path);
    if (reader == nullptr) {
        loadFailure = CImpulseFileReader::kErrorNotAnImpulse;
        return false;
    }
    std::vector<float> source[2];
    if (!reader->read(path) || !reader->getSamples(source[0], source[1])) {
        loadFailure = reader->getErrorText() != nullptr ? reader->getErrorText() : CImpulseFileReader::kErrorNoMemory;
        return false;
    }
    const double r = static_cast<double>(static_cast<int32_t>(reader->getSampleRate()));
    const auto frames = static_cast<int32_t>(source[0].size());
    const double step = r / kSampleRate;
    const auto n = static_cast<int32_t>(frames / step);
    if (n <= 0) {
        // A file with no frames at 44.1 kHz (none at all, or too few at a high rate) is no
        // impulse: the effect passes its input through and the load says it failed.
        installFallback();
        loadFailure = CImpulseFileReader::kErrorNoFrames;
        return false;
    }
    float* converted[2] = {ipp::malloc32fZeroed(n + 2), ipp::malloc32fZeroed(n + 2)};
    if (converted[0] == nullptr || converted[1] == nullptr) {
        ipp::free(converted[0]);
        ipp::free(converted[1]);
        installFallback();
        loadFailure = CImpulseFileReader::kErrorNoMemory;
        return false;
    }
    for (int32_t c = 0; c < 2; ++c) {
        const float* s = source[c].data();
        float* out = converted[c];
        if (r == kSampleRate) {
            std::copy(s, s + n, out);
            continue;
        }
        int32_t j = 0;
        for (double p = 0.0; p < frames && j < n + 2; p += step, ++j) {
            const auto i = static_cast<int32_t>(p);
            out[j] = i + 1 < frames ? s[i] + (s[i + 1] - s[i]) * static_cast<float>(p - i) : s[i];
        }
    }
    replaceImpulse(converted[0], converted[1], n);
    if (error) {
        installFallback();
        loadFailure = CImpulseFileReader::kErrorNoMemory;
        return false;
    }
    setPathAndName(path);
    loadFailure = nullptr;
    return true;
}

void CImpulseProcessor::buildRecord(const uint8_t** data, int32_t* size) {
    *data = nullptr;
    *size = 0;
    if (!record.build(kNumParameters, impulseLength)) {
        return;
    }
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const FXParameterRow& row = kImpulseParameterRows[i];
        record.setEntry(i, row.idFormat, getParameterValue(i), row.minimum, row.maximum);
    }
    record.setPath(impulsePath);
    if (impulseLength > 0) {
        record.setSamples(impulse[0], impulse[1]);
    }
    record.compress(data, size);
}

void CImpulseProcessor::loadRecord(const void* data, int32_t size) {
    const bool read = record.decompress(data, size);
    // Records from before these parameters existed leave them at unity.
    parameterValues[kImpulseGain] = 1.0f;
    parameterValues[kMonoLevel] = 1.0f;
    const int32_t count = record.getParameterCount();
    if (count <= kNumParameters) {
        for (int32_t i = 0; i < count; ++i) {
            float low, high;
            processorRange(i, &low, &high);
            float value = record.getEntry(i).value;
            value = std::isfinite(value) ? std::clamp(value, low, high)
                                         : impulseProcessorValue(i, kImpulseParameterRows[i].defaultValue);
            setParameter(i, value);
        }
    }
    const int32_t frames = record.getFrameCount();
    if (frames > 0) {
        float* samples[2] = {ipp::malloc32fZeroed(frames + 2), ipp::malloc32fZeroed(frames + 2)};
        if (samples[0] != nullptr && samples[1] != nullptr) {
            record.getSamples(samples[0], samples[1]);
            freeImpulse();
            impulse[0] = samples[0];
            impulse[1] = samples[1];
            impulseLength = frames;
        } else {
            // The stored impulse stays; the record's one cannot be held.
            ipp::free(samples[0]);
            ipp::free(samples[1]);
        }
    } else if (read) {
        // A record of an effect that held no impulse leaves none: the one loaded since goes.
        freeImpulse();
    }
    renderImpulse();
    setPathAndName(record.getPath().c_str());
}
