// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_controller.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "editor/displays/pad_customs_db.h"
#include "engine/effects/fx_editor_interfaces.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_manager.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/string_helpers.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/property_manager.h"
#include "gui/views/custom_control.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/sampler/instrument_parameters.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace Tovik {

const char* const CDrumPadController::kPadOutputChangedMessage = "kNotifyPadOutputChanged";
const char* const CDrumPadController::kRegisteredSettingsChangedMessage = "kNotifyRegisteredSettingsChanged";

namespace {

// Packs four characters into one number with the first in the top byte: 'P','V','O','L' gives
// 0x50564F4C. Each character passes through uint8_t first, so a negative char cannot spread its
// sign bits over the bytes above it.
constexpr int32_t fourCC(char a, char b, char c, char d) {
    return (int32_t(uint8_t(a)) << 24) | (int32_t(uint8_t(b)) << 16) | (int32_t(uint8_t(c)) << 8) | int32_t(uint8_t(d));
}
// The codes are written as plain numbers in the class. These checks tie them to their letters, so
// changing one without the other stops the build.
static_assert(CDrumPadController::kGuiModifierCodes[1] == fourCC('G', 'U', 'I', '1'));
static_assert(fourCC('P', 'V', 'O', 'L') == CDrumPadController::kPreviewVolumeCode);

// The instrument's own count wins, held between 1 and kMaxPadCount so that it can bound loops over
// the fixed pad array; an instrument reporting 0 pads counts as 1. Without editor data or an
// instrument the edition decides.
int32_t padCountOf(IEditorDataInterface* editorData) {
    if (editorData != nullptr) {
        if (CJTV_Sampler* instrument = editorData->getInstrument())
            return std::clamp(instrument->getPadCount(), 1, kMaxPadCount);
    }
    return Nubra::currentEdition() == Nubra::Edition::singleOutput ? 1 : kMaxPadCount;
}

// The text cut to at most limit bytes.
std::string limited(const char* text, std::size_t limit) {
    // Null becomes an empty text. strnlen looks at no more than limit bytes, so a longer text is
    // cut there.
    if (text == nullptr)
        return std::string();
    return std::string(text, strnlen(text, limit));
}

// The buffer must have room for kPresetPathLength + 1 bytes, because a text of full length puts
// its closing zero at index kPresetPathLength. A null buffer is ignored.
void copyOut(const std::string& text, char* buffer) {
    if (buffer == nullptr)
        return;
    const std::size_t n = std::min(text.size(), CDrumPadController::kPresetPathLength);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

} // namespace

// The pad count comes from the editorData argument, not from the member, so it does not depend on
// the order in which the members are initialised. All kMaxPadCount records get default names and
// paths, but only the first m_padCount get a sampler pad and customs lists.
CDrumPadController::CDrumPadController(CSampleStore* sampleStore, Nubra::CPropertyManager* propertyManager,
                                       IEditorDataInterface* editorData)
    : m_padCount(padCountOf(editorData)), m_registeredSettings(kRegisteredStoreName), m_sampleStore(sampleStore),
      m_propertyManager(propertyManager), m_editorData(editorData) {
    for (int32_t i = 0; i < kMaxPadCount; ++i) {
        PadData& pad = m_pads[std::size_t(i)];
        // Records past the pad count keep a null pad, which the methods going through getPad check
        // for before they use it.
        pad.pad = (editorData != nullptr && i < m_padCount) ? editorData->getPad(i) : nullptr;
        pad.name = defaultPadName(i);
        std::snprintf(pad.fxChainName, sizeof pad.fxChainName, "%s", kDefaultPresetName);
        pad.fxChainNameProperty.setUnitCode(Nubra::kUnitText);
        // The property is given the record's own character array and its size.
        // setFXChainPresetName later rewrites that same array in place and then only notifies the
        // listeners.
        pad.fxChainNameProperty.setFormatUserData(pad.fxChainName, int32_t(sizeof pad.fxChainName));
        pad.envelopePresetNames.fill(kDefaultPresetName);
        pad.tgName = pad.arpName = pad.chorderName = kDefaultPresetName;
        pad.tgPath = kDefaultTGPresetPath;
        pad.arpPath = kDefaultArpPresetPath;
        pad.chorderPath = kDefaultChorderPresetPath;
        // The lists resolve their stored rows through the instrument's parameters.
        if (editorData != nullptr && i < m_padCount) {
            // The own... members hold the lists; customs and secondCustoms are the plain pointers
            // the rest of the class works through. setPadCustomsDB can point customs at another
            // list without destroying the one owned here.
            pad.ownCustoms = std::make_unique<CPadCustomsDB>(i, this);
            pad.ownSecondCustoms = std::make_unique<CPadCustomsDB>(i, this);
            pad.customs = pad.ownCustoms.get();
            pad.secondCustoms = pad.ownSecondCustoms.get();
        }
    }
    m_previewVolume.fourCharCode = kPreviewVolumeCode;
    m_previewVolume.setMin(0.0f);
    m_previewVolume.setMax(1.0f);
    m_previewVolume.setId("__PREVIEWVOLUME__");
    m_previewVolume.setName("Preview Volume");
    m_previewVolume.setShortName("PVOL");
    m_previewVolume.setUnitCode(Nubra::kUnitDecibelGain);
    m_previewVolume.setDefault(1.0f);
    m_previewVolume.setValue(1.0f);
    // Listening starts after the range, default and value are set, so this setup does not reach
    // parameterChanged.
    m_previewVolume.addListener(this, false);
    // The pad clipboard is shared by all controllers of the process. The first one to come alive
    // starts with no clipboard path; later ones leave what is there, so a pad copied in one can be
    // pasted in another.
    if (++liveControllers() == 1)
        clipboardPath().clear();
}

CDrumPadController::~CDrumPadController() {
    // The lists stop listening to the pads' parameters and give back the views they hold.
    for (PadData& pad : m_pads) {
        // The plain pointers go first, so that nothing called while a list is being destroyed can
        // reach it through getPadCustomsDB.
        pad.customs = pad.secondCustoms = nullptr;
        pad.ownCustoms.reset();
        pad.ownSecondCustoms.reset();
    }
    // Mirrors listenToAllParameters: the flag tells whether it ran, and the bound is the same, so
    // each property it listened to is left again. A property outliving the controller would
    // otherwise call into freed memory.
    if (m_listening && m_propertyManager != nullptr) {
        for (int32_t index = 0; index < padParameterId(m_padCount, 0); ++index) {
            if (Nubra::ParameterProperty* property = m_propertyManager->getProperty(index))
                property->removeListener(this);
        }
    }
    m_previewVolume.removeListener(this);
    releasePadViews();
    m_registeredSettings.clear();
    // The count drops in every destructor, since the decrement stands on the left of the &&. With
    // two controllers, closing one takes it from 2 to 1 and the clipboard file stays; closing the
    // other takes it to 0 and the file is deleted from disk.
    if (--liveControllers() == 0 && !clipboardPath().empty()) {
        std::remove(clipboardPath().c_str());
        clipboardPath().clear();
        clipboardPadName().clear();
    }
}

// A static inside a function is created at its first use, so a controller built during start-up
// finds it ready. The two clipboard texts are kept the same way.
int32_t& CDrumPadController::liveControllers() {
    static int32_t count = 0;
    return count;
}

std::string& CDrumPadController::clipboardPath() {
    static std::string path;
    return path;
}

std::string& CDrumPadController::clipboardPadName() {
    static std::string name;
    return name;
}

// Pads are counted from 0 in the code and from 1 in their names: pad 0 is formatted with the
// number 1.
std::string CDrumPadController::defaultPadName(int32_t pad) {
    return formatString(kPadNameFormat, pad + 1);
}

// Tells a name that was never edited from one the user typed, by taking the text apart and
// building it again. The number is not checked against the pad count.
bool CDrumPadController::isDefaultPadName(const char* name) {
    if (name == nullptr)
        return false;
    // The format's words, then a pad number written as the format writes it, and nothing more.
    const std::string_view format(kPadNameFormat);
    const std::string_view prefix = format.substr(0, format.find('%'));
    const std::string_view text(name);
    // The <= demands at least one character after the prefix, so the bare words without a number
    // do not count as a default name.
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view digits = text.substr(prefix.size());
    // Letting only digits through matters because atoi would also accept leading spaces, a sign or
    // trailing text. Four digits at most keep the value at 9999 or below, well inside an int.
    if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::atoi(std::string(digits).c_str());
    // Writing the number back through the format catches digits spelled differently. If the format
    // writes 3 as "3", then "03" is read as 3 but rebuilt as "3", and the comparison fails. A 0 is
    // refused before it could become pad -1.
    return number >= 1 && defaultPadName(number - 1) == text;
}

// Null for either argument empties that text; an empty path means that there is no file for the
// last controller to delete.
void CDrumPadController::setPadClipboard(const char* path, const char* padName) {
    clipboardPath() = path != nullptr ? path : "";
    clipboardPadName() = padName != nullptr ? padName : "";
}

void CDrumPadController::listenToAllParameters() {
    // A second call does nothing, so no property is registered with twice. The same flag makes the
    // destructor unregister.
    if (m_listening || m_propertyManager == nullptr)
        return;
    m_listening = true;
    // The bound is the id that row 0 of a pad after the last one would have, so the loop covers
    // every index below it. Indices without a property are skipped.
    for (int32_t index = 0; index < padParameterId(m_padCount, 0); ++index) {
        if (Nubra::ParameterProperty* property = m_propertyManager->getProperty(index))
            property->addListener(this, false);
    }
}

// Lets go of what belongs to the window while the controller lives on. Clearing m_viewsReady keeps
// later selections from being announced. The pad tiles are not released here: they are counted
// references, which releasePadViews gives back.
void CDrumPadController::onEditorClosed() {
    m_viewsReady = false;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (CFXManager* chain = getFXManager(pad)) {
            if (IFXEditorView* equalizer = chain->getEqualizer()->getEditor())
                equalizer->detach();
            // The effect page's editor area goes with the window.
            chain->forgetEditorContainer();
        }
    }
    m_loopDisplayA = m_loopDisplayB = nullptr;
    m_midiKeys = nullptr;
    m_styleControl = nullptr;
    m_browserMenuBar = nullptr;
}

