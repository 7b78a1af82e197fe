// SPDX-License-Identifier: GPL-3.0-or-later
// The observer of parameter properties. A listener removes itself from the properties it observes
// before it is destroyed.
//
// Two kinds: a plain listener is told synchronously of every change, on the thread that made it
// (the engine's own listeners, the wrappers). An interface listener (a view, or what drives views)
// is only ever told on the interface thread: at once for a change made there, and at the editors'
// next idle for a change made on any other thread, the audio thread included.
#pragma once

namespace Nubra {

class ParameterProperty;

class ParameterChangeListener {
public:
    virtual ~ParameterChangeListener() = default;
    virtual void parameterChanged(ParameterProperty* property) = 0;
    // Asked once, when the listener is added.
    virtual bool listensOnInterfaceThread() const { return false; }
};

// The base of every listener on the interface side.
class InterfaceParameterListener : public ParameterChangeListener {
public:
    bool listensOnInterfaceThread() const final { return true; }
};

} // namespace Nubra
