// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's pad MIDI, output and keyboard routing: single-pad and all-pad changes of MIDI
// mode, channel, drum-kit note and output (each recorded for undo first when asked), the drum-kit
// note fills, pad-shifter modes, auditions, the shuffle link and the on-screen keyboard.
#include "editor/main/drum_pad_controller.h"

#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/locks.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/sampler/instrument_parameters.h"
#include "instrument/sampler/jtv_sampler.h"

#include <array>

namespace Tovik {

namespace {

// Names given to the undo steps. MIDI mode and drum-kit note use one name for single-pad and
// all-pad changes alike, while channel and output have a separate name for each.
constexpr const char* kMidiModeStep = "MIDI mode changed";
constexpr const char* kMidiChannelStep = "MIDI channel changed";
constexpr const char* kDrumKitNoteStep = "DrumKit note changed";
constexpr const char* kPadOutputStep = "Pad Output changed";
constexpr const char* kAllMidiChannelStep = "all MIDI channel changed";
constexpr const char* kAllPadOutputStep = "All Pad Output changed";

// Note routing tests for this one value, so a pad in any other mode is played by its channel.
constexpr int32_t kDrumKitMode = 1;
// "fill each note" wraps from the highest fill note back to the lowest.
constexpr int32_t kHighestFillNote = 84;
// Both limits are multiples of twelve (84 = 12 * 7, 36 = 12 * 3), so the white-key fill can
// restart at octave 3 with table index 0.
constexpr int32_t kLowestFillNote = 36;
// White keys of an octave, with the next octave's C closing the table.
constexpr int32_t kWhiteKeys[8] = {0, 2, 4, 5, 7, 9, 11, 12};

// Notes from the user interface reach a pad under the audio lock, as the audio thread's do.
LockHandle* audioLockOf(IEditorDataInterface* editorData) {
    // A null result means there is no instrument to ask, and playKeyboardNote then skips both
    // entering and leaving the section.
    CJTV_Sampler* instrument = editorData != nullptr ? editorData->getInstrument() : nullptr;
    return instrument != nullptr ? instrument->getAudioLock() : nullptr;
}

} // namespace

// Without editor data this gives -1, which cannot be mistaken for drum-kit mode; the other getters
// here fall back to 0.
int32_t CDrumPadController::getPadMidiMode(int32_t pad) const {
    return m_editorData != nullptr ? m_editorData->getPadMidiMode(pad) : -1;
}

// This is the channel that keyboard notes are matched against. Undo steps store the assigned
// channel instead.
int32_t CDrumPadController::getPadMidiChannel(int32_t pad) const {
    const CSamplerPad* p = getPad(pad);
    return p != nullptr ? p->getMidiChannel() : 0;
}

int32_t CDrumPadController::getPadAssignedMidiChannel(int32_t pad) const {
    const CSamplerPad* p = getPad(pad);
    return p != nullptr ? p->getAssignedMidiChannel() : 0;
}

int32_t CDrumPadController::getPadDrumKitNote(int32_t pad) const {
    const CSamplerPad* p = getPad(pad);
    return p != nullptr ? p->getDrumNote() : 0;
}

int32_t CDrumPadController::getPadShifterMode(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->shifterMode : 0;
}

// The output is kept by the editor data and not by the pad object, so the index is checked here
// before it is passed on.
int32_t CDrumPadController::getPadOutput(int32_t pad) const {
    return m_editorData != nullptr && isPad(pad) ? m_editorData->getPadOutput(pad) : 0;
}

// Callers must run this before they change the pad, because the old value is read from the pad as
// the argument is built.
void CDrumPadController::recordPadChange(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue,
                                         const char* name) {
    if (m_recordUndo && m_undoRecorder != nullptr)
        m_undoRecorder->recordPadSetting(setting, pad, oldValue, newValue, name);
    // The request for undo covers one change only. It is cleared even when no recorder is set, so
    // it cannot leak into a later change that did not ask for it.
    m_recordUndo = false;
}

// Both arrays are indexed by pad and must hold at least m_padCount values. The whole set becomes a
// single undo step.
void CDrumPadController::recordAllPadsChange(PadSetting setting, const int32_t* oldValues, const int32_t* newValues,
                                             const char* name) {
    if (m_recordUndo && m_undoRecorder != nullptr)
        m_undoRecorder->recordAllPadsSetting(setting, oldValues, newValues, m_padCount, name);
    m_recordUndo = false;
}

void CDrumPadController::refreshMidiKeys() {
    if (m_midiKeys != nullptr)
        m_midiKeys->refresh();
}

void CDrumPadController::notifyTileOutputChanged(int32_t pad) {
    if (IDrumPadTile* tile = getPadView(pad))
        tile->getTileObject()->notify(this, kPadOutputChangedMessage);
}

void CDrumPadController::setPadMidiMode(int32_t pad, int32_t mode) {
    CSamplerPad* p = getPad(pad);
    if (p == nullptr)
        return;
    recordPadChange(PadSetting::midiMode, pad, p->getMidiMode(), mode, kMidiModeStep);
    p->setMidiMode(mode);
    refreshMidiKeys();
}

void CDrumPadController::setPadMidiChannel(int32_t pad, int32_t channel) {
    CSamplerPad* p = getPad(pad);
    if (p == nullptr)
        return;
    // The assigned channel is recorded, the same value that the all-pad changes save as their old
    // one.
    recordPadChange(PadSetting::midiChannel, pad, p->getAssignedMidiChannel(), channel, kMidiChannelStep);
    p->setMidiChannel(channel);
}

void CDrumPadController::setPadDrumKitNote(int32_t pad, int32_t note) {
    if (CSamplerPad* p = getPad(pad)) {
        recordPadChange(PadSetting::drumKitNote, pad, p->getDrumNote(), note, kDrumKitNoteStep);
        p->setDrumNote(note);
    }
    refreshMidiKeys();
}

void CDrumPadController::setPadOutput(int32_t pad, int32_t bus) {
    if (m_editorData == nullptr || getPad(pad) == nullptr)
        return;
    recordPadChange(PadSetting::output, pad, m_editorData->getPadOutput(pad), bus, kPadOutputStep);
    m_editorData->setPadOutput(pad, bus);
    // Told last, so a tile that reads the output in response sees the new bus. Pads without a view
    // are skipped.
    notifyTileOutputChanged(pad);
}

void CDrumPadController::setAllPadsMidiChannelOne() {
    // The new values are left at their zero fill, since 0 is the channel every pad receives below;
    // channels count from zero here.
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        olds[std::size_t(pad)] = getPadAssignedMidiChannel(pad);
    recordAllPadsChange(PadSetting::midiChannel, olds.data(), news.data(), kAllMidiChannelStep);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (CSamplerPad* p = getPad(pad))
            p->setMidiChannel(0);
    }
}

