// SPDX-License-Identifier: GPL-3.0-or-later
// Turns flush-to-zero and denormals-are-zero on for the life of the object, on top of whatever
// mode is loaded, and puts the register back exactly as it found it. The instrument's block
// processing and the convolver's worker hold one, so that no arithmetic result of theirs is
// subnormal whatever mode the host's thread is in. Does nothing on processors without the register.
#pragma once

#include <cstdint>

class CFlushDenormalsScope {
public:
    static constexpr uint32_t kFlushToZero = 0x8000;
    static constexpr uint32_t kDenormalsAreZero = 0x0040;

    // audio thread
    CFlushDenormalsScope();
    ~CFlushDenormalsScope();
    CFlushDenormalsScope(const CFlushDenormalsScope&) = delete;
    CFlushDenormalsScope& operator=(const CFlushDenormalsScope&) = delete;

private:
    uint32_t m_saved = 0;
};