void CDrumPadController::releasePadViews() {
    for (PadData& pad : m_pads) {
        // The field is emptied before the release, so that if this drops the last reference,
        // nothing run by the tile's destruction finds the dying tile through the pad record.
        if (IDrumPadTile* tile = std::exchange(pad.view, nullptr))
            tile->getTileObject()->release();
    }
}

void CDrumPadController::setCustomisationOverlay(ICustomisationOverlayView* overlay) {
    // From here on registrations go to the new overlay, or nowhere when it is null.
    m_overlay = overlay;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        CFXManager* chain = getFXManager(pad);
        if (chain == nullptr)
            continue;
        // The overlay goes with the window: the editors of the slots, hidden ones too, leave it
        // (and the window's area) now rather than keep it alive; the page shows the stored open
        // editor again when a window opens.
        if (overlay == nullptr)
            chain->closeEditor(CFXManager::kNoSlot);
        chain->setCustomisationOverlay(overlay);
    }
}

// Without an overlay the registration is dropped, not remembered. A control that registers before
// setCustomisationOverlay must register again afterwards.
void CDrumPadController::registerCustomControl(ICustomControl* control) {
    if (m_overlay != nullptr)
        m_overlay->registerCustomControl(control, 1);
}

void CDrumPadController::unregisterCustomControl(ICustomControl* control) {
    if (m_overlay != nullptr)
        m_overlay->unregisterCustomControl(control);
}

