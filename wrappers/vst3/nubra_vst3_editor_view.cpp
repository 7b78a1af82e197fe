// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_editor_view.h"

#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <cstring>

using namespace Steinberg;

// The view borrows the editor but holds a counted reference on the controller, so the controller
// outlives it. The size is read here so that getSize has an answer before the view is attached.
Nubra_VST3_EditorView::Nubra_VST3_EditorView(Nubra_VST3* controller, Tovik::CTovikaneEditor* editor)
    : m_controller(controller), m_editor(editor) {
    m_controller->addRef();
    m_controller->addEditorView(this);
    readEditorSize();
}

// removed() comes first because it still needs the run loop and the editor. The controller's
// reference is given up last: that release may be the final one, and removeEditorView must run
// before it.
Nubra_VST3_EditorView::~Nubra_VST3_EditorView() {
    // A host that releases an attached view has not called removed.
    if (m_frame)
        removed();
    if (m_runLoop)
        m_runLoop->release();
    if (m_plugFrame)
        m_plugFrame->release();
    m_controller->removeEditorView(this);
    m_controller->release();
}

// Each interface is a separate base with its own address, so the cast has to pick the right one
// before the pointer becomes void*. FUnknown is answered through IPlugView. An unknown interface
// writes null to *obj and takes no reference.
tresult Nubra_VST3_EditorView::queryInterface(const TUID interfaceId, void** obj) {
    if (obj == nullptr)
        return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.matches(interfaceId) || IPlugView::iid.matches(interfaceId))
        found = static_cast<IPlugView*>(this);
    else if (Linux::ITimerHandler::iid.matches(interfaceId))
        found = static_cast<Linux::ITimerHandler*>(this);
    else if (Linux::IEventHandler::iid.matches(interfaceId))
        found = static_cast<Linux::IEventHandler*>(this);
    *obj = found;
    if (found == nullptr)
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Nubra_VST3_EditorView::addRef() {
    return m_refCount.fetch_add(1) + 1;
}

uint32 Nubra_VST3_EditorView::release() {
    // fetch_sub returns the count before the subtraction: 1 gives left = 0 and deletes the view.
    // The local copy is what gets returned, since the member is gone by then.
    const uint32 left = m_refCount.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

// Without an editor or a rectangle, m_rect keeps its previous value.
void Nubra_VST3_EditorView::readEditorSize() {
    if (m_editor == nullptr)
        return;
    Tovik::CRect* rect = nullptr;
    m_editor->getRect(&rect);
    if (rect) {
        m_rect.left = 0;
        m_rect.top = 0;
        m_rect.right = int32(rect->right);
        m_rect.bottom = int32(rect->bottom);
    }
}

tresult Nubra_VST3_EditorView::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

// A non-null m_frame is what marks the view as attached, so a second attach without removed() in
// between is refused.
tresult Nubra_VST3_EditorView::attached(void* parent, FIDString type) {
    if (m_editor == nullptr || parent == nullptr || m_frame != nullptr || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    readEditorSize();
    m_editor->open(parent);
    // Without a window of its own inside the host's the editor would only draw in memory: the
    // host hears of the failure instead of showing an empty window.
    if (!m_editor->hasPlatformWindow()) {
        m_editor->close();
        return kResultFalse;
    }
    // Set after the window is known to exist. Registration follows because it asks the editor for
    // that window's event descriptor.
    m_frame = m_editor->getFrame();
    registerWithRunLoop();
    return kResultOk;
}

tresult Nubra_VST3_EditorView::removed() {
    if (m_frame == nullptr)
        return kResultFalse;
    // Callbacks stop before the window closes, and m_frame is cleared before close() so that a
    // call arriving meanwhile is turned away by the null checks.
    unregisterFromRunLoop();
    m_frame = nullptr;
    if (m_editor)
        m_editor->close();
    return kResultOk;
}

// removed() must run while m_editor is still set, or the editor would not be closed. Afterwards
// the view lives on without an editor: attached, keys and wheel answer kResultFalse, and getSize
// repeats the last size.
void Nubra_VST3_EditorView::detachEditor() {
    removed();
    m_editor = nullptr;
}

// Needs an open editor. With no run loop yet nothing is registered; setFrame calls this again when
// a frame arrives while the view is attached.
void Nubra_VST3_EditorView::registerWithRunLoop() {
    if (m_runLoop == nullptr)
        return;
    // The window is about to show: its first events come at the pace of a shown one.
    m_timerPeriod = Tovik::CTovikaneEditor::shownRunLoopPeriodMs();
    // The flags record what the host accepted, so that unregistering undoes just that.
    m_timerRegistered = m_runLoop->registerTimer(this, m_timerPeriod) == kResultOk;
    const int descriptor = m_editor->getWindowEventDescriptor();
    if (descriptor >= 0)
        m_handlerRegistered = m_runLoop->registerEventHandler(this, descriptor) == kResultOk;
    m_wake.attach(m_runLoop);
}

void Nubra_VST3_EditorView::unregisterFromRunLoop() {
    if (m_runLoop == nullptr)
        return;
    if (m_timerRegistered)
        m_runLoop->unregisterTimer(this);
    if (m_handlerRegistered)
        m_runLoop->unregisterEventHandler(this);
    m_wake.detach();
    m_timerRegistered = false;
    m_handlerRegistered = false;
    // onTimer posts no wake while this flag is set. Left true after a wake that did not arrive, it
    // would block period changes after the next attach.
    m_wakePosted = false;
}

void Nubra_VST3_EditorView::followStepPeriod() {
    if (m_runLoop == nullptr || !m_timerRegistered || m_frame == nullptr || m_editor == nullptr)
        return;
    const uint64 period = m_editor->runLoopPeriodMs();
    if (period == m_timerPeriod)
        return;
    // The period is fixed at registration, so a change means registering again. If the host
    // refuses, m_timerRegistered turns false and later calls return at the top.
    m_runLoop->unregisterTimer(this);
    m_timerPeriod = period;
    m_timerRegistered = m_runLoop->registerTimer(this, m_timerPeriod) == kResultOk;
}

void Nubra_VST3_EditorView::onTimer() {
    if (m_frame == nullptr || m_editor == nullptr)
        return;
    m_editor->runLoopStep();
    // The host's timer is the idle outside its calls: what waits for the host is said here.
    m_controller->tellHostAtIdle();
    // A timer started or stopped in this step asks for another period: the loop calls back
    // outside this call to change it.
    if (!m_wakePosted && m_timerRegistered && m_editor->runLoopPeriodMs() != m_timerPeriod)
        m_wakePosted = m_wake.post();
}

void Nubra_VST3_EditorView::onWake(void* view) {
    auto* self = static_cast<Nubra_VST3_EditorView*>(view);
    // Cleared first so that a later timer step can post again. followStepPeriod repeats its checks
    // because the view may have been detached, or the period changed back, since the post.
    self->m_wakePosted = false;
    self->followStepPeriod();
}

// Here the period can change directly, with no wake, because this is not the timer's own callback.
void Nubra_VST3_EditorView::onFDIsSet(Linux::FileDescriptor) {
    if (m_frame && m_editor)
        m_editor->processWindowEvents();
    // The window shown or hidden asks for steps at another period.
    followStepPeriod();
}

tresult Nubra_VST3_EditorView::onWheel(float distance) {
    return m_frame && m_editor && m_editor->onWheel(distance) ? kResultOk : kResultFalse;
}

Tovik::CKeyCode Nubra_VST3_EditorView::makeKeyCode(char16 key, int16 keyCode, int16 modifiers) {
    Tovik::CKeyCode code;
    int character = key;
    // With no character given, key codes from 128 up carry one, offset by 80: 128 becomes 48 ('0')
    // and 145 becomes 65 ('A'). The unsigned cast turns a negative code into a large value, which
    // the range check below reduces to 0.
    if (character == 0 && uint16(keyCode) >= 128)
        character = uint16(keyCode) - 80;
    // Only a character that is one byte in the toolkit's texts reaches it.
    code.character = character > 0 && character < 0x80 ? character : 0;
    code.virt = uint8(keyCode & 0xFF);
    struct ModifierBit {
        int16 host;
        uint8 toolkit;
    };
    // The first two bits match on both sides, while 4 and 8 trade places: host modifiers 5 (1 + 4)
    // become 9 (1 + 8). Other bits are dropped.
    static constexpr ModifierBit kModifiers[] = {{1, 1}, {2, 2}, {4, 8}, {8, 4}};
    for (const ModifierBit& bit : kModifiers) {
        if (modifiers & bit.host)
            code.modifier |= bit.toolkit;
    }
    return code;
}

tresult Nubra_VST3_EditorView::passKey(char16 key, int16 keyCode, int16 modifiers, bool down) {
    if (m_frame == nullptr || m_editor == nullptr)
        return kResultFalse;
    Tovik::CKeyCode code = makeKeyCode(key, keyCode, modifiers);
    // The frame answers 1 for a key it used. Any other answer goes back as kResultFalse, leaving
    // the key to the host.
    const bool handled = down ? m_frame->onKeyDown(code) == 1 : m_frame->onKeyUp(code) == 1;
    return handled ? kResultOk : kResultFalse;
}

tresult Nubra_VST3_EditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    return passKey(key, keyCode, modifiers, true);
}

tresult Nubra_VST3_EditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
    return passKey(key, keyCode, modifiers, false);
}

