// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/wrapped_tambra_parameter.h"

#include <cstring>

// Presents a hosted parameter of the older parameter type as one of the current type. Names and
// numeric code are taken over once at construction, while values, range and units are asked of the
// hosted parameter at each call, so no second copy of the value can drift from it. Changes come
// back the other way: the hosted parameter tells the relay, and the relay tells the wrapper's
// listeners. With no hosted parameter the getters fall back to the base class and the setters do
// nothing.
WrappedTambraParameter::WrappedTambraParameter(OLD_Nubra::ParameterProperty* hosted)
    : m_relay(*this), m_hosted(hosted) {
    if (m_hosted == nullptr) {
        return;
    }
    ParameterProperty::setShortName(m_hosted->getShortName());
    ParameterProperty::setName(m_hosted->getName());
    ParameterProperty::setId(m_hosted->getId());
    // CTambraWrapper::findParameter compares this copy, not the hosted parameter's own field.
    fourCharCode = m_hosted->fourCharCode;
    // Registered last, so a change reported from here on meets a wrapper whose names and code are
    // filled in.
    m_hosted->addListener(&m_relay, true);
}

WrappedTambraParameter::~WrappedTambraParameter() {
    // The relay is a member of this object, so the hosted parameter must drop its pointer to it
    // before the memory goes.
    if (m_hosted != nullptr) {
        m_hosted->removeListener(&m_relay);
    }
}

// The two systems have separate listener types, so the wrapper's listeners cannot be registered
// with the hosted parameter directly. The property passed in is not needed, as the relay serves a
// single wrapper.
void WrappedTambraParameter::Relay::parameterChanged(OLD_Nubra::ParameterProperty* /*property*/) {
    // notifyListeners keeps quiet while the wrapper's notifications are off.
    m_owner.notifyListeners(nullptr);
}

const char* WrappedTambraParameter::getId() const {
    return m_hosted != nullptr ? m_hosted->getId() : ParameterProperty::getId();
}

void WrappedTambraParameter::copyUnit(char* buffer) const {
    if (m_hosted != nullptr) {
        m_hosted->copyUnit(buffer);
    } else if (buffer != nullptr) {
        // Without a hosted parameter the unit is an empty text, so the caller's buffer is still
        // terminated.
        buffer[0] = 0;
    }
}

int32_t WrappedTambraParameter::getUnitCode() const {
    return m_hosted != nullptr ? m_hosted->getUnitCode() : ParameterProperty::getUnitCode();
}

float WrappedTambraParameter::getMin() const {
    return m_hosted != nullptr ? m_hosted->getMin() : ParameterProperty::getMin();
}

float WrappedTambraParameter::getMax() const {
    return m_hosted != nullptr ? m_hosted->getMax() : ParameterProperty::getMax();
}

void WrappedTambraParameter::setNormalizedValueExcept(Nubra::ParameterChangeListener* /*except*/, float normalized) {
    // The caller's listener is not one of the hosted parameter's, so the relay hears the change
    // and every listener of the wrapper is told.
    if (m_hosted != nullptr) {
        m_hosted->setNormalizedValueExcept(nullptr, normalized);
    }
}

void WrappedTambraParameter::setNormalizedValueAll(float normalized) {
    if (m_hosted != nullptr) {
        m_hosted->setNormalizedValueAll(normalized);
    }
}

void WrappedTambraParameter::setValueFromText(const char* text) {
    // A null text is dropped here and never reaches the hosted parameter.
    if (m_hosted != nullptr && text != nullptr) {
        m_hosted->setValueFromText(text);
    }
}

void WrappedTambraParameter::setValueExcept(Nubra::ParameterChangeListener* /*except*/, float value) {
    if (m_hosted != nullptr) {
        m_hosted->setValueExcept(&m_relay, value);
    }
}

void WrappedTambraParameter::setValue(float value) {
    if (m_hosted != nullptr) {
        m_hosted->setValue(value);
    }
}

void WrappedTambraParameter::resetToDefault() {
    if (m_hosted != nullptr) {
        m_hosted->resetToDefault();
    }
}

float WrappedTambraParameter::getDefaultNormalizedAgain() const {
    // The older type is asked through getDefaultNormalized; only the fallback uses the base method
    // of the same name.
    return m_hosted != nullptr ? m_hosted->getDefaultNormalized() : ParameterProperty::getDefaultNormalizedAgain();
}

float WrappedTambraParameter::getDefault() const {
    return m_hosted != nullptr ? m_hosted->getDefault() : ParameterProperty::getDefault();
}

float WrappedTambraParameter::getSkew() const {
    return m_hosted != nullptr ? m_hosted->getSkew() : ParameterProperty::getSkew();
}

int32_t WrappedTambraParameter::getValueInt() const {
    return m_hosted != nullptr ? m_hosted->getValueInt() : ParameterProperty::getValueInt();
}

bool WrappedTambraParameter::getValueBool() const {
    return m_hosted != nullptr ? m_hosted->getValueBool() : ParameterProperty::getValueBool();
}

float WrappedTambraParameter::getValueNormalized() const {
    return m_hosted != nullptr ? m_hosted->getValueNormalized() : ParameterProperty::getValueNormalized();
}

float WrappedTambraParameter::getValue() const {
    return m_hosted != nullptr ? m_hosted->getValue() : ParameterProperty::getValue();
}

void WrappedTambraParameter::setAutomatable(bool automatable) {
    if (m_hosted != nullptr) {
        m_hosted->setAutomatable(automatable);
    }
}

bool WrappedTambraParameter::isAutomatable() const {
    return m_hosted != nullptr ? m_hosted->isAutomatable() : ParameterProperty::isAutomatable();
}

void* WrappedTambraParameter::getFormatUserData() const {
    // Hands out the hosted parameter's own userData pointer, not the wrapper's.
    return m_hosted != nullptr ? m_hosted->userData : ParameterProperty::getFormatUserData();
}

// The value and flags arguments are ignored: the text is made from the hosted parameter itself, so
// a caller cannot use this to preview another value.
void WrappedTambraParameter::formatValue(float /*value*/, char* buffer, int32_t size, int /*flags*/) const {
    if (m_hosted == nullptr) {
        // The size is checked before the terminator is written, since a buffer of size 0 has no
        // room even for that.
        if (buffer != nullptr && size > 0) {
            buffer[0] = 0;
        }
        return;
    }
    OLD_Nubra::formatLegacyParameterValue(m_hosted, buffer, size, true, true, false);
}