// A listener is stored once however often it is added, but each call tells it the current pad, so
// it can set itself up without waiting for the next change. The pointer is not owned: the listener
// must call removeListener before it is destroyed.
void CDrumPadController::addListener(IDrumPadControllerListener* listener) {
    if (listener == nullptr)
        return;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    listener->padChanged(m_currentPad);
}

void CDrumPadController::removeListener(IDrumPadControllerListener* listener) {
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

// The calls are lambdas without captures, passed as plain function pointers, so the single int32_t
// is all that a round can carry; calls that need no value pass 0. The size is read again at each
// step, so a listener added during a round is reached in that same round.
void CDrumPadController::forEachListener(void (*call)(IDrumPadControllerListener*, int32_t), int32_t value) {
    // By index: a listener may register or leave while it is told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        call(m_listeners[i], value);
}

void CDrumPadController::notifyPadChanged() {
    forEachListener([](IDrumPadControllerListener* l, int32_t pad) { l->padChanged(pad); }, m_currentPad);
}

void CDrumPadController::notifyPadDataChanged() {
    forEachListener([](IDrumPadControllerListener* l, int32_t) { l->padDataChanged(); }, 0);
}

void CDrumPadController::notifyFXChainReplaced(int32_t pad) {
    forEachListener([](IDrumPadControllerListener* l, int32_t p) { l->fxChainReplaced(p); }, pad);
}

// Opens a pad load that endPadLoad must close. The pad's customs and any stored copy are dropped
// before the listeners hear of it, so rows of the old pad do not mix with those being loaded. The
// second customs list is left alone.
void CDrumPadController::beginPadLoad(int32_t pad) {
    if (PadData* data = padData(pad)) {
        if (data->customs != nullptr)
            data->customs->clear();
        data->storedCustoms.forget();
    }
    forEachListener(
        [](IDrumPadControllerListener* l, int32_t p) {
            // The flag is set before the callback, so padLoadBegin already runs with the load
            // marked as in progress.
            l->m_padLoadInProgress = true;
            l->padLoadBegin(p);
        },
        pad);
}

void CDrumPadController::endPadLoad(int32_t pad) {
    forEachListener(
        [](IDrumPadControllerListener* l, int32_t p) {
            // Cleared before the callback, so work that the listener holds back during a load can
            // already run inside padLoadEnd.
            l->m_padLoadInProgress = false;
            l->padLoadEnd(p);
        },
        pad);
}

// Hands a tile to a pad record, which keeps one reference on it. A null tile takes the present one
// out, and a null sampler pad leaves the stored one as it is.
void CDrumPadController::registerPadView(int32_t index, IDrumPadTile* tile, CSamplerPad* pad) {
    PadData* data = padData(index);
    if (data == nullptr)
        return;
    if (tile != nullptr)
        tile->getTileObject()->remember();
    // The new tile was referenced above before the old one is released here. When the same tile is
    // registered again, the count goes up and then down instead of touching zero in between.
    if (IDrumPadTile* old = std::exchange(data->view, tile))
        old->getTileObject()->release();
    if (pad != nullptr)
        data->pad = pad;
    if (tile != nullptr) {
        if (index == m_currentPad)
            tile->setSelected(true);
        tile->resetDropState(0, 0);
    }
    // A new tile has drawn nothing yet, so each preview of the pad is marked for rendering.
    invalidatePadPreviews(index);
}

// The one place where the current pad changes. It moves the highlight, stores the index, passes it
// to the preview and then tells the listeners. With pad 2 selected, a tile of pad 5 clears the
// highlight on 2, sets it on 5, makes m_currentPad 5 and sends padChanged(5). A null tile selects
// pad 0 and counts as a change.
void CDrumPadController::selectTile(IDrumPadTile* tile) {
    bool changed = false;
    if (IDrumPadTile* previous = getPadView(m_currentPad); previous != nullptr && previous != tile) {
        previous->setSelected(false);
        changed = true;
    }
    if (tile != nullptr) {
        tile->setSelected(true);
        const int32_t index = tile->getPadIndex();
        // Must stand before the assignment below, since it compares the tile's index with the pad
        // selected until now. An index outside the pads then falls back to 0.
        changed = changed || index != m_currentPad;
        m_currentPad = isPad(index) ? index : 0;
    } else {
        m_currentPad = 0;
        changed = true;
    }
    // Passed on even when nothing changed, so the preview follows the selection also while the
    // views are not ready and the listeners stay silent.
    if (m_editorData != nullptr)
        m_editorData->setPreviewPad(m_currentPad);
    if (m_viewsReady && changed)
        notifyPadChanged();
}

void CDrumPadController::selectPadView(IDrumPadTile* tile) {
    selectTile(tile);
}

void CDrumPadController::selectPad(int32_t pad) {
    if (isPad(pad))
        selectTile(getPadView(pad));
}

int32_t CDrumPadController::getCurrentSample(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->currentLayer : 0;
}

// Layers other than 0 and 1 are refused, so the stored layer can serve as an index.
void CDrumPadController::setCurrentSample(int32_t pad, int32_t layer) {
    PadData* data = padData(pad);
    if (data == nullptr || (layer != 0 && layer != 1))
        return;
    data->currentLayer = layer;
    invalidatePadPreviews(pad);
    // The listeners get padChanged with the current pad's index, whichever pad had its layer
    // switched, and so take a fresh look at the layer.
    notifyPadChanged();
}

// The pointer leads into the record's string and holds until the name is next set; copy the text
// to keep it longer. The other getters that return a pointer to a stored text work the same way.
const char* CDrumPadController::getPadName(int32_t pad) {
    const PadData* data = padData(pad);
    return data != nullptr ? data->name.c_str() : "";
}

void CDrumPadController::setPadName(int32_t pad, const char* name) {
    PadData* data = padData(pad);
    if (data == nullptr)
        return;
    data->name = name != nullptr ? name : "";
    forEachListener([](IDrumPadControllerListener* l, int32_t p) { l->padNameChanged(p); }, pad);
}

// Null is stored as an empty text, a longer name is cut to kPresetNameLength bytes, and an unknown
// pad is ignored. The arpeggiator and chorder setters follow the same rules.
void CDrumPadController::setTGPresetName(int32_t pad, const char* name) {
    if (PadData* data = padData(pad))
        data->tgName = limited(name, kPresetNameLength);
}

void CDrumPadController::setArpPresetName(int32_t pad, const char* name) {
    if (PadData* data = padData(pad))
        data->arpName = limited(name, kPresetNameLength);
}

void CDrumPadController::setChorderPresetName(int32_t pad, const char* name) {
    if (PadData* data = padData(pad))
        data->chorderName = limited(name, kPresetNameLength);
}

const char* CDrumPadController::getTGPresetName(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->tgName.c_str() : kIndexErrorName;
}

const char* CDrumPadController::getArpPresetName(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->arpName.c_str() : kIndexErrorName;
}

// An unknown pad gives an empty text here, not kIndexErrorName as in the two getters above.
const char* CDrumPadController::getChorderPresetName(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->chorderName.c_str() : "";
}

// The limit is the one copyOut uses, so a path stored here comes back whole from the getter.
void CDrumPadController::setTGPresetPath(int32_t pad, const char* path) {
    if (PadData* data = padData(pad))
        data->tgPath = limited(path, kPresetPathLength);
}

void CDrumPadController::setArpPresetPath(int32_t pad, const char* path) {
    if (PadData* data = padData(pad))
        data->arpPath = limited(path, kPresetPathLength);
}

void CDrumPadController::setChorderPresetPath(int32_t pad, const char* path) {
    if (PadData* data = padData(pad))
        data->chorderPath = limited(path, kPresetPathLength);
}

// An unknown pad writes an empty text, so a buffer that is not null comes back terminated in
// either case.
void CDrumPadController::getTGPresetPath(int32_t pad, char* buffer) const {
    const PadData* data = padData(pad);
    copyOut(data != nullptr ? data->tgPath : std::string(), buffer);
}

void CDrumPadController::getArpPresetPath(int32_t pad, char* buffer) const {
    const PadData* data = padData(pad);
    copyOut(data != nullptr ? data->arpPath : std::string(), buffer);
}

void CDrumPadController::getChorderPresetPath(int32_t pad, char* buffer) const {
    const PadData* data = padData(pad);
    copyOut(data != nullptr ? data->chorderPath : std::string(), buffer);
}

const char* CDrumPadController::getEnvelopePresetName(int32_t pad, int32_t kind) const {
    const PadData* data = padData(pad);
    if (data == nullptr || kind < 0 || kind >= kEnvelopeKinds)
        return "";
    return data->envelopePresetNames[std::size_t(kind)].c_str();
}

void CDrumPadController::setEnvelopePresetName(int32_t pad, int32_t kind, const char* name) {
    PadData* data = padData(pad);
    if (data != nullptr && kind >= 0 && kind < kEnvelopeKinds)
        data->envelopePresetNames[std::size_t(kind)] = name != nullptr ? name : "";
}

void CDrumPadController::setEnvelopeDisplayView(int32_t pad, int32_t display, const float values[2]) {
    PadData* data = padData(pad);
    if (data != nullptr && values != nullptr && display >= 0 && display < kEnvelopeDisplays) {
        data->envelopeViews[display][0] = values[0];
        data->envelopeViews[display][1] = values[1];
    }
}

// For an unknown pad or display the values are left untouched, so the caller should fill them with
// defaults first.
void CDrumPadController::getEnvelopeDisplayView(int32_t pad, int32_t display, float values[2]) const {
    const PadData* data = padData(pad);
    if (data != nullptr && values != nullptr && display >= 0 && display < kEnvelopeDisplays) {
        values[0] = data->envelopeViews[display][0];
        values[1] = data->envelopeViews[display][1];
    }
}

// Null, not an empty text, stands for a pad without a preset path; the caller must test for it
// before using the result as a string.
const char* CDrumPadController::getPadPresetPath(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr && !data->presetPath.empty() ? data->presetPath.c_str() : nullptr;
}

void CDrumPadController::setPadPresetPath(const char* path, int32_t pad) {
    PadData* data = padData(pad);
    if (data == nullptr)
        return;
    data->presetPath = path != nullptr ? path : "";
    // The tile is handed the stored text, not the argument, so it gets an empty string where the
    // caller passed null.
    if (data->view != nullptr)
        data->view->setPresetPath(data->presetPath.c_str());
}

Nubra::ParameterProperty* CDrumPadController::getFXChainPresetNameProperty(int32_t pad) {
    PadData* data = padData(pad);
    return data != nullptr ? &data->fxChainNameProperty : nullptr;
}

const char* CDrumPadController::getFXChainPresetName(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->fxChainName : "";
}

void CDrumPadController::setFXChainPresetName(int32_t pad, const char* name) {
    PadData* data = padData(pad);
    if (data == nullptr)
        return;
    // snprintf cuts the name to the array and terminates it. The name must not be the pointer that
    // getFXChainPresetName returned for this pad, since source and target of snprintf may not
    // overlap.
    std::snprintf(data->fxChainName, sizeof data->fxChainName, "%s", name != nullptr ? name : "");
    // The text changed inside the array without a call to the property, so its listeners have to
    // be told by hand.
    data->fxChainNameProperty.notifyListeners(nullptr);
}

// The controller does not take ownership of the list: whoever passes one in must set another or
// null before destroying it. Null leaves the stored copy waiting for the next list.
void CDrumPadController::setPadCustomsDB(int32_t pad, IPadCustomsList* list) {
    PadData* data = padData(pad);
    if (data == nullptr)
        return;
    data->customs = list;
    // A list that arrives after a state load takes what the load kept for it.
    if (list != nullptr && !data->storedCustoms.isEmpty()) {
        CSettingsGroupStore group;
        data->storedCustoms.restoreInto(group);
        list->readState(group);
        // Forgotten once it is read, so a list set later does not get the same rows again over
        // newer edits.
        data->storedCustoms.forget();
    }
}

IPadCustomsList* CDrumPadController::getPadCustomsDB(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->customs : nullptr;
}

IPadCustomsList* CDrumPadController::getSecondPadCustomsDB(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->secondCustoms : nullptr;
}

// Runs over all records, not just the first m_padCount, and so also drops stored copies there. The
// null checks cover records that were given no lists.
void CDrumPadController::clearAllCustomsLists() {
    for (PadData& pad : m_pads) {
        if (pad.customs != nullptr)
            pad.customs->clear();
        if (pad.secondCustoms != nullptr)
            pad.secondCustoms->clear();
        pad.storedCustoms.forget();
    }
}

// The lock lives in the sampler pad, not in the record here. Without a sampler pad the call has no
// effect and isArpLocked answers false; the trance gate lock behaves alike.
void CDrumPadController::setArpLocked(int32_t pad, bool on) {
    if (CSamplerPad* p = getPad(pad))
        p->arpLocked = on;
}

bool CDrumPadController::isArpLocked(int32_t pad) const {
    const CSamplerPad* p = getPad(pad);
    return p != nullptr && p->arpLocked;
}

void CDrumPadController::setTGLocked(int32_t pad, bool on) {
    if (CSamplerPad* p = getPad(pad))
        p->tranceGateLocked = on;
}

bool CDrumPadController::isTGLocked(int32_t pad) const {
    const CSamplerPad* p = getPad(pad);
    return p != nullptr && p->tranceGateLocked;
}

// Each renderer has its own flag for a pad. invalidatePadPreviews raises them all and a renderer
// lowers only its own after drawing, so one that has caught up does not hide the change from the
// others.
bool CDrumPadController::isPadPreviewStale(int32_t pad, int32_t index) const {
    const PadData* data = padData(pad);
    return data != nullptr && index >= 0 && index < kPreviewRenderers && data->previewStale[index];
}

void CDrumPadController::clearPadPreviewStale(int32_t pad, int32_t index) {
    PadData* data = padData(pad);
    if (data != nullptr && index >= 0 && index < kPreviewRenderers)
        data->previewStale[index] = false;
}

void CDrumPadController::invalidatePadPreviews(int32_t pad) {
    if (PadData* data = padData(pad))
        std::fill(std::begin(data->previewStale), std::end(data->previewStale), true);
}

// Lengths are kept per pad but reached through the current one, so the same call gives another
// value after a selection. An unknown layer gives 0.
int32_t CDrumPadController::getCurrentPadPreviewLength(int32_t layer) const {
    const PadData* data = padData(m_currentPad);
    return data != nullptr && (layer == 0 || layer == 1) ? data->previewLength[layer] : 0;
}

void CDrumPadController::setCurrentPadPreviewLength(int32_t layer, int32_t frames) {
    PadData* data = padData(m_currentPad);
    if (data != nullptr && (layer == 0 || layer == 1))
        data->previewLength[layer] = frames;
}

void CDrumPadController::playPreviewSample(ISample* sample, int32_t length, bool flag, int32_t previewId) {
    if (m_editorData != nullptr)
        m_editorData->startPreview(sample, length, flag, previewId);
}

void CDrumPadController::stopPreview() {
    if (m_editorData != nullptr)
        m_editorData->stopPreview();
}

// Accepts either a row of the pad parameters or one of the modifier codes, and resolves it for the
// current pad. The same id leads to another property once the selection moves, so a caller that
// keeps the result must ask again on padChanged.
Nubra::ParameterProperty* CDrumPadController::getCurrentPadParameter(int32_t id) {
    if (m_editorData == nullptr)
        return nullptr;
    for (int32_t modifier = 0; modifier < 3; ++modifier) {
        // Tested before the row check because the codes are large numbers made of letters, 'GUI1'
        // being 0x47554931, and not row numbers.
        if (id == CDrumPadController::kGuiModifierCodes[modifier])
            return m_editorData->getPadGuiModifierName(m_currentPad, modifier);
    }
    if (!isPadParameterRow(id))
        return nullptr;
    return m_editorData->getPadParameter(padParameterId(m_currentPad, id));
}

Nubra::ParameterProperty* CDrumPadController::findParameter(int32_t pad, const char* idText) {
    return m_editorData != nullptr && idText != nullptr ? m_editorData->findParameterById(pad, idText) : nullptr;
}

ISample* CDrumPadController::getCurrentPadSample(int32_t layer) {
    return m_editorData != nullptr ? m_editorData->getPadSample(m_currentPad, layer) : nullptr;
}

const Tovik_EnvelopeDisplay_StateCallback* CDrumPadController::getCurrentPadEnvelope(int32_t kind) {
    return m_editorData != nullptr ? m_editorData->getEnvelopeDisplayState(m_currentPad, kind) : nullptr;
}

CFXManager* CDrumPadController::getFXManager(int32_t pad) {
    return m_editorData != nullptr && isPad(pad) ? m_editorData->getFXManager(pad) : nullptr;
}

CModHandler* CDrumPadController::getCurrentPadModHandler() {
    return m_editorData != nullptr ? m_editorData->getModHandler(m_currentPad) : nullptr;
}

CPatternArp* CDrumPadController::getPatternArp(int32_t pad) {
    CSamplerPad* p = getPad(pad);
    return p != nullptr ? p->getPatternArp() : nullptr;
}

CTranceGate* CDrumPadController::getTranceGate(int32_t pad) {
    CSamplerPad* p = getPad(pad);
    return p != nullptr ? &p->getVoiceHandler().getTranceGate() : nullptr;
}

CSamplerPad* CDrumPadController::getPad(int32_t pad) const {
    const PadData* data = padData(pad);
    return data != nullptr ? data->pad : nullptr;
}

// Without editor data the tempo is 0, so a caller that divides by it has to check first.
float CDrumPadController::getTempo() {
    return m_editorData != nullptr ? m_editorData->getTempo() : 0.0f;
}

std::string CDrumPadController::getPresetsFolder() {
    const char* folder = m_editorData != nullptr ? m_editorData->getPresetsFolder() : nullptr;
    return folder != nullptr ? folder : "";
}

bool CDrumPadController::isIgnoreSampleLoopInfo() {
    return m_editorData != nullptr && m_editorData->getIgnoreSampleLoops();
}

void CDrumPadController::setIgnoreSampleLoopInfo(bool ignore) {
    if (m_editorData != nullptr)
        m_editorData->setIgnoreSampleLoops(ignore);
}

// The displays are kept as plain pointers without a reference; onEditorClosed clears both when the
// window goes.
void CDrumPadController::setLoopDisplays(ILoopDisplayView* displayA, ILoopDisplayView* displayB) {
    m_loopDisplayA = displayA;
    m_loopDisplayB = displayB;
}

void CDrumPadController::resetDropStates(int32_t active, int32_t kind) {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (IDrumPadTile* tile = getPadView(pad))
            tile->resetDropState(active, kind);
    }
    for (ILoopDisplayView* display : {m_loopDisplayA, m_loopDisplayB}) {
        if (display != nullptr)
            display->setDropState(active, kind);
    }
}

