// SPDX-License-Identifier: GPL-3.0-or-later
// A descriptor of the view's own on the host's run loop, made readable to be called back from the
// loop soon, outside whatever callback of the loop runs now: the view changes its timer from
// there rather than from inside that timer's own call, which a host's loop need not allow. Owned
// by the view, whose references it counts; host's interface thread.
#pragma once

#include "platform/vst3/vst3_plug_view.h"

class CVst3LoopWake : public Steinberg::Linux::IEventHandler {
public:
    using Callback = void (*)(void* context);
    // The owner answers for the references the host takes on the wake.
    CVst3LoopWake(Steinberg::FUnknown* owner, Callback callback, void* context);
    ~CVst3LoopWake();
    CVst3LoopWake(const CVst3LoopWake&) = delete;
    CVst3LoopWake& operator=(const CVst3LoopWake&) = delete;

    // Watched by the loop from here on; false (and nothing watched) when no descriptor could be
    // made or the loop refused it.
    bool attach(Steinberg::Linux::IRunLoop* loop);
    void detach();
    bool isAttached() const { return m_loop != nullptr; }
    // Asks for one callback from the loop; several asks before it comes give one. False when
    // not attached.
    bool post();

    // FUnknown
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 addRef() override;
    Steinberg::uint32 release() override;
    // IEventHandler
    void onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

private:
    void drain();

    Steinberg::FUnknown* m_owner;
    Callback m_callback;
    void* m_context;
    int m_descriptor = -1;
    Steinberg::Linux::IRunLoop* m_loop = nullptr;
};
