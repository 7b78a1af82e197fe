// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_state_adapters.h"

#include "engine/voice/sampler_callback.h"
#include "engine/voice/tambra_mode.h"

#include "content/samples/sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/voice/init_saw.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/parameter_property.h"

// --- Parameters ----------------------------------------------------------------------------

float CHandlerParameterValues::getPadParameter(int32_t id) const {
    // An id without a bound property reads as 0, so a caller cannot tell it from a parameter whose
    // value really is 0.
    const Nubra::ParameterProperty* property = m_handler.getParameter(id);
    return property != nullptr ? property->getValue() : 0.0f;
}

// A value for an id without a bound property is dropped without a sign to the caller, so saved
// states may hold ids this handler does not know.
void CHandlerParameterValues::setPadParameter(int32_t id, float value) {
    if (Nubra::ParameterProperty* property = m_handler.getParameter(id))
        property->setValue(value);
}

// --- Voice handler -------------------------------------------------------------------------

CVoiceHandlerStateAdapter::CVoiceHandlerStateAdapter(CSamplerPad& pad, const PadStateEnvironment& environment)
    : m_pad(pad), m_handler(pad.getVoiceHandler()), m_environment(environment), m_parameters(m_handler) {}

// Must be paired with unlockAudio. Both test the same pointer in the adapter's own copy of the
// environment, so without a lock both do nothing and a pair stays balanced.
void CVoiceHandlerStateAdapter::lockAudio() {
    if (m_environment.audioLock != nullptr)
        Core::enterCriticalSection(m_environment.audioLock);
}

// The owner's id wins whenever there is an owner; m_expId answers only for a pad that has none.
int32_t CVoiceHandlerStateAdapter::getOwnerExpId() {
    ISamplerCallback* owner = m_pad.getSamplerCallback();
    return owner != nullptr ? owner->getPadExpansionId(m_pad.getPadIndex()) : m_expId;
}

void CVoiceHandlerStateAdapter::setOwnerExpId(int32_t value) {
    // Kept here even when an owner takes the value too, so the pad still reports it if the owner
    // is gone later.
    m_expId = value;
    if (ISamplerCallback* owner = m_pad.getSamplerCallback())
        owner->setPadExpansionId(m_pad.getPadIndex(), value);
}

void CVoiceHandlerStateAdapter::notifyOwner(const char* text) {
    if (ISamplerCallback* owner = m_pad.getSamplerCallback())
        owner->reportMessage(&m_pad, text);
}

// The reason goes to the handler only; the message carries pad, layer and path. Pad 3, layer 1 and
// path kick.wav give "@MISSING_SAMPLE PAD:3 SLOT:1 FILEPATH:kick.wav".
void CVoiceHandlerStateAdapter::reportMissingSample(int layer, const std::string& path, const std::string& reason) {
    m_handler.setMissingReason(layer, reason);
    const std::string text = "@MISSING_SAMPLE PAD:" + std::to_string(m_pad.getPadIndex()) +
                             " SLOT:" + std::to_string(layer) + " FILEPATH:" + path;
    // The text lives until this function returns, so the pointer is good only during the call.
    notifyOwner(text.c_str());
}

void CVoiceHandlerStateAdapter::unlockAudio() {
    if (m_environment.audioLock != nullptr)
        Core::leaveCriticalSection(m_environment.audioLock);
}

void CVoiceHandlerStateAdapter::notifyPresetChange(int32_t code) {
    // The handler takes the index by address, so it needs a variable; the pointer is valid only
    // during the call.
    int32_t padIndex = m_pad.getPadIndex();
    m_handler.notifyPresetChange(code, &padIndex);
}

bool CVoiceHandlerStateAdapter::saveSamplesInProject() {
    // Calling an empty std::function throws, so it is tested first; an instrument that supplied
    // none counts as "do not save".
    return m_environment.saveSamplesInProject && m_environment.saveSamplesInProject();
}

void CVoiceHandlerStateAdapter::resetVoices() {
    m_handler.resetVoices();
}

// Returns whether a load was already running. Passing that result back later restores the earlier
// state: a nested caller gets true, passes true, and the outer bracket stays open.
bool CVoiceHandlerStateAdapter::setLoading(bool on) {
    // The handler marks a load only together with its parameter-load bracket.
    const bool was = m_handler.isLoading();
    if (on && !was) {
        m_handler.beginStateLoad();
        m_ownLoadMark = true;
    } else if (!on && was && m_ownLoadMark) {
        // Closes only a bracket that setLoading opened. One opened by beginParameterLoad leaves
        // m_ownLoadMark false and waits for its own endParameterLoad.
        m_handler.endStateLoad();
        m_ownLoadMark = false;
    }
    return was;
}

// Leaves m_ownLoadMark alone, so this must be closed with endParameterLoad and not with
// setLoading(false).
void CVoiceHandlerStateAdapter::beginParameterLoad() {
    m_handler.beginStateLoad();
}

void CVoiceHandlerStateAdapter::endParameterLoad() {
    m_handler.endStateLoad();
}

