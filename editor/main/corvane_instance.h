// SPDX-License-Identifier: GPL-3.0-or-later
// The instance every plug-in deliverable makes: the instrument with its editor.
#pragma once

#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"

Nubra::NubraOS* createCorvaneInstanceWithEditor(Nubra::NubraCallback* callback);
