// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/missing_sample_overlay.h"

#include "content/store/sample_store.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/idle_view.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/canvas_image.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

namespace Tovik {
namespace {

// The breath runs on 3.14, a hair short of a whole sine per pulse.
constexpr double kPi = 3.14;
constexpr double kTextSize = 16.0;
constexpr int32_t kLayers = 2;
constexpr const char* kErrorTitle = "Error";
// Both arrays are indexed by layer, so layer 0 is titled "Pick A: " and tagged kPickATag. A
// further layer would need an entry in each and a case in the menu's callback.
constexpr const char* kLayerPickTitles[kLayers] = {"Pick A: ", "Pick B: "};
constexpr int32_t kLayerPickTags[kLayers] = {CMissingSampleOverlay::kPickATag, CMissingSampleOverlay::kPickBTag};

} // namespace

// The pulse is set up before it starts, and the picture is drawn once here, so draw only has to
// stretch it. The menu is made once too and refilled at each click; it gets its frame then.
CMissingSampleOverlay::CMissingSampleOverlay(const CRect& size, int32_t pad, CDrumPadController* controller)
    : CView(size), m_pad(pad), m_controller(controller) {
    m_pulse.duration = kPulseMs;
    m_pulse.loop = true;
    m_pulse.start();
    renderPicture();
    m_menu = new COptionMenu(CRect(0, 0, size.getWidth(), size.getHeight()),
                             static_cast<Nubra::ParameterProperty*>(nullptr), nullptr, 0);
}

// The worker is joined first, so nothing runs on m_search while the rest goes. endSearch then
// stops the timer and takes down a busy view still up; progress left in the search is dropped.
CMissingSampleOverlay::~CMissingSampleOverlay() {
    // Nothing is loaded any more: the pads may be going with the editor.
    m_search.cancel();
    endSearch();
    if (m_menu != nullptr)
        m_menu->release();
    if (m_picture != nullptr)
        m_picture->release();
}

// The order of the steps matters: the size comes before the context, the clear to alpha 0 before
// the text, and the premultiplying last, since it works on the finished pixels. Without a draw
// context the picture keeps its size but gets no text.
void CMissingSampleOverlay::renderPicture() {
    m_picture = new CBitmap();
    m_picture->setSize(kPictureWidth, kPictureHeight);
    CDrawContext* context = m_picture->getDrawContext();
    if (context == nullptr)
        return;
    context->clearWithColor(CColor{255, 255, 255, 0});
    // Grey glyphs: they write the picture's alpha, which the frame blends it by.
    CFontDesc* font = defaultFontDesc();
    const unsigned char* face = nullptr;
    int faceSize = 0;
    font->getFaceData(face, faceSize);
    if (CVectorCanvas* canvas = m_picture->getCanvas(); canvas != nullptr && face != nullptr && faceSize > 0)
        canvas->setFont(font->getFaceName(), face, unsigned(faceSize), kTextSize, CVectorCanvas::kTextGray, 0.0);
    context->setFontColor(kColorRed);
    context->drawString("Missing Sample", CRect(0, 0, kPictureWidth, kPictureHeight), true, CDrawContext::kCenterText);
    premultiplyImage(m_picture->getImage());
}

CView* CMissingSampleOverlay::newCopy() const {
    auto* copy = new CMissingSampleOverlay(m_size, m_pad, m_controller);
    copy->m_slim = m_slim;
    copy->setVisible(isVisible());
    return copy;
}

bool CMissingSampleOverlay::isTypeOf(const char* className) const {
    return std::strcmp(className, "CMissingSampleOverlay") == 0 || CView::isTypeOf(className);
}

void CMissingSampleOverlay::setLayout(const CRect& size, bool slim) {
    m_slim = slim;
    setViewSize(size, true);
}

std::string CMissingSampleOverlay::getMissingPath(int32_t layer) const {
    CSamplerPad* pad = m_controller != nullptr ? m_controller->getPad(m_pad) : nullptr;
    return pad != nullptr ? pad->getVoiceHandler().getMissingPath(layer) : std::string();
}

bool CMissingSampleOverlay::hasMissingSample() const {
    return !getMissingPath(0).empty() || !getMissingPath(1).empty();
}

void CMissingSampleOverlay::updateMissingState() {
    setVisible(hasMissingSample());
    m_pulse.start();
}

void CMissingSampleOverlay::refreshVisibility() {
    updateMissingState();
    setDirty(true);
}

// The picture is stretched into a rectangle whose four edges move in and out by the same amount.
// The canvas's alpha and rotation are undone before returning, or views drawn afterwards would
// come out faded and turned.
void CMissingSampleOverlay::draw(CDrawContext* context) {
    if (context == nullptr || m_picture == nullptr)
        return;
    const float p = m_pulse.getProgress();
    const double s = std::sin(double(2.0f * p) * kPi);
    CRect destination(m_size.left, m_size.top, m_size.left + kPictureWidth, m_size.top + kPictureHeight);
    CVectorCanvas* canvas = context->getCanvas();
    // The slim layout turns the picture a quarter about the panel's centre. The rotation works in
    // canvas coordinates, so the context's offset is added. The rectangle gets 40 more on each
    // side, since its width runs vertically once turned: a panel 60 wide gives a picture 140 long.
    if (m_slim) {
        const CPoint centre = m_size.getCenter();
        if (canvas != nullptr)
            canvas->rotateAround(centre.x + context->getOffset().x, centre.y + context->getOffset().y,
                                 -std::numbers::pi / 2);
        destination = CRect(m_size.left - kSlimWidening, m_size.top, m_size.right + kSlimWidening, m_size.bottom);
    }
    // Positive d shrinks the picture and negative d enlarges it. At progress 0.25 the sine is
    // about 1 and d about 7, so 149 by 122 becomes 135 by 108; at 0.75 d is about -7 and it
    // becomes 163 by 136.
    const double d = float(s * kBreath);
    destination = CRect(destination.left + d, destination.top + d, destination.right - d, destination.bottom - d);
    if (canvas != nullptr)
        canvas->setMasterAlpha(kAlpha);
    m_picture->drawStretched(context, CRect(0, 0, kPictureWidth, kPictureHeight), destination);
    if (canvas != nullptr) {
        canvas->setMasterAlpha(1.0);
        canvas->resetTransformations();
    }
    // Each draw asks for the next one while the pulse runs; without this the picture would stand
    // still until something else redraws it.
    if (!m_pulse.isFinished())
        setDirty(true);
}

// The menu is rebuilt at each click from the layers missing at that moment. Its entries are told
// apart by tag and not by position, because a layer that is not missing has no entry.
int CMissingSampleOverlay::onMouseDown(CPoint&, const int&) {
    if (m_menu == nullptr)
        return kMouseEventNotHandled;
    m_menu->setFrame(m_frame);
    if (!hasMissingSample())
        return kMouseEventNotHandled;
    if (m_frame != nullptr) {
        CPoint mouse;
        m_frame->getCurrentMouseLocation(mouse);
        m_menu->setViewSize(CRect(mouse.x, mouse.y, mouse.x, mouse.y), true);
    }
    // The callback gets its own copies of these paths, so a later choice still names the file the
    // menu showed, even if the pad has changed meanwhile.
    std::string missing[kLayers];
    for (int32_t layer = 0; layer < kLayers; ++layer)
        missing[layer] = getMissingPath(layer);
    m_menu->removeAllItems();
    m_menu->addEntry("Search Folder")->setTag(kSearchFolderTag);
    m_menu->appendSeparator();
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        if (missing[layer].empty())
            continue;
        const std::string title = kLayerPickTitles[layer] + CMissingSampleSearch::fileNameOf(missing[layer]);
        m_menu->addEntry(title.c_str())->setTag(kLayerPickTags[layer]);
    }
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this, missing](bool picked) {
        if (CMenuItem* item = picked ? m_menu->getCurrentItem() : nullptr) {
            switch (item->getTag()) {
            case kSearchFolderTag:
                startFolderSearch();
                break;
            case kPickATag:
                pickSampleFile(missing[0], 0);
                break;
            case kPickBTag:
                pickSampleFile(missing[1], 1);
                break;
            default:
                break;
            }
        }
    });
    return kMouseEventHandledNoTracking;
}

