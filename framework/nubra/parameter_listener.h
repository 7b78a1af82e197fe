// SPDX-License-Identifier: GPL-3.0-or-later
// The observer of parameter properties: told synchronously of every change, on the thread that
// made it. A listener removes itself from the properties it observes before it is destroyed.
#pragma once

namespace Nubra {

class ParameterProperty;

class ParameterChangeListener {
public:
    virtual ~ParameterChangeListener() = default;
    virtual void parameterChanged(ParameterProperty* property) = 0;
};

} // namespace Nubra
