// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"

#include "framework/core/locks.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/parameter_math.h"

#include <algorithm>

namespace Nubra {

namespace {

// Views are told at once only on the interface thread and while it holds no audio lock:
// the delivery lock comes before the audio lock, so a change made under the audio lock (a sample
// given to a layer) reaches its views at the next idle.
bool tellsViewsNow() {
    return isInterfaceThread() && Core::heldAudioLocks() == 0;
}

} // namespace

ParameterProperty::ParameterProperty() {
    m_unit.assign(unitTextForCode(kUnitCodeDefault));
}

ParameterProperty::~ParameterProperty() {
    // First, so that a delivery running on the interface thread finishes before anything goes.
    m_viewNotice.unwatch();
}

// Works from the stored value and the fields, so a derived getValue or getMin does not change the
// result; getValueNormalized goes through the virtual getters instead.
double ParameterProperty::getNormalizedValue() {
    return plainToNormalizedSkewed(storedValue(), m_min, m_max, m_skew);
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

// Narrowing the range can move the value: with 0.2 stored in 0..1, setMin(0.5) stores 0.5 and
// notifies through setValue. The default is not re-clamped here; resetToDefault clamps it on use.
void ParameterProperty::setMin(float minimum) {
    if (minimum == m_min) {
        return;
    }
    m_min = minimum;
    const float clamped = clampToRange(storedValue(), m_min, m_max);
    if (clamped != storedValue()) {
        setValue(clamped);
    }
}

void ParameterProperty::setMax(float maximum) {
    if (maximum == m_max) {
        return;
    }
    m_max = maximum;
    const float clamped = clampToRange(storedValue(), m_min, m_max);
    if (clamped != storedValue()) {
        setValue(clamped);
    }
}

void ParameterProperty::addListener(ParameterChangeListener* listener, bool tellNow) {
    if (listener == nullptr) {
        return;
    }
    if (listener->listensOnInterfaceThread()) {
        {
            std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
            if (std::find(m_interfaceListeners.begin(), m_interfaceListeners.end(), listener) ==
                m_interfaceListeners.end()) {
                m_interfaceListeners.push_back(listener);
            }
            // Runs for a listener already present as well; removeListener undoes it when the last
            // interface listener goes.
            m_viewNotice.watch();
        }
        // Outside the block above, so this call's hold on the delivery lock has ended before the
        // listener runs.
        if (tellNow) {
            if (isInterfaceThread()) {
                listener->parameterChanged(this);
            } else {
                // The notice does not record which listener was added, so its delivery tells the
                // whole interface list.
                m_viewNotice.post();
            }
        }
        return;
    }
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        // This may reallocate the vector during a notification, which is why tellList walks by
        // index and not by iterator.
        m_listeners.push_back(listener);
    }
    if (tellNow) {
        listener->parameterChanged(this);
    }
}

namespace {

// Removes listener from a list being walked by position: while a walk runs, entries are only
// emptied, and the walk that ends last closes the gaps.
bool removeFromList(std::vector<ParameterChangeListener*>& list, ParameterChangeListener* listener, bool walking,
                    bool& hasEmptyEntries) {
    // False tells the caller that nothing was removed, so removeListener leaves the notice's watch
    // alone.
    if (std::find(list.begin(), list.end(), listener) == list.end()) {
        return false;
    }
    if (walking) {
        for (auto& entry : list) {
            if (entry == listener) {
                // Erasing would shift the entries under the walk: in [A, B, C], if B at index 1
                // removed A, B would move to index 0 and be told twice.
                entry = nullptr;
                hasEmptyEntries = true;
            }
        }
    } else {
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    return true;
}

// Called when the notification depth is back at 0, since a walk still running relies on the
// positions.
void closeGaps(std::vector<ParameterChangeListener*>& list, bool& hasEmptyEntries) {
    if (hasEmptyEntries) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        hasEmptyEntries = false;
    }
}

// The count is taken once; each step reads the list afresh, so listeners added during the pass
// are not told and removed ones are never called.
void tellList(const std::vector<ParameterChangeListener*>& list, ParameterProperty* property,
              ParameterChangeListener* except) {
    // The test comes before the decrement, so a list of three is walked as 2, 1, 0 and the
    // unsigned index does not wrap inside the body.
    for (size_t i = list.size(); i-- > 0;) {
        // A list that has become shorter skips the position instead of reading past its end.
        if (i >= list.size()) {
            continue;
        }
        ParameterChangeListener* listener = list[i];
        if (listener != nullptr && listener != except) {
            listener->parameterChanged(property);
        }
    }
}

} // namespace

void ParameterProperty::removeListener(ParameterChangeListener* listener) {
    if (listener == nullptr) {
        return;
    }
    // The kind is fixed by the listener's class, so asking is safe from its destructor too.
    if (!listener->listensOnInterfaceThread()) {
        removeFromList(m_listeners, listener, m_notifying.load(std::memory_order_relaxed) > 0, m_hasEmptyEntries);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    // The removal has to come first in the condition. The count skips emptied entries, so the last
    // view removing itself in its own callback still ends the watch although the vector is not
    // empty yet.
    if (removeFromList(m_interfaceListeners, listener, m_interfaceNotifying > 0, m_interfaceHasEmptyEntries) &&
        listenerCountIn(m_interfaceListeners) == 0) {
        m_viewNotice.unwatch();
    }
}

int32_t ParameterProperty::listenerCountIn(const std::vector<ParameterChangeListener*>& list) {
    return static_cast<int32_t>(
        std::count_if(list.begin(), list.end(), [](const ParameterChangeListener* l) { return l != nullptr; }));
}

int32_t ParameterProperty::listenerCount() const {
    // The lock is recursive, so a listener may ask for the count from inside an interface
    // notification.
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    return listenerCountIn(m_listeners) + listenerCountIn(m_interfaceListeners);
}

void ParameterProperty::notifyListeners(ParameterChangeListener* except) {
    notify(except, false);
}

void ParameterProperty::notifyListenersUnconditionally() {
    notify(nullptr, true);
}

// The depth counter covers the plain list alone; interface listeners have their own depth, kept
// under the delivery lock.
void ParameterProperty::notify(ParameterChangeListener* except, bool always) {
    if (!always && !notificationsEnabled()) {
        return;
    }
    m_notifying.fetch_add(1, std::memory_order_relaxed);
    tellList(m_listeners, this, except);
    // fetch_sub returns the count before the subtraction, so 1 means the outermost walk has ended.
    // A listener that sets the value again raises the depth to 2; that inner pass sees 2 here and
    // leaves the gaps to the outer one.
    if (m_notifying.fetch_sub(1, std::memory_order_relaxed) == 1) {
        closeGaps(m_listeners, m_hasEmptyEntries);
    }
    tellInterfaceListeners(except);
}

void ParameterProperty::notifyViews(ParameterChangeListener* except) {
    if (!notificationsEnabled()) {
        return;
    }
    tellInterfaceListeners(except);
}

// Delivers at once or posts the notice. Posting loses except, because the delivery passes null:
// the view that made the change is then told as well.
void ParameterProperty::tellInterfaceListeners(ParameterChangeListener* except) {
    if (!tellsViewsNow()) {
        m_viewNotice.post();
        return;
    }
    // A thread already inside the gate needs no new pass; notifyInterfaceListeners takes the
    // delivery lock itself.
    if (holdsInterfaceGate()) {
        notifyInterfaceListeners(except);
        return;
    }
    // As the delivery does: the gate is tried under the delivery lock.
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    // Lives until the function returns, so the gate stays passed while the listeners run; being
    // declared after hold, it is released before the lock.
    const CInterfaceGatePass pass(m_viewNotice.gateNumber());
    if (!pass.isOpen()) {
        m_viewNotice.post();
        return;
    }
    notifyInterfaceListeners(except);
}

void ParameterProperty::notifyInterfaceListeners(ParameterChangeListener* except) {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (m_interfaceListeners.empty()) {
        return;
    }
    // A plain integer is enough here because the delivery lock is held; the lock being recursive,
    // a view that changes the value nests on the same thread and raises the depth.
    ++m_interfaceNotifying;
    tellList(m_interfaceListeners, this, except);
    if (--m_interfaceNotifying == 0) {
        closeGaps(m_interfaceListeners, m_interfaceHasEmptyEntries);
    }
}

// Clamps the position, maps it, then clamps the result. In 0..100 with skew 1, 0.5 maps to 1 - 2 *
// 0.5 / 1.5 = 0.333 and stores about 33.3; 1.5 is taken as 1 and stores 100.
void ParameterProperty::setNormalizedValueExcept(ParameterChangeListener* except, float normalized) {
    const float n = clampNormalized(normalized);
    // Rounding at the ends may step just outside the range.
    storeValue(clampToRange(normalizedToPlainSkewed(n, m_min, m_max, m_skew), m_min, m_max));
    notifyListeners(except);
}

void ParameterProperty::setNormalizedValueAll(float normalized) {
    setNormalizedValueExcept(nullptr, normalized);
}

// Does not compare with the old value: listeners are told even when the clamped value is the one
// already stored.
void ParameterProperty::setValueExcept(ParameterChangeListener* except, float value) {
    storeValue(clampToRange(value, m_min, m_max));
    notifyListeners(except);
}

// Stores directly and does not call setValueExcept, so a class overriding one of them does not
// change the other.
void ParameterProperty::setValue(float value) {
    storeValue(clampToRange(value, m_min, m_max));
    notifyListeners(nullptr);
}

void ParameterProperty::resetToDefault() {
    setValue(getDefault());
}

// Clamped against the range as it stands now, so set the range first.
void ParameterProperty::setDefault(float value) {
    m_default = clampToRange(value, m_min, m_max);
}

float ParameterProperty::getDefaultNormalized() const {
    return plainToNormalizedSkewed(getDefault(), getMin(), getMax(), getSkew());
}

void ParameterProperty::setSkew(float skew) {
    m_skew = skew;
    // The plain value stays but its normalised position moves: 0.5 in 0..1 goes from 0.5 to 0.667
    // when the skew changes from 0 to 1.
    notifyListeners(nullptr);
}

int32_t ParameterProperty::getValueInt() const {
    return ValueForm::index(m_reading, getValue());
}

float ParameterProperty::getValueNormalized() const {
    return plainToNormalizedSkewed(getValue(), getMin(), getMax(), getSkew());
}

void ParameterProperty::initFromTableEntry(const ParameterTableEntry& entry) {
    fourCharCode = entry.fourCharCode;
    setId(entry.idText.c_str());
    setName(entry.name.c_str());
    setShortName(entry.shortName.c_str());
    // The range and skew are written to the fields directly: setMin and setMax could clamp the old
    // value against a half-replaced range and notify, and setSkew would notify too.
    m_max = entry.maximum;
    m_min = entry.minimum;
    setUnitCode(entry.unitCode);
    m_skew = entry.skew;
    m_automatable = entry.automatable;
    m_default = entry.defaultValue; // unclamped; resetToDefault clamps when it applies it
    // Last, so that the value is clamped into the new range and listeners hear of it once the
    // other fields are in place.
    setValue(entry.value);
}

// A positive amount covers that share of the way to the maximum, a negative one that share of the
// way to the minimum. In 0..10 with value 4, amount 0.5 gives 0.4 + 0.6 * 0.5 = 0.7, so 7, and
// -0.5 gives 0.2, so 2. The amount is not clamped, so one beyond [-1, 1] can leave the range.
float modulatedParameterValue(const ParameterProperty* property, float amount) {
    if (property == nullptr) {
        return 0.0f;
    }
    const float minimum = property->getMin();
    const float range = property->getMax() - minimum;
    // With equal ends the position is taken as 0, which avoids the division; the result is then
    // the minimum.
    const float q = range == 0.0f ? 0.0f : (property->storedValue() - minimum) / range;
    const float position = amount > 0.0f ? q + (1.0f - q) * amount : q + amount * q;
    return minimum + range * position;
}

} // namespace Nubra