// Finds the tile under a window point and also returns that point in the coordinates of the tile
// area. With pad 0's tile at offset (200, 50), the point (250, 80) becomes (50, 30). inArea is
// filled in even when no tile is hit, because dragOverPads passes it on in that case too.
IDrumPadTile* CDrumPadController::tileAt(const CPoint& where, CPoint& inArea) const {
    inArea = where;
    // The offset of pad 0's tile serves for all of them, so the tiles must share one parent area.
    // If pad 0 has no tile, the point is used unchanged.
    if (IDrumPadTile* first = getPadView(0)) {
        const CPoint offset = first->getOffset();
        inArea.x -= offset.x;
        inArea.y -= offset.y;
    }
    // Left of the area no tile can be meant, so the search is skipped.
    if (inArea.x < 0)
        return nullptr;
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        IDrumPadTile* tile = getPadView(pad);
        if (tile != nullptr && tile->getTileRect().pointInside(inArea))
            return tile;
    }
    return nullptr;
}

// Called for each move of a drag. Every tile other than the target is told dragLeave each time,
// not just the one left last, so no highlight stays behind when the pointer jumps.
void CDrumPadController::dragOverPads(const CPoint& where) {
    CPoint inArea;
    IDrumPadTile* target = tileAt(where, inArea);
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (IDrumPadTile* tile = getPadView(pad)) {
            if (tile == target)
                tile->dragOver(inArea);
            else
                tile->dragLeave(inArea);
        }
    }
    // Display A is asked first and its answer kept, so that B can light up only when A does not
    // take the point. At most one of the two shows the hover.
    const bool onA = m_loopDisplayA != nullptr && m_loopDisplayA->isDropHoverAt(where);
    if (m_loopDisplayA != nullptr) {
        if (onA)
            m_loopDisplayA->setDropHover(where);
        else
            m_loopDisplayA->clearDropHover();
    }
    if (m_loopDisplayB != nullptr) {
        if (!onA && m_loopDisplayB->isDropHoverAt(where))
            m_loopDisplayB->setDropHover(where);
        else
            m_loopDisplayB->clearDropHover();
    }
}

