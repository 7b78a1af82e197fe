// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/path_digest.h"

ISample::ISample(CSampleStore* owner) : store(owner) {
    Core::createCriticalSection(&lock);
}

ISample::~ISample() {
    Core::deleteCriticalSection(&lock);
}

void ISample::addRef() {
    Core::CScopedLock guard(&lock);
    ++useCount;
}

int32_t ISample::release() {
    int32_t remaining = 0;
    {
        Core::CScopedLock guard(&lock);
        remaining = --useCount;
    }
    // The count this call left decides; the lock is left before the sample goes.
    if (remaining > 0) {
        return 0;
    }
    delete this;
    return 1;
}

int32_t ISample::getUseCount() const {
    Core::CScopedLock guard(const_cast<LockHandle*>(&lock));
    return useCount;
}

void ISample::setPath(const std::string& value) {
    path = value;
    pathDigest = computePathDigest(path);
}

void ISample::freeData() {
    freeChannelData(data);
    data = nullptr;
}
