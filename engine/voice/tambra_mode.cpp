// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/tambra_mode.h"

#include "content/samples/sample.h"
#include "engine/modulation/mod_handler.h"
#include "engine/modulation/pad_mod_targets.h"
#include "framework/nubra/four_char_code.h"

#include <utility>

namespace {

// Runs a hosted instrument in place of a pad's voices and carries its switching, freezing,
// modulation targets, state and notes. Switching on makes the instance, raises the flag under the
// host's audio lock and then registers the instance's parameters as matrix targets; switching off
// goes the other way and ends by deleting the instance. The slow steps, which are making, freezing
// and deleting, run outside this code's own lock scopes, and the lock is held just to swap
// pointers and flags or to hand a sample over. Note and render calls take no lock themselves and
// rely on the caller holding it.
constexpr uint8_t kVelocityMask = 0x7F;

class CAudioLockScope {
public:
    explicit CAudioLockScope(ITambraModeHost& host) : m_host(host) { m_host.lockAudio(); }
    ~CAudioLockScope() { m_host.unlockAudio(); }
    CAudioLockScope(const CAudioLockScope&) = delete;
    CAudioLockScope& operator=(const CAudioLockScope&) = delete;

private:
    ITambraModeHost& m_host;
};

// The data byte keeps the low seven bits of the note while the note field keeps the full number,
// so note 130 gives data1 2 and note 130. Any status other than note-on is typed as note-off.
MidiEventRecord noteEvent(uint8_t status, int32_t note, uint8_t velocity, int32_t sampleOffset) {
    MidiEventRecord event;
    event.sampleOffset = sampleOffset;
    event.status = status;
    event.data1 = static_cast<uint8_t>(note & 0x7F);
    event.data2 = velocity;
    event.note = note;
    event.type = status == CTambraMode::kNoteOnStatus ? Nubra::kMidiNoteOn : Nubra::kMidiNoteOff;
    event.velocity = static_cast<float>(velocity) / 127.0f;
    return event;
}

} // namespace

CTambraMode::CTambraMode(ITambraModeHost& host, TambraInstanceFactory factory)
    : m_host(host), m_factory(std::move(factory)) {
    m_modeParameter.fourCharCode = Nubra::makeFourCharCode("TMBR");
    m_modeParameter.setId(kModeParameterId);
    m_modeParameter.setName(kModeParameterName);
    m_modeParameter.setUnitCode(kModeParameterUnit);
    m_modeParameter.setValue(0.0f);
}

// Switching off calls into the host for its lock and its matrix, so the host must still be usable
// when this object is destroyed.
CTambraMode::~CTambraMode() {
    switchMode(false);
}

void CTambraMode::prepareInstance() {
    if (m_instance != nullptr || !m_factory)
        return;
    // Made and set up aside (a state load calls this on the host's thread): a block meets the
    // instance only once it is ready, swapped in under the audio lock.
    std::unique_ptr<ITambraInstance> made = m_factory();
    if (made == nullptr)
        return;
    made->setSampleRate(m_host.getSampleRate());
    made->setBlockSize(kHostedBlockSize);
    CAudioLockScope lock(m_host);
    m_instance = std::move(made);
}

void CTambraMode::setTambraMode(bool on) {
    // Making the instance first means switchMode finds it ready; its own prepareInstance call then
    // returns at once. If the factory gave nothing, that call tries a second time.
    if (on)
        prepareInstance();
    switchMode(on);
    if (on)
        renderIntoLayerA();
}

void CTambraMode::switchMode(bool on) {
    if (on) {
        prepareInstance();
        if (m_instance != nullptr) {
            // The instance may have been prepared earlier, at another sample rate, so both
            // settings are sent again before the mode goes on.
            m_instance->setSampleRate(m_host.getSampleRate());
            m_instance->setBlockSize(kHostedBlockSize);
        }
        {
            // The flags change together under the lock, so a block never sees the mode on with a
            // stale frozen flag. The mode goes on even without an instance, and render then gives
            // silence.
            CAudioLockScope lock(m_host);
            m_frozen = false;
            m_on = true;
        }
        m_modeParameter.setValue(1.0f);
        // Switching on again from on or frozen keeps the targets it already has.
        if (m_targets.empty())
            addTargets();
        return;
    }

    // Declared outside the lock scopes so that it outlives them: the instance moves here under the
    // lock and is deleted after the lock is released.
    std::unique_ptr<ITambraInstance> retired;
    {
        CAudioLockScope lock(m_host);
        m_frozen = false;
        // Layers are released just on a real change from on to off. Switching off a pad that is
        // already off, as the destructor may do, leaves its samples alone.
        if (m_on)
            m_host.releaseAllLayers();
        m_on = false;
    }
    // The targets were built on the instance's parameters, so they leave the matrix while the
    // instance still exists.
    removeTargets();
    m_modeParameter.setValue(0.0f);
    {
        // No block renders with the instance once it is detached under the lock.
        CAudioLockScope lock(m_host);
        retired = std::move(m_instance);
    }
    retired.reset();
}

