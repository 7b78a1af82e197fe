// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/main_frame.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/pad_files.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/parameter_property.h"
#include "framework/ui/message_box.h"
#include "gui/views/message_box.h"
#include "gui/window/drag_container.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/state_keys.h"

#include <cstring>

namespace Tovik {
namespace {

// Why the load could not use the layer's file, as the layer keeps it: a reason belongs to the file
// the layer still misses, not to one a later load named.
std::string missingReason(CJTV_SamplerEditor& editor, const CJTV_SamplerEditor::MissingSample& sample) {
    // Without an instrument or the pad the reason stays empty; onLoadDone still lists the sample,
    // only without a reason.
    IEditorDataInterface* data = editor.getInstrument();
    CSamplerPad* pad = data != nullptr ? data->getPad(sample.pad) : nullptr;
    if (pad == nullptr)
        return {};
    const CVoiceHandler& handler = pad->getVoiceHandler();
    return handler.getMissingPath(sample.layer) == sample.path ? handler.getMissingReason(sample.layer) : std::string();
}

} // namespace

// The locator receives the frame while the frame is still being built. As the last member it is
// also destroyed first, while the hint buffer and the page pointers still exist. Those page
// pointers stay null until their setters run, so the drop handlers test them before use.
CMyFrame::CMyFrame(const CRect& size, void* hostWindow, CJTV_SamplerEditor* editor, Nubra::ParameterProperty* readout)
    : CFrame(size, hostWindow, editor), m_samplerEditor(editor), m_readout(readout), m_locator(*this) {}

// The property is given back the editor's own text only while it still points at this frame's
// buffer. If something else has been set there since, such as the buffer of a newer frame, it is
// left alone.
CMyFrame::~CMyFrame() {
    // The hint line's property outlives the window: it must not keep pointing into this frame.
    if (m_readout && m_readout->getFormatUserData() == m_hint && m_samplerEditor)
        m_readout->setFormatUserData(const_cast<char*>(m_samplerEditor->getReadoutText()));
}

// Only the slim message is used up here, with 1 as the answer. The load messages are acted on and
// then still passed on to the container.
int CMyFrame::notify(CBaseObject* sender, const char* message) {
    if (message != nullptr) {
        if (sender != nullptr && std::strcmp(message, kNotifyPadSlimChanged) == 0) {
            if (m_samplerEditor)
                m_samplerEditor->updateSlimButton();
            return 1;
        }
        // Emptying the list at the start of a load means that the done message reports only what
        // this load missed.
        if (std::strcmp(message, kPresetLoadStartMessage) == 0 && m_samplerEditor)
            m_samplerEditor->clearMissingSamples();
        else if (std::strcmp(message, kPresetLoadDoneMessage) == 0)
            onLoadDone();
    }
    return CViewContainer::notify(sender, message);
}

// The order matters: the entries are built from the editor's list before that list is cleared, and
// the warning comes last. A load that missed nothing still hands the locator an empty list. With
// the editor closed the list is left as it is, and the next load start clears it.
void CMyFrame::onLoadDone() {
    if (m_samplerEditor == nullptr || !m_samplerEditor->isOpen())
        return;
    std::vector<CMissingSampleLocator::Entry> entries;
    for (const CJTV_SamplerEditor::MissingSample& sample : m_samplerEditor->getMissingSamples())
        entries.push_back(
            {sample.pad, sample.layer, sample.path, sample.foundPath, missingReason(*m_samplerEditor, sample)});
    // The locator keeps what is still to be found; the next load starts a list of its own.
    m_samplerEditor->clearMissingSamples();
    m_locator.showWarning(std::move(entries));
}

bool CMyFrame::removeAll(bool withRelease) {
    m_locator.shutdown();
    return CFrame::removeAll(withRelease);
}

void CMyFrame::idle() {
    m_locator.idle();
    CFrame::idle();
}

// Size starts at 0, so a getFirstItem call that fills in nothing makes the drag unusable.
bool CMyFrame::isUsableDrag(CDragContainer* drag) {
    int size = 0;
    int type = CDragContainer::kNoData;
    if (drag == nullptr)
        return false;
    drag->getFirstItem(size, type);
    return type >= 0 && size >= 1;
}

// True means the drop is used up, false lets onDrop try the next taker. The drag must not be null,
// which onDrop has checked through isUsableDrag. The first item alone decides whether this is a
// package drop.
bool CMyFrame::importContentPackages(CDragContainer* drag) {
    int size = 0;
    int type = 0;
    const void* first = drag->getFirstItem(size, type);
    if (type != CDragContainer::kFile || first == nullptr)
        return false;
    if (!hasFileExtension(static_cast<const char*>(first), ".delivery"))
        return false;
    setDirty(true);
    if (m_systemPage == nullptr || m_pageBar == nullptr)
        return false;
    std::vector<std::string> paths;
    // Each getNextItem call overwrites type, so it is tested again for every item. Two files with
    // a piece of text between them give two paths.
    for (const void* item = first; item != nullptr; item = drag->getNextItem(size, type)) {
        if (type == CDragContainer::kFile)
            paths.emplace_back(static_cast<const char*>(item));
    }
    // The paths must be set before the import thread starts.
    m_systemPage->setImportFiles(paths);
    if (!paths.empty()) {
        m_pageBar->selectPage(kSystemPageIndex);
        m_systemPage->startImportThread();
    }
    return true;
}

bool CMyFrame::loadChainPreset(CDragContainer* drag, const CPoint& where) {
    int size = 0;
    int type = 0;
    const void* first = drag->getFirstItem(size, type);
    if (type != CDragContainer::kFile || first == nullptr)
        return false;
    const std::string path(static_cast<const char*>(first));
    if (!hasFileExtension(path.c_str(), CPadFiles::kFXChainExtension))
        return false;
    setDirty(true);
    if (m_effectPage == nullptr || m_pageBar == nullptr || m_samplerEditor == nullptr)
        return false;
    CDrumPadController& controller = m_samplerEditor->getDrumPadController();
    CPoint inArea;
    // The tile's pad is selected before the load because the effect page loads onto the selected
    // pad. A drop beside the tiles leaves the selection as it was.
    if (IDrumPadTile* tile = controller.tileAt(where, inArea); tile != nullptr && controller.isPad(tile->getPadIndex()))
        controller.selectPadView(tile);
    m_pageBar->selectPage(kEffectPageIndex);
    // A file that cannot be loaded still counts as handled: the user gets the message, and the
    // drop does not go on to the view under the mouse.
    if (!m_effectPage->loadChainPresetFile(path))
        showMessageBox(this, kMessageKindStop, "Error", "\"%s\" holds no effect chain this version can load.",
                       path.c_str());
    return true;
}

bool CMyFrame::onDrop(CDragContainer* drag, const CPoint& where) {
    if (!isUsableDrag(drag))
        return false;
    // Each taker checks for its own file extension, so at most one of them accepts a drop. The
    // chain loader is asked only after the package import has declined.
    if (importContentPackages(drag) || loadChainPreset(drag, where))
        return true;
    return CViewContainer::onDrop(drag, where);
}

void CMyFrame::onDragEnter(CDragContainer* drag, const CPoint& where) {
    if (isUsableDrag(drag))
        CViewContainer::onDragEnter(drag, where);
}

void CMyFrame::onDragMove(CDragContainer* drag, const CPoint& where) {
    if (isUsableDrag(drag))
        CViewContainer::onDragMove(drag, where);
}

// Unlike enter and move, leaving is not filtered by isUsableDrag, so the container hears of it for
// every drag.
void CMyFrame::onDragLeave(CDragContainer* drag, const CPoint& where) {
    // A drag that leaves never lifts the lock window of a running search.
    if (!m_locator.isSearching())
        setModalView(nullptr);
    setDirty(true);
    CViewContainer::onDragLeave(drag, where);
}

void CMyFrame::displayHintText(const char* text) {
    // Clearing the whole buffer and copying at most 255 characters keeps the last byte zero, so a
    // text of 300 characters is cut but still terminated. A null text empties the line. The text
    // must not point into m_hint, as it would be wiped before the copy.
    std::memset(m_hint, 0, sizeof m_hint);
    if (text)
        std::strncpy(m_hint, text, kHintSize - 1);
    if (m_readout == nullptr)
        return;
    // The property holds only the buffer's address, which stays the same from one hint to the
    // next, so the listeners have to be told that the content has changed.
    m_readout->setFormatUserData(m_hint);
    m_readout->notifyListeners(nullptr);
}

} // namespace Tovik
