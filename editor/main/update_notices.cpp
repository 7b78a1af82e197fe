// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's update-notice operations: download progress in the hint line, the time of the
// last update check in the preferences, and the display texts of the notice keys.
#include "editor/main/jtv_sampler_editor.h"

#include "framework/core/registry.h"
#include "gui/views/frame.h"
#include "instrument/preferences/global_preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct NoticeText {
    const char* key;
    const char* text;
};

constexpr NoticeText kNoticeTexts[] = {
    {"NTC_UPDATE_AVAILABLE_H", "Update Available"},
    {"NTC_UPDATE_AVAILABLE_B", "Do you want to download the update-installer to your desktop?"},
    {"NTC_DOWNLOAD_COMPLETE_H", "Information"},
    {"NTC_DOWNLOAD_COMPLETE_B", "Download complete\nQuit your host-daw and install the update."},
    {"LIVE_RECEIVING_DATA", "%% Done."},
};

// Shared by every editor of the process, as the hint line keeps the pointer it is shown.
char g_progressText[64];

} // namespace

void CJTV_SamplerEditor::showDownloadProgress(float fraction) {
    std::snprintf(g_progressText, sizeof g_progressText, "Download done %.2f%%", double(fraction * 100.0f));
    if (m_frame != nullptr)
        m_frame->showHintText(g_progressText);
}

void CJTV_SamplerEditor::setLastUpdateCheck(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    writeRegistryString(preferencesKeyPath(), kLastUpdateCheckPreference, text);
}

int32_t CJTV_SamplerEditor::getLastUpdateCheck() {
    char text[128] = {};
    readRegistryString(preferencesKeyPath(), kLastUpdateCheckPreference, text, "0");
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

const char* CJTV_SamplerEditor::translateNotice(const char* key) {
    if (key == nullptr)
        return key;
    for (const NoticeText& notice : kNoticeTexts) {
        if (std::strcmp(key, notice.key) == 0)
            return notice.text;
    }
    return key;
}