// Serves both the hand pick and the folder search. It gives false for a missing pad or store, a
// file that does not load, or a layer that does not take the sample; only the file's loading can
// fill failure.
bool CMissingSampleOverlay::loadIntoLayer(int32_t pad, int32_t layer, const std::string& missingPath,
                                          const std::string& path, std::string* failure) {
    CSamplerPad* target = m_controller != nullptr ? m_controller->getPad(pad) : nullptr;
    CSampleStore* store = m_controller != nullptr ? m_controller->getSampleStore() : nullptr;
    if (target == nullptr || store == nullptr)
        return false;
    ISample* sample = store->loadSample(path.c_str(), -1, -1, failure);
    if (sample == nullptr)
        return false;
    // The handler is told which lost path the sample replaces as well as the layer. The reference
    // from loadSample is given back whether or not the layer took the sample.
    const bool loaded = target->getVoiceHandler().replaceMissingSample(layer, missingPath, sample);
    sample->release();
    if (loaded) {
        m_controller->refreshPadSample(pad, layer);
        m_controller->notifyPadChanged();
        // The layer now saves the file found in place of the lost one; no undo step.
        m_controller->noteStateEdited();
    }
    return loaded;
}

// The dialog answers later. The lambda holds the selector by shared pointer, so it lives until
// then, and the remember below is matched by the release at the lambda's end.
void CMissingSampleOverlay::pickSampleFile(const std::string& missingPath, int32_t layer) {
    if (missingPath.empty())
        return;
    auto selector = std::make_shared<CFileSelector>(m_frame);
    selector->setInitialDirectory(missingPath.c_str(), true);
    const std::string title = "Select Sample File:" + CMissingSampleSearch::fileNameOf(missingPath);
    selector->setTitle(title.c_str());
    // The answer may come once the panel is gone: it is checked for through the frame's views.
    remember();
    selector->runAsync(FileDialogRequest::kOpen, [this, selector, missingPath,
                                                  layer](int32_t result, const std::vector<std::string>& files) {
        if (result == 1 && !files.empty() && isAttached()) {
            // The person picked this file: a file that cannot be read says why.
            std::string failure;
            // failure stays empty when the load stopped for a reason other than the file, such as
            // a pad that is not there; no box is shown then.
            if (!loadIntoLayer(m_pad, layer, missingPath, files.front(), &failure) && !failure.empty())
                showMessageBoxAsync(m_frame, kMessageKindStop, kErrorTitle,
                                    "\"" + files.front() + "\" cannot be loaded:\n" + failure, {});
            refreshVisibility();
        }
        // This comes last because it may delete the panel; nothing after it may use a member.
        release();
    });
}