// Each pad gets its own index as its channel, so pad 0 gets 0 and pad 5 gets 5. Old values are
// gathered for all pads before the first one changes.
void CDrumPadController::setPadsMidiChannelsIncremental() {
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        olds[std::size_t(pad)] = getPadAssignedMidiChannel(pad);
        news[std::size_t(pad)] = pad;
    }
    recordAllPadsChange(PadSetting::midiChannel, olds.data(), news.data(), kAllMidiChannelStep);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (CSamplerPad* p = getPad(pad))
            p->setMidiChannel(pad);
    }
}

void CDrumPadController::setAllPadOutputsFirst() {
    // As with the channels, the zero fill already holds the new values, because every pad goes to
    // bus 0.
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        olds[std::size_t(pad)] = getPadOutput(pad);
    recordAllPadsChange(PadSetting::output, olds.data(), news.data(), kAllPadOutputStep);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_editorData != nullptr && getPad(pad) != nullptr) {
            m_editorData->setPadOutput(pad, 0);
            notifyTileOutputChanged(pad);
        }
    }
}

void CDrumPadController::setPadOutputsIncremental() {
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        olds[std::size_t(pad)] = getPadOutput(pad);
        news[std::size_t(pad)] = pad;
    }
    recordAllPadsChange(PadSetting::output, olds.data(), news.data(), kAllPadOutputStep);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (m_editorData != nullptr && getPad(pad) != nullptr) {
            // Pad and bus share the index: pad 3 goes to bus 3, matching what was recorded above.
            m_editorData->setPadOutput(pad, pad);
            notifyTileOutputChanged(pad);
        }
    }
}

