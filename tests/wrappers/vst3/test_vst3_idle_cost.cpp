// SPDX-License-Identifier: GPL-3.0-or-later
// What the multi edition costs a host while nothing happens: the whole process's CPU with the
// editor never opened, open and idle, and hidden (its host window unmapped, as a host hides a
// closed plug-in window), an audio thread rendering quiet blocks meanwhile as a host's engine does
// with the transport stopped. A measurement, not a check: disabled, it prints its figures and
// asserts nothing about them. Run it by hand under an X server:
//   test_wrapper_vst3 --gtest_also_run_disabled_tests --gtest_filter='*IdleCost*'
// (CORVANE_IDLE_SECONDS sets the span of each figure, 10 s by default).
#include "platform/vst3/vst3_plug_view.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
class CTimedRunLoop : public Vst3Test::CHostRunLoop {
public:
    void run(Clock::duration span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            ++passes;
            auto next = end;
            for (std::size_t i = 0; i < timers.size(); ++i) {
                Linux::ITimerHandler* timer = timers[i];
                auto& due = m_due.try_emplace(timer, Clock::now()).first->second;
                if (Clock::now() >= due) {
                    const auto period = std::chrono::milliseconds(periods[i]);
                    timer->onTimer();
                    due = Clock::now() + period;
                }
            }
            for (Linux::ITimerHandler* timer : timers)
                next = std::min(next, m_due.try_emplace(timer, Clock::now()).first->second);
            std::vector<pollfd> fds;
            for (Linux::FileDescriptor fd : descriptors)
                fds.push_back({fd, POLLIN, 0});
            // Rounded up: a wait cut to 0 would spin through the last part of every period.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            poll(fds.data(), nfds_t(fds.size()), int(std::max<long long>(wait, 0)));
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0) {
                    const std::vector<Linux::IEventHandler*> watching = handlers;
                    const std::vector<Linux::FileDescriptor> watched = descriptors;
                    for (std::size_t h = 0; h < watching.size() && h < watched.size(); ++h)
                        if (watched[h] == fds[i].fd)
                            watching[h]->onFDIsSet(fds[i].fd);
                }
        }
    }

    long passes = 0;

private:
    // When each timer runs next; a timer runs at once the first time it is seen.
    std::map<Linux::ITimerHandler*, Clock::time_point> m_due;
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
