// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/scheduled_parameter_changes.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>

namespace Nubra {

// Queues parameter changes with their plain values worked out up front, then sets them on their
// properties as the block is processed in slices. Offsets count from the start of the next slice,
// so applyDue rebases them after each cut. prepare belongs between the last schedule and the first
// applyDue, and applyAll flushes whatever the slices left.
void CScheduledParameterChanges::reserve(int32_t changes) {
    m_changes.reserve(static_cast<size_t>(changes));
}

void CScheduledParameterChanges::schedule(ParameterProperty* property, float normalized, int32_t sampleOffset) {
    if (property == nullptr) {
        return;
    }
    const float n = clampNormalized(normalized);
    const Change change{sampleOffset,
                        normalizedToPlainSkewed(n, property->getMin(), property->getMax(), property->getSkew()), n,
                        property, false};
    if (m_changes.size() == m_changes.capacity()) {
        apply(change); // never grow on the audio thread
        return;
    }
    m_changes.push_back(change);
}

void CScheduledParameterChanges::prepare(int32_t blockLength) {
    for (Change& change : m_changes) {
        change.sampleOffset = std::min(change.sampleOffset, blockLength - 1);
    }
}

void CScheduledParameterChanges::applyDue(int32_t& slice) {
    int32_t cut = slice;
    for (const Change& change : m_changes) {
        if (!change.done && change.sampleOffset >= 0 && change.sampleOffset < cut) {
            cut = change.sampleOffset;
        }
    }
    // With a change at 10 and a slice of 64, the first call cuts to 10 and moves the offset to 0.
    // The next applies it and gives a slice of 1, because a slice of 0 would not move the block
    // on.
    slice = std::max(cut, 1);
    for (Change& change : m_changes) {
        if (!change.done && change.sampleOffset <= 0) {
            apply(change);
            change.done = true;
        }
        change.sampleOffset -= slice;
    }
}

void CScheduledParameterChanges::applyAll() {
    for (Change& change : m_changes) {
        if (!change.done) {
            apply(change);
            change.done = true;
        }
    }
}

void CScheduledParameterChanges::apply(const Change& change) {
    change.property->setValue(change.plainValue);
}

} // namespace Nubra
