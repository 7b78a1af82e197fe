// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Constructor-info records: plain records from which the editor builds views. Each record type
// knows its one class; create makes the view and leaves it in `view` for the caller to add.

#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CBitmap;
class CView;
class CViewContainer;

struct Tovik_ObjectConstructorInfoBase {
    virtual ~Tovik_ObjectConstructorInfoBase() = default;
    // Makes the record's view into `view`; a record without a class of its own makes nothing.
    virtual void create() {}

    int32_t type = 0;
    CRect size;
    int32_t tag = 0;
    CView* view = nullptr;
    Nubra::ParameterProperty* property = nullptr;
    void* owner = nullptr;
    Nubra::ParameterProperty* visibilityProperty = nullptr;
    Nubra::ParameterProperty* activeProperty = nullptr;
    CViewContainer* parent = nullptr;
    CBitmap* background = nullptr;
};

} // namespace Tovik
