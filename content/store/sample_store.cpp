// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/store/sample_store.h"

#include "content/filesystem/compress_file.h"
#include "content/packs/shared_data_manager.h"
#include "content/samples/aiff_sample.h"
#include "content/samples/channel_buffers.h"
#include "content/samples/sample_file_kind.h"
#include "content/samples/wav_sample.h"
#include "content/sibling/tambra_bridge.h"
#include "content/store/corvane_content_stream.h"
#include "content/streams/file_data_stream.h"
#include "content/streams/memory_data_stream.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The marker is followed by "atk" or "kck", which the sibling takes as part of the name.
constexpr size_t kSiblingNameStart = 6;

bool startsWith(const std::string& text, const char* prefix) {
    // compare() limits the range to the text's length, so a text shorter than the prefix compares
    // unequal and gives false instead of throwing.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string withBackslashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

void releaseStream(IDataStream* stream) {
    stream->release();
}

// Keeps the first reason of a load: a later source that could not even be opened does not hide
// why a file that was found could not be read.
void noteFailure(std::string* failure, const char* reason) {
    if (failure != nullptr && failure->empty()) {
        *failure = reason;
    }
}

// Discards a sample that failed and notes why.
ISample* refuse(ISample* sample, std::string* failure, const char* reason) {
    // The release may destroy the sample before the reason is copied, so the reason must be text
    // that outlives the sample, such as a string constant.
    sample->release();
    noteFailure(failure, reason);
    return nullptr;
}

// Replaces the channel data by frames start..end (inclusive) of both channels.
bool crop(ISample* sample, int64_t start, int64_t end) {
    const int64_t frames = sample->getFrameCount();
    float** data = sample->getData();
    // A negative start or an end of 0 or less keeps the whole sample, which is how the default -1,
    // -1 passes through. True means that nothing failed, not that anything was cut.
    if (start < 0 || end <= 0 || data == nullptr) {
        return true;
    }
    end = std::min(end, frames - 1);
    // Both ends are included, hence the + 1: with 1000 frames, start 100 and end 5000, end becomes
    // 999 and count 900. A start of 1000 gives count 0, and the sample stays whole.
    const int64_t count = end + 1 - start;
    if (count <= 0 || count >= frames) {
        return true;
    }
    float** cropped = allocateChannelData(static_cast<int32_t>(count), false);
    if (cropped == nullptr) {
        return false;
    }
    for (int c = 0; c < 2; ++c) {
        if (data[c] != nullptr) {
            std::memcpy(cropped[c], data[c] + start, static_cast<size_t>(count) * sizeof(float));
        }
    }
    // The sample is pointed at the new buffers before the old ones are freed, and the frame count
    // follows so that it matches the shorter data.
    sample->setData(cropped);
    freeChannelData(data);
    sample->setFrameCount(static_cast<int32_t>(count));
    return true;
}

// A half-cosine ramp over the last frames, the cosine taken from a short polynomial.
void fadeEnd(ISample* sample) {
    float** data = sample->getData();
    const int32_t frames = sample->getFrameCount();
    // The minimum length also keeps the index below from going negative, since the fade starts 200
    // frames before the end. Looped samples keep their level.
    if (sample->getLoop().enabled || data == nullptr || frames < CSampleStore::kEndFadeMinFrames) {
        return;
    }
    for (int c = 0; c < 2; ++c) {
        float* channel = data[c];
        // Both entries may point to one buffer; fading it a second time would square the gain.
        if (channel == nullptr || (c == 1 && channel == data[0])) {
            continue;
        }
        // x runs from 0 to 0.995 in 200 steps of 0.005, so r follows the cosine from 1 to about
        // -1. The gain 0.5 + 0.5 * r is 1 at the first faded frame, about 0.5 at i = 100, where x
        // is 0.5, and close to 0 at the last.
        float x = 0.0f;
        for (int32_t i = 0; i < CSampleStore::kEndFadeFrames; ++i) {
            const float angle = static_cast<float>(M_PI * static_cast<double>(x));
            const float t = angle * angle;
            const float r =
                ((((-2.605e-7f * t + 2.47609e-5f) * t - 0.0013888397f) * t + 0.04166664f) * t - 0.5f) * t + 1.0f;
            channel[frames - CSampleStore::kEndFadeFrames + i] *= 0.5f + 0.5f * r;
            x += 0.005f;
        }
    }
}

} // namespace

