// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a sample path into a loaded sample: "#CRVN#" paths from the content packs, "#TMBR#atk"
// and "#TMBR#kck" paths as renders of the sibling instrument, anything else from disk. It picks
// the reader by extension, crops to a frame range, fades the end of samples that do not loop and
// records where the sample came from. No state: each plug-in instance and each preview renderer
// makes its own, and loads may run on several threads at once.
#pragma once

#include "content/samples/sample.h"
#include "content/samples/sample_file_kind.h"
#include "content/samples/sample_limits.h"
#include "content/streams/data_stream.h"

#include <cstdint>
#include <string>

inline constexpr const char* kContentPackMarker = "#CRVN#";
inline constexpr const char* kSiblingSampleMarker = "#TMBR#atk";
inline constexpr const char* kSiblingPresetMarker = "#TMBR#kck";

class CSampleStore {
public:
    // Frames at the end of a sample without loop that are faded out, and the shortest sample
    // that gets the fade.
    static constexpr int32_t kEndFadeFrames = 200;
    static constexpr int32_t kEndFadeMinFrames = 401;

    CSampleStore() = default;
    virtual ~CSampleStore() = default;

    static constexpr const char* kErrorNotASample = kErrorNotASampleFile;
    static constexpr const char* kErrorCannotOpen = "The file cannot be opened";
    static constexpr const char* kErrorUnreadable = "The file cannot be read as a sample";
    static constexpr const char* kErrorNoFrames = SampleLimits::kErrorNoFrames;
    static constexpr const char* kErrorNoMemory = SampleLimits::kErrorNoMemory;

    // The sample with a use count of 1 for the caller, or null, with the reason in failure when
    // one is given (the reader's own where a reader refused the data). start and end select an
    // inclusive frame range of a plain file (-1 and -1: all); an end past the last frame is
    // taken as the last frame. The sample's path is the given one with '\' separators.
    ISample* loadSample(const std::string& path, int64_t start = -1, int64_t end = -1, std::string* failure = nullptr);
    // Reads the sample kind the name's extension calls for (".wav", ".aif", ".aiff", ".aifc"); a reason
    // already in failure is kept.
    ISample* createSampleFromStream(const std::string& name, IDataStream* stream, int64_t start, int64_t end,
                                    std::string* failure = nullptr);

private:
    ISample* loadFromPack(const std::string& path, std::string* failure);
    ISample* loadSiblingSample(const std::string& path, std::string* failure);
    ISample* loadSiblingPreset(const std::string& path);
    ISample* loadFromDisk(const std::string& path, int64_t start, int64_t end, std::string* failure);
};

// Reads a whole file, from the content packs ("#CRVN#" paths) or from disk, into a new array the
// caller frees with delete[]. False when it cannot be read whole.
bool readContentFile(const std::string& path, char** data, int32_t* size, int32_t* contentId);
