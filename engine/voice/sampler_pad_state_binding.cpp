// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler pad as its state and preset code see it: the pad group of a state, the
// arpeggiator and chord presets, and the operations of IPadStateAccess.
#include "engine/voice/pad_pattern_arp.h"
#include "engine/voice/pad_state.h"
#include "engine/voice/sampler_pad.h"

void CSamplerPad::writeState(CSettingsGroupStore& group, bool soundOnly) {
    CPadState(*this).writeState(group, soundOnly);
}

void CSamplerPad::readState(CSettingsGroupStore& group, bool soundOnly) {
    CPadState(*this).readState(group, soundOnly);
}

void CSamplerPad::writeArpState(CSettingStore* group) {
    CPadState(*this).writeArpState(group);
}

void CSamplerPad::readArpState(const CSettingStore* group) {
    CPadState(*this).readArpState(group);
}

bool CSamplerPad::saveArpPreset(const char* path) {
    return CPadState(*this).saveArpPreset(path);
}

int32_t CSamplerPad::loadArpPreset(const char* path) {
    return CPadState(*this).loadArpPreset(path);
}

bool CSamplerPad::saveChorderPreset(const char* path) {
    return CPadState(*this).saveChorderPreset(path);
}

int32_t CSamplerPad::loadChorderPreset(const char* path) {
    return CPadState(*this).loadChorderPreset(path);
}

void CSamplerPad::announceGuiModifierNames() {
    for (auto& modifier : m_guiModifiers)
        modifier->notifyListeners(nullptr);
}

ArpPresetSettings CSamplerPad::captureArpSettings() {
    return ::captureArpSettings(getArpeggiator());
}

void CSamplerPad::applyArpSteps(const ArpPresetSettings& settings) {
    // Each step edit waits for the running block.
    CPatternArp& arp = getArpeggiator();
    for (int i = 0; i < CPatternArp::kStepCount; ++i)
        arp.setStep(i, settings.steps[static_cast<size_t>(i)]);
}

void CSamplerPad::resetArpPattern() {
    getArpeggiator().resetPattern();
}