void CDrumPadController::setAllPadsMidiMode(int32_t mode) {
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        const CSamplerPad* p = getPad(pad);
        // A missing pad records the new mode as its old one too, so the undo step holds no
        // difference for it.
        olds[std::size_t(pad)] = p != nullptr ? p->getMidiMode() : mode;
        news[std::size_t(pad)] = mode;
    }
    recordAllPadsChange(PadSetting::midiMode, olds.data(), news.data(), kMidiModeStep);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (CSamplerPad* p = getPad(pad))
            p->setMidiMode(mode);
    }
    // The keys are redrawn once after the loop, when every pad already has its new mode.
    refreshMidiKeys();
}

// Mode 0 fills chromatically from the start pad's note, mode 1 along the white keys above it. Pads
// before the start pad keep their notes, and any other mode leaves all of them as they are.
void CDrumPadController::fillDrumKitNotes(int32_t startPad, int32_t mode) {
    CSamplerPad* start = getPad(startPad);
    // The notes are worked out first so that the whole fill is one undo step, recorded before
    // any pad changes.
    std::array<int32_t, kMaxPadCount> olds{}, news{};
    // New notes begin as copies of the old ones, so a pad the fill does not reach compares equal
    // later and is not written.
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        olds[std::size_t(pad)] = news[std::size_t(pad)] = getPadDrumKitNote(pad);
    auto give = [&](int32_t pad, int32_t note) { news[std::size_t(pad)] = note; };
    if (start != nullptr && mode == 0) {
        // The start pad is given its own note again, and the count goes on from there. Starting at
        // 83, the pads get 83, 84, 36, 37.
        int32_t note = start->getDrumNote();
        for (int32_t pad = startPad; pad < m_padCount; ++pad) {
            give(pad, note);
            if (++note > kHighestFillNote)
                note = kLowestFillNote;
        }
    } else if (start != nullptr && mode == 1) {
        const int32_t first = start->getDrumNote();
        // The start note is split into octave and semitone, then placed on the white key at or
        // below it. For 61 this gives octave 5, semitone 1 and position 0, so the next pad gets
        // index 1, which is 62.
        int32_t octave = first / 12;
        const int32_t rest = first % 12;
        int32_t position = 0;
        for (int32_t k = 0; k < 7; ++k) {
            if (kWhiteKeys[k] <= rest && rest < kWhiteKeys[k + 1]) {
                position = k;
                break;
            }
        }
        // Position is at most 6, so this is 1 to 7. Index 7 is the closing C: from 71 the next
        // note is 60 + 12 = 72.
        int32_t next = (position + 1) % 8;
        // The highest note has no white key above it within the range. Without this case the
        // following pad would get 86; with it, it gets 36.
        if (first == kHighestFillNote) {
            octave = kLowestFillNote / 12;
            next = 0;
        }
        // The start pad keeps its note even when that is a black key, so filling begins one pad
        // later.
        for (int32_t pad = startPad + 1; pad < m_padCount; ++pad) {
            const int32_t note = 12 * octave + kWhiteKeys[next];
            give(pad, note);
            if (note >= kHighestFillNote) {
                octave = kLowestFillNote / 12;
                next = 0;
            } else if (next + 1 < 8) {
                ++next;
            } else {
                // The closing C was just given as index 7, so the next octave starts at index 1.
                // After 72 comes 74, where index 0 would repeat 72.
                next = 1;
                ++octave;
            }
        }
    }
    if (start != nullptr)
        recordAllPadsChange(PadSetting::drumKitNote, olds.data(), news.data(), kDrumKitNoteStep);
    // Needed for a missing start pad, when recordAllPadsChange is not reached and would not clear
    // the request.
    m_recordUndo = false;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        CSamplerPad* p = getPad(pad);
        // The undo step holds all pads, but only those whose note differs are written.
        if (p != nullptr && news[std::size_t(pad)] != olds[std::size_t(pad)])
            p->setDrumNote(news[std::size_t(pad)]);
    }
    refreshMidiKeys();
}

void CDrumPadController::setPadShifterMode(int32_t pad, int32_t mode) {
    PadData* data = padData(pad);
    if (data == nullptr)
        return;
    // The mode is stored even when no view exists, so getPadShifterMode reports it either way.
    data->shifterMode = mode;
    if (data->view != nullptr)
        data->view->setPadShifterMode(mode);
}

void CDrumPadController::setPadLayerIndicator(int32_t pad, int32_t layer, bool ok) {
    if (IDrumPadTile* tile = getPadView(pad))
        tile->setLayerIndicator(layer, ok);
}

