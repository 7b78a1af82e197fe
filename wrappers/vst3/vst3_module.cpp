// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_module.h"

#include "gui/views/frame.h"

#include <atomic>

namespace Nubra::VST3 {

namespace {

// Stores the chosen edition and instance creator, and counts module entries against exits, with
// neither entry point ever reporting failure.
std::atomic<int32_t> g_entryCount{0};

} // namespace

void selectModuleEdition(Edition edition, InstanceCreator creator) {
    setEdition(edition);
    registerInstanceCreator(creator);
    Tovik::CFrame::useNativeWindows();
}

bool moduleEntry(void*) {
    ++g_entryCount;
    return true;
}

bool moduleExit() {
    int32_t count = g_entryCount.load();
    // A failed exchange reloads count, so racing exits retry and a surplus exit leaves 0 rather
    // than going negative.
    while (count > 0 && !g_entryCount.compare_exchange_weak(count, count - 1)) {
    }
    return true;
}

} // namespace Nubra::VST3
