// SPDX-License-Identifier: GPL-3.0-or-later
// The preset files of one pad's trance gate, arpeggiator and chorder, as the editor's preset lists
// load and write them. The instrument's pads implement it next to IInstrumentPad; the pad reports
// a loaded pattern preset itself (its preset-change notice). Interface thread.
#pragma once

#include <cstdint>
#include <vector>

class IPadPresetFiles {
public:
    enum Kind : int32_t { kArpeggiator = 0, kTranceGate = 1, kChorder = 2 };

    // True when the file was written.
    virtual bool savePresetFile(Kind kind, const char* path) = 0;
    // A file that cannot be used leaves the pad's settings as they are.
    virtual void loadPresetFile(Kind kind, const char* path) = 0;
    // The kind's default preset under the content folder, or the built-in settings without it.
    virtual void loadDefaultPreset(Kind kind) = 0;
    // The kind's settings as they are now, as the undo of a preset load keeps them, and those
    // bytes put back the way the kind's stored state is read (the chorder ignores bytes that are
    // not one chord record).
    virtual std::vector<uint8_t> writePresetState(Kind kind) = 0;
    virtual void readPresetState(Kind kind, const uint8_t* data, int32_t size) = 0;

protected:
    ~IPadPresetFiles() = default;
};
