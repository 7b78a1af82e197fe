// SPDX-License-Identifier: GPL-3.0-or-later
// One parameter of the hosted sibling instrument presented as a parameter of this system: values,
// range and texts pass straight to the hosted parameter, and its changes reach the wrapper's own
// listeners through a relay. Owned by the bridge that wrapped it.
#pragma once

#include "framework/nubra/legacy_parameter_property.h"
#include "framework/nubra/parameter_property.h"

#include <cstdint>

class WrappedTambraParameter : public Nubra::ParameterProperty {
public:
    // Without a hosted parameter every forwarder does nothing (or answers the wrapper's own value).
    explicit WrappedTambraParameter(OLD_Nubra::ParameterProperty* hosted);
    // Takes the relay out of the hosted parameter's listeners first.
    ~WrappedTambraParameter() override;

    OLD_Nubra::ParameterProperty* getHosted() const { return m_hosted; }

    const char* getId() const override;
    void copyUnit(char* buffer) const override;
    int32_t getUnitCode() const override;
    float getMin() const override;
    float getMax() const override;
    void setNormalizedValueExcept(Nubra::ParameterChangeListener* except, float normalized) override;
    void setNormalizedValueAll(float normalized) override;
    void setValueFromText(const char* text) override;
    void setValueExcept(Nubra::ParameterChangeListener* except, float value) override;
    void setValue(float value) override;
    void resetToDefault() override;
    float getDefaultNormalizedAgain() const override;
    float getDefault() const override;
    float getSkew() const override;
    int32_t getValueInt() const override;
    bool getValueBool() const override;
    float getValueNormalized() const override;
    float getValue() const override;
    void setAutomatable(bool automatable) override;
    bool isAutomatable() const override;
    void* getFormatUserData() const override;
    void formatValue(float value, char* buffer, int32_t size, int flags) const override;

private:
    // Told by the hosted parameter; tells the wrapper's listeners, most recent first.
    class Relay : public OLD_Nubra::ParameterChangeListener {
    public:
        explicit Relay(WrappedTambraParameter& owner) : m_owner(owner) {}
        void parameterChanged(OLD_Nubra::ParameterProperty* property) override;

    private:
        WrappedTambraParameter& m_owner;
    };

    Relay m_relay;
    OLD_Nubra::ParameterProperty* m_hosted;
};