// Only pad 0 passes the buttons on to its tile; calls for other pads are ignored.
void CDrumPadController::forwardPrevNext(int32_t pad, int32_t layer, CView* control) {
    if (pad != 0)
        return;
    if (IDrumPadTile* tile = getPadView(0))
        tile->forwardPrevNext(layer, control);
}

// Returns true only when a tile took the control. The kind of source decides what the tile
// receives: a row number, or the property itself.
bool CDrumPadController::dropCustomControl(const CPoint& where, ICustomControl* source,
                                           Nubra::ParameterProperty* property) {
    CPoint inArea;
    // A missing property or source leaves the target null and ends in the same refusal as a drop
    // beside the tiles.
    IDrumPadTile* target = property != nullptr && source != nullptr ? tileAt(where, inArea) : nullptr;
    if (target == nullptr)
        return false;
    const CRect rect = target->getTileRect();
    // From area to tile coordinates: the point (50, 30) on a tile whose corner is at (40, 10)
    // becomes (10, 20).
    const CPoint inTile(inArea.x - rect.left, inArea.y - rect.top);
    switch (source->getCustomControlType()) {
    case ICustomControl::kSingleControl: {
        int32_t pad = 0, row = 0;
        // The decoded pad is not used, only the row. A control of pad 1 dropped on pad 4 therefore
        // adds pad 4's own parameter of that row.
        if (!CInstrumentParameters::decodePadParameterId(property->fourCharCode, m_padCount, pad, row))
            return false;
        target->addCustomControlAt(inTile, row);
        // The pad's customs are saved with it, and a drop records no undo step.
        noteStateEdited();
        return true;
    }
    case ICustomControl::kAssignableRows:
        target->insertCustomControl(inTile, property);
        noteStateEdited();
        return true;
    case ICustomControl::kEffectEditor: {
        // Effect ids read "#FX#kPad<pad number>FX<slot>...": only the effect's own pad takes it.
        const char* id = property->getId();
        // Must equal the length of the prefix text: it limits the comparison and also marks where
        // the pad number begins.
        constexpr std::size_t kPrefixLength = 8;
        if (id == nullptr || std::strncmp(id, "#FX#kPad", kPrefixLength) != 0)
            return false;
        // atoi stops at the first character that is not a digit. For "#FX#kPad3FX1" it reads 3
        // from "3FX1", and less one that is index 2, so only the tile with index 2 accepts the
        // effect.
        if (std::atoi(id + kPrefixLength) - 1 != target->getPadIndex())
            return false;
        target->insertCustomControl(inTile, property);
        noteStateEdited();
        return true;
    }
    default:
        return false;
    }
}

