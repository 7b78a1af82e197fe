// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/instrument_pad.h"

namespace {

// Keeps one process-wide factory pointer in a plain, unsynchronised variable, null until a setter
// call.
InstrumentPadFactory g_padFactory = nullptr;

} // namespace

void setInstrumentPadFactory(InstrumentPadFactory factory) {
    g_padFactory = factory;
}

InstrumentPadFactory getInstrumentPadFactory() {
    return g_padFactory;
}
