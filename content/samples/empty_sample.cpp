// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/empty_sample.h"

CEmptySample g_emptySample;

CEmptySample::CEmptySample() : ISample(nullptr) {
    setChannels(0);
    setSampleRate(1.0f);
    setFrameCount(0);
    setBits(0);
    setPath("no sample");
    setData(m_channels);
    setExpId(kDefaultExpId);
}

int32_t CEmptySample::release() {
    Core::CScopedLock guard(&lock);
    if (useCount > 1) {
        --useCount;
    }
    return 0;
}

bool CEmptySample::readFromStream(IDataStream*) {
    return true;
}
