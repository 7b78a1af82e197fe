// SPDX-License-Identifier: GPL-3.0-or-later
// The whole editor window of each edition on each page, as a person sees it: the window is drawn
// on the toolkit's offscreen window and written as a picture under the build folder, and its
// visible views are checked for clipped and overlapping texts and for knobs and menus that
// nothing names.
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_button_bar.h"
#include "editor/single/loop_display_container_single.h"
#include "gui/drawing/font_desc.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/picture_check.h"
#include "tools/artwork/artwork_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>

namespace {

using namespace Tovik;

struct PageCase {
    Nubra::Edition edition;
    int32_t page;
    const char* name;
    // The effects page shows an effect's own editor, whose controls its editor names.
    bool captionsChecked = true;
};

const PageCase kPageCases[] = {
    {Nubra::Edition::multiOutput, 0, "multi_amp"},         {Nubra::Edition::multiOutput, 1, "multi_filter"},
    {Nubra::Edition::multiOutput, 2, "multi_pitch"},       {Nubra::Edition::multiOutput, 3, "multi_arp_tg"},
    {Nubra::Edition::multiOutput, 4, "multi_fx", false},   {Nubra::Edition::multiOutput, 5, "multi_mod"},
    {Nubra::Edition::multiOutput, 6, "multi_midi"},        {Nubra::Edition::multiOutput, 7, "multi_system"},
    {Nubra::Edition::singleOutput, 0, "single_amp"},       {Nubra::Edition::singleOutput, 1, "single_filter"},
    {Nubra::Edition::singleOutput, 2, "single_pitch"},     {Nubra::Edition::singleOutput, 3, "single_arp_tg"},
    {Nubra::Edition::singleOutput, 4, "single_fx", false}, {Nubra::Edition::singleOutput, 5, "single_mod"},
    {Nubra::Edition::singleOutput, 6, "single_midi"},      {Nubra::Edition::singleOutput, 7, "single_system"},
};

// The background each page shows, by page index, for its title; the modulation page's halves
// carry tab bars instead.
constexpr const char* kPageBackgrounds[CPageButtonBar::kPageCount] = {
    "pages/amp/AmpBackground.png",      "pages/filter/FilterBackground.png", "pages/pitch/PitchBackground.png",
    "pages/arp_tg/ArpTGBackground.png", "pages/fx/FXBackground.png",         nullptr,
    "pages/midi/MidiArpBackground.png", "pages/system/SystemBackground.png"};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

// The names the user gives the GUI modifier knobs, in the fields under them.
std::vector<test_views::ExtraCaption> nameFields(const std::vector<test_views::ShownText>& texts) {
    std::vector<test_views::ExtraCaption> captions;
    for (const test_views::ShownText& t : texts)
        if (dynamic_cast<const CGuiDialListeningTextEdit*>(t.view) != nullptr)
            captions.push_back({t.text, t.ink});
    return captions;
}

std::string lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults)
        out += "\n  " + f;
    return out;
}

class EditorPictures : public testing::TestWithParam<PageCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(editor.open(nullptr));
        frame = dynamic_cast<CMyFrame*>(editor.getFrame());
        ASSERT_NE(frame, nullptr);
        auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        ASSERT_NE(bar, nullptr);
        bar->selectPage(GetParam().page);
        page = dynamic_cast<CViewContainer*>(bar->getPageView(GetParam().page));
        ASSERT_NE(page, nullptr);
        // The page bar's cross-fade and the eased views come to rest.
        for (int i = 0; i < 40; ++i) {
            frame->invalidate();
            editor.idle();
        }
        picture = test_views::writeWindowPicture(*frame, GetParam().name);
    }
    void TearDown() override {
        if (editor.isOpen())
            editor.close();
    }

    test_views::CPictureScope pictures;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, GetParam().edition};
    CJTV_SamplerEditor& editor = *fixture.editor();
    CMyFrame* frame = nullptr;
    CViewContainer* page = nullptr;
    std::string picture;
};

TEST_P(EditorPictures, EveryTextFitsItsBox) {
    const auto texts = test_views::shownTexts(*frame, *frame);
    EXPECT_FALSE(texts.empty());
    const auto faults = test_views::clippedTexts(texts);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NoTwoTextsOverlap) {
    const auto faults = test_views::overlappingTexts(test_views::shownTexts(*frame, *frame));
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NoTextLiesOverAKnobOrMenu) {
    const auto faults = test_views::textsOverControls(*frame, test_views::shownTexts(*frame, *frame));
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NothingLiesOverThePageTitle) {
    const char* background = kPageBackgrounds[GetParam().page];
    if (background == nullptr)
        GTEST_SKIP() << "the page shows no title of its own";
    const auto* entry =
        std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                     [&](const artwork::ArtworkEntry& e) { return std::strcmp(e.name, background) == 0; });
    ASSERT_NE(entry, std::end(artwork::kArtwork));
    const CRect at = test_views::frameRect(*page);
    const double left = at.left + artwork::titleLeft(background), middle = at.top + artwork::kPageTitleMiddle;
    const double width =
        test_views::textWidth(*frame, entry->label, editorFontDesc(), artwork::kPageTitleSize, CFontDesc::kBold);
    const test_views::ExtraCaption title{entry->label, CRect(left, middle - artwork::kPageTitleSize / 2, left + width,
                                                             middle + artwork::kPageTitleSize / 2)};
    const auto faults = test_views::viewsOverCaptions(*page, test_views::shownTexts(*frame, *page), {title});
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, EveryKnobAndMenuHasACaption) {
    if (!GetParam().captionsChecked)
        GTEST_SKIP() << "the effect editors the page hosts name their own controls";
    // The page, and the single edition's sample editors above it.
    std::vector<CViewContainer*> roots = {page};
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (auto* editor = dynamic_cast<CLoopDisplayContainerSingle*>(frame->getView(i)))
            roots.push_back(editor);
    for (CViewContainer* root : roots) {
        const auto texts = test_views::shownTexts(*frame, *root);
        const auto faults = test_views::uncaptionedControls(*frame, *root, texts, nameFields(texts));
        EXPECT_TRUE(faults.empty()) << picture << " " << root->getClassName() << lines(faults);
    }
}

// The toolkit's plain scroll bar (a pure blue handle on white) shows on no page: every list
// draws its scroll bar in the editor's colours.
TEST_P(EditorPictures, NoListShowsThePlainScrollBar) {
    const CRect size = frame->getViewSize();
    const int w = int(size.getWidth()), h = int(size.getHeight());
    const int blue = w * h - test_views::countDiffering(*frame, 0, 0, w, h, test_views::Rgba{0, 0, 255, 255});
    EXPECT_EQ(blue, 0) << picture;
}

INSTANTIATE_TEST_SUITE_P(PagesOfBothEditions, EditorPictures, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
