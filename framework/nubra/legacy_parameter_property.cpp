// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/legacy_parameter_property.h"

#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace OLD_Nubra {

namespace {

void copyBounded(const std::string& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) {
        return;
    }
    // One byte is kept for the terminator: "abcdef" with size 4 copies 3 characters and gives
    // "abc".
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Room for any value text the sibling's hooks write, with a wide margin.
constexpr int32_t kValueTextSize = 256;

// The older framework's built-in texts drop an integer's fraction and show a switch on from one
// half, as its getValueBool reads it.
ValueForm::Reading legacyTextReading(int32_t unitCode) {
    return unitCode == Nubra::kUnitOnOff ? ValueForm::Reading::kSwitchFromHalf : ValueForm::Reading::kTruncated;
}

} // namespace

ParameterProperty::ParameterProperty() = default;
ParameterProperty::~ParameterProperty() = default;

void ParameterProperty::setName(const char* text) {
    // A std::string cannot be assigned from a null pointer, so null stands for an empty name here,
    // as it does in setShortName and setId.
    name = text != nullptr ? text : "";
}
const char* ParameterProperty::getName() {
    // The pointer goes into the string itself and holds only until the name is next set or the
    // property is destroyed.
    return name.c_str();
}
void ParameterProperty::copyName(char* buffer, int32_t size) {
    copyBounded(name, buffer, size);
}
void ParameterProperty::setShortName(const char* text) {
    shortName = text != nullptr ? text : "";
}
const char* ParameterProperty::getShortName() {
    return shortName.c_str();
}
void ParameterProperty::copyShortName(char* buffer, int32_t size) {
    copyBounded(shortName, buffer, size);
}
void ParameterProperty::setId(const char* text) {
    idText = text != nullptr ? text : "";
}
const char* ParameterProperty::getId() {
    return idText.c_str();
}

void ParameterProperty::copyUnit(char* buffer) {
    if (buffer != nullptr) {
        std::strcpy(buffer, Nubra::unitTextForCode(unitCode));
    }
}

void ParameterProperty::setUnitCode(int32_t code) {
    unitCode = code;
}
int32_t ParameterProperty::getUnitCode() {
    return unitCode;
}
float ParameterProperty::getMin() {
    return minimum;
}
float ParameterProperty::getMax() {
    return maximum;
}

void ParameterProperty::setMin(float newMinimum) {
    // Setting the same limit again does nothing, so listeners hear of a new limit only when it
    // moves the value.
    if (newMinimum == minimum) {
        return;
    }
    minimum = newMinimum;
    const float clamped = Nubra::clampToRange(value, minimum, maximum);
    // With a value of 0.2 in the range 0 to 1, a new minimum of 0.5 moves the value to 0.5 and
    // setValue tells the listeners; a new minimum of 0.1 leaves the value alone and tells nobody.
    // The default is not clamped again here.
    if (clamped != value) {
        setValue(clamped);
    }
}

void ParameterProperty::setMax(float newMaximum) {
    if (newMaximum == maximum) {
        return;
    }
    maximum = newMaximum;
    const float clamped = Nubra::clampToRange(value, minimum, maximum);
    if (clamped != value) {
        setValue(clamped);
    }
}

void ParameterProperty::addListener(ParameterChangeListener* listener, bool tellNow) {
    if (listener == nullptr) {
        return;
    }
    // A listener is kept once however often it is added, so a single removeListener is enough.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
    // Also done for a listener that was already in the list, and even while notificationsOn is
    // false.
    if (tellNow) {
        listener->parameterChanged(this);
    }
}

