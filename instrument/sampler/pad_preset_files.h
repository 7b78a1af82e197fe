// SPDX-License-Identifier: GPL-3.0-or-later
// The preset files of one pad's trance gate, arpeggiator and chorder, as the editor's preset lists
// load and write them. The instrument's pads implement it next to IInstrumentPad; the pad reports
// a loaded pattern preset itself (its preset-change notice). User-interface thread.
#pragma once

#include <cstdint>

class IPadPresetFiles {
public:
    enum Kind : int32_t { kArpeggiator = 0, kTranceGate = 1, kChorder = 2 };

    // True when the file was written.
    virtual bool savePresetFile(Kind kind, const char* path) = 0;
    // A file that cannot be used leaves the pad's settings as they are.
    virtual void loadPresetFile(Kind kind, const char* path) = 0;
    // The kind's default preset under the content folder, or the built-in settings without it.
    virtual void loadDefaultPreset(Kind kind) = 0;

protected:
    ~IPadPresetFiles() = default;
};
