// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A redraw that any thread may ask for: the request only raises the view's interface notice, and
// the editor's next idle marks the view dirty on the interface thread, the only thread that
// touches the frame. The views whose state the audio thread or a worker writes own one.

#include "framework/nubra/interface_notice.h"
#include "gui/views/view.h"

namespace Tovik {

class CCrossThreadRedraw : public Nubra::CInterfaceNotice {
public:
    explicit CCrossThreadRedraw(CView& view) : m_view(view) { watch(); }
    ~CCrossThreadRedraw() override { unwatch(); }

    // Any thread.
    void request() { post(); }

protected:
    void deliverNotice() override { m_view.setDirty(true); }

private:
    CView& m_view;
};

} // namespace Tovik
