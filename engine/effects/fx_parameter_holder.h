// SPDX-License-Identifier: GPL-3.0-or-later
// What holds an effect's parameters by pointer outside its chain (the instrument's learned
// controllers): the chain tells it of every parameter of an effect taken out of a slot, on the
// thread that takes it out (never the audio thread) and before the effect can be freed, and of
// every parameter whose ID text changed because its effect moved to another slot.
#pragma once

namespace Nubra {
class ParameterProperty;
}

class IFXParameterHolder {
public:
    // The parameter's effect has left its chain: nothing may reach the parameter from now on.
    virtual void effectParameterGoing(const Nubra::ParameterProperty* property) = 0;
    // The parameter's effect moved to another slot of its chain: its ID text names the new slot.
    virtual void effectParameterRenamed(const Nubra::ParameterProperty* property) = 0;

protected:
    ~IFXParameterHolder() = default;
};
