// SPDX-License-Identifier: GPL-3.0-or-later
// The instance-wide playing options the editor sets: interpolation quality (kept as the
// preference "AAMODE" too), how a voice enters a sample loop, whether loop points stored in
// samples count, and the MIDI note offset. Owned by the instrument, which passes each change on
// to every pad's voice handler through IPadOptionsTarget.
#pragma once

#include <cstdint>

class IPadOptionsTarget {
public:
    virtual int32_t getPadCount() const = 0;
    // CVoiceHandler::setAntiAliasMode: 0 linear, 1..3 windowed sinc.
    virtual void setPadAntiAliasMode(int32_t pad, int32_t mode) = 0;
    // CVoiceHandler::setLoopEntryMode: true jumps into the loop.
    virtual void setPadLoopEntry(int32_t pad, bool jumpIntoLoop) = 0;
    virtual void setPadIgnoreSampleLoops(int32_t pad, bool ignore) = 0;
    // CSamplerPad::stopAllNotes and CVoiceHandler::resetVoices.
    virtual void stopAndResetVoices(int32_t pad) = 0;
    // The instrument's MIDI routing takes the offset.
    virtual void applyMidiNoteOffset(int32_t offset) = 0;
    // The on-screen keyboard's note marks, when the editor exists.
    virtual void clearMidiKeyNotes() = 0;

protected:
    ~IPadOptionsTarget() = default;
};

inline constexpr const char* kAntiAliasPreference = "AAMODE";
inline constexpr const char* kAntiAliasModeNames[] = {"OFF", "NORMAL", "HIGH"};
inline constexpr int32_t kLoopFollowPitchMode = 1;

class CInstrumentOptions {
public:
    explicit CInstrumentOptions(IPadOptionsTarget& target) : m_target(target) {}

    // Stored as given; the preference takes the mode clamped to 0..2.
    void setAntiAliasMode(int32_t mode);
    int32_t getAntiAliasMode() const { return m_antiAliasMode; }
    // The mode the preference names: "HIGH" 2, "NORMAL" 1, anything else (or none) 0.
    static int32_t antiAliasModeOfPreference();
    // 1 "PITCH" runs into the loop at raised speed; every other mode jumps.
    void setLoopFollowMode(int32_t mode);
    int32_t getLoopFollowMode() const { return m_loopFollowMode; }
    void setIgnoreSampleLoops(bool ignore);
    bool getIgnoreSampleLoops() const { return m_ignoreSampleLoops; }
    // Every pad stops its notes and resets its voices.
    void setMidiNoteOffset(int32_t offset);
    int32_t getMidiNoteOffset() const { return m_midiNoteOffset; }

private:
    IPadOptionsTarget& m_target;
    int32_t m_antiAliasMode = 0;
    int32_t m_loopFollowMode = 0;
    bool m_ignoreSampleLoops = false;
    int32_t m_midiNoteOffset = 0;
};