void CMissingSampleOverlay::startFolderSearch() {
    if (m_searching)
        return;
    auto selector = std::make_shared<CFileSelector>(m_frame);
    selector->setTitle("Select Root-Search Directory");
    char last[2048] = {};
    readRegistryString(preferencesKeyPath(), kLastSearchValue, last, "");
    selector->setInitialDirectory(last, false);
    m_entries.clear();
    remember();
    selector->runAsync(FileDialogRequest::kFolder,
                       [this, selector](int32_t result, const std::vector<std::string>& files) {
                           if (result == 1 && !files.empty() && isAttached())
                               startSearch(files.front());
                           release();
                       });
}

void CMissingSampleOverlay::startSearch(const std::string& root) {
    // Checked again because another search can have started while the folder dialog was open.
    if (m_searching || m_controller == nullptr)
        return;
    m_entries.clear();
    std::vector<std::string> wanted;
    for (int32_t pad = 0; pad < m_controller->getPadCount(); ++pad) {
        CSamplerPad* p = m_controller->getPad(pad);
        if (p == nullptr)
            continue;
        // wanted holds each path once, while m_entries has one entry per layer. If pad 0 layer 0
        // and pad 3 layer 1 both miss C:/Kits/kick.wav, the walk looks for one path and loadFound
        // later goes through two entries.
        for (int32_t layer = 0; layer < kLayers; ++layer) {
            std::string path = p->getVoiceHandler().getMissingPath(layer);
            if (path.empty())
                continue;
            if (std::find(wanted.begin(), wanted.end(), path) == wanted.end())
                wanted.push_back(path);
            m_entries.push_back({pad, layer, path, CMissingSampleSearch::fileNameOf(path)});
        }
    }
    if (m_entries.empty())
        return;
    // Stored before the search starts, so the folder is remembered even when no worker could be
    // started.
    writeRegistryString(preferencesKeyPath(), kLastSearchValue, root.c_str());
    m_rootFolder = root;
    CMissingSampleSearch::Options options;
    options.stopWhenAllFound = true;
    if (!m_search.start(root, std::move(wanted), options))
        return;
    m_searching = true;
    if (m_frame != nullptr) {
        m_busyView = new CIdleView();
        m_frame->addView(m_busyView); // last, so on top of everything
        m_busyView->remember();       // kept until the search ends, whatever the frame does
    }
    startTimer(this, kPollMs, false);
}

