// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/instance_creator.h"

#include "instrument/sampler/jtv_sampler.h"

// Makes a new sampler on the heap; the caller receives the pointer.
Nubra::NubraOS* createCorvaneInstrument(Nubra::NubraCallback* callback) { return new CJTV_Sampler(callback); }
