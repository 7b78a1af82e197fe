// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the AAX library's GUI base: one per plug-in instance, it keeps the host
// controller and the view container the host gives it, reaches the instance's effect-parameters
// object, and leaves creating and deleting the view contents, the size and the timer to the
// plug-in's subclass. Host interface thread only.
//
// Host order: creation procedure - Initialize - SetViewContainer (view shown) - GetViewSize and
// TimerWakeup while shown - SetViewContainer(null) (view removed) - delete.
#pragma once

#include "platform/aax/aax_types.h"

struct AAX_Point {
    float vert = 0.0f;
    float horz = 0.0f;
};

struct AAX_Rect {
    float top = 0.0f;
    float left = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The host's container for the plug-in's view.
class AAX_IViewContainer {
public:
    virtual int32_t GetType() = 0;
    // For a native window: the window.
    virtual void* GetPtr() = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;

protected:
    ~AAX_IViewContainer() = default;
};

class AAX_CEffectGUI {
public:
    AAX_CEffectGUI() = default;
    virtual ~AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    virtual AAX_Result Initialize(AAX_IController* controller);
    virtual AAX_Result GetViewSize(AAX_Point* size) const;
    virtual AAX_Result Draw(AAX_Rect* area);
    virtual AAX_Result TimerWakeup() { return kAAXSuccess; }
    virtual AAX_Result Notify(AAX_CTypeID /*notification*/, const void* /*data*/, uint32_t /*size*/) {
        return kAAXSuccess;
    }
    virtual AAX_Result ParameterUpdated(const char* /*id*/) { return kAAXSuccess; }
    virtual AAX_Result SetControlHighlightInfo(const char* /*id*/, bool /*highlighted*/, int32_t /*colour*/) {
        return kAAXSuccess;
    }

    // The host shows the view in a container (null: the view is removed; the container stays
    // known, so the object can still tell it its size).
    AAX_Result SetViewContainer(AAX_IViewContainer* container);
    AAX_IViewContainer* GetViewContainer() const { return m_container; }
    bool isShown() const { return m_shown; }
    AAX_CEffectParameters* GetEffectParameters() const;

protected:
    virtual void CreateViewContents() {}
    virtual void DeleteViewContents() {}

private:
    AAX_IController* m_controller = nullptr;
    AAX_IViewContainer* m_container = nullptr;
    bool m_shown = false;
};
