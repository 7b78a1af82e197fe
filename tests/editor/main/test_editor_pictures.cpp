// SPDX-License-Identifier: GPL-3.0-or-later
// The whole editor window of each edition on each page, and with each built-in effect's editor
// open on the effect page, as a person sees it: the window is drawn on the toolkit's offscreen
// window and written as a picture under the build folder, and its visible views are checked for
// clipped and overlapping texts and for knobs and menus that nothing names.
#include "content/filedb/file_db.h"
#include "editor/browser/file_browser.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_menu_bar.h"
#include "editor/browser/preset_browser.h"
#include "editor/displays/loop_display.h"
#include "editor/effects/eq_display.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/mod_page.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_button_bar.h"
#include "editor/single/fft_vector_scope.h"
#include "editor/single/loop_display_container_single.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/message_box_view.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/window/offscreen_frame.h"
#include "resources/artwork_manifest.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/picture_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::click;

struct PageCase {
    Nubra::Edition edition;
    int32_t page;
    const char* name;
};

const PageCase kPageCases[] = {
    {Nubra::Edition::multiOutput, 0, "multi_amp"},     {Nubra::Edition::multiOutput, 1, "multi_filter"},
    {Nubra::Edition::multiOutput, 2, "multi_pitch"},   {Nubra::Edition::multiOutput, 3, "multi_arp_tg"},
    {Nubra::Edition::multiOutput, 4, "multi_fx"},      {Nubra::Edition::multiOutput, 5, "multi_mod"},
    {Nubra::Edition::multiOutput, 6, "multi_midi"},    {Nubra::Edition::multiOutput, 7, "multi_system"},
    {Nubra::Edition::singleOutput, 0, "single_amp"},   {Nubra::Edition::singleOutput, 1, "single_filter"},
    {Nubra::Edition::singleOutput, 2, "single_pitch"}, {Nubra::Edition::singleOutput, 3, "single_arp_tg"},
    {Nubra::Edition::singleOutput, 4, "single_fx"},    {Nubra::Edition::singleOutput, 5, "single_mod"},
    {Nubra::Edition::singleOutput, 6, "single_midi"},  {Nubra::Edition::singleOutput, 7, "single_system"},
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
std::vector<testing_support::ExtraCaption> nameFields(const std::vector<testing_support::ShownText>& texts) {
    std::vector<testing_support::ExtraCaption> captions;
    for (const testing_support::ShownText& t : texts)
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

// The editor window of one edition, opened on the toolkit's offscreen window, on one page; its
// picture is written once the page has come to rest. Both suites below stand on it.
class OpenEditorWindow {
public:
    // Between two idles of settling: 40 of them outlast the slowest fade.
    static constexpr uint32_t kSettleStepMs = 25;

    // The machine's folders are named after the picture, as the window shows their path. The
    // first pad plays a sample on both layers, at a tempo that puts a ruler tick of the sample
    // displays close to their right ends, where a label is cut most easily.
    OpenEditorWindow(Nubra::Edition edition, const std::string& name)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition, "corvane-picture-" + name) {
        fixture.instrument->loadInitSawIntoPad(0, 1);
        fixture.instrument->applyTempo(kTempo);
    }
    static constexpr float kTempo = 152.0f;
    ~OpenEditorWindow() {
        if (editor.isOpen())
            editor.close();
    }
    OpenEditorWindow(const OpenEditorWindow&) = delete;
    OpenEditorWindow& operator=(const OpenEditorWindow&) = delete;

    // Opens the window on the page; false (with a test failure) when something is missing.
    bool open(int32_t pageIndex) {
        EXPECT_TRUE(editor.open(nullptr));
        frame = dynamic_cast<CMyFrame*>(editor.getFrame());
        if (frame == nullptr)
            return false;
        auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr)
            return false;
        bar->selectPage(pageIndex);
        page = dynamic_cast<CViewContainer*>(bar->getPageView(pageIndex));
        EXPECT_NE(page, nullptr);
        settle();
        return page != nullptr;
    }
    // The page bar's cross-fade, the buttons' fades and the eased views come to rest, on the
    // test clock (started by the picture scope), so the picture is the same on every run.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            testing_support::CTestClock::advance(kSettleStepMs);
            frame->invalidate();
            editor.idle();
        }
    }
    void writePicture(const std::string& name) { picture = testing_support::writeWindowPicture(*frame, name); }
    // Clicks tab i of a bar of tabs and lets it settle. The warning of an instance without content
    // comes up over the window at some idle; it is answered, as a person would, before the tab is
    // judged.
    template <class Bar> void clickTab(Bar& bar, int32_t i) {
        CRect button = bar.getButtonRect(i);
        const CRect at = testing_support::frameRect(bar);
        button.offset(at.left - bar.getViewSize().left, at.top - bar.getViewSize().top);
        click(frame, button.getCenter());
        settle();
        answerWarnings();
    }
    void answerWarnings() {
        for (CMessageBoxView* box : testing_support::findViews<CMessageBoxView>(
                 frame, [](CMessageBoxView& v) { return v.isVisibleInParents(); })) {
            CKeyCode enter{0, VKEY_RETURN, 0};
            box->onKeyDown(enter);
        }
        settle();
    }

    // The texts of the window's views and those the sample displays draw under their ruler ticks.
    std::vector<testing_support::ShownText> shownTexts() {
        std::vector<testing_support::ShownText> texts = testing_support::shownTexts(*frame, *frame);
        for (const CLoopDisplay* display :
             testing_support::findViews<CLoopDisplay>(frame, [](CLoopDisplay& d) { return d.isVisibleInParents(); })) {
            const CRect at = testing_support::frameRect(*display);
            const CRect& size = display->getViewSize();
            for (int32_t i = 0; i < display->rulerLabelCount(); ++i) {
                const CLoopDisplay::RulerLabel& label = display->rulerLabel(i);
                CRect box = label.box;
                box.offset(at.left - size.left, at.top - size.top);
                const double fontSize = CLoopDisplay::kLabelFontSize;
                const double width = testing_support::textWidth(*frame, label.text, editorFontDesc(), fontSize, 0);
                const double left = box.left + (box.getWidth() - width) / 2, middle = box.top + box.getHeight() / 2;
                texts.push_back({display, label.text, box,
                                 CRect(left, middle - fontSize / 2, left + width, middle + fontSize / 2), at,
                                 fontSize});
            }
        }
        // The pad strip's scroll bar writes the selected pad's name on its marker.
        for (const CDrumPadScrollView* strip : testing_support::findViews<CDrumPadScrollView>(
                 frame, [](CDrumPadScrollView& v) { return v.isVisibleInParents(); })) {
            const CScrollViewScrollbar* bar = strip->getHorizontalScrollbar();
            // The single edition's strip of one tile draws no bar.
            if (bar == nullptr || !bar->isVisibleInParents() || Nubra::currentEdition() == Nubra::Edition::singleOutput)
                continue;
            const CRect at = testing_support::frameRect(*bar);
            CRect box = strip->getMarkerRect();
            box.offset(at.left - bar->getViewSize().left, at.top - bar->getViewSize().top);
            const std::string name = fixture.editor()->getDrumPadController().getPadName(
                fixture.editor()->getDrumPadController().getCurrentPad());
            const double fontSize = CDrumPadScrollView::kMarkerNameSize,
                         width =
                             testing_support::textWidth(*frame, name, defaultFontDesc(), fontSize, CFontDesc::kBold);
            const double left = std::max(box.left, box.left + (box.getWidth() - width) / 2),
                         middle = box.top + box.getHeight() / 2;
            texts.push_back({bar, name, box, CRect(left, middle - fontSize / 2, left + width, middle + fontSize / 2),
                             at, fontSize});
        }
        return texts;
    }
    // The checks of what a person sees, over the whole window; each answers its faults.
    std::vector<std::string> clippedTexts() { return testing_support::clippedTexts(shownTexts()); }
    std::vector<std::string> overlappingTexts() {
        return testing_support::overlappingTexts(testing_support::shownTexts(*frame, *frame));
    }
    std::vector<std::string> textsOverControls() {
        return testing_support::textsOverControls(*frame, testing_support::shownTexts(*frame, *frame));
    }
    std::vector<std::string> textsUnderViews(CViewContainer& root) {
        return testing_support::textsUnderViews(*frame, root, shownTexts());
    }
    // Knobs and menus under the root that nothing names.
    std::vector<std::string> uncaptionedControls(CViewContainer& root) {
        const auto texts = testing_support::shownTexts(*frame, root);
        std::vector<std::string> faults = testing_support::uncaptionedControls(*frame, root, texts, nameFields(texts));
        for (std::string& f : faults)
            f = std::string(root.getClassName()) + ": " + f;
        return faults;
    }

    testing_support::CPictureScope pictures;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor = *fixture.editor();
    CMyFrame* frame = nullptr;
    CViewContainer* page = nullptr;
    std::string picture;
};

