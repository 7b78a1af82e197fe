// SPDX-License-Identifier: GPL-3.0-or-later
// What the instrument's editor calls on the views of its window: the pad scroll view, the MIDI
// monitor, the customisation overlay's MIDI learn, the file browser and the arpeggiator and
// trance-gate page. The view tree sets them on the editor when it builds the window; closing
// forgets them. Interface thread only.
#pragma once

#include "framework/nubra/midi_event.h"

#include <cstdint>

// The preset-change codes (trance gate, arpeggiator) of engine/modulation/pattern_default_presets.h.
enum PresetChangeCode : int32_t;

namespace Tovik {

class IPadScrollView {
public:
    // Places the pad tiles again; -1 scrolls nowhere.
    virtual void layoutPads(int32_t pad) = 0;
    virtual bool isSlimMode() const = 0;
    virtual void setSlimMode(bool slim) = 0;
    // Shows or hides the custom controls of every pad tile.
    virtual void showCustomControls(bool show) = 0;
    // audio thread, under the editor's notification lock: a block of the pad output (left, right)
    // for the single edition's analyser; a pad area without one ignores it.
    virtual void feedAnalyser(const float* const* block, int32_t frames) {
        (void)block;
        (void)frames;
    }

protected:
    ~IPadScrollView() = default;
};

class IMidiMonitorView {
public:
    virtual void addMidiEvent(const MidiEventRecord& event) = 0;

protected:
    ~IMidiMonitorView() = default;
};

class IMidiLearnView {
public:
    virtual void onIncomingController(int32_t controller, float value) = 0;

protected:
    ~IMidiLearnView() = default;
};

class IFileBrowserView {
public:
    virtual void setPreviewPosition(bool playing, float position, int32_t previewId) = 0;
    virtual void locateFile(const char* path) = 0;

protected:
    ~IFileBrowserView() = default;
};

class IArpTGPageView {
public:
    // Which of the pad's pattern engines had a preset loaded; pad points to the pad's index.
    virtual void onPresetChanged(PresetChangeCode kind, void* pad) = 0;
    virtual void refreshPatternDisplays() = 0;

protected:
    ~IArpTGPageView() = default;
};

} // namespace Tovik
