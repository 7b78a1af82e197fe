// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a pad's modulation matrix. The rows live in fixed storage of the handler; the
// fields the audio thread reads (source, target, strength) are atomic, the others belong to the
// interface thread: a load rewrites the rows while a block resets their sources.
#pragma once

#include "engine/modulation/mod_builtins.h"

#include <atomic>
#include <cstdint>

struct ModSlot {
    std::atomic<IModSource*> source{CNoSource::instance()};
    std::atomic<IModTarget*> target{CNoTarget::instance()};
    std::atomic<float> strength{0.0f};
    bool enabled = true;
    int32_t index = 0;

    void setEmpty() {
        source.store(CNoSource::instance());
        target.store(CNoTarget::instance());
        strength.store(0.0f, std::memory_order_relaxed);
        enabled = true;
    }
    IModSource* getSource() const { return source.load(); }
    IModTarget* getTarget() const { return target.load(); }
    float getStrength() const { return strength.load(std::memory_order_relaxed); }
};
