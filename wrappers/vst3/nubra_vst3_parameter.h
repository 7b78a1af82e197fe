// SPDX-License-Identifier: GPL-3.0-or-later
// One framework parameter published to a VST3 host: title, default and flags from the property,
// values through the property's range and skew, texts through its formatting. It listens to the
// property so the host sees every change; owned by the wrapper's parameter container.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "platform/vst3/vst3_parameter.h"

#include <atomic>

class NubraVST3Parameter : public Steinberg::Vst::Parameter, public Nubra::ParameterChangeListener {
public:
    NubraVST3Parameter(Nubra::ParameterProperty* property, Steinberg::Vst::ParamID id, bool isProgramChange,
                       Steinberg::int32 stepCount, bool isBypass);
    // Leaves the property's listeners; the property must still exist.
    ~NubraVST3Parameter() override;

    // Ignored (and true) while the editor is dragging this parameter; a value that is not a number
    // is refused (false), one past 0..1 taken clamped.
    bool setNormalized(Steinberg::Vst::ParamValue normalized) override;
    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const override;
    // The normalised value the editor's text entry would set for the text (Nubra::readTypedText);
    // false for a text that holds no value. Only a conversion: the property stays as it is.
    bool fromString(const Steinberg::TChar* text, Steinberg::Vst::ParamValue& normalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const override;

    void parameterChanged(Nubra::ParameterProperty* property) override;

    // The editing mark: set by the editor's begin edit, cleared by its end edit; read by the audio
    // thread.
    void setEditing(bool editing) { m_editing.store(editing, std::memory_order_relaxed); }
    bool isEditing() const { return m_editing.load(std::memory_order_relaxed); }
    bool isProgramChange() const { return m_isProgramChange; }
    Nubra::ParameterProperty* getProperty() const { return m_property; }
    // Stores the host's value, clamped into 0..1, without touching the property (the change is
    // scheduled instead).
    void storeHostValue(Steinberg::Vst::ParamValue normalized);

private:
    std::atomic<bool> m_editing{false};
    Nubra::ParameterProperty* m_property;
    bool m_isProgramChange;
};
