// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>

namespace Nubra {

ParameterProperty::ParameterProperty() {
    m_unit.assign(unitTextForCode(kUnitCodeDefault));
}

ParameterProperty::~ParameterProperty() = default;

double ParameterProperty::getNormalizedValue() {
    return plainToNormalizedSkewed(m_value, m_min, m_max, m_skew);
}

void ParameterProperty::setNormalizedValue(double normalized) {
    setNormalizedValueExcept(nullptr, static_cast<float>(normalized));
}

void ParameterProperty::getDisplayText(double plainValue, Core::IString* out) {
    if (out == nullptr) {
        return;
    }
    char text[256];
    formatValue(static_cast<float>(plainValue), text, sizeof(text), 0);
    out->assign(text);
}

double ParameterProperty::plainToNormalized(double plainValue) {
    return plainToNormalizedSkewed(static_cast<float>(plainValue), getMin(), getMax(), getSkew());
}

double ParameterProperty::normalizedToPlain(double normalized) {
    return normalizedToPlainSkewed(static_cast<float>(normalized), getMin(), getMax(), getSkew());
}

void ParameterProperty::setUnitCode(int32_t code) {
    m_unitCode = code;
    m_unit.assign(unitTextForCode(code));
}

void ParameterProperty::setMin(float minimum) {
    if (minimum == m_min) {
        return;
    }
    m_min = minimum;
    const float clamped = clampToRange(m_value, m_min, m_max);
    if (clamped != m_value) {
        setValue(clamped);
    }
}

void ParameterProperty::setMax(float maximum) {
    if (maximum == m_max) {
        return;
    }
    m_max = maximum;
    const float clamped = clampToRange(m_value, m_min, m_max);
    if (clamped != m_value) {
        setValue(clamped);
    }
}

void ParameterProperty::addListener(ParameterChangeListener* listener, bool tellNow) {
    if (listener == nullptr) {
        return;
    }
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
    if (tellNow) {
        listener->parameterChanged(this);
    }
}

void ParameterProperty::removeListener(ParameterChangeListener* listener) {
    if (listener == nullptr) {
        return;
    }
    if (m_notifying > 0) {
        // A running notification walks the array by position: empty the entries now and
        // close the gaps once the outermost notification has finished.
        for (auto& entry : m_listeners) {
            if (entry == listener) {
                entry = nullptr;
                m_hasEmptyEntries = true;
            }
        }
        return;
    }
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

int32_t ParameterProperty::listenerCount() const {
    return static_cast<int32_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                              [](const ParameterChangeListener* l) { return l != nullptr; }));
}

void ParameterProperty::notifyListeners(ParameterChangeListener* except) {
    if (!m_notificationsOn) {
        return;
    }
    ++m_notifying;
    // The count is taken once; each step reads the array afresh, so listeners added during the
    // pass are not told and removed ones are never called.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (i >= m_listeners.size()) {
            continue;
        }
        ParameterChangeListener* listener = m_listeners[i];
        if (listener != nullptr && listener != except) {
            listener->parameterChanged(this);
        }
    }
    if (--m_notifying == 0 && m_hasEmptyEntries) {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
        m_hasEmptyEntries = false;
    }
}

void ParameterProperty::notifyListenersUnconditionally() {
    const bool on = m_notificationsOn;
    m_notificationsOn = true;
    notifyListeners(nullptr);
    m_notificationsOn = on;
}

void ParameterProperty::setNormalizedValueExcept(ParameterChangeListener* except, float normalized) {
    const float n = clampNormalized(normalized);
    // Rounding at the ends may step just outside the range.
    storeValue(clampToRange(normalizedToPlainSkewed(n, m_min, m_max, m_skew), m_min, m_max));
    notifyListeners(except);
}

void ParameterProperty::setNormalizedValueAll(float normalized) {
    setNormalizedValueExcept(nullptr, normalized);
}

void ParameterProperty::setValueExcept(ParameterChangeListener* except, float value) {
    storeValue(clampToRange(value, m_min, m_max));
    notifyListeners(except);
}

void ParameterProperty::setValue(float value) {
    storeValue(clampToRange(value, m_min, m_max));
    notifyListeners(nullptr);
}

void ParameterProperty::resetToDefault() {
    setValue(getDefault());
}

void ParameterProperty::setDefault(float value) {
    m_default = clampToRange(value, m_min, m_max);
}

float ParameterProperty::getDefaultNormalized() const {
    return plainToNormalizedSkewed(getDefault(), getMin(), getMax(), getSkew());
}

void ParameterProperty::setSkew(float skew) {
    m_skew = skew;
    notifyListeners(nullptr);
}

int32_t ParameterProperty::getValueInt() const {
    constexpr double kNudge = 0.02;
    const double x = getValue();
    return truncateToInt(x >= 0.0 ? x + kNudge : x - kNudge);
}

float ParameterProperty::getValueNormalized() const {
    return plainToNormalizedSkewed(getValue(), getMin(), getMax(), getSkew());
}

void ParameterProperty::initFromTableEntry(const ParameterTableEntry& entry) {
    fourCharCode = entry.fourCharCode;
    setId(entry.idText.c_str());
    setName(entry.name.c_str());
    setShortName(entry.shortName.c_str());
    m_max = entry.maximum;
    m_min = entry.minimum;
    setUnitCode(entry.unitCode);
    m_skew = entry.skew;
    m_automatable = entry.automatable;
    m_default = entry.defaultValue; // unclamped; resetToDefault clamps when it applies it
    setValue(entry.value);
}

float modulatedParameterValue(const ParameterProperty* property, float amount) {
    if (property == nullptr) {
        return 0.0f;
    }
    const float minimum = property->getMin();
    const float range = property->getMax() - minimum;
    const float q = range == 0.0f ? 0.0f : (property->storedValue() - minimum) / range;
    const float position = amount > 0.0f ? q + (1.0f - q) * amount : q + amount * q;
    return minimum + range * position;
}

} // namespace Nubra