// While attached, the window's own size wins; while detached, the editor's is read afresh. If an
// attached frame cannot give its size, the last known one is returned.
tresult Nubra_VST3_EditorView::getSize(ViewRect* size) {
    if (size == nullptr)
        return kInvalidArgument;
    Tovik::CRect window;
    if (m_frame != nullptr && m_frame->getSize(window)) {
        m_rect.left = 0;
        m_rect.top = 0;
        m_rect.right = int32(window.getWidth());
        m_rect.bottom = int32(window.getHeight());
    } else if (m_frame == nullptr) {
        readEditorSize();
    }
    *size = m_rect;
    return kResultOk;
}

tresult Nubra_VST3_EditorView::onSize(ViewRect* newSize) {
    // The view cannot be resized: the host's offer changes nothing, and the size reported stays
    // the window's.
    return newSize != nullptr ? kResultOk : kInvalidArgument;
}

tresult Nubra_VST3_EditorView::onFocus(TBool) {
    return kResultFalse;
}

// The old loop must be unregistered from before its reference is released. An attached view then
// moves to the new frame's loop without closing its window.
tresult Nubra_VST3_EditorView::setFrame(IPlugFrame* frame) {
    if (m_frame)
        unregisterFromRunLoop();
    if (m_runLoop)
        m_runLoop->release();
    // Stays null when the frame is null or offers no run loop, and registerWithRunLoop then does
    // nothing.
    m_runLoop = nullptr;
    if (m_plugFrame)
        m_plugFrame->release();
    m_plugFrame = frame;
    if (m_plugFrame) {
        m_plugFrame->addRef();
        m_runLoop = queryHostInterface<Linux::IRunLoop>(m_plugFrame);
    }
    if (m_frame)
        registerWithRunLoop();
    return kResultOk;
}

tresult Nubra_VST3_EditorView::canResize() {
    return kResultFalse;
}

// The proposed rectangle is left as it came, in line with canResize.
tresult Nubra_VST3_EditorView::checkSizeConstraint(ViewRect*) {
    return kResultFalse;
}
