// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/pad_tile_controls.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/frame_messages.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cstdio>

namespace Tovik {
namespace {

constexpr CColor kAccent = EditorPalette::kAccent;
constexpr CColor kInactive = EditorPalette::kWarmLabel;
constexpr int32_t kBoldStyle = 1;
constexpr int32_t kSmallFont = 9;

std::string formatted(const char* format, int32_t a) {
    char text[32];
    std::snprintf(text, sizeof text, format, int(a));
    return text;
}

} // namespace

CMidiOptionMenu::CMidiOptionMenu(const CRect& size, CControlListener* listener, int32_t tag,
                                 CDrumPadController* controller, int32_t pad)
    : COptionMenu(size, listener, tag), m_controller(controller), m_pad(pad) {
    setItemsPerColumn(kChannels);
}

// The sixteen channel entries come first and in order, so an entry's position equals the
// zero-based channel: channel 9 is position 9 and reads "Midi 10". notify() selects by that
// number, so nothing may be inserted ahead of them.
void CMidiOptionMenu::rebuildEntries() {
    removeAllItems();
    if (m_controller == nullptr)
        return;
    const int32_t channel = m_controller->getPadMidiChannel(m_pad);
    bool drumKitInUse = false;
    for (int32_t pad = 0; pad < kMaxPadCount && !drumKitInUse; ++pad)
        drumKitInUse = m_controller->getPadMidiMode(pad) == kDrumKitMode;
    const bool ownDrumKit = m_controller->getPadMidiMode(m_pad) == kDrumKitMode;

    // The first entry has three forms: "DrumKit" when this pad is in that mode, "Ch 1 (DrumKit)"
    // when only some other pad is, and "Midi 1" when none is. It can be picked only in the last
    // case.
    std::string first = ownDrumKit     ? std::string("DrumKit")
                        : drumKitInUse ? formatted("Ch %i (DrumKit)", 1)
                                       : formatted("Midi %i", 1);
    CMenuItem* entry = addEntry(first.c_str());
    entry->setChecked(channel == 0);
    entry->setEnabled(!drumKitInUse);
    for (int32_t index = 1; index < kChannels; ++index) {
        CMenuItem* item = addEntry(formatted("Midi %i", index + 1).c_str());
        item->setChecked(index == channel);
    }
    appendSeparator();
    addEntry("set all to 1")->setTag(kAllToOneTag);
    addEntry("set all incremental 1..16")->setTag(kAllIncrementalTag);
}

int CMidiOptionMenu::onMouseDown(CPoint& where, const int& buttons) {
    rebuildEntries();
    COptionMenu::onMouseDown(where, buttons);
    // The message goes out whether or not the channel changed. The menu names itself as sender,
    // which lets its own notify() ignore the message.
    if (CFrame* frame = getFrame())
        frame->notify(this, kMsgPadMidiChannelChanged);
    return kMouseEventHandledNoTracking;
}

int CMidiOptionMenu::notify(CBaseObject* sender, const char* message) {
    // The message is compared by address and not by text, so a sender must pass this very
    // constant.
    if (message != kMsgPadMidiChannelChanged || sender == this || m_controller == nullptr)
        return 0;
    setActive(m_controller->getPadMidiMode(m_pad) == 0);
    // The entries are rebuilt before one is selected, since rebuilding throws away the old
    // entries.
    rebuildEntries();
    if (IEditorDataInterface* data = m_controller->getEditorData())
        selectItem(data->getPadMidiChannel(m_pad));
    setDirty(true);
    return 0;
}

void CMidiOptionMenu::setActive(bool active) {
    COptionMenu::setActive(active);
    setDirty(true);
    setFontColor(active ? kAccent : kInactive);
}

CDrumPadVoiceLimitControl::CDrumPadVoiceLimitControl(const CRect& size, int32_t pad, CDrumPadController* controller)
    : COptionMenu(size, nullptr, 0), m_controller(controller), m_pad(pad) {
    // Each tag is the limit itself, so the choice can be applied without translating a position.
    for (int32_t limit = 1; limit <= kMaxLimit; ++limit)
        addEntry(formatted("max %i", limit).c_str())->setTag(limit);
    setFont(defaultFontDesc(), kSmallFont);
    setFontStyle(kBoldStyle);
    setFontColor(kAccent);
    setHoriAlign(CDrawContext::kCenterText);
    setTransparency(true);
    // The member defaults 0, 16 and "0/16" agree with each other, so a pad with no voices and a
    // limit of 16 needs no new text here.
    followVoices();
}

void CDrumPadVoiceLimitControl::draw(CDrawContext* context) {
    drawText(context, m_text.c_str());
    setDirty(false);
}

int CDrumPadVoiceLimitControl::onMouseDown(CPoint&, const int& buttons) {
    if ((buttons & (kLButton | kRButton)) == 0)
        return kMouseEventHandledNoTracking;
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    showPopup([this](bool picked) {
        int32_t position = -1;
        const COptionMenu* menu = picked ? getLastResult(position) : nullptr;
        // A result from any menu but this one, or no pick, leaves item null and the limit 0, which
        // the range test below turns away.
        const CMenuItem* item = menu == this ? getItemAt(position) : nullptr;
        const int32_t limit = item != nullptr ? item->getTag() : 0;
        if (limit >= 1 && limit <= kMaxLimit && m_controller != nullptr) {
            if (CSamplerPad* pad = m_controller->getPad(m_pad))
                pad->getVoiceHandler().setVoiceLimit(limit);
            // Reading the pad back shows the new limit at once instead of at the next play state
            // update.
            followVoices();
        }
    });
    return kMouseEventHandledNoTracking;
}

void CDrumPadVoiceLimitControl::followVoices() {
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    CSamplerPad* pad = data != nullptr ? data->getPad(m_pad) : nullptr;
    if (pad == nullptr)
        return;
    const int32_t limit = pad->getVoiceHandler().getVoiceLimit();
    // The count is capped because more voices than a newly lowered limit may still be sounding: 6
    // voices with a limit of 4 read "4/4".
    const int32_t voices = std::min(data->getPadVoiceCount(m_pad), limit);
    // The tile calls this repeatedly, so unchanged numbers leave early and cause no redraw.
    if (voices == m_voices && limit == m_limit)
        return;
    m_voices = voices;
    m_limit = limit;
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", int(voices), int(limit));
    m_text = text;
    setDirty(true);
}

} // namespace Tovik
