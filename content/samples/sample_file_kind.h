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

// The kind of an extension given with its dot ("" or another extension: kNone); with anyCase
// false only the lower-case forms count, as the impulse loader takes them.
inline SampleFileKind sampleFileKind(std::string extension, bool anyCase = true) {
    for (char& c : extension) {
        c = anyCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    for (const SampleFileExtension& entry : kSampleFileExtensions) {
        if (extension == entry.extension) {
            return entry.kind;
        }
    }
    return SampleFileKind::kNone;
}