void CVoiceHandlerStateAdapter::resetMatrixSources() {
    m_handler.getModHandler().resetSources();
}

int32_t CVoiceHandlerStateAdapter::getVoiceLimit() {
    return m_handler.getVoiceLimit();
}

void CVoiceHandlerStateAdapter::setVoiceLimit(int32_t limit) {
    m_handler.setVoiceLimit(limit);
}

void CVoiceHandlerStateAdapter::saveEffectChain(CSettingsGroupStore& group) {
    m_handler.getFXManager()->saveState(&group);
}

void CVoiceHandlerStateAdapter::saveMatrix(CSettingsGroupStore& group) {
    m_handler.getModHandler().saveState(&group);
}

void CVoiceHandlerStateAdapter::clearMatrixAndChain() {
    m_handler.getModHandler().clearSlots();
    m_handler.getFXManager()->resetChain();
}

void CVoiceHandlerStateAdapter::loadEffectChain(CSettingsGroupStore& group) {
    m_handler.getFXManager()->loadState(&group);
}

// Unlike the effect chain's group, this one may be null; it is passed on to the modulation handler
// as it is.
void CVoiceHandlerStateAdapter::loadMatrix(CSettingsGroupStore* group) {
    m_handler.getModHandler().loadState(group);
}

CTranceGate& CVoiceHandlerStateAdapter::tranceGate() {
    return m_handler.getTranceGate();
}

float CVoiceHandlerStateAdapter::getTranceGateShuffle() {
    return m_handler.getTranceGate().getShuffle();
}

bool CVoiceHandlerStateAdapter::isTranceGateLocked() {
    return m_pad.tranceGateLocked;
}

// The :: in the call is needed, because this member hides the free function of the same name,
// which takes the adapter as its preset host.
void CVoiceHandlerStateAdapter::loadDefaultTranceGatePreset(bool) {
    // The file when there is one; otherwise the built-in pattern, whichever fallback was asked.
    ::loadDefaultTranceGatePreset(*this, false);
}

const ISample* CVoiceHandlerStateAdapter::getLayerSample(int layer) {
    return m_handler.getSample(layer);
}

const std::string& CVoiceHandlerStateAdapter::getStoredPath(int layer) {
    // Static, because the function returns a reference that has to stay valid after it returns.
    static const std::string kNone;
    // Any layer other than 1 is taken as layer 0, which keeps the index inside the two-entry
    // array.
    layer = layer == 1 ? 1 : 0;
    // Tests the handler's raw mark, not this class's isLayerMissing, so a failed load without a
    // sample still gives its path. Once the mark is gone, the old string in m_storedPaths is no
    // longer shown.
    return m_handler.isLayerMissing(layer) ? m_storedPaths[layer] : kNone;
}

bool CVoiceHandlerStateAdapter::isLayerMissing(int layer) {
    // The handler's mark also stands for a failed load; only one with a sample is "missing".
    return m_handler.isLayerMissing(layer) && m_handler.getSample(layer) != nullptr;
}

// A path alone is enough to mark the layer, even with missing false, since getStoredPath shows a
// path only for a marked layer. Only an empty path together with missing false clears the record.
void CVoiceHandlerStateAdapter::setLayerRecord(int layer, const std::string& storedPath, bool missing) {
    layer = layer == 1 ? 1 : 0;
    m_storedPaths[layer] = storedPath;
    if (missing || !storedPath.empty())
        m_handler.setLayerMissing(layer, storedPath.c_str());
    else
        m_handler.setSample(layer, nullptr); // clears the mark and the handler's path
}

void CVoiceHandlerStateAdapter::applyLayerSample(int layer, ISample* sample) {
    m_handler.applyLayerSample(layer, sample);
}

void CVoiceHandlerStateAdapter::releaseLayerSample(int layer) {
    m_handler.releaseLayerSample(layer);
}

ISample* CVoiceHandlerStateAdapter::createInitSaw() {
    return createInitSawSample(m_environment.resources, m_environment.resourcesSize);
}

// Hands out the property itself, null for an unbound row, where CHandlerParameterValues turns that
// case into 0.
Nubra::ParameterProperty* CVoiceHandlerStateAdapter::getPadParameter(int32_t row) {
    return m_handler.getParameter(row);
}

// The pad's own arpeggiator is looked up on each call, so do not keep the reference across a
// change of the pad's arpeggiator.
CPatternArp& CVoiceHandlerStateAdapter::getArpeggiator() {
    if (CPatternArp* arp = m_pad.getPatternArp())
        return *arp;
    // Made on first need and kept as long as the adapter, so steps written to it can be read back.
    // Its content is not carried over if the pad gets an arpeggiator later.
    if (!m_spareArp)
        m_spareArp = std::make_unique<CPatternArp>(nullptr, nullptr);
    return *m_spareArp;
}

void CVoiceHandlerStateAdapter::requestArpRestart() {
    m_pad.requestArpRestart();
}

// --- Pad -----------------------------------------------------------------------------------

