// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in has to tell its VST3 host but may not tell it now: asked for from inside the
// host's own calls (which may hold the host's locks) or for an edit made in the editor, and said
// at the editor's next idle, once for everything asked since the last time. An idle with nothing
// asked calls nothing on the host.
#pragma once

#include "platform/vst3/vst3_controller.h"

#include <atomic>

namespace Nubra {

class CVst3HostNotices {
public:
    // Any thread but the audio thread: flags for restartComponent, added to those waiting.
    void askRestart(Steinberg::int32 flags) { m_restartFlags.fetch_or(flags, std::memory_order_acq_rel); }
    // The program list's names may have changed (the unit handler's notices).
    void askProgramListChange() { m_programList.store(true, std::memory_order_release); }
    // The state changed beyond what the parameters show (the handler's setDirty, where it has one).
    void askDirty() { m_dirty.store(true, std::memory_order_release); }
    bool isWaiting() const;

    // Interface thread, outside every host call: tells handler what waits (nothing without one,
    // and what waits is then dropped: a host with no handler has no one to tell).
    void deliver(Steinberg::Vst::IComponentHandler* handler, Steinberg::Vst::ProgramListID programList);
    // Tells handler's unit handler, where it has one, that the program list's names changed.
    static void tellProgramListChange(Steinberg::Vst::IComponentHandler* handler,
                                      Steinberg::Vst::ProgramListID programList);

private:
    std::atomic<Steinberg::int32> m_restartFlags{0};
    std::atomic<bool> m_programList{false};
    std::atomic<bool> m_dirty{false};
};

} // namespace Nubra