// The tile redraws the layer, then the matching loop display reloads: B for layer 1, A otherwise.
// The displays are touched only when both are set.
void CDrumPadController::refreshPadSample(int32_t pad, int32_t layer) {
    if (IDrumPadTile* tile = getPadView(pad))
        tile->refreshSample(layer);
    if (m_loopDisplayA != nullptr && m_loopDisplayB != nullptr)
        (layer == 1 ? m_loopDisplayB : m_loopDisplayA)->reloadSample();
}

// The levels come in pairs, so pad 3 reads entries 6 and 7 and the array must hold 2 * padCount
// floats. The loop stops at the smaller of the two counts, so neither the array nor the pads are
// overrun.
void CDrumPadController::updatePadMeters(const float* levels, int32_t padCount) {
    if (levels == nullptr)
        return;
    for (int32_t pad = 0; pad < std::min(padCount, m_padCount); ++pad) {
        if (IDrumPadTile* tile = getPadView(pad)) {
            CBaseObject* object = tile->getTileObject();
            // The extra reference keeps the tile alive until the call returns, even if the call
            // leads to the pad's view being replaced and released. followPlayStates guards its
            // tiles in the same way.
            object->remember();
            tile->setLevels(levels[2 * pad], levels[2 * pad + 1]);
            object->release();
        }
    }
}