CSamplerPadStateAdapter::CSamplerPadStateAdapter(CSamplerPad& pad, const PadStateEnvironment& environment)
    : m_pad(pad), m_handlerAccess(pad, environment), m_handlerState(m_handlerAccess, environment.sampleStore) {}

int32_t CSamplerPadStateAdapter::getBusIndex() {
    return m_pad.getBusIndex();
}
void CSamplerPadStateAdapter::setBusIndex(int32_t index) {
    m_pad.setBusIndex(index);
}
int32_t CSamplerPadStateAdapter::getMidiChannel() {
    return m_pad.getMidiChannel();
}
// The argument is ignored. Setting the mode again to its current value leaves the effective
// channel to the pad, so mode and assigned channel have to be set before this call.
void CSamplerPadStateAdapter::setEffectiveMidiChannel(int32_t) {
    m_pad.setMidiMode(m_pad.getMidiMode());
}
int32_t CSamplerPadStateAdapter::getAssignedMidiChannel() {
    return m_pad.getAssignedMidiChannel();
}
// The pad's setMidiChannel takes the assigned channel, while its getMidiChannel returns the
// effective one; the two are not a matching pair.
void CSamplerPadStateAdapter::setAssignedMidiChannel(int32_t channel) {
    m_pad.setMidiChannel(channel);
}
int32_t CSamplerPadStateAdapter::getMidiMode() {
    return m_pad.getMidiMode();
}
void CSamplerPadStateAdapter::setMidiModeValue(int32_t mode) {
    m_pad.setMidiMode(mode);
}
int32_t CSamplerPadStateAdapter::getDrumNote() {
    return m_pad.getDrumNote();
}
void CSamplerPadStateAdapter::setDrumNote(int32_t note) {
    m_pad.setDrumNote(note);
}
char* CSamplerPadStateAdapter::guiModifierName(int index) {
    return m_pad.getGuiModifierName(index);
}

// guiModifierName hands out a bare character buffer, and writing into it tells no listener. Call
// this after the names are written.
void CSamplerPadStateAdapter::announceGuiModifierNames() {
    for (int i = 0; i < kGuiModifiers; ++i) {
        // An index may have no modifier; it is skipped and the others are still announced.
        if (CGuiModNamePP* modifier = m_pad.getGuiModifier(i))
            modifier->notifyListeners(nullptr);
    }
}

bool CSamplerPadStateAdapter::isArpLocked() {
    return m_pad.arpLocked;
}

ArpPresetSettings CSamplerPadStateAdapter::captureArpSettings() {
    // For a pad without an arpeggiator this reads the adapter's spare one, so there are always
    // settings to capture.
    return ::captureArpSettings(m_handlerAccess.getArpeggiator());
}

void CSamplerPadStateAdapter::applyArpSteps(const ArpPresetSettings& settings) {
    ::applyArpSteps(settings, m_handlerAccess.getArpeggiator());
}

void CSamplerPadStateAdapter::resetArpPattern() {
    m_handlerAccess.getArpeggiator().resetPattern();
}

void CSamplerPadStateAdapter::requestArpRestart() {
    m_pad.requestArpRestart();
}

void CSamplerPadStateAdapter::stopEverything() {
    // Also forgets the pad's held notes, under the audio lock the notes arrive under.
    m_pad.stopAllNotes();
}

// The sibling-instrument mode is the voice handler's; the state side drives it in its own order.
void CVoiceHandlerStateAdapter::leaveTambraModeForInitSaw() { m_handler.getTambraMode().setTambraMode(false); }
bool CVoiceHandlerStateAdapter::isTambraMode() { return m_handler.getTambraMode().isOn(); }
bool CVoiceHandlerStateAdapter::isTambraFrozen() { return m_handler.getTambraMode().isFrozen(); }
void CVoiceHandlerStateAdapter::getTambraData(std::vector<uint8_t>& data) { m_handler.getTambraMode().getState(data); }
void CVoiceHandlerStateAdapter::prepareTambraInstance() { m_handler.getTambraMode().prepareInstance(); }
// Uses the mode's switchMode, whereas leaving for the init saw calls its setTambraMode(false)
// directly.
void CVoiceHandlerStateAdapter::setTambraMode(bool on) { m_handler.getTambraMode().switchMode(on); }
void CVoiceHandlerStateAdapter::setTambraData(const void* data, int32_t size) {
    m_handler.getTambraMode().setState(data, size);
}
void CVoiceHandlerStateAdapter::setTambraFrozenFlag(bool frozen) { m_handler.getTambraMode().setFrozenFlag(frozen); }

ISample* CVoiceHandlerStateAdapter::renderTambraFreeze() {
    // The mode renders into layer A itself, swapping the render in under the lock.
    CTambraMode& mode = m_handler.getTambraMode();
    // Needs the mode on and an instance present; otherwise nothing is rendered and layer A stays
    // as it is.
    if (mode.isOn() && mode.hasInstance())
        mode.renderIntoLayerA();
    // Null whether or not a render took place: there is no sample left for the caller to apply.
    return nullptr;
}

void CVoiceHandlerStateAdapter::requestTranceGateResync() { m_handler.requestTranceGateResync(); }