// Every loader except loadSiblingPreset() comes through here. The extension of name alone picks
// the reader; the content is not probed first. The stream stays the caller's to close and release,
// whatever the result, and each failure after the sample is created goes through refuse(), so no
// half-read sample escapes.
ISample* CSampleStore::createSampleFromStream(const std::string& name, IDataStream* stream, int64_t start, int64_t end,
                                              std::string* failure) {
    const SampleFileKind kind = sampleFileKind(Core::pathExtension(name));
    ISample* sample = nullptr;
    if (kind == SampleFileKind::kWav) {
        sample = new CWavSample(this);
    } else if (kind == SampleFileKind::kAiff) {
        sample = new CAIFFSample(this);
    } else {
        noteFailure(failure, kErrorNotASample);
        return nullptr;
    }
    bool read = false;
    try {
        read = sample->readFromStream(stream);
    } catch (const std::bad_alloc&) {
        // A chunk's body is held whole while it is decoded; a large one can take more memory
        // than there is.
        return refuse(sample, failure, kErrorNoMemory);
    }
    if (!read) {
        const char* reason = sample->getErrorText();
        return refuse(sample, failure, reason != nullptr ? reason : kErrorUnreadable);
    }
    // A sample without frames would load as a silent pad.
    if (sample->getData() == nullptr || sample->getFrameCount() <= 0) {
        return refuse(sample, failure, kErrorNoFrames);
    }
    if (!crop(sample, start, end)) {
        return refuse(sample, failure, kErrorNoMemory);
    }
    sample->setPath(name);
    // Runs after crop() so that the ramp falls on the last frames that are kept; fading first
    // would let a crop cut the ramp off.
    fadeEnd(sample);
    return sample;
}

ISample* CSampleStore::loadFromPack(const std::string& path, std::string* failure) {
    auto* stream = new CCorvaneContentStream();
    ISample* sample = nullptr;
    const std::string packPath = path.substr(std::strlen(kContentPackMarker));
    // A pack file that cannot be opened leaves failure untouched, so the reason loadSample() ends
    // with comes from the later disk attempt. The caller's frame range is not passed on; -1, -1
    // loads the file whole.
    if (stream->open(packPath)) {
        sample = createSampleFromStream(packPath, stream, -1, -1, failure);
        if (sample != nullptr) {
            // The stamp has to be read before the stream is closed, because a closed stream
            // reports 0.
            sample->setExpId(stream->getFileStamp());
        }
    }
    stream->close();
    releaseStream(stream);
    return sample;
}

ISample* CSampleStore::loadSiblingSample(const std::string& path, std::string* failure) {
    ITambraBridge* bridge = getTambraBridge();
    // Drops the six characters "#TMBR#" and keeps the rest: "#TMBR#atk\a.wav" becomes "atk\a.wav",
    // whose extension then selects the WAV reader.
    const std::string name = path.substr(kSiblingNameStart);
    void* block = nullptr;
    int32_t size = 0;
    if (!bridge->renderSample(name.c_str(), &block, &size) || block == nullptr) {
        return nullptr;
    }
    auto* stream = new CMemoryDataStream();
    stream->open(block, size);
    ISample* sample = createSampleFromStream(name, stream, -1, -1, failure);
    if (sample != nullptr) {
        sample->setExpId(kDefaultExpId);
    }
    // The stream was opened on the bridge's block, so it is released before the block is handed
    // back.
    releaseStream(stream);
    bridge->freeRenderedSample(block);
    return sample;
}