void CDrumPadController::followPlayStates() {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (IDrumPadTile* tile = getPadView(pad)) {
            CBaseObject* object = tile->getTileObject();
            object->remember();
            tile->followPlayState();
            object->release();
        }
    }
    // Told once after all the tiles have been updated, not once per pad.
    forEachListener([](IDrumPadControllerListener* l, int32_t) { l->playStateMoved(); }, 0);
}

void CDrumPadController::refreshEqualizerDisplay() {
    if (CFXManager* chain = getFXManager(m_currentPad))
        chain->refreshEqualizerDisplay();
}

// Retired effects are released in every chain, whether or not the views are told.
// takeReplacedEditors is asked only when tellViews is set, because the && stops before it
// otherwise.
void CDrumPadController::settleEffectChains(bool tellViews) {
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        CFXManager* chain = getFXManager(pad);
        if (chain == nullptr)
            continue;
        chain->releaseRetiredEffects();
        if (tellViews && chain->takeReplacedEditors())
            forEachListener([](IDrumPadControllerListener* l, int32_t p) { l->fxChainReplaced(p); }, pad);
    }
}

void CDrumPadController::invertSamplePolarity(int32_t pad, int32_t layer) {
    if (m_editorData == nullptr || (layer != 0 && layer != 1))
        return;
    ISample* sample = m_editorData->getPadSample(pad, layer);
    CSamplerPad* target = getPad(pad);
    float** source = sample != nullptr ? sample->getData() : nullptr;
    const int32_t frames = sample != nullptr ? sample->getFrameCount() : 0;
    // Everything that can fail is checked before the allocation, so an early return has nothing to
    // free and leaves the pad as it was.
    if (target == nullptr || source == nullptr || source[0] == nullptr || frames <= 0)
        return;
    // The voices may be playing the sample's buffers right now and other pads may share the
    // sample: the flipped data goes into a copy that replaces it in this layer only.
    const bool mono = source[1] == nullptr || source[1] == source[0];
    float** data = allocateChannelData(frames, mono);
    if (data == nullptr)
        return;
    for (int32_t channel = 0; channel < (mono ? 1 : 2); ++channel) {
        const float* in = source[channel];
        float* out = data[channel];
        for (int32_t i = 0; i < frames; ++i)
            out[i] = -in[i];
    }
    // The copy takes over rate, length, loop, path and the other properties from the original. All
    // reads from sample must stay above setSample, which may drop the last reference to it.
    auto* copy = new CWavSample(sample->getStore());
    copy->setChannels(sample->getChannels());
    copy->setSampleRate(sample->getSampleRate());
    copy->setFrameCount(frames);
    copy->setBits(static_cast<int8_t>(sample->getBits()));
    copy->setPath(sample->getPath());
    copy->setLoop(sample->getLoop());
    copy->setExpId(sample->getExpId());
    copy->setData(data);
    // As a load: the layer's markers and loop stay where the user put them.
    target->beginStateLoad();
    target->setSample(layer, copy);
    target->endStateLoad();
    // Gives back the reference from the creation, so the copy must not be used through this
    // pointer any more.
    copy->release();

    // The views are refreshed only now that the new sample is in place and the load has ended;
    // earlier they would still read the old data.
    notifyPadDataChanged();
    if (IDrumPadTile* tile = getPadView(pad))
        tile->refreshSample(layer);
    if (m_loopDisplayA != nullptr && m_loopDisplayB != nullptr)
        (layer == 1 ? m_loopDisplayB : m_loopDisplayA)->reloadSample();
    invalidatePadPreviews(pad);
}

// Reached from the preview volume and, once listenToAllParameters has run, from the pad
// parameters. For the latter it only raises flags and renders nothing, so a fast run of automation
// stays cheap.
void CDrumPadController::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    // Recognised by address and dealt with first, since the preview volume belongs to no pad.
    if (property == &m_previewVolume) {
        if (m_editorData != nullptr)
            m_editorData->setPreviewVolume(property->getValue());
        return;
    }
    int32_t pad = 0;
    int32_t row = 0;
    // An id that does not decode to one of the pads is ignored. Otherwise every preview of that
    // pad goes stale, whichever row moved.
    if (CInstrumentParameters::decodePadParameterId(property->fourCharCode, m_padCount, pad, row))
        invalidatePadPreviews(pad);
}

} // namespace Tovik
