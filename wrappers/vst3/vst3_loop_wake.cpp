// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_loop_wake.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Steinberg;

// Turns post into a later callback from the host's run loop, by way of an eventfd the loop
// watches. post raises the counter, the loop sees the descriptor readable and calls onFDIsSet,
// which empties it and runs the callback. A non-null m_loop means registered; the descriptor
// outlives detach and is reused by the next attach.
CVst3LoopWake::CVst3LoopWake(FUnknown* owner, Callback callback, void* context)
    : m_owner(owner), m_callback(callback), m_context(context) {}

CVst3LoopWake::~CVst3LoopWake() {
    // Unregister before closing, so the loop never watches a closed descriptor.
    detach();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool CVst3LoopWake::attach(Linux::IRunLoop* loop) {
    if (loop == nullptr || m_loop == loop)
        return m_loop != nullptr;
    detach();
    if (m_descriptor < 0)
        m_descriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_descriptor < 0 || loop->registerEventHandler(this, m_descriptor) != kResultOk)
        return false;
    m_loop = loop;
    return true;
}

void CVst3LoopWake::detach() {
    if (m_loop == nullptr)
        return;
    m_loop->unregisterEventHandler(this);
    m_loop = nullptr;
    // A wish posted but not yet called back is dropped with the loop.
    drain();
}

bool CVst3LoopWake::post() {
    if (m_loop == nullptr)
        return false;
    // A write that fails finds the counter full, which leaves the descriptor readable anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_descriptor, &one, sizeof one);
    return true;
}

void CVst3LoopWake::drain() {
    std::uint64_t count = 0;
    // One read returns the whole count and resets it: three posts read as 3, then the next read
    // fails at once because the descriptor is non-blocking.
    while (::read(m_descriptor, &count, sizeof count) == sizeof count) {
    }
}

void CVst3LoopWake::onFDIsSet(Linux::FileDescriptor) {
    if (m_loop == nullptr)
        return;
    // Drained before the callback, so a post made inside it brings another call instead of being
    // swallowed.
    drain();
    m_callback(m_context);
}

tresult CVst3LoopWake::queryInterface(const TUID interfaceId, void** obj) {
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknown::iid.matches(interfaceId) || Linux::IEventHandler::iid.matches(interfaceId)) {
        *obj = static_cast<Linux::IEventHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CVst3LoopWake::addRef() {
    return m_owner->addRef();
}

uint32 CVst3LoopWake::release() {
    return m_owner->release();
}