void CMissingSampleOverlay::onTimer(int) {
    takeProgress();
}

// Runs from the timer and once more from abortSearch. Matches are loaded before finished is looked
// at, so those that arrive together with the end are not lost.
void CMissingSampleOverlay::takeProgress() {
    if (!m_searching)
        return;
    CMissingSampleSearch::Progress progress = m_search.takeProgress();
    if (m_busyView != nullptr && !progress.status.empty())
        m_busyView->setMessage(progress.status.c_str());
    for (const MissingSampleMatch& match : progress.matches)
        loadFound(match);
    if (progress.finished)
        endSearch();
}

void CMissingSampleOverlay::loadFound(const MissingSampleMatch& match) {
    // One file serves every layer that misses the same path; each leaves the list, loaded or not.
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (entry->missingPath != match.wanted) {
            ++entry;
            continue;
        }
        // No failure text is asked for: a file found by the walk that cannot be read is passed
        // over without a message.
        loadIntoLayer(entry->pad, entry->layer, entry->missingPath, match.found);
        entry = m_entries.erase(entry);
    }
    refreshVisibility();
}

// Does not stop the walk itself: the callers have cancelled it or seen it finish. It may run
// twice, as the busy pointer is cleared the first time.
void CMissingSampleOverlay::endSearch() {
    stopTimer(this);
    m_searching = false;
    if (CIdleView* busy = std::exchange(m_busyView, nullptr)) {
        // Attached, it is still in a frame that exists; otherwise the frame let it go already.
        CFrame* frame = busy->isAttached() ? busy->getFrame() : nullptr;
        if (frame != nullptr && frame->isChild(busy)) {
            frame->removeView(busy, true);
            frame->setDirty(true);
        }
        busy->release();
    }
}

// The order matters: cancel joins the worker, takeProgress collects what it left, and endSearch
// takes down the view and timer. If the progress was marked finished, endSearch has already run
// once by then.
void CMissingSampleOverlay::abortSearch() {
    if (!m_searching)
        return;
    m_search.cancel();
    // What was found before the walk stopped is still loaded.
    takeProgress();
    endSearch();
}

bool CMissingSampleOverlay::removed(CView* parent) {
    abortSearch();
    return CView::removed(parent);
}

} // namespace Tovik