// Builds the sample directly from the rendered floats, without a reader, so neither crop() nor
// fadeEnd() is applied. The frames are copied, which lets the record go back to the bridge before
// returning, also when the allocation fails.
ISample* CSampleStore::loadSiblingPreset(const std::string& path) {
    ITambraBridge* bridge = getTambraBridge();
    const std::string name = path.substr(kSiblingNameStart);
    TambraRenderedPreset* record = nullptr;
    bridge->renderPreset(name.c_str(), &record);
    if (record == nullptr) {
        return nullptr;
    }
    ISample* sample = nullptr;
    float** data = allocateChannelData(record->frameCount, false);
    if (data != nullptr) {
        auto* wav = new CWavSample(this);
        wav->setBits(static_cast<int8_t>(record->bits));
        wav->setChannels(record->channels);
        wav->setFrameCount(record->frameCount);
        wav->setSampleRate(record->sampleRate);
        wav->setPath(name);
        // A render without a right channel gets the left one copied into both buffers.
        const float* sources[2] = {record->left, record->right != nullptr ? record->right : record->left};
        for (int c = 0; c < 2; ++c) {
            if (sources[c] != nullptr) {
                std::memcpy(data[c], sources[c], static_cast<size_t>(record->frameCount) * sizeof(float));
            }
        }
        wav->setData(data);
        wav->setExpId(kDefaultExpId);
        sample = wav;
    }
    bridge->freeRenderedPreset(record);
    return sample;
}

// The one source that honours start and end, and the one that notes a reason when the file cannot
// be opened.
ISample* CSampleStore::loadFromDisk(const std::string& path, int64_t start, int64_t end, std::string* failure) {
    auto* stream = new CFileDataStream();
    ISample* sample = nullptr;
    if (stream->open(path)) {
        sample = createSampleFromStream(path, stream, start, end, failure);
        if (sample != nullptr) {
            sample->setExpId(kDefaultExpId);
        }
    } else {
        noteFailure(failure, kErrorCannotOpen);
    }
    stream->close();
    releaseStream(stream);
    return sample;
}

// Tries the sources in turn until one yields a sample. A marked path whose own source fails still
// goes on to the disk attempt, with its marker in place; noteFailure() then keeps the first
// reason, so a damaged pack file is not reported as one that cannot be opened.
ISample* CSampleStore::loadSample(const std::string& givenPath, int64_t start, int64_t end, std::string* failure) {
    if (failure != nullptr) {
        failure->clear();
    }
    std::string path = givenPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    ISample* sample = nullptr;
    if (startsWith(path, kContentPackMarker)) {
        path = withBackslashes(path);
        sample = loadFromPack(path, failure);
    }
    if (sample == nullptr && startsWith(path, kSiblingSampleMarker)) {
        path = withBackslashes(path);
        sample = loadSiblingSample(path, failure);
    }
    if (sample == nullptr && startsWith(path, kSiblingPresetMarker)) {
        path = withBackslashes(path);
        sample = loadSiblingPreset(path);
    }
    if (sample == nullptr) {
        path = withBackslashes(path);
        sample = loadFromDisk(path, start, end, failure);
    }
    if (sample != nullptr) {
        // Replaces the name set by the loader, which lacks the marker, with the full path.
        sample->setPath(path);
        if (failure != nullptr) {
            // An earlier source may have left its reason here although a later one succeeded.
            failure->clear();
        }
    }
    return sample;
}

// On the pack route the three outputs are written only after every byte has arrived, so false
// leaves them as they were. On the disk route contentId is set before the read, whatever its
// result.
bool readContentFile(const std::string& path, char** data, int32_t* size, int32_t* contentId) {
    if (data == nullptr || size == nullptr || contentId == nullptr) {
        return false;
    }
    if (!startsWith(path, kContentPackMarker)) {
        *contentId = kDefaultExpId;
        return readWholeFile(path.c_str(), data, size);
    }
    const DataManagerRef manager = g_dataManager.load();
    if (manager == nullptr) {
        return false;
    }
    FileSystem::CDataFile* file = manager->openFile(path.substr(std::strlen(kContentPackMarker)));
    // The cast gives null for a file of another kind as well as for a null file, and both end in
    // false.
    auto* compressed = dynamic_cast<FileSystem::CCompressFile*>(file);
    if (compressed == nullptr) {
        manager->closeFile(file);
        return false;
    }
    const int32_t length = compressed->getSize();
    char* bytes = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    // A pack file that cannot deliver all its bytes is no file at all.
    if (bytes == nullptr || compressed->read(length, bytes) != length) {
        delete[] bytes;
        manager->closeFile(file);
        return false;
    }
    *contentId = manager->getFileStamp(file);
    manager->closeFile(file);
    *data = bytes;
    *size = length;
    return true;
}
