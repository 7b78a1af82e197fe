// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A toolkit control that takes part in MIDI learn and customisation: the control itself plus
// the custom-control interface, answering with its linked parameter wherever it is pressed and
// drawing itself as its highlight. Its creator registers it with the overlay right after
// construction (registerWith); it unregisters itself when destroyed. One template serves every
// control kind that needs it (the fader and the animated knob).

#include "gui/views/custom_control.h"
#include "gui/views/custom_control_registry.h"

#include <utility>

namespace Tovik {

template <class Control> class TMidiLearnControl : public Control, public ICustomControl {
public:
    template <class... Arguments>
    explicit TMidiLearnControl(Arguments&&... arguments) : Control(std::forward<Arguments>(arguments)...) {}
    ~TMidiLearnControl() override {
        if (m_overlay != nullptr)
            m_overlay->unregisterCustomControl(this);
    }
    TMidiLearnControl(const TMidiLearnControl&) = delete;
    TMidiLearnControl& operator=(const TMidiLearnControl&) = delete;

    // Registers once and keeps the overlay for the unregistration; a second call is ignored.
    void registerWith(ICustomControlRegistry* overlay, int32_t flags) {
        if (overlay == nullptr || m_overlay != nullptr)
            return;
        m_overlay = overlay;
        m_overlay->registerCustomControl(this, flags);
    }

    Nubra::ParameterProperty* getParameterAt(const CPoint&) override { return this->getParameterProperty(); }
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kLearnOnly; }
    void drawHighlight(CDrawContext* context) override { this->draw(context); }

private:
    ICustomControlRegistry* m_overlay = nullptr;
};

} // namespace Tovik
