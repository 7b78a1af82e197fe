// SPDX-License-Identifier: GPL-3.0-or-later
// What the multi edition costs a host while nothing happens: the whole process's CPU with the
// editor never opened, open and idle, and hidden (its host window unmapped, as a host hides a
// closed plug-in window), an audio thread rendering quiet blocks meanwhile as a host's engine does
// with the transport stopped. A measurement, not a check: disabled, it prints its figures and
// asserts nothing about them. Run it by hand under an X server:
//   test_wrapper_vst3 --gtest_also_run_disabled_tests --gtest_filter='*IdleCost*'
// (CORVANE_IDLE_SECONDS sets the span of each figure, 10 s by default).
#include "platform/vst3/vst3_plug_view.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace Steinberg;
using Vst3Test::Bundle;

namespace {

using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A host's user-interface loop: each timer at its own period, the descriptors watched between.
class CTimedRunLoop : public IPlugFrame, public Linux::IRunLoop {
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
        m_handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override {
        std::erase_if(m_handlers, [handler](const Handler& h) { return h.handler == handler; });
        return kResultOk;
    }
    tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        m_timers.push_back({handler, std::chrono::milliseconds(ms), Clock::now()});
        return kResultOk;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override {
        std::erase_if(m_timers, [handler](const Timer& t) { return t.handler == handler; });
        return kResultOk;
    }

    void run(Clock::duration span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            ++passes;
            auto next = end;
            for (Timer& timer : std::vector(m_timers)) {
                if (Clock::now() >= timer.due) {
                    timer.handler->onTimer();
                    for (Timer& kept : m_timers)
                        if (kept.handler == timer.handler)
                            kept.due = Clock::now() + kept.period;
                }
            }
            for (const Timer& timer : m_timers)
                next = std::min(next, timer.due);
            std::vector<pollfd> fds;
            for (const Handler& h : m_handlers)
                fds.push_back({h.fd, POLLIN, 0});
            // Rounded up: a wait cut to 0 would spin through the last part of every period.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            poll(fds.data(), nfds_t(fds.size()), int(std::max<long long>(wait, 0)));
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    for (const Handler& h : std::vector(m_handlers))
                        if (h.fd == fds[i].fd)
                            h.handler->onFDIsSet(h.fd);
        }
    }

    long passes = 0;

private:
    struct Handler {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };
    struct Timer {
        Linux::ITimerHandler* handler;
        Clock::duration period;
        Clock::time_point due;
    };
    std::vector<Handler> m_handlers;
    std::vector<Timer> m_timers;
};

class Vst3IdleCost : public Vst3Test::Vst3BundleHost {};

TEST_P(Vst3IdleCost, DISABLED_PrintsTheProcessCpuNeverOpenedOpenAndHidden) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X server";
    const double seconds = std::getenv("CORVANE_IDLE_SECONDS") ? std::atof(std::getenv("CORVANE_IDLE_SECONDS")) : 10.0;
    const auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());

    // The engine's thread: 256 frames at 48 kHz, on time.
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        auto due = Clock::now();
        while (!stop.load()) {
            plugin->render(256);
            due += std::chrono::microseconds(5333);
            std::this_thread::sleep_until(due);
        }
    });
    CTimedRunLoop loop;
    const auto measure = [&](const char* what) {
        const double before = processCpuSeconds();
        const auto start = Clock::now();
        loop.passes = 0;
        loop.run(span);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double percent = 100.0 * (processCpuSeconds() - before) / wall;
        std::printf("[ idle cost ] %-12s %6.2f %% of a core (%.0f loop passes a second)\n", what, percent,
                    double(loop.passes) / wall);
        return percent;
    };
    // Settles first: the instance's start-up work is not idle.
    loop.run(std::chrono::seconds(2));
    const double never = measure("never opened");

    Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 912, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    IPlugView* view = plugin->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&loop), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host)),
                             kPlatformTypeX11EmbedWindowID),
              kResultOk);
    loop.run(std::chrono::seconds(3));
    const double open = measure("open, idle");
    XUnmapWindow(display, host);
    XSync(display, False);
    loop.run(std::chrono::seconds(1));
    const double hidden = measure("hidden");
    std::printf("[ idle cost ] open %+.2f, hidden %+.2f points above never opened\n", open - never, hidden - never);

    view->removed();
    view->setFrame(nullptr);
    view->release();
    stop.store(true);
    audio.join();
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Editions, Vst3IdleCost,
                         ::testing::Values(Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16, "JTCV",
                                                  "JTV Corvane Stereo Out 1"}));

} // namespace
