// SPDX-License-Identifier: GPL-3.0-or-later
// The debug check of the interface thread's edits of the engine, armed while this lives: every
// edit of an effect chain, a modulation list, a sample, a preset name or a solo made on the
// interface thread outside the instance's gate is counted, with the name of the first.
#pragma once

#include "framework/nubra/interface_gate.h"

#include <atomic>
#include <string>

namespace testing_support {

class CInterfaceEditCheck {
public:
    CInterfaceEditCheck() {
        misses().store(0);
        first().store(nullptr);
        Nubra::setInterfaceEditWatcher(&seen);
    }
    ~CInterfaceEditCheck() { Nubra::setInterfaceEditWatcher(nullptr); }
    CInterfaceEditCheck(const CInterfaceEditCheck&) = delete;
    CInterfaceEditCheck& operator=(const CInterfaceEditCheck&) = delete;

    int count() const { return misses().load(); }
    std::string firstMiss() const {
        const char* what = first().load();
        return what != nullptr ? what : "";
    }

private:
    static std::atomic<int>& misses() {
        static std::atomic<int> count{0};
        return count;
    }
    static std::atomic<const char*>& first() {
        static std::atomic<const char*> what{nullptr};
        return what;
    }
    static void seen(const char* what) {
        if (misses().fetch_add(1) == 0)
            first().store(what);
    }
};

} // namespace testing_support
