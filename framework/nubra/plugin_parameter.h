// SPDX-License-Identifier: GPL-3.0-or-later
// The host-facing side of a parameter: the twelve operations the format wrappers call. Values
// cross it in double precision; the property keeps single precision.
#pragma once

#include "framework/core/strings.h"

namespace Nubra {

class IPluginParameter {
public:
    virtual Core::IString* getIdString() = 0;
    virtual Core::IString* getNameString() = 0;
    virtual Core::IString* getUnitString() = 0;
    virtual double getNormalizedValue() = 0;
    virtual void setNormalizedValue(double normalized) = 0;
    // The value as text, without name and unit, at full precision.
    virtual void getDisplayText(double plainValue, Core::IString* out) = 0;
    virtual void reserved6() {}
    virtual double plainToNormalized(double plainValue) = 0;
    virtual double normalizedToPlain(double normalized) = 0;
    virtual int reserved9() { return 0; }
    virtual double getDefaultNormalizedValue() = 0;
    virtual ~IPluginParameter() = default;
};

} // namespace Nubra