// The audition goes straight to the pad's voice handler, so MIDI mode, channel and the on-screen
// keys play no part in it.
void CDrumPadController::playPadSample(int32_t pad, int32_t layer) {
    if (CSamplerPad* p = getPad(pad))
        p->getVoiceHandler().auditionSample(layer);
}

void CDrumPadController::stopPadSample(int32_t pad) {
    if (CSamplerPad* p = getPad(pad))
        p->getVoiceHandler().stopAudition();
}

void CDrumPadController::setShuffleLink(bool on) {
    // Switching the link off only stores the flag. Switching it on also passes the selected pad's
    // present shuffle value to setShuffleOnAllPads at once.
    m_shuffleLink = on;
    if (!on || m_editorData == nullptr)
        return;
    CSamplerPad* current = getPad(m_currentPad);
    Nubra::ParameterProperty* shuffle =
        m_editorData->getPadParameter(padParameterId(m_currentPad, PadParam::kArpShuffle));
    if (current != nullptr && shuffle != nullptr)
        current->setShuffleOnAllPads(shuffle->getValue());
}

// Works out from the selected pad how a keyboard note is routed. With no selected pad it returns
// false and leaves both outputs untouched.
bool CDrumPadController::keyboardTargets(int32_t& channel, bool& drumKit) const {
    const CSamplerPad* current = getPad(m_currentPad);
    if (current == nullptr)
        return false;
    drumKit = current->getMidiMode() == kDrumKitMode;
    // Drum-kit pads are not matched by channel, so 0 serves only for the key and style displays in
    // that case.
    channel = drumKit ? 0 : current->getMidiChannel();
    return true;
}

void CDrumPadController::playKeyboardNote(int32_t note, float velocity, bool on) {
    int32_t channel = 0;
    bool drumKit = false;
    if (!keyboardTargets(channel, drumKit))
        return;
    {
        // The lock is held over the whole loop, so all pads get the note in one hold, and it is
        // released before the displays are updated.
        LockHandle* lock = audioLockOf(m_editorData);
        if (lock != nullptr)
            Core::enterCriticalSection(lock);
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            CSamplerPad* p = getPad(pad);
            if (p == nullptr)
                continue;
            // Drum-kit pads each decide by their own note; chromatic pads play on their channel.
            const bool plays = drumKit ? p->getMidiMode() == kDrumKitMode
                                       : p->getMidiMode() != kDrumKitMode && p->getMidiChannel() == channel;
            // With a chromatic pad on channel 2 selected, every chromatic pad on channel 2 plays,
            // while a drum-kit pad set to channel 2 stays out.
            if (!plays)
                continue;
            if (on)
                p->noteOn(note, velocity, 0);
            else
                p->noteOff(note, 0);
        }
        if (lock != nullptr)
            Core::leaveCriticalSection(lock);
    }
    // The style control is told of note starts only, and only while visible; the keys below need
    // both start and end to clear their highlight.
    if (on && m_styleControl != nullptr && m_styleControl->isVisibleInParents())
        m_styleControl->showActivity(channel, note);
    if (m_midiKeys != nullptr) {
        if (on)
            m_midiKeys->setNoteActive(channel, note);
        else
            m_midiKeys->setNoteInactive(channel, note);
    }
}

void CDrumPadController::sendNoteOn(int32_t note, float velocity) {
    playKeyboardNote(note, velocity, true);
}

void CDrumPadController::sendNoteOff(int32_t note) {
    // The velocity is a filler, as the note-off branch does not pass it on.
    playKeyboardNote(note, 0.0f, false);
}

// Updates the displays alone: no pad receives the note, so the audio lock is not taken.
void CDrumPadController::showMidiNote(int32_t channel, int32_t note, bool on) {
    if (on && m_styleControl != nullptr && m_styleControl->isVisibleInParents())
        m_styleControl->showActivity(channel, note);
    if (m_midiKeys != nullptr) {
        if (on)
            m_midiKeys->setNoteActive(channel, note);
        else
            m_midiKeys->setNoteInactive(channel, note);
    }
}

// Clears the highlights only. Pads get no note-off from this, so sounding notes are not ended
// here.
void CDrumPadController::clearMidiKeyNotes() {
    if (m_midiKeys != nullptr)
        m_midiKeys->clearAllNotes();
}

} // namespace Tovik
