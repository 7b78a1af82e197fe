// SPDX-License-Identifier: GPL-3.0-or-later
// A per-sample processor with indexed parameters, for the modulation processors that an insert
// effect drives by parameter number (the ring modulator).
#pragma once

#include "dsp/core/dsp_base_object.h"

namespace DSP::FX {

class CFXBase : public CDspBaseObject {
public:
    virtual void setParameter(int which, float value) = 0;
    virtual int query() { return 0; }
};

} // namespace DSP::FX
