// SPDX-License-Identifier: GPL-3.0-or-later
// Which reader a sample file's name calls for, by its extension: the one list of sample file
// names that the sample store, the impulse loader and the editor's file steps use.
#pragma once

#include <cctype>
#include <string>

enum class SampleFileKind { kNone, kWav, kAiff };

struct SampleFileExtension {
    const char* extension; // lower case, with its dot
    SampleFileKind kind;
};

inline constexpr SampleFileExtension kSampleFileExtensions[] = {
    {".wav", SampleFileKind::kWav},
    {".aif", SampleFileKind::kAiff},
    {".aiff", SampleFileKind::kAiff},
    {".aifc", SampleFileKind::kAiff},
};

// Why a file whose name has none of the extensions is not read.
inline constexpr const char* kErrorNotASampleFile = "The file is not a WAV or AIFF file (.wav, .aif, .aiff or .aifc)";

// The kind of an extension given with its dot, in any case ("" or another extension: kNone).
inline SampleFileKind sampleFileKind(std::string extension) {
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const SampleFileExtension& entry : kSampleFileExtensions) {
        if (extension == entry.extension) {
            return entry.kind;
        }
    }
    return SampleFileKind::kNone;
}
