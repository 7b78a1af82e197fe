// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/editor_base.h"

#include "framework/nubra/idle_list.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/timer_service.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/file_chooser_presenter.h"
#include "gui/views/frame.h"
#include "gui/views/message_box_presenter.h"
#include "gui/views/view_clock.h"

#include "gui/window/iframe.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace Tovik {

namespace {

// The editors whose windows are shown in a host: a box or chooser asked for synchronously is
// waited for in their loop, as a system dialog waits in its own.
std::vector<CTovikaneEditor*>& windowedEditors() {
    static std::vector<CTovikaneEditor*> editors;
    return editors;
}

constexpr auto kModalLoopPause = std::chrono::milliseconds(4);

// Every timer of the library whose period has passed (the idle list and the views' timers).
void dispatchDueTimers() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Nubra::CTimerService::shared().dispatchDue(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool waitInEditorWindows(const std::function<bool()>& done) {
    while (!done()) {
        const std::vector<CTovikaneEditor*> editors = windowedEditors();
        if (editors.empty())
            return false;
        for (CTovikaneEditor* editor : editors)
            editor->processWindowEvents();
        dispatchDueTimers();
        std::this_thread::sleep_for(kModalLoopPause);
    }
    return true;
}

void joinModalLoop(CTovikaneEditor* editor) {
    std::vector<CTovikaneEditor*>& editors = windowedEditors();
    if (std::find(editors.begin(), editors.end(), editor) != editors.end())
        return;
    editors.push_back(editor);
    if (editors.size() == 1)
        setModalWaiter(&waitInEditorWindows);
}

void leaveModalLoop(CTovikaneEditor* editor) {
    std::vector<CTovikaneEditor*>& editors = windowedEditors();
    editors.erase(std::remove(editors.begin(), editors.end(), editor), editors.end());
    if (editors.empty())
        setModalWaiter({});
}

} // namespace

CTovikaneEditor::CTovikaneEditor(Nubra::NubraOS* plugin) : m_plugin(plugin) {
    Core::createCriticalSection(&m_lock);
}

CTovikaneEditor::~CTovikaneEditor() {
    leaveModalLoop(this);
    {
        Core::CScopedLock lock(&m_lock);
        Nubra::IdleList::instance().remove(this);
    }
    Core::deleteCriticalSection(&m_lock);
}

bool CTovikaneEditor::getRect(CRect** out) {
    m_hostRect = CRect(m_rect.left * m_scaleFactor, m_rect.top * m_scaleFactor, m_rect.right * m_scaleFactor,
                       m_rect.bottom * m_scaleFactor);
    if (out)
        *out = &m_hostRect;
    return true;
}

CFrame* CTovikaneEditor::createFrame(const CRect& rect, void* parentWindow, CTovikaneEditor* editor) {
    return new CFrame(rect, parentWindow, editor);
}

bool CTovikaneEditor::open(void* parentWindow) {
    // Views are only ever told of changes on the thread that runs the window.
    Nubra::setInterfaceThread();
    // What the views watch and start belongs to this editor's gate.
    const Nubra::CInterfaceGateScope gate(m_interfaceGate);
    m_frame = createFrame(m_rect, parentWindow, this);
    createViews(m_frame);
    // From now on message boxes and file dialogs are drawn in this frame.
    CMessageBoxPresenter::frameOpened(m_frame);
    CFileChooserPresenter::frameOpened(m_frame);
    if (hasPlatformWindow())
        joinModalLoop(this);
    m_openTick = viewTicks();
    idle();
    m_systemWindow = parentWindow ? parentWindow : this;
    Nubra::IdleList::instance().add(this);
    return true;
}

void CTovikaneEditor::close() {
    // Boxes and choosers still up are answered (as not shown) before the editor lock is taken, so that their
    // callers may use the editor.
    leaveModalLoop(this);
    if (m_frame) {
        CFileChooserPresenter::frameClosing(m_frame);
        CMessageBoxPresenter::frameClosing(m_frame);
    }
    Core::CScopedLock lock(&m_lock);
    Nubra::IdleList::instance().remove(this);
    m_systemWindow = nullptr;
    CFrame* frame = std::exchange(m_frame, nullptr);
    if (frame) {
        frame->removeAll(true);
        frame->release();
    }
}

void CTovikaneEditor::idle() {
    if (!Core::tryEnterCriticalSection(&m_lock))
        return;
    const Nubra::CInterfaceGateScope gate(m_interfaceGate);
    // What other threads changed reaches the views before they draw.
    Nubra::deliverInterfaceNotices();
    if (m_frame)
        m_frame->idle();
    if (m_messagePending && uint32_t(viewTicks() - m_openTick) > kMessageDelayMs) {
        m_messagePending = false;
        // Drawn in the window without waiting for it: the host's idle call returns at once and the
        // box stays until the user closes it.
        showMessageBoxAsync(m_frame, 0, m_messageTitle, m_messageText, nullptr);
        m_messageTitle[0] = 0;
        m_messageText[0] = 0;
    }
    idleHook();
    Core::leaveCriticalSection(&m_lock);
}

bool CTovikaneEditor::hasPlatformWindow() const {
    IFrame* window = m_frame ? m_frame->getPlatformFrame() : nullptr;
    return window && window->getPlatformWindow() != nullptr;
}

int CTovikaneEditor::processWindowEvents() {
    IFrame* window = m_frame ? m_frame->getPlatformFrame() : nullptr;
    return window ? window->processEvents() : 0;
}

int CTovikaneEditor::getWindowEventDescriptor() const {
    IFrame* window = m_frame ? m_frame->getPlatformFrame() : nullptr;
    return window ? window->getEventDescriptor() : -1;
}

void CTovikaneEditor::runLoopStep() {
    processWindowEvents();
    if (m_frame != nullptr && !m_frame->isWindowShown()) {
        const uint32_t now = viewTicks();
        if (uint32_t(now - m_hiddenTimerStep) < kHiddenTimerStepMs)
            return;
        m_hiddenTimerStep = now;
    }
    dispatchDueTimers();
}

uint32_t CTovikaneEditor::runLoopPeriodMs() const {
    return m_frame != nullptr && !m_frame->isWindowShown() ? kHiddenTimerStepMs : shownRunLoopPeriodMs();
}

uint32_t CTovikaneEditor::shownRunLoopPeriodMs() {
    const int32_t shortest = Nubra::CTimerService::shared().shortestPeriod();
    return std::max(kShortestStepMs, uint32_t(shortest > 0 ? shortest : Nubra::IdleList::kDefaultPeriodMs));
}

void CTovikaneEditor::draw(const CRect* rect) {
    if (!m_frame)
        return;
    CRect update = m_frame->getViewSize();
    if (rect) {
        update = *rect;
        update.normalize();
    }
    CDrawContext* context = m_frame->createDrawContext();
    m_frame->drawRect(context, update);
    context->copyToDevice();
    context->release();
}

bool CTovikaneEditor::onKeyDown(CKeyCode& key) {
    return m_frame && m_frame->onKeyDown(key) > 0;
}

bool CTovikaneEditor::onKeyUp(CKeyCode& key) {
    return m_frame && m_frame->onKeyUp(key) > 0;
}

bool CTovikaneEditor::onWheel(float distance) {
    if (!m_frame)
        return false;
    CPoint where;
    m_frame->getCurrentMouseLocation(where);
    const int buttons = m_frame->getCurrentMouseButtons();
    return m_frame->onWheel(where, distance, buttons);
}

void CTovikaneEditor::beginEdit(Nubra::ParameterProperty* property) {
    if (m_plugin)
        m_plugin->beginEdit(property);
}

void CTovikaneEditor::endEdit(Nubra::ParameterProperty* property) {
    if (m_plugin)
        m_plugin->endEdit(property);
}

void CTovikaneEditor::performEdit(Nubra::ParameterProperty* property) {
    if (m_plugin == nullptr)
        return;
    // A value changed in the editor is in what a save writes, whether the host follows the
    // parameter or never hears of it (one that is not automatable).
    if (property != nullptr)
        m_plugin->noteStateEdited();
    m_plugin->performEdit(property);
}

void CTovikaneEditor::noteStateEdited() {
    if (m_plugin)
        m_plugin->noteStateEdited();
}

bool CTovikaneEditor::setEditorSize(int32_t width, int32_t height) {
    m_rect = CRect(0, 0, width, height);
    return m_frame ? m_frame->setSize(width, height) : false;
}

void CTovikaneEditor::setBackground(CBitmap* bitmap) {
    if (m_frame)
        m_frame->setBackground(bitmap);
}

void CTovikaneEditor::setScaleFactor(double factor) {
    m_scaleFactor = factor >= kMinScale ? std::min(factor, kMaxScale) : kMinScale;
}

void CTovikaneEditor::unscalePoint(CPoint& out, CPoint& point) const {
    point.x /= m_scaleFactor;
    point.y /= m_scaleFactor;
    out = point;
}

void CTovikaneEditor::scalePoint(CPoint& out, CPoint& point) const {
    point.x *= m_scaleFactor;
    point.y *= m_scaleFactor;
    out = point;
}

void CTovikaneEditor::scaleRect(CRect& out, CRect& rect) const {
    rect.left *= m_scaleFactor;
    rect.top *= m_scaleFactor;
    rect.right *= m_scaleFactor;
    rect.bottom *= m_scaleFactor;
    out = rect;
}

void CTovikaneEditor::postMessage(const char* title, const char* format, ...) {
    Core::CScopedLock lock(&m_lock);
    va_list args;
    va_start(args, format);
    if (format != nullptr)
        std::vsnprintf(m_messageText, sizeof(m_messageText), format, args);
    else
        m_messageText[0] = '\0';
    va_end(args);
    std::snprintf(m_messageTitle, sizeof(m_messageTitle), "%s", title ? title : "");
    m_messagePending = true;
}

float CTovikaneEditor::getHostTempo() const {
    return m_plugin ? m_plugin->getHostTempo() : 0.0f;
}

float CTovikaneEditor::getSampleRate() const {
    return m_plugin ? m_plugin->getSampleRate() : 44100.0f;
}

} // namespace Tovik