// The window of one case, kept for the case's next check in this process. Opening the whole editor
// is most of a check's cost and the checks of a case only look at its window, so ctest runs the
// checks of a case in one process (the suites are GROUPED in tests/CMakeLists.txt): the first
// opens the window, and the others find it as the first left it. A check that changes the window
// (a click) or fails gives it up as it ends, and the next one opens a fresh window.
class CKeptWindow {
public:
    // The window of the named case, made anew (not yet opened) where the kept one is of another.
    static OpenEditorWindow& of(Nubra::Edition edition, const std::string& name) {
        Kept& k = kept();
        if (k.window == nullptr || k.name != name) {
            k.window.reset();
            k.window = std::make_unique<OpenEditorWindow>(edition, name);
            k.name = name;
            k.ready = false;
        }
        return *k.window;
    }
    // Whether the window has been opened and made ready by an earlier check.
    static bool isReady() { return kept().ready; }
    static void setReady() { kept().ready = true; }
    static void release() {
        Kept& k = kept();
        k.window.reset();
        k.name.clear();
        k.ready = false;
    }

private:
    struct Kept {
        std::string name;
        std::unique_ptr<OpenEditorWindow> window;
        bool ready = false;
    };
    static Kept& kept() {
        static Kept k;
        return k;
    }
};

// A suite of checks on kept windows: each check's window is given up where the check changed it
// or failed, and the last goes with the suite.
template <class Case> class KeptWindowChecks : public testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        if (m_changesTheWindow || this->HasFailure())
            CKeptWindow::release();
    }
    static void TearDownTestSuite() { CKeptWindow::release(); }
    // Said by a check that clicks in the window or otherwise leaves it other than it found it.
    void changesTheWindow() { m_changesTheWindow = true; }

private:
    bool m_changesTheWindow = false;
};

class EditorPictures : public KeptWindowChecks<PageCase> {
protected:
    void SetUp() override {
        if (!CKeptWindow::isReady()) {
            ASSERT_TRUE(window.open(GetParam().page));
            window.writePicture(GetParam().name);
            CKeptWindow::setReady();
        }
        frame = window.frame;
        page = window.page;
        picture = window.picture;
    }

    OpenEditorWindow& window = CKeptWindow::of(GetParam().edition, GetParam().name);
    CMyFrame* frame = nullptr;
    CViewContainer* page = nullptr;
    std::string picture;
};

