// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_host_notices.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace Nubra {

// Gathers notices for the host in atomics and passes them on together. The ask calls only set bits
// or flags, so repeated asks merge into one. isWaiting looks without clearing, while deliver takes
// and clears all three before it tells the handler.
bool CVst3HostNotices::isWaiting() const {
    return m_restartFlags.load(std::memory_order_acquire) != 0 || m_programList.load(std::memory_order_acquire) ||
           m_dirty.load(std::memory_order_acquire);
}

void CVst3HostNotices::deliver(IComponentHandler* handler, ProgramListID programList) {
    // Cleared before any host call, so a notice asked for while the host is being told stays set
    // for the next delivery.
    const int32 flags = m_restartFlags.exchange(0, std::memory_order_acq_rel);
    const bool programs = m_programList.exchange(false, std::memory_order_acq_rel);
    const bool dirty = m_dirty.exchange(false, std::memory_order_acq_rel);
    if (handler == nullptr)
        return;
    if (flags != 0)
        handler->restartComponent(flags);
    if (programs)
        tellProgramListChange(handler, programList);
    if (dirty) {
        if (IComponentHandler2* handler2 = queryHostInterface<IComponentHandler2>(handler)) {
            handler2->setDirty(1);
            // The query handed over a reference of its own, which is given back here.
            handler2->release();
        }
    }
}

void CVst3HostNotices::tellProgramListChange(IComponentHandler* handler, ProgramListID programList) {
    if (IUnitHandler* units = queryHostInterface<IUnitHandler>(handler)) {
        units->notifyUnitSelection(kRootUnitId);
        // Index -1 means the whole list rather than one program.
        units->notifyProgramListChange(programList, -1);
        units->release();
    }
}

} // namespace Nubra