void CTambraMode::renderIntoLayerA() {
    if (m_instance == nullptr)
        return;
    // Freezing runs before the lock is taken, so audio does not wait for it. The reference that
    // comes back belongs to this method and is dropped at the end, after the host has taken its
    // own.
    ISample* render = m_instance->freezeToSample();
    if (render == nullptr)
        return;
    {
        CAudioLockScope lock(m_host);
        m_host.putFrozenRender(render);
    }
    render->release();
}

void CTambraMode::setTambraFreeze(bool on) {
    // The render reaches layer A before the flag is set, so the voices do not take over with the
    // old layer. The flag is set even if no render could be made.
    if (on)
        renderIntoLayerA();
    CAudioLockScope lock(m_host);
    m_frozen = on;
}

void CTambraMode::addTargets() {
    if (m_instance == nullptr)
        return;
    CModHandler& matrix = m_host.modHandler();
    const int32_t count = m_instance->getNumParameters();
    for (int32_t id = 0; id < count; ++id) {
        // Ids without a parameter are skipped, so there can be fewer targets than parameters.
        Nubra::ParameterProperty* parameter = m_instance->findParameter(id);
        if (parameter == nullptr)
            continue;
        auto* target = new CModTargetPP(parameter);
        m_targets.push_back(target);
        // The id is copied as text because the matrix owns the target once it is added; removal
        // then works by id and does not go through the pointer.
        m_targetIds.emplace_back(target->getId());
        matrix.addTarget(target, kTargetGroup);
    }
}

void CTambraMode::removeTargets() {
    // Without targets of the instance the compiled matrix holds nothing of it: dropping it here
    // would leave the pad without modulation until the next edit (a state load switches the
    // mode off on every pad).
    if (m_targetIds.empty()) {
        m_targets.clear();
        return;
    }
    CModHandler& matrix = m_host.modHandler();
    // The order matters: the pending matrix goes first, then the targets, and the recompile comes
    // last so that it works from the list without them.
    matrix.dropPendingMatrix();
    for (const std::string& id : m_targetIds)
        matrix.removeTarget(id.c_str());
    matrix.recompile();
    m_targetIds.clear();
    m_targets.clear();
}

void CTambraMode::getState(std::vector<uint8_t>& data) {
    data.clear();
    if (m_instance != nullptr)
        m_instance->getState(data);
}

void CTambraMode::setState(const void* data, int32_t size) {
    if (m_instance != nullptr && data != nullptr && size > 0)
        m_instance->setState(data, size);
}

void CTambraMode::forwardMidiToTambra(const MidiEventRecord& event) {
    if (isRendering() && m_instance != nullptr)
        m_instance->midiEvent(event);
}

void CTambraMode::noteOn(int32_t note, float velocity, int32_t sampleOffset) {
    if (m_instance == nullptr)
        return;
    // The product is truncated, not rounded: velocity 0.5 gives 63.5 and is sent as 63, while 1.0
    // gives 127.
    const auto v = static_cast<uint8_t>(static_cast<int32_t>(127.0f * velocity) & kVelocityMask);
    m_instance->midiEvent(noteEvent(kNoteOnStatus, note, v, sampleOffset));
}

void CTambraMode::noteOff(int32_t note, int32_t sampleOffset) {
    if (m_instance != nullptr)
        m_instance->midiEvent(noteEvent(kNoteOffStatus, note, 0, sampleOffset));
}

void CTambraMode::reset() {
    if (m_instance != nullptr)
        m_instance->reset();
}

void CTambraMode::render(AudioStereoBus& mix, int32_t frames) {
    if (m_instance == nullptr) {
        // Without an instance the container copies its absent inputs: silence.
        mix.clear(frames);
        return;
    }
    m_processData.inputCount = 0;
    m_processData.outputCount = 1;
    m_processData.frameCount = frames;
    // The output is attached again for each block, since the mix buffers and the frame count come
    // from the caller.
    m_processData.outputs[0].attach(mix.left, mix.right, frames);
    m_instance->process(m_processData);
}
