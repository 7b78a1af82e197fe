// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/table_insert_fx.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns a parameter table into live effect values and passes edits and modulation on to
// applyParameter. parameterChanged copies a property's value and range into atomics, then either
// applies it at once or marks a bit that applyPendingChanges collects later. effectiveValue works
// from those copies and the modulation pairs, so applying a value does not touch the property.
// writeDisplayText is a separate helper that cuts text to the caller's buffer and treats null as
// empty.
void writeDisplayText(const char* text, char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
    }
}

CTableInsertFX::CTableInsertFX(const std::vector<ParameterTableEntry>& table, EditDelivery delivery)
    : table(table), delivery(delivery), numParameters(std::min(static_cast<int32_t>(table.size()), kMaxParameters)) {}

CTableInsertFX::~CTableInsertFX() {
    for (int32_t i = 0; i < numParameters; ++i) {
        if (Nubra::ParameterProperty* property = getParameter(i)) {
            // The properties belong to the base class and outlive this destructor body, so they
            // must drop their pointer to this object first.
            property->removeListener(this);
        }
    }
    if (editor != nullptr) {
        editor->release();
    }
}

float* CTableInsertFX::getModulationPair(int32_t index) {
    return index >= 0 && index < numParameters ? pairs[index] : nullptr;
}

const ParameterTableEntry* CTableInsertFX::getParameterTableEntry(int32_t index) {
    return index >= 0 && index < numParameters ? &table[static_cast<size_t>(index)] : nullptr;
}

void CTableInsertFX::buildParameters() {
    // Registration notifies at once, so parameterChanged has filled the recorded values by the
    // time this returns.
    createParameters(table, this);
    // The effects take a stepped value as a menu index; one that plays another form says so after.
    for (int32_t index = 0; index < numParameters; ++index) {
        Nubra::ParameterProperty* property = getParameter(index);
        if (property != nullptr && property->getUnitCode() == Nubra::kUnitInteger) {
            property->setValueReading(ValueForm::Reading::kMenuIndex);
        }
    }
    // With deferred delivery the starting values are only marked so far; this applies them before
    // the method returns.
    applyPendingChanges();
}

void CTableInsertFX::parameterChanged(Nubra::ParameterProperty* property) {
    // fourCharCode serves as the row index, and a null property maps to -1, which the range check
    // rejects.
    const int32_t index = property != nullptr ? property->fourCharCode : -1;
    if (index < 0 || index >= numParameters) {
        return;
    }
    Recorded& r = recorded[index];
    r.normalized.store(property->getValueNormalized(), std::memory_order_relaxed);
    r.value.store(property->getValue(), std::memory_order_relaxed);
    r.minimum.store(property->getMin(), std::memory_order_relaxed);
    r.maximum.store(property->getMax(), std::memory_order_relaxed);
    if (delivery == EditDelivery::kAtOnce) {
        applyParameter(index, effectiveValue(index));
    } else {
        // The release pairs with the acquire in applyPendingChanges: whoever sees the bit also
        // sees the relaxed stores above. Each parameter has one bit of a 32-bit mask, so index
        // must stay below 32.
        pendingMask.fetch_or(1u << index, std::memory_order_release);
    }
    parameterEdited(index, property);
}

void CTableInsertFX::onModulationChanged(int32_t index, Nubra::ParameterProperty*) {
    if (index >= 0 && index < numParameters) {
        applyParameter(index, effectiveValue(index));
    }
}

float CTableInsertFX::effectiveValue(int32_t index) const {
    if (index < 0 || index >= numParameters) {
        return 0.0f;
    }
    const Recorded& r = recorded[index];
    const float minimum = r.minimum.load(std::memory_order_relaxed);
    const float maximum = r.maximum.load(std::memory_order_relaxed);
    const float c0 = pairs[index][0];
    const float c1 = pairs[index][1];
    if (c0 == 0.0f && c1 == 0.0f) {
        // Unmodulated: the property's own value, not its round trip through the position.
        return r.value.load(std::memory_order_relaxed);
    }
    if (!linearModulation) {
        return effectiveParameterValue(r.normalized.load(std::memory_order_relaxed), minimum, maximum,
                                       table[static_cast<size_t>(index)].skew, c0, c1);
    }
    const float value = r.value.load(std::memory_order_relaxed);
    // In linear mode c1 has no influence on the result. Equal limits return early, as the next
    // step would divide by zero.
    if (!std::isfinite(c0) || c0 == 0.0f || maximum == minimum) {
        return value;
    }
    // For example, value 30 in a range of 20 to 40 gives p 0.5; c0 0.5 moves it to 0.75, which is
    // 35, and c0 -0.5 to 0.25, which is 25.
    const double p = (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum);
    const double moved = c0 > 0.0f ? p + c0 * (1.0 - p) : p + c0 * p;
    return static_cast<float>(minimum + (static_cast<double>(maximum) - minimum) * moved);
}

float CTableInsertFX::controlValue(int32_t index) const {
    return index >= 0 && index < numParameters ? recorded[index].value.load(std::memory_order_relaxed) : 0.0f;
}

void CTableInsertFX::applyPendingChanges() {
    // Takes and clears all marks in one step, so an edit arriving later stays marked for the next
    // call. Repeated edits of one parameter collapse into a single apply with the latest value; a
    // mask of binary 101 applies parameters 0 and 2.
    uint32_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    for (int32_t i = 0; mask != 0; ++i, mask >>= 1) {
        if ((mask & 1u) != 0) {
            applyParameter(i, effectiveValue(i));
        }
    }
    // Runs after the parameters, so resetSignal starts from the newly applied values.
    if (resetPending.exchange(false, std::memory_order_acquire)) {
        resetSignal();
    }
}
