// SPDX-License-Identifier: GPL-3.0-or-later
// Host parameter changes waiting for their sample offset inside the current block. The wrapper
// schedules each change while reading the block's queues and the block loop applies them at the
// start of the slice they fall in, so a change lands on its own sample. Empty between blocks.
// audio thread: every operation but reserve; a full list applies a change at once.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <cstdint>
#include <vector>

namespace Nubra {

class CScheduledParameterChanges {
public:
    // At most one change per parameter per block, so the parameter count is enough.
    void reserve(int32_t changes);
    void schedule(ParameterProperty* property, float normalized, int32_t sampleOffset);
    // Offsets past the block move to its last sample.
    void prepare(int32_t blockLength);
    // Cuts slice to the first pending offset inside it (at least 1), applies the changes due now
    // and moves every offset on by the resulting slice.
    void applyDue(int32_t& slice);
    // Applies whatever is still pending, in order.
    void applyAll();
    void clear() { m_changes.clear(); }
    bool empty() const { return m_changes.empty(); }

private:
    struct Change {
        int32_t sampleOffset;
        float plainValue;
        float normalized;
        ParameterProperty* property;
        bool done;
    };

    static void apply(const Change& change);

    std::vector<Change> m_changes;
};

} // namespace Nubra