TEST_P(EditorPictures, EveryTextFitsItsBox) {
    EXPECT_FALSE(testing_support::shownTexts(*frame, *frame).empty());
    const auto faults = window.clippedTexts();
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NoTwoTextsOverlap) {
    const auto faults = window.overlappingTexts();
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NoTextLiesOverAKnobOrMenu) {
    const auto faults = window.textsOverControls();
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NoTextLiesUnderAnotherView) {
    const auto faults = window.textsUnderViews(*frame);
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
    const CRect at = testing_support::frameRect(*page);
    const double left = at.left + artwork::titleLeft(background), middle = at.top + artwork::kPageTitleMiddle;
    const double width =
        testing_support::textWidth(*frame, entry->label, editorFontDesc(), artwork::kPageTitleSize, CFontDesc::kBold);
    const testing_support::ExtraCaption title{entry->label, CRect(left, middle - artwork::kPageTitleSize / 2,
                                                                  left + width, middle + artwork::kPageTitleSize / 2)};
    const auto faults = testing_support::viewsOverCaptions(*page, testing_support::shownTexts(*frame, *page), {title});
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The parts of a horizontal line that no panel covers.
std::vector<testing_support::DrawnLine> uncovered(const testing_support::DrawnLine& line,
                                                  const std::vector<CRect>& panels) {
    std::vector<testing_support::DrawnLine> parts = {line};
    for (const CRect& panel : panels) {
        std::vector<testing_support::DrawnLine> left;
        for (const testing_support::DrawnLine& part : parts) {
            const CRect& r = part.rect;
            if (panel.top > r.top || panel.bottom < r.bottom || panel.right <= r.left || panel.left >= r.right) {
                left.push_back(part);
                continue;
            }
            if (panel.left > r.left)
                left.push_back({part.name, CRect(r.left, r.top, panel.left, r.bottom)});
            if (panel.right < r.right)
                left.push_back({part.name, CRect(panel.right, r.top, r.right, r.bottom)});
        }
        parts = left;
    }
    return parts;
}

// The pages' framed panels (a page's background, a half of the modulation page) draw their frame
// and the well under their header, and the window's background frames the page area where a page
// leaves it unpainted; a view the frame's bottom line or the well's top or bottom line runs through
// looks cut by it. Every view of the page is judged, the panel's own and those beside it.
std::vector<testing_support::DrawnLine> pageFrameLines(CMyFrame* frame, CViewContainer* page) {
    struct Framed {
        const CBitmap* background;
        const char* name;
    };
    std::vector<Framed> framed;
    for (const artwork::ArtworkEntry& e : artwork::kArtwork)
        if (e.style == artwork::EStyle::kPanel && e.width >= 600 && e.height <= 400)
            if (const CBitmap* background = getSharedBitmap(e.name))
                framed.push_back({background, e.name});
    std::vector<CViewContainer*> panels = {page};
    testing_support::collectViews<CViewContainer>(
        page, [](CViewContainer& c) { return c.isVisibleInParents(); }, panels);
    std::vector<testing_support::DrawnLine> rules;
    std::vector<CRect> painted;
    for (CViewContainer* panel : panels) {
        const CBitmap* background = panel->getBackground();
        const auto found = std::find_if(framed.begin(), framed.end(), [&](const Framed& f) {
            return background != nullptr && f.background == background;
        });
        if (found == framed.end())
            continue;
        const CRect at = testing_support::frameRect(*panel);
        const double w = std::min<double>(background->getWidth(), at.getWidth()), h = background->getHeight();
        const auto box = [&](const artwork::PanelRect& r) {
            return CRect(at.left + r.left, at.top + r.top, at.left + r.right, at.top + r.bottom);
        };
        painted.push_back(CRect(at.left, at.top, at.left + w, at.top + std::min<double>(h, at.getHeight())));
        std::vector<testing_support::DrawnLine> drawn = {
            testing_support::edgesOf("page frame", box(artwork::pageFrame(w, h)))[1]};
        const artwork::PanelRect well = artwork::pageWell(w, h, found->name);
        if (well.right > well.left) {
            const auto edges = testing_support::edgesOf("page well", box(well));
            drawn.push_back(edges[0]);
            drawn.push_back(edges[1]);
        }
        // A line below what the panel shows of its picture is not seen.
        for (const testing_support::DrawnLine& line : drawn)
            if (line.rect.bottom <= at.bottom)
                rules.push_back(line);
    }
    const artwork::PanelRect area = artwork::windowPageArea(frame->getViewSize().getWidth());
    const CRect pageArea(area.left, area.top, area.right, area.bottom);
    for (const testing_support::DrawnLine& line :
         uncovered(testing_support::edgesOf("window's page area", pageArea)[1], painted))
        rules.push_back(line);
    return rules;
}

// A framed panel of the page area as the window shows it: the box its picture's frame draws, what
// the containers above it leave of the window, and what its picture paints (frame coordinates).
struct ShownPanel {
    std::string name;
    CRect box;
    CRect room;
    CRect painted;
};

std::string describeRect(const CRect& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << " " << r.right << "," << r.bottom << ")";
    return out.str();
}

// The page's framed panels, its own and those of its visible containers that show their picture's
// whole height (a list showing a corner of one as its ground is no panel), each framed as wide as
// its container shows the picture; and last the window's own page area, framed as wide as the
// window shows its picture.
std::vector<ShownPanel> pagePanels(CMyFrame* frame, CViewContainer* page) {
    std::vector<const CBitmap*> framed;
    std::vector<const char*> names;
    for (const artwork::ArtworkEntry& e : artwork::kArtwork)
        if (e.style == artwork::EStyle::kPanel && e.width >= 600 && e.height <= 400)
            if (const CBitmap* background = getSharedBitmap(e.name)) {
                framed.push_back(background);
                names.push_back(e.name);
            }
    std::vector<CViewContainer*> containers = {page};
    testing_support::collectViews<CViewContainer>(
        page, [](CViewContainer& c) { return c.isVisibleInParents(); }, containers);
    std::vector<ShownPanel> panels;
    for (CViewContainer* panel : containers) {
        const CBitmap* background = panel->getBackground();
        const auto found = std::find(framed.begin(), framed.end(), background);
        const CRect at = testing_support::frameRect(*panel);
        if (found == framed.end() || background->getHeight() > at.getHeight())
            continue;
        const double w = panel->getShownBackgroundWidth(), h = background->getHeight();
        const artwork::PanelRect box = artwork::pageFrame(w, h);
        CRect room = at;
        for (const CView* up = panel->getParentView(); up != nullptr; up = up->getParentView())
            room.bound(testing_support::frameRect(*up));
        panels.push_back({names[std::size_t(found - framed.begin())],
                          CRect(at.left + box.left, at.top + box.top, at.left + box.right, at.top + box.bottom), room,
                          CRect(at.left, at.top, at.left + std::min(w, at.getWidth()), at.top + h)});
    }
    const artwork::PanelRect area = artwork::windowPageArea(frame->getShownBackgroundWidth());
    panels.push_back(
        {"the window's page area", CRect(area.left, area.top, area.right, area.bottom), frame->getViewSize(), CRect()});
    return panels;
}

// Framed panels of the page area a person sees incomplete or uneven: a side of the frame past what
// the window shows of the panel (a picture wider than its page shows no right border), or panels
// side by side whose bottom lines stand at different heights (a half of the page beside the window's
// own page area, where the page leaves that bare).
std::vector<std::string> panelsCutOrUneven(CMyFrame* frame, CViewContainer* page) {
    const std::vector<ShownPanel> panels = pagePanels(frame, page);
    std::vector<std::string> faults;
    for (const ShownPanel& p : panels)
        if (p.box.left < p.room.left || p.box.top < p.room.top || p.box.right > p.room.right ||
            p.box.bottom > p.room.bottom)
            faults.push_back("the frame of " + p.name + " " + describeRect(p.box) +
                             " reaches past what the window shows of it " + describeRect(p.room));
    // The bottom lines: each page panel's, and what the page's panels leave of the window's, across
    // the page.
    std::vector<testing_support::DrawnLine> bottoms;
    std::vector<CRect> painted;
    for (std::size_t i = 0; i + 1 < panels.size(); ++i) {
        bottoms.push_back(testing_support::edgesOf(panels[i].name, panels[i].box)[1]);
        painted.push_back(panels[i].painted);
    }
    const CRect across = testing_support::frameRect(*page);
    for (testing_support::DrawnLine part :
         uncovered(testing_support::edgesOf(panels.back().name, panels.back().box)[1], painted)) {
        part.rect.left = std::max(part.rect.left, across.left);
        part.rect.right = std::min(part.rect.right, std::min(across.right, frame->getViewSize().right));
        if (part.rect.right > part.rect.left)
            bottoms.push_back(part);
    }
    for (std::size_t i = 0; i < bottoms.size(); ++i)
        for (std::size_t j = i + 1; j < bottoms.size(); ++j) {
            const CRect& a = bottoms[i].rect;
            const CRect& b = bottoms[j].rect;
            const bool sideBySide = a.right <= b.left || b.right <= a.left;
            if (sideBySide && a.top != b.top)
                faults.push_back("the bottom line of " + bottoms[i].name + " " + describeRect(a) + " and that of " +
                                 bottoms[j].name + " " + describeRect(b) + " stand side by side at different heights");
        }
    return faults;
}

TEST_P(EditorPictures, EveryPanelShowsItsWholeFrameLevelWithThePanelsBesideIt) {
    const auto faults = panelsCutOrUneven(frame, page);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The boxes drawn with a border all round above the pages: the page bar's tabs and the pad tiles
// the strip shows. One the window's edge, or the strip's, cuts shows a side without its border (a
// tile scrolled wholly out of the strip is not shown, and not judged).
TEST_P(EditorPictures, EveryTabAndShownPadTileStandsWholeInTheWindow) {
    std::vector<std::string> faults;
    const auto judge = [&](const std::string& name, const CRect& box, CRect room, bool mayBeHidden) {
        room.bound(frame->getViewSize());
        CRect shown = box;
        shown.bound(room);
        if (mayBeHidden && shown.isEmpty())
            return;
        if (shown != box)
            faults.push_back(name + " " + describeRect(box) + " is cut to " + describeRect(shown));
    };
    auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
    ASSERT_NE(bar, nullptr);
    judge("the page bar's tab row", bar->getTabRow(), testing_support::frameRect(*bar), false);
    const auto strips = testing_support::findViews<CDrumPadScrollView>(
        frame, [](CDrumPadScrollView& v) { return v.isVisibleInParents(); });
    ASSERT_FALSE(strips.empty());
    for (const CDrumPadScrollView* strip : strips) {
        const CRect room = testing_support::frameRect(*strip);
        for (int32_t pad = 0; pad < kMaxPadCount; ++pad)
            if (IDrumPadStripTile* tile = strip->getPadView(pad))
                judge("pad tile " + std::to_string(pad + 1), testing_support::frameRect(*tile->getTileView()), room,
                      true);
    }
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// A caption near a panel's side stays inside its frame: letters run out through the border look cut
// by it. Each caption is judged by the framed panel its middle stands in.
TEST_P(EditorPictures, EveryCaptionStandsInsideItsPanelsFrame) {
    const std::vector<ShownPanel> panels = pagePanels(frame, page);
    std::vector<std::string> faults;
    for (const testing_support::ShownText& t :
         testing_support::captionTexts(testing_support::shownTexts(*frame, *page))) {
        const CPoint middle = t.ink.getCenter();
        for (const ShownPanel& p : panels) {
            if (!p.box.pointInside(middle))
                continue;
            if (t.ink.left < p.box.left || t.ink.right > p.box.right)
                faults.push_back("\"" + t.text + "\" " + describeRect(t.ink) + " runs out through the frame of " +
                                 p.name + " " + describeRect(p.box));
            break;
        }
    }
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, NothingCrossesAPageFrame) {
    const auto rules = pageFrameLines(frame, page);
    EXPECT_FALSE(rules.empty()) << "the page shows no framed panel";
    const auto faults = testing_support::viewsAcrossLines(*frame, *page, rules);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// A caption and the knob or menu it names stand on one side of the page's frame lines: a line run
// between them cuts the name from what it names.
TEST_P(EditorPictures, NoFrameLineRunsBetweenACaptionAndItsControl) {
    const auto faults = testing_support::captionsCutFromTheirControls(*page, testing_support::shownTexts(*frame, *page),
                                                                      pageFrameLines(frame, page));
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// A pad tile's picture paints the dark box its waveform or scope stands in; what the scope draws
// stays inside it. The tiles are the same on every page; the first page judges them.
TEST_P(EditorPictures, EveryTileScopeDrawsInsideItsBox) {
    if (GetParam().page != 0)
        GTEST_SKIP() << "the tiles are judged on the first page";
    std::vector<CView*> scopes;
    testing_support::collectViews<CView>(
        frame,
        [](CView& v) {
            return v.isVisibleInParents() && (dynamic_cast<CDrumPadScope*>(&v) != nullptr ||
                                              dynamic_cast<CDrumPadFFT_VectorScope*>(&v) != nullptr);
        },
        scopes);
    ASSERT_FALSE(scopes.empty());
    for (CView* scope : scopes) {
        const auto faults = testing_support::inkOutsideBox(*frame, *scope);
        EXPECT_TRUE(faults.empty()) << picture << lines(faults);
    }
}

// The effect page's equaliser draws its curves in the page's well: none runs out through the well's
// or the page's right border.
TEST_P(EditorPictures, TheEqualiserCurvesStayInsideThePagesWell) {
    const auto displays =
        testing_support::findViews<CEQDisplay>(page, [](CEQDisplay& d) { return d.isVisibleInParents(); });
    if (displays.empty())
        GTEST_SKIP() << "the page shows no equaliser";
    for (CEQDisplay* display : displays) {
        const auto faults = testing_support::inkOutsideBox(*frame, *display);
        EXPECT_TRUE(faults.empty()) << picture << lines(faults);
    }
}

// A preset bar draws its previous, next and menu buttons inside its own box, which cuts what
// reaches past it, as its containers cut what reaches past them: the buttons of the window's
// visible preset bars that leave what is shown of the bar's box.
std::vector<std::string> presetBarButtonsCut(CFrame& frame) {
    std::vector<std::string> faults;
    for (const CPresetBrowser* bar :
         testing_support::findViews<CPresetBrowser>(&frame, [](CPresetBrowser& b) { return b.isVisibleInParents(); })) {
        // In the bar's parent's coordinates, where its buttons' rectangles are kept.
        CRect box = bar->getViewSize();
        const CRect at = testing_support::frameRect(*bar);
        for (const CView* up = bar->getParentView(); up != nullptr; up = up->getParentView()) {
            CRect shown = testing_support::frameRect(*up);
            shown.offset(box.left - at.left, box.top - at.top);
            box.bound(shown);
        }
        for (const CRect& button : {bar->getPreviousRect(), bar->getNextRect(), bar->getMenuRect()}) {
            if (button.isEmpty() || (button.left >= box.left && button.top >= box.top && button.right <= box.right &&
                                     button.bottom <= box.bottom))
                continue;
            std::ostringstream fault;
            fault << "a button (" << button.left << "," << button.top << " " << button.getWidth() << "x"
                  << button.getHeight() << ") of the preset bar at " << at.left << "," << at.top
                  << " leaves what is shown of its box (" << box.left << "," << box.top << " " << box.getWidth() << "x"
                  << box.getHeight() << ")";
            faults.push_back(fault.str());
        }
    }
    return faults;
}

TEST_P(EditorPictures, EveryPresetBarShowsItsButtonsWhole) {
    const auto faults = presetBarButtonsCut(*frame);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// Two buttons of a page drawn over each other hide a part of one; what each draws stays clear of
// the other's.
TEST_P(EditorPictures, NoTwoButtonsOfThePageOverlap) {
    std::vector<std::pair<CView*, CRect>> buttons;
    for (Tovik_ActionButton* button : testing_support::findViews<Tovik_ActionButton>(
             page, [](Tovik_ActionButton& b) { return b.isVisibleInParents() && b.getMouseEnabled(); }))
        buttons.emplace_back(button, testing_support::inkBounds(*frame, *button));
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const CRect& a = buttons[i].second;
            const CRect& b = buttons[j].second;
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << picture << "\n  the button at " << a.left << "," << a.top << " (" << a.getWidth() << "x"
                << a.getHeight() << ") and the one at " << b.left << "," << b.top << " (" << b.getWidth() << "x"
                << b.getHeight() << ") overlap";
        }
}

// The rows of a worded button's face its caption's letters take, as the window shows them: a row whose
// pixels across the face (a vertical gradient, even along each row) are not all alike.
int captionLetterRows(CFrame& frame, const CRect& face) {
    constexpr int kInk = 40;
    const auto differs = [](const testing_support::Rgba& a, const testing_support::Rgba& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > kInk;
    };
    int first = -1, last = -1;
    for (int y = int(face.top); y < int(face.bottom); ++y) {
        const testing_support::Rgba ground = testing_support::framePixel(frame, int(face.left), y);
        for (int x = int(face.left) + 1; x < int(face.right); ++x)
            if (differs(testing_support::framePixel(frame, x, y), ground)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Buttons that carry their caption in their picture and stand in one row (one top, one height) show
// their captions at one size: a caption taller than its neighbour's reads as another kind of button.
TEST_P(EditorPictures, WordedButtonsOfARowShowTheirCaptionsAtOneSize) {
    struct Shown {
        CRect rect;
        std::string label;
        int letterRows;
    };
    std::vector<Shown> buttons;
    for (Tovik_ActionButton* button : testing_support::findViews<Tovik_ActionButton>(
             page, [](Tovik_ActionButton& b) { return b.isVisibleInParents(); }))
        for (const artwork::ArtworkEntry& e : artwork::kArtwork)
            if (artwork::isWordedButton(e) && button->getBackground() == getSharedBitmap(e.name)) {
                const CRect at = testing_support::frameRect(*button);
                const artwork::ButtonBox box = artwork::buttonBox(e);
                // The face inside its edge and its rounded corners.
                constexpr double kEdge = 4;
                const CRect face(at.left + box.margin + kEdge, at.top + box.margin + 2,
                                 at.left + box.margin + box.width - kEdge, at.top + box.margin + box.height - 2);
                buttons.push_back({at, e.label, captionLetterRows(*frame, face)});
            }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const Shown& a = buttons[i];
            const Shown& b = buttons[j];
            if (a.rect.top == b.rect.top && a.rect.getHeight() == b.rect.getHeight()) {
                EXPECT_EQ(a.letterRows, b.letterRows)
                    << picture << "\n  \"" << a.label << "\" (" << describeRect(a.rect) << ") and \"" << b.label
                    << "\" (" << describeRect(b.rect) << ") stand in one row with captions of different sizes";
            }
        }
}

// The texts that stand in one row (one box top and height) or one column (one box left and width) with
// another of them, in pairs.
template <class Judge>
void forEachPairInALine(const std::vector<testing_support::ShownText>& texts, const Judge& judge) {
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const CRect& a = texts[i].box;
            const CRect& b = texts[j].box;
            const bool row = a.top == b.top && a.getHeight() == b.getHeight();
            const bool column = a.left == b.left && a.getWidth() == b.getWidth();
            if (row || column)
                judge(texts[i], texts[j], row ? "row" : "column");
        }
}

// Captions of one row or column under the root that read at different sizes: one that steps its
// font down to fit its place looks like a lesser name beside its neighbours.
std::vector<std::string> captionsOfALineAtDifferentSizes(CFrame& frame, CViewContainer& root) {
    std::vector<std::string> faults;
    forEachPairInALine(testing_support::captionTexts(testing_support::shownTexts(frame, root)),
                       [&](const testing_support::ShownText& a, const testing_support::ShownText& b, const char* line) {
                           if (a.fontSize != b.fontSize)
                               faults.push_back("\"" + a.text + "\" (" + std::to_string(a.fontSize) + ") and \"" +
                                                b.text + "\" (" + std::to_string(b.fontSize) + ") stand in one " +
                                                line + " at different sizes");
                       });
    return faults;
}

TEST_P(EditorPictures, CaptionsOfARowOrColumnShowAtOneSize) {
    const auto faults = captionsOfALineAtDifferentSizes(*frame, *page);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The decimals a value field shows its number with; -1 for a text that is no decimal number.
int decimalsOf(const std::string& text) {
    size_t i = text.find_first_of("0123456789");
    if (i == std::string::npos || text.find_first_not_of("+- ") < i)
        return -1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    // A whole number (a step count, a note) shows no decimals by nature.
    if (i >= text.size() || text[i] != '.')
        return -1;
    const size_t first = ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return int(i - first);
}
// What follows a field's number: its unit.
std::string unitOf(const std::string& text) {
    const size_t last = text.find_last_of("0123456789");
    return last == std::string::npos ? text : text.substr(last + 1);
}

// The number fields of one row or column that show one unit show as many decimals each: "0.0%" under
// "0.00%" reads as a coarser value.
TEST_P(EditorPictures, NumberFieldsOfARowOrColumnShowOneCountOfDecimals) {
    std::vector<testing_support::ShownText> fields;
    for (const testing_support::ShownText& t : testing_support::shownTexts(*frame, *page))
        if (dynamic_cast<const Tovik_TextEdit*>(t.view) != nullptr && decimalsOf(t.text) >= 0)
            fields.push_back(t);
    std::vector<std::string> faults;
    forEachPairInALine(fields,
                       [&](const testing_support::ShownText& a, const testing_support::ShownText& b, const char* line) {
                           if (unitOf(a.text) == unitOf(b.text) && decimalsOf(a.text) != decimalsOf(b.text))
                               faults.push_back("\"" + a.text + "\" and \"" + b.text + "\" stand in one " + line +
                                                " with different decimals");
                       });
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The page bar's lower band lies over the page's top edge; a control of the page that tucks an edge
// under it still shows, but one it hides the most part of is a control a person cannot find.
TEST_P(EditorPictures, ThePageBarHidesNoControlOfThePage) {
    auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
    ASSERT_NE(bar, nullptr);
    const CRect barInk = testing_support::inkBounds(*frame, *bar);
    // What each control draws, measured with the bar away.
    bar->setVisible(false);
    for (CControl* control :
         testing_support::findViews<CControl>(page, [](CControl& c) { return c.isVisibleInParents(); })) {
        const CRect ink = testing_support::inkBounds(*frame, *control);
        CRect hidden = ink;
        hidden.bound(barInk);
        const double area = ink.getWidth() * ink.getHeight();
        EXPECT_FALSE(!ink.isEmpty() && !hidden.isEmpty() && hidden.getWidth() * hidden.getHeight() > area / 2)
            << picture << "\n  the page bar hides " << hidden.getHeight() << " of the " << ink.getHeight() << " rows "
            << control->getClassName() << " at " << ink.left << "," << ink.top << " draws";
    }
    bar->setVisible(true);
}

// The page bar's row of tabs shows the tabs alone: no view of the window (the pad strip with its
// scroll bar, an overlay, the page) draws over them, and nothing under them shows through.
TEST_P(EditorPictures, NothingButTheTabsDrawsOverThePageTabRow) {
    auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
    ASSERT_NE(bar, nullptr);
    CRect row = bar->getTabRow();
    row.bound(frame->getViewSize());
    const auto faults = testing_support::drawnOverTheView(*frame, *bar, row);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// A film-strip knob or switch shows one picture of its strip; a box taller than one picture shows
// the next below it, a second control that turns with the first.
TEST_P(EditorPictures, EveryFilmStripControlShowsOnePicture) {
    const auto faults = testing_support::knobsShowingTwoPictures(*frame, *frame);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The modulation page's tab bars draw their buttons overlapping, the lit one over the others; no
// button's label lies under another button.
TEST_P(EditorPictures, NoTabCoversTheLabelOfAnother) {
    const auto bars = testing_support::findViews<CModPageButtonBar>(
        frame, [](CModPageButtonBar& bar) { return bar.isVisibleInParents(); });
    if (bars.empty())
        GTEST_SKIP() << "the page shows no tab bar";
    for (const CModPageButtonBar* bar : bars) {
        const int32_t count = bar->getButtonCount();
        const double width = bar->getButtonRect(0).getWidth();
        const auto* layout =
            std::find_if(std::begin(artwork::kBarLayouts), std::end(artwork::kBarLayouts),
                         [&](const artwork::BarLayout& l) { return l.count == count && l.cells[0].width == width; });
        ASSERT_NE(layout, std::end(artwork::kBarLayouts)) << "no picture layout for a bar of " << count;
        for (int32_t i = 0; i < count; ++i) {
            const CRect r = bar->getButtonRect(i);
            const CRect label(r.left + layout->cells[i].labelLeft, r.top, r.left + layout->cells[i].labelRight,
                              r.bottom);
            for (int32_t j = 0; j < count; ++j) {
                const CRect& other = bar->getButtonRect(j);
                EXPECT_FALSE(j != i && label.left < other.right && other.left < label.right)
                    << picture << "\n  the lit button " << j << " of " << layout->name << " covers the label of " << i;
            }
        }
    }
}

TEST_P(EditorPictures, EveryKnobAndMenuHasACaption) {
    // The page, and the single edition's sample editors above it.
    std::vector<CViewContainer*> roots = {page};
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (auto* editor = dynamic_cast<CLoopDisplayContainerSingle*>(frame->getView(i)))
            roots.push_back(editor);
    for (CViewContainer* root : roots) {
        const auto faults = window.uncaptionedControls(*root);
        EXPECT_TRUE(faults.empty()) << picture << lines(faults);
    }
}

// A button that shows only a picture says what it does: a caption beside it or its hint text. Every
// button of the window is judged: the top bar's, the pad tiles', the page's and the single
// edition's sample editors'.
TEST_P(EditorPictures, EveryIconButtonHasACaptionOrHint) {
    std::vector<const CBitmap*> worded;
    for (const artwork::ArtworkEntry& e : artwork::kArtwork)
        if (e.label[0] != 0)
            if (const CBitmap* picture = getSharedBitmap(e.name))
                worded.push_back(picture);
    const auto hasWords = [&](const CView& v) {
        return std::find(worded.begin(), worded.end(), v.getBackground()) != worded.end();
    };
    const auto texts = testing_support::shownTexts(*frame, *frame);
    const auto faults = testing_support::unexplainedButtons(*frame, texts, nameFields(texts), hasWords);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// Around the pages too: the pad tiles, the browser and the window's own controls.
TEST_P(EditorPictures, EveryKnobAndMenuOfTheWindowHasACaption) {
    const auto faults = window.uncaptionedControls(*frame);
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

TEST_P(EditorPictures, EveryCaptionOfTheWindowNamesAControlThatIsSeen) {
    const auto faults =
        testing_support::captionsOfUnseenControls(*frame, *frame, testing_support::shownTexts(*frame, *frame));
    EXPECT_TRUE(faults.empty()) << picture << lines(faults);
}

// The toolkit's plain scroll bar (a pure blue handle on white) shows on no page: every list
// draws its scroll bar in the editor's colours.
TEST_P(EditorPictures, NoListShowsThePlainScrollBar) {
    const CRect size = frame->getViewSize();
    const int w = int(size.getWidth()), h = int(size.getHeight());
    const int blue = w * h - testing_support::countDiffering(*frame, 0, 0, w, h, testing_support::Rgba{0, 0, 255, 255});
    EXPECT_EQ(blue, 0) << picture;
}

// A value of its own (a field that takes clicks and sets no parameter a knob beside it shows) in a
// column of menus looks like one of them, and a click on it opens a menu as a click on each of them
// does. The last of a page's checks, as it clicks in the window.
TEST_P(EditorPictures, EveryValueThatLooksLikeAMenuOpensOne) {
    changesTheWindow();
    auto* screen = dynamic_cast<COffscreenFrame*>(frame->getPlatformFrame());
    ASSERT_NE(screen, nullptr);
    const auto menus = testing_support::findViews<COptionMenu>(
        page, [](COptionMenu& m) { return m.isVisibleInParents() && m.getMouseEnabled(); });
    const auto inMenuColumn = [&](const CView& v) {
        const CRect r = testing_support::frameRect(v);
        return std::any_of(menus.begin(), menus.end(), [&](const COptionMenu* m) {
            const CRect mr = testing_support::frameRect(*m);
            return mr.left == r.left && mr.getHeight() == r.getHeight();
        });
    };
    std::vector<CView*> values(menus.begin(), menus.end());
    for (Tovik_TextEdit* field : testing_support::findViews<Tovik_TextEdit>(page, [&](Tovik_TextEdit& f) {
             return f.isVisibleInParents() && f.getMouseEnabled() && f.getParameterProperty() == nullptr &&
                    inMenuColumn(f);
         }))
        values.push_back(field);
    for (CView* value : values) {
        const CPopupMenu* before = screen->lastMenu().menu.get();
        click(window.frame, testing_support::frameRect(*value).getCenter());
        EXPECT_NE(screen->lastMenu().menu.get(), before) << picture << "\n  a click on " << value->getClassName()
                                                         << " at " << testing_support::frameRect(*value).left << ","
                                                         << testing_support::frameRect(*value).top << " opens no menu";
    }
}

INSTANTIATE_TEST_SUITE_P(PagesOfBothEditions, EditorPictures, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The modulation page's halves show one of their tabs at a time (the loop, the modulation envelope
// and the scratch editor; the matrix and the LFOs): each tab of each edition is drawn and judged as
// a page is.
TEST(EditorPictureTabs, EveryTabOfTheModulationPageShowsItsTextsWholeAndClear) {
    constexpr int32_t kModulationPage = 5;
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const std::string name = edition == Nubra::Edition::multiOutput ? "multi_mod" : "single_mod";
        OpenEditorWindow window(edition, name + "_tabs");
        ASSERT_TRUE(window.open(kModulationPage));
        const auto bars = testing_support::findViews<CModPageButtonBar>(
            window.page, [](CModPageButtonBar& bar) { return bar.isVisibleInParents(); });
        ASSERT_EQ(bars.size(), 2u) << "the loop bar and the matrix bar";
        for (size_t b = 0; b < bars.size(); ++b)
            for (int32_t i = 0; i < bars[b]->getButtonCount(); ++i) {
                window.clickTab(*bars[b], i);
                ASSERT_EQ(bars[b]->getSelectedIndex(), i);
                const std::string tab = name + "_tab_" + std::to_string(b) + "_" + std::to_string(i);
                window.writePicture(tab);
                SCOPED_TRACE(tab);
                for (const auto& faults :
                     {window.clippedTexts(), window.overlappingTexts(), window.textsOverControls(),
                      window.textsUnderViews(*window.frame), panelsCutOrUneven(window.frame, window.page)})
                    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
            }
    }
}

// A bank name wider than its field ends in an ellipsis inside the field, which stands beside the
// window's title (the product's name drawn into the background at the top left): nothing of the
// name is drawn over the title or the buttons right of the field.
TEST(EditorPictureBankName, ALongNameEndsInsideItsFieldClearOfTheTitle) {
    const auto* background =
        std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork), [](const artwork::ArtworkEntry& e) {
            return std::strcmp(e.name, "main/CorvaneMainBackground.png") == 0;
        });
    ASSERT_NE(background, std::end(artwork::kArtwork));
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const std::string name = edition == Nubra::Edition::multiOutput ? "multi_long_bank" : "single_long_bank";
        OpenEditorWindow window(edition, name);
        std::string bank;
        while (bank.size() < 127)
            bank += "Long Bank Name ";
        bank.resize(127);
        window.fixture.instrument->setBankName(bank.c_str());
        ASSERT_TRUE(window.open(0));
        window.writePicture(name);
        Nubra::ParameterProperty* bankName = window.fixture.instrument->getBankNameProperty();
        auto* field = testing_support::findView<Tovik_TextEdit>(
            window.frame, [bankName](Tovik_TextEdit& t) { return t.getParameterProperty() == bankName; });
        ASSERT_NE(field, nullptr);
        ASSERT_STREQ(field->getText(), bank.c_str());
        const double titleRight =
            artwork::kWindowTitleLeft + testing_support::textWidth(*window.frame, background->label, editorFontDesc(),
                                                                   artwork::kWindowTitleSize, CFontDesc::kBold);
        const CRect box = testing_support::frameRect(*field);
        // The field's rows across the whole window.
        const CRect band(0, box.top, window.frame->getViewSize().getWidth(), box.bottom);
        const CRect ink = testing_support::inkBoundsWithin(*window.frame, *field, band);
        EXPECT_GE(ink.left, titleRight) << window.picture << "\n  the name is drawn from x " << ink.left
                                        << ", over the title, which ends at " << titleRight;
        // Whole letters inside the field: a name cut off by the field's edges would reach both.
        EXPECT_GT(ink.left, box.left) << window.picture << "\n  the name is drawn from x " << ink.left
                                      << ", cut by its field's left edge at " << box.left;
        EXPECT_LT(ink.right, box.right) << window.picture << "\n  the name is drawn to x " << ink.right
                                        << ", cut by its field's right edge at " << box.right;
        // Shortened, not left out: the letters fill most of the field.
        EXPECT_GT(ink.getWidth(), 0.8 * box.getWidth()) << window.picture;
    }
}

// A folder of many sub-folders, opened in the file-system list, fills the list's panel and scrolls
// inside it: neither the rows nor the scroll bar run on over the preview panel or the window below.
TEST(EditorPictureBrowser, AFolderOfManySubFoldersStaysInsideTheListsPanel) {
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const std::string name = edition == Nubra::Edition::multiOutput ? "multi_browser" : "single_browser";
        testing_support::TempFolder drive("corvane-picture-" + name + "-drive");
        for (int i = 0; i < 70; ++i)
            std::filesystem::create_directory(drive.file("Folder " + std::to_string(i)));
        OpenEditorWindow window(edition, name);
        ASSERT_TRUE(window.open(0));
        // The folder is the list's only drive: the machine's own folders around it (the temporary
        // folder holds other tests' folders, another set on every run) never come into the picture.
        window.editor.getFileDatabases()[0]->setDriveSource(
            [&drive] { return std::vector<std::string>{drive.pathWithSlash()}; });
        testing_support::writeBytes(drive.file("Z.wav"), {1});
        auto* browser = EditorTest::findView<CFileBrowser>(window.frame, [](CFileBrowser&) { return true; });
        ASSERT_NE(browser, nullptr);
        browser->getMenuBar()->setCurrentTab(0);
        // Showing a file of the folder opens the folders down to it.
        ASSERT_TRUE(browser->getFileView(0)->locateFile(drive.file("Z.wav")));
        ASSERT_GT(window.editor.getFileDatabases()[0]->getRowCount(), 70);
        window.settle();
        window.answerWarnings();
        // The wheel scrolls the list back up from the file it shows at its foot; the idles draw
        // only what changed.
        CFileBrowserFileView* list = browser->getFileView(0);
        const CPoint over = testing_support::frameRect(*list).getCenter();
        const double shownFrom = list->getCurrentOffset().y;
        for (int i = 0; i < 3; ++i) {
            CPoint at = over;
            window.frame->onWheel(at, 1.0f, 0);
            for (int k = 0; k < 10; ++k) {
                testing_support::CTestClock::advance(OpenEditorWindow::kSettleStepMs);
                window.editor.idle();
            }
        }
        EXPECT_NE(list->getCurrentOffset().y, shownFrom) << "the wheel moved the list";
        window.writePicture(name + "_scrolled");
        const auto stale = testing_support::staleAfterRedraw(*window.frame);
        EXPECT_TRUE(stale.empty()) << window.picture << lines(stale);
        window.settle();
        window.writePicture(name);
        // The window's picture frames the upper panel and the page area below it; a column that
        // reaches past them frames itself, and no list runs through a line a person sees.
        const double width = window.frame->getViewSize().getWidth();
        const artwork::PanelRect upper = artwork::windowUpperPanel(width), pages = artwork::windowPageArea(width);
        std::vector<CRect> covering = {testing_support::frameRect(*window.page)};
        if (!browser->getPanel().isEmpty()) {
            CRect panel = browser->getPanel();
            const CRect at = testing_support::frameRect(*browser);
            panel.offset(at.left, at.top);
            covering.push_back(panel);
        }
        std::vector<testing_support::DrawnLine> rules;
        for (const testing_support::DrawnLine& edge :
             {testing_support::edgesOf("window's upper panel",
                                       CRect(upper.left, upper.top, upper.right, upper.bottom))[1],
              testing_support::edgesOf("window's page area",
                                       CRect(pages.left, pages.top, pages.right, pages.bottom))[0]})
            for (const testing_support::DrawnLine& part : uncovered(edge, covering))
                rules.push_back(part);
        const auto faults = testing_support::viewsAcrossLines(*window.frame, *browser, rules);
        EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
    }
}

// The scale of the pitch and scratch envelopes (-100 ... 100) is drawn by their display itself,
// so the general check cannot tell its letters from the curve: with the labels hidden, nothing
// else the display draws (the sample preview, the envelope, a node's handle, the scale's own
// grid lines) may change a pixel of their letters.
std::vector<std::string> drawingOverScaleLabels(OpenEditorWindow& window, std::vector<int32_t>& kindsSeen) {
    std::vector<std::string> faults;
    for (CEnvelopeDisplay* display : testing_support::findViews<CEnvelopeDisplay>(
             window.frame, [](CEnvelopeDisplay& d) { return d.isVisibleInParents() && d.hasScaleColumn(); })) {
        kindsSeen.push_back(display->getKind());
        const CRect at = testing_support::frameRect(*display);
        const CRect& size = display->getViewSize();
        std::vector<testing_support::ShownText> texts;
        for (int32_t i = 0; i < CEnvelopeDisplay::kScaleLabelCount; ++i) {
            const CEnvelopeDisplay::ScaleLabel label = display->scaleLabel(i);
            CRect box = label.box;
            box.offset(at.left - size.left, at.top - size.top);
            const double fontSize = CEnvelopeDisplay::kScaleFontSize;
            const double width = testing_support::textWidth(*window.frame, label.text, defaultFontDesc(), fontSize, 0);
            const double middle = box.top + box.getHeight() / 2;
            texts.push_back({display, label.text, box,
                             CRect(box.right - width, middle - fontSize / 2, box.right, middle + fontSize / 2), at,
                             fontSize});
        }
        const CColor shown = display->gridLabelColour;
        const auto showLabels = [&](bool on) {
            display->gridLabelColour = shown;
            if (!on)
                display->gridLabelColour.alpha = 0;
        };
        for (const std::string& fault : testing_support::clippedTexts(texts))
            faults.push_back(fault);
        for (const std::string& fault :
             testing_support::ownDrawingOverTexts(*window.frame, *display, texts, showLabels))
            faults.push_back(fault);
    }
    return faults;
}

TEST(EditorPictureEnvelopes, NothingTheEnvelopeDisplaysDrawRunsThroughTheirScale) {
    constexpr int32_t kPitchPage = 2, kModulationPage = 5;
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const std::string name = edition == Nubra::Edition::multiOutput ? "multi" : "single";
        std::vector<int32_t> kinds;
        {
            OpenEditorWindow window(edition, name + "_pitch_scale");
            ASSERT_TRUE(window.open(kPitchPage));
            window.writePicture(name + "_pitch_scale");
            const auto faults = drawingOverScaleLabels(window, kinds);
            EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
            // Switched off, the envelope's plot is shaded and its scale stays clear.
            auto* container = testing_support::findView<CEnvelopeDisplayContainer>(
                window.page, [](CEnvelopeDisplayContainer& c) { return c.isVisibleInParents(); });
            ASSERT_NE(container, nullptr);
            ASSERT_NE(container->getEnableControl(), nullptr);
            click(window.frame, testing_support::frameRect(*container->getEnableControl()).getCenter());
            window.settle();
            ASSERT_FALSE(container->getEnvelopeDisplay()->isEditingEnabled());
            window.writePicture(name + "_pitch_scale_off");
            const auto off = drawingOverScaleLabels(window, kinds);
            EXPECT_TRUE(off.empty()) << window.picture << lines(off);
        }
        OpenEditorWindow window(edition, name + "_scratch_scale");
        ASSERT_TRUE(window.open(kModulationPage));
        const auto bars = testing_support::findViews<CModPageButtonBar>(
            window.page, [](CModPageButtonBar& bar) { return bar.isVisibleInParents(); });
        // The loop bar shows the scratch editor on one of its tabs.
        for (size_t b = 0; b < bars.size(); ++b)
            for (int32_t i = 0; i < bars[b]->getButtonCount(); ++i) {
                window.clickTab(*bars[b], i);
                // The scratch editor shows its envelope when its envelope button is on.
                for (CScratchPageContainer* scratch : testing_support::findViews<CScratchPageContainer>(
                         window.page, [](CScratchPageContainer& c) { return c.isVisibleInParents(); }))
                    for (Tovik_ActionButton* button : testing_support::findViews<Tovik_ActionButton>(
                             scratch, [&](Tovik_ActionButton& v) { return v.getParentView() == scratch; }))
                        if (!scratch->getEnvelopeContainer()->isVisible()) {
                            click(window.frame, testing_support::frameRect(*button).getCenter());
                            window.settle();
                        }
                const std::string tab = name + "_scale_tab_" + std::to_string(b) + "_" + std::to_string(i);
                window.writePicture(tab);
                const auto faults = drawingOverScaleLabels(window, kinds);
                EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
            }
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), int32_t(kPitchEnvelope)), kinds.end()) << name;
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), int32_t(kScratchEnvelope)), kinds.end()) << name;
    }
}

// A picture depends on the build alone: the window drawn after earlier tests left the test clock
// far ahead is the one drawn on a fresh clock, fades and all (the arpeggiator page shows the
// slim, expand and undo buttons' fades and the page's own).
TEST(EditorPictureClock, AWindowDrawsTheSamePictureWhereverEarlierTestsLeftTheClock) {
    std::vector<std::vector<uint8_t>> pictures;
    for (const uint32_t leftAt : {0u, 987654u}) {
        testing_support::CTestClock::set(leftAt);
        OpenEditorWindow window(Nubra::Edition::multiOutput, "clock_check");
        ASSERT_TRUE(window.open(3));
        window.writePicture("clock_check_after_" + std::to_string(leftAt));
        ASSERT_FALSE(window.picture.empty());
        pictures.push_back(testing_support::readBytes(window.picture));
    }
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two pictures differ";
}

// One built-in effect type in an effect slot of the selected pad, its editor opened from the
// slot list as a person opens it, in one edition.
struct EffectCase {
    Nubra::Edition edition;
    int32_t effectId;
};

constexpr int32_t kEffectPage = 4;
constexpr int32_t kEffectSlot = 1;
constexpr const char* kEffectPicturePrefix = "pages/fx/singe_fx/";

// The picture's name: the edition and the type's name in lower case ("multi_fx_gated_reverb").
std::string effectCaseName(const EffectCase& c) {
    std::string name = c.edition == Nubra::Edition::multiOutput ? "multi_fx" : "single_fx";
    bool gap = true;
    const char* type =
        c.effectId == CFXManager::kEqualizerId ? CFXManager::kEqualizerSlotName : getEffectTypeName(c.effectId);
    for (const char* p = type; *p != 0; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            if (gap)
                name += '_';
            name += char(std::tolower(static_cast<unsigned char>(*p)));
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << effectCaseName(c);
}

// Every type the table makes itself (the sibling libraries' effects bring their own editors), and
// the equaliser every chain has.
std::vector<EffectCase> effectCases() {
    std::vector<EffectCase> cases;
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        cases.push_back({edition, CFXManager::kEqualizerId});
        for (int32_t row = 0; row < kNumEffectTypes; ++row) {
            const FXTypeRow& type = effectTypeRows()[row];
            if (type.hostKind == 0 && type.create != nullptr && type.id != kDeleteEffectId)
                cases.push_back({edition, type.id});
        }
    }
    return cases;
}

class EffectEditorPictures : public KeptWindowChecks<EffectCase> {
protected:
    void SetUp() override {
        if (CKeptWindow::isReady()) {
            editor = openedEditor();
            ASSERT_NE(editor, nullptr);
            return;
        }
        ASSERT_TRUE(window.open(kEffectPage));
        CFXListView* list = EditorTest::findView<CFXListView>(window.page, [](CFXListView&) { return true; });
        ASSERT_NE(list, nullptr);
        CFXManager* chain = list->getFXManager();
        ASSERT_NE(chain, nullptr);
        ASSERT_TRUE(chain->setSlotEffect(kEffectSlot, GetParam().effectId, nullptr));
        // The rows lie in the page's coordinates, as the list's own rectangle does.
        const CRect row = list->getRow(kEffectSlot).name;
        const CRect at = testing_support::frameRect(*window.page);
        click(window.frame, CPoint(at.left + row.getCenter().x, at.top + row.getCenter().y));
        window.settle();
        editor = openedEditor();
        ASSERT_NE(editor, nullptr) << "no editor opened for " << effectCaseName(GetParam());
        window.writePicture(effectCaseName(GetParam()));
        CKeptWindow::setReady();
    }

    CFXGenericEditor* openedEditor() const {
        return EditorTest::findView<CFXGenericEditor>(window.page, [](CFXGenericEditor& e) {
            return e.isVisible() && dynamic_cast<CFXEqEditor*>(&e) == nullptr;
        });
    }

    // The manifest's entry of the editor's background picture.
    const artwork::ArtworkEntry* panelPicture() const {
        const FXEditorLayout* layout = editor->getLayout();
        if (layout == nullptr)
            return nullptr;
        const std::string name = std::string(kEffectPicturePrefix) + layout->background;
        const auto* entry = std::find_if(std::begin(artwork::kArtwork), std::end(artwork::kArtwork),
                                         [&](const artwork::ArtworkEntry& e) { return name == e.name; });
        return entry != std::end(artwork::kArtwork) ? entry : nullptr;
    }
    std::string missingPanel() const {
        const FXEditorLayout* layout = editor->getLayout();
        return layout == nullptr ? std::string("the editor has no layout")
                                 : "no row of the artwork manifest (resources/artwork_manifest.h) for the panel " +
                                       std::string(kEffectPicturePrefix) + layout->background;
    }

    OpenEditorWindow& window = CKeptWindow::of(GetParam().edition, effectCaseName(GetParam()));
    CFXGenericEditor* editor = nullptr;
};

// A text of an effect panel stands in from the panel's left edge as its knobs and captions do, not
// against the edge.
TEST_P(EffectEditorPictures, EveryTextStandsInFromThePanelsLeftEdge) {
    constexpr double kPanelMargin = 5;
    const CRect panel = testing_support::frameRect(*editor);
    std::vector<std::string> faults;
    for (const testing_support::ShownText& t : testing_support::shownTexts(*window.frame, *editor))
        if (t.ink.left < panel.left + kPanelMargin)
            faults.push_back("\"" + t.text + "\" stands " + std::to_string(int(t.ink.left - panel.left)) +
                             " from the panel's left edge");
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, ThePresetBarShowsItsButtonsWhole) {
    const auto faults = presetBarButtonsCut(*window.frame);
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, EveryTextFitsItsBox) {
    const auto faults = window.clippedTexts();
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, NoTwoTextsOverlap) {
    const auto faults = window.overlappingTexts();
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, NoTextLiesOverAKnobOrMenu) {
    const auto faults = window.textsOverControls();
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, NoTextLiesUnderAnotherView) {
    const auto faults = window.textsUnderViews(*editor);
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, CaptionsOfARowOrColumnShowAtOneSize) {
    const auto faults = captionsOfALineAtDifferentSizes(*window.frame, *editor);
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

TEST_P(EffectEditorPictures, EveryKnobAndMenuHasACaption) {
    const auto faults = window.uncaptionedControls(*editor);
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

// The effect's title is drawn into its panel's picture; a person reads it only where no view of
// the editor covers it.
TEST_P(EffectEditorPictures, NothingLiesOverTheEffectTitle) {
    const artwork::ArtworkEntry* panel = panelPicture();
    ASSERT_NE(panel, nullptr) << missingPanel();
    const artwork::EffectTitlePlace place = artwork::effectTitlePlace(*panel);
    const CRect at = testing_support::frameRect(*editor);
    const double width = testing_support::textWidth(*window.frame, panel->label, editorFontDesc(),
                                                    artwork::kEffectTitleSize, CFontDesc::kBold);
    const double right = at.left + place.right, middle = at.top + place.middle;
    const testing_support::ExtraCaption title{panel->label, CRect(right - width, middle - artwork::kEffectTitleSize / 2,
                                                                  right, middle + artwork::kEffectTitleSize / 2)};
    const auto faults =
        testing_support::anyViewOverCaptions(*editor, testing_support::shownTexts(*window.frame, *editor), {title});
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

// The editor's area is taller than the panel's picture: a control below the picture hangs off the
// panel, and one below the area is cut off.
TEST_P(EffectEditorPictures, EveryViewLiesInsideItsPanel) {
    const artwork::ArtworkEntry* panel = panelPicture();
    ASSERT_NE(panel, nullptr) << missingPanel();
    const CRect at = testing_support::frameRect(*editor);
    const auto faults =
        testing_support::viewsOutside(*editor, CRect(at.left, at.top, at.left + panel->width, at.top + panel->height));
    EXPECT_TRUE(faults.empty()) << window.picture << lines(faults);
}

// An effect's panel shows what the effect does below its preset bar: a panel of the picture and the
// bar alone is an empty editor.
TEST_P(EffectEditorPictures, ThePanelShowsMoreThanItsPresetBar) {
    const CRect at = testing_support::frameRect(*editor);
    const double barBottom = at.top + kPresetBarRect.bottom;
    std::vector<CView*> below;
    testing_support::collectViews<CView>(
        editor,
        [&](CView& v) {
            return v.isVisibleInParents() && dynamic_cast<CViewContainer*>(&v) == nullptr &&
                   testing_support::frameRect(v).top >= barBottom;
        },
        below);
    EXPECT_TRUE(std::any_of(below.begin(), below.end(),
                            [&](CView* v) { return !testing_support::drawsNothing(*window.frame, *v); }))
        << window.picture << "\n  the panel shows nothing below its preset bar";
}

INSTANTIATE_TEST_SUITE_P(BuiltInEffectsOfBothEditions, EffectEditorPictures, testing::ValuesIn(effectCases()),
                         [](const testing::TestParamInfo<EffectCase>& info) { return effectCaseName(info.param); });

} // namespace