void ParameterProperty::removeListener(ParameterChangeListener* listener) {
    if (listener == nullptr) {
        return;
    }
    // During a notification the entry is only emptied, since erasing would shift the entries under
    // the indices notify is still walking. The outermost notify drops the empty ones when it ends.
    if (notifyDepth > 0) {
        std::replace(listeners.begin(), listeners.end(), listener, static_cast<ParameterChangeListener*>(nullptr));
        emptyEntries = true;
        return;
    }
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ParameterProperty::notify(ParameterChangeListener* except) {
    // The setters store the value before they come here, so switching notifications off silences
    // the listeners but still lets the value change.
    if (!notificationsOn) {
        return;
    }
    // Counts nested passes: a listener may set the value again from parameterChanged, which starts
    // another notify inside this one. Only the pass that brings the count back to 0 may compact
    // the list.
    ++notifyDepth;
    // Walks from the last added to the first by index, because a listener added by a callback may
    // reallocate the vector. Such an entry lands behind the walk, so this pass does not call it:
    // with 3 listeners the walk starts at index 2 and a new one gets index 3.
    for (size_t i = listeners.size(); i-- > 0;) {
        if (i < listeners.size() && listeners[i] != nullptr && listeners[i] != except) {
            listeners[i]->parameterChanged(this);
        }
    }
    if (--notifyDepth == 0 && emptyEntries) {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
        emptyEntries = false;
    }
}

void ParameterProperty::setNormalizedValueExcept(ParameterChangeListener* except, float normalized) {
    const float n = Nubra::clampNormalized(normalized);
    // Clamped again after the conversion, so that rounding in the skewed mapping cannot leave the
    // value outside the limits.
    value = Nubra::clampToRange(Nubra::normalizedToPlainSkewed(n, minimum, maximum, skew), minimum, maximum);
    notify(except);
}

void ParameterProperty::setNormalizedValueAll(float normalized) {
    setNormalizedValueExcept(nullptr, normalized);
}

void ParameterProperty::setValueFromText(const char* text) {
    if (text == nullptr) {
        return;
    }
    // The typed text is stored before setValue runs, so listeners told of the change already find
    // it in the buffer. With a userDataSize of 8 at most 7 characters are copied and the
    // terminator still fits.
    if (unitCode == Nubra::kUnitText && userData != nullptr && userDataSize > 0) {
        const size_t n = strnlen(text, static_cast<size_t>(userDataSize - 1));
        std::memcpy(userData, text, n);
        static_cast<char*>(userData)[n] = 0;
    }
    // This local hides the member of the same name; the property changes only through setValue.
    // Text that cannot be read leaves the value as it was and notifies nobody.
    float value = 0.0f;
    if (Nubra::readParameterText(unitCode, text, getMin(), getMax(), value)) {
        setValue(value);
    }
}

void ParameterProperty::setValueExcept(ParameterChangeListener* except, float x) {
    // Listeners are told even when the clamped value equals the old one. The excepted listener is
    // skipped, so the one that made the change need not hear it back.
    value = Nubra::clampToRange(x, minimum, maximum);
    notify(except);
}

void ParameterProperty::setValue(float x) {
    value = Nubra::clampToRange(x, minimum, maximum);
    notify(nullptr);
}

void ParameterProperty::resetToDefault() {
    // Goes through setValue, so the default is clamped to the limits of this moment, which may
    // have changed since setDefault.
    setValue(getDefault());
}
void ParameterProperty::setDefault(float x) {
    // Changes neither the current value nor tells the listeners.
    defaultValue = Nubra::clampToRange(x, minimum, maximum);
}

float ParameterProperty::getDefaultNormalized() {
    return Nubra::plainToNormalizedSkewed(getDefault(), getMin(), getMax(), getSkew());
}

float ParameterProperty::getDefault() {
    return defaultValue;
}

void ParameterProperty::setSkew(float s) {
    skew = s;
    // The plain value stays, but its normalized position depends on the skew, so views showing
    // that position must be told.
    notify(nullptr);
}

float ParameterProperty::getSkew() {
    return skew;
}

int32_t ParameterProperty::getValueInt() {
    return ValueForm::halvesUpIndex(getValue());
}

bool ParameterProperty::getValueBool() {
    return ValueForm::switchOnFromHalf(getValue());
}

float ParameterProperty::getValueNormalized() {
    return Nubra::plainToNormalizedSkewed(getValue(), getMin(), getMax(), getSkew());
}

float ParameterProperty::getValue() {
    return value;
}
void ParameterProperty::setAutomatable(bool flag) {
    automatable = flag;
}
bool ParameterProperty::isAutomatable() {
    return automatable;
}

void ParameterProperty::initFromTableEntry(const ParameterTableEntry& entry) {
    fourCharCode = entry.fourCharCode;
    setName(entry.name.c_str());
    setShortName(entry.shortName.c_str());
    setId(entry.idText.c_str());
    // Written straight to the fields, since setMin and setMax could clamp the old value and notify
    // with the entry half applied.
    maximum = entry.maximum;
    minimum = entry.minimum;
    unitCode = entry.unitCode;
    skew = entry.skew;
    automatable = entry.automatable;
    defaultValue = entry.defaultValue;
    // Comes last: it clamps against the new limits, and its single notification shows listeners
    // the complete entry.
    setValue(entry.value);
}

void formatLegacyParameterValue(ParameterProperty* property, char* buffer, int32_t size, bool omitName, bool withUnit,
                                bool fullPrecision) {
    if (buffer != nullptr && size > 0) {
        // Cleared before the property is checked, so a null property yields an empty text and not
        // what the buffer held before.
        buffer[0] = 0;
    }
    if (property == nullptr) {
        return;
    }
    formatLegacyValue(property, property->getValue(), buffer, size, omitName, withUnit, fullPrecision);
}

void formatLegacyValue(ParameterProperty* property, float value, char* buffer, int32_t size, bool omitName,
                       bool withUnit, bool fullPrecision) {
    if (buffer == nullptr || size <= 0) {
        return;
    }
    buffer[0] = 0;
    if (property == nullptr) {
        return;
    }
    std::string text;
    if (!omitName) {
        text += property->getName();
        text += ": ";
    }
    // The hooks are told no size, so each has to stay within these 256 bytes. Zeroed first, so a
    // hook that writes nothing gives an empty text.
    char valueText[kValueTextSize] = {};
    // The hooks are read straight from the object, also from one the sibling's library made.
    if (property->formatter != nullptr) {
        property->formatter->formatValue(property->getValue(), valueText, withUnit);
    } else if (property->valueToText != nullptr) {
        property->valueToText(property->getValue(), valueText, withUnit);
    } else if (property->valueToTextEx != nullptr) {
        property->valueToTextEx(property, property->getValue(), valueText, withUnit, property->userData);
    } else {
        Nubra::formatBuiltInValue(property->getUnitCode(), value, property->getMin(), property->getMax(),
                                  !fullPrecision, legacyTextReading(property->getUnitCode()), valueText,
                                  kValueTextSize);
    }
    // Ends the text inside the array even if a hook filled it without a terminator, so the append
    // below stops there.
    valueText[kValueTextSize - 1] = 0;
    text += valueText;
    if (withUnit) {
        char unit[kValueTextSize] = {};
        property->copyUnit(unit);
        unit[kValueTextSize - 1] = 0;
        text += unit;
    }
    // The whole text is cut to the caller's size only here: "Cutoff" with the value text "50"
    // makes "Cutoff: 50", which a buffer of 8 bytes receives as "Cutoff:".
    copyBounded(text, buffer, size);
}

} // namespace OLD_Nubra
