// SPDX-License-Identifier: GPL-3.0-or-later
// The host's side of a VST3 editor view on Linux: the frame a view lives in, whose run loop keeps
// the timers and descriptor handlers the view registers and runs them as a host's loop would. Like
// some hosts' loops, it refuses to unregister a timer from inside that timer's own call, and
// counts the tries.
#pragma once

#include "platform/vst3/vst3_plug_view.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <cstddef>
#include <poll.h>
#include <vector>

namespace Vst3Test {

using namespace Steinberg;

// The host's side of a view: its frame answers the run loop, which keeps what the view registers.
class CHostRunLoop : public IPlugFrame, public Linux::IRunLoop {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (Linux::IRunLoop::iid.matches(iid)) {
            *obj = static_cast<Linux::IRunLoop*>(this);
            return kResultOk;
        }
        if (IPlugFrame::iid.matches(iid) || FUnknown::iid.matches(iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult resizeView(IPlugView*, ViewRect*) override { return kResultOk; }
    tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
        handlers.push_back(handler);
        descriptors.push_back(fd);
        return kResultOk;
    }
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override {
        return erase(handlers, descriptors, handler);
    }
    tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        timers.push_back(handler);
        periods.push_back(ms);
        return kResultOk;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override {
        if (handler == m_timerRunning) {
            ++unregistersInOwnCall;
            return kResultFalse;
        }
        return erase(timers, periods, handler);
    }

    // One turn of the loop as a host makes it: the handler of every descriptor that can be read,
    // then every timer.
    void turn() {
        const std::vector<Linux::IEventHandler*> watching = handlers;
        const std::vector<Linux::FileDescriptor> watched = descriptors;
        for (std::size_t i = 0; i < watching.size() && i < watched.size(); ++i) {
            pollfd ready{watched[i], POLLIN, 0};
            if (watched[i] >= 0 && poll(&ready, 1, 0) == 1 &&
                std::find(handlers.begin(), handlers.end(), watching[i]) != handlers.end())
                watching[i]->onFDIsSet(watched[i]);
        }
        for (Linux::ITimerHandler* timer : std::vector(timers)) {
            m_timerRunning = timer;
            timer->onTimer();
            m_timerRunning = nullptr;
        }
    }
    // So many turns.
    void run(int turns) {
        for (int i = 0; i < turns; ++i)
            turn();
    }
    // Turns until the condition holds (true), or the generous deadline passes (false).
    template <class Condition> bool runUntil(Condition&& done) {
        return testing_support::waitUntil([&] {
            turn();
            return done();
        });
    }

    std::vector<Linux::IEventHandler*> handlers;
    std::vector<Linux::FileDescriptor> descriptors;
    std::vector<Linux::ITimerHandler*> timers;
    std::vector<Linux::TimerInterval> periods;
    // Unregistrations of a timer asked for (and refused) from inside its own call.
    int unregistersInOwnCall = 0;

private:
    Linux::ITimerHandler* m_timerRunning = nullptr;
    // Removes the item and what was registered with it, so the lists stay side by side.
    template <class T, class With> static tresult erase(std::vector<T*>& list, std::vector<With>& with, T* item) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end())
            return kResultFalse;
        const auto index = found - list.begin();
        list.erase(found);
        if (index < static_cast<std::ptrdiff_t>(with.size()))
            with.erase(with.begin() + index);
        return kResultOk;
    }
};

} // namespace Vst3Test
