// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture-test kit: a frame opened on the toolkit's own offscreen window paints into a picture
// that is written as a PNG under the build folder for a person to look at, and the checks walk
// the frame's visible views for what a person would see wrong: a text wider or taller than its
// box at its font, two texts drawn over each other, a knob or menu with no caption saying what
// it sets, a view over a title drawn into the background or reaching past its panel. Each check
// answers with one readable line per fault, so a failing test says which text or control it was.

#include "gui/drawing/tovik_geometry.h"
#include "gui/views/frame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tovik {
class CFontDesc;
class CView;
class CViewContainer;
} // namespace Tovik

namespace testing_support {

// Where the test clock stands when a picture scope opens.
inline constexpr uint32_t kPictureClockStart = 1000;

// Frames made while it lives open on the toolkit's offscreen window (no screen); undoes it. The
// test clock starts from the same tick in every scope, so a picture depends only on the build.
class CPictureScope {
public:
    CPictureScope();
    ~CPictureScope();
    CPictureScope(const CPictureScope&) = delete;
    CPictureScope& operator=(const CPictureScope&) = delete;

private:
    Tovik::CFrame::PlatformFrameFactory m_previous;
};

// Paints the frame's offscreen window and writes what it shows to <build>/pictures/<name>.png
// (or the folder CORVANE_PICTURE_DIR names); the path, or "" when the frame has no such window.
std::string writeWindowPicture(Tovik::CFrame& frame, const std::string& name);

// A text a visible view draws: the view, the text, its box and the rectangle its letters take
// at its font and alignment (vertically centred in the box), both in frame coordinates.
struct ShownText {
    const Tovik::CView* view = nullptr;
    std::string text;
    Tovik::CRect box;
    Tovik::CRect ink;
    // What its containers leave of the window for it.
    Tovik::CRect room;
    double fontSize = 0.0;
};

// Every non-empty text of the visible labels, value displays, text fields and option menus
// under the container, measured with the toolkit's font metrics.
std::vector<ShownText> shownTexts(Tovik::CFrame& frame, Tovik::CViewContainer& root);

// Texts whose letters leave their box (too wide or too tall for it) or the visible area of a
// container above them.
std::vector<std::string> clippedTexts(const std::vector<ShownText>& texts);
// Pairs of texts whose letters overlap.
std::vector<std::string> overlappingTexts(const std::vector<ShownText>& texts);

// The width of a text at a font, measured as the frame's views measure it.
double textWidth(Tovik::CFrame& frame, const std::string& text, Tovik::CFontDesc* font, double size, int style);

// Texts whose letters lie over a knob or menu other than their own view.
std::vector<std::string> textsOverControls(Tovik::CViewContainer& root, const std::vector<ShownText>& texts);

// A caption drawn otherwise than by a label view (into a background picture, or a name field the
// user edits): its text and its rectangle in frame coordinates.
struct ExtraCaption {
    std::string text;
    Tovik::CRect rect;
};

// Visible knobs and option menus under the container that nothing names (those that draw nothing
// aside): no label text (or extra caption) lies just above, below or beside them, and they do not
// continue a column of the same kind of control whose head is captioned. selfTitled accepts the
// controls whose own text says what they set (a channel menu showing "Out 1", say).
std::vector<std::string> uncaptionedControls(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                             const std::vector<ShownText>& texts,
                                             const std::vector<ExtraCaption>& extra = {},
                                             const std::function<bool(const Tovik::CView&)>& selfTitled = {});

// Whether the view leaves the window's pixels as they are without it (an invisible click area).
bool drawsNothing(Tovik::CFrame& frame, Tovik::CView& view);
// The bounds of the window's pixels the view changes (frame coordinates), or an empty rectangle.
Tovik::CRect inkBounds(Tovik::CFrame& frame, Tovik::CView& view);
// The same over an area of the window (frame coordinates): also what the view draws outside its
// own rectangle, over the views beside it.
Tovik::CRect inkBoundsWithin(Tovik::CFrame& frame, Tovik::CView& view, const Tovik::CRect& area);

// Texts whose letters another visible view draws over or under: hidden, the view leaves pixels
// within the letters' box otherwise than shown (containers, which paint the ground every text
// stands on, are judged by their views). exempt accepts a text and a view that meet by design.
std::vector<std::string> textsUnderViews(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                         const std::vector<ShownText>& texts,
                                         const std::function<bool(const ShownText&, const Tovik::CView&)>& exempt = {});

// Texts a view draws itself (those of its texts that name it as their view) that the rest of its
// own drawing runs through: within a text's letters, the view drawn with its texts hidden
// (showTexts(false)) leaves pixels otherwise than the window without the view.
std::vector<std::string> ownDrawingOverTexts(Tovik::CFrame& frame, Tovik::CView& view,
                                             const std::vector<ShownText>& texts,
                                             const std::function<void(bool)>& showTexts);

// Caption labels under the container whose only knobs and menus within a caption's reach draw
// nothing: a name beside nothing a person sees.
std::vector<std::string> captionsOfUnseenControls(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                                  const std::vector<ShownText>& texts);

// Visible buttons and switches under the container that show a picture and no words (an icon)
// with nothing saying what they do: no label text lies beside them (as for a knob) and they give
// no hint text when the mouse is over them. Each fault names the button and the hint it gave.
// worded accepts the buttons whose picture carries their name.
std::vector<std::string> unexplainedButtons(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                            const std::vector<ExtraCaption>& extra = {},
                                            const std::function<bool(const Tovik::CView&)>& worded = {});

// Visible small controls (knobs, switches, buttons) and the letters of texts under the container
// that lie over a caption drawn into the background.
std::vector<std::string> viewsOverCaptions(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                           const std::vector<ExtraCaption>& captions);

// The same for a caption nothing may cover (an effect panel's title): every visible view under the
// container, a label by its letters and any other view by its whole rectangle.
std::vector<std::string> anyViewOverCaptions(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                             const std::vector<ExtraCaption>& captions);

// Visible views under the container that reach past the panel (a rectangle in frame coordinates),
// also those a container above them cuts off or hides altogether.
std::vector<std::string> viewsOutside(Tovik::CViewContainer& root, const Tovik::CRect& panel);

// A line drawn into a background (a frame's edge, a section rule): a thin rectangle in frame
// coordinates and what it is, for the fault's line.
struct DrawnLine {
    std::string name;
    Tovik::CRect rect;
};

// The four edges of a framed rectangle (frame coordinates) as lines, each as thick as given.
std::vector<DrawnLine> edgesOf(const std::string& name, const Tovik::CRect& box, double thickness = 1.0);

// Visible views under the container (not the container itself) that a line runs through: what a
// view draws lies wholly on one side of every line, or a person sees the line cross it. Edges may
// touch; the clear margins of a view's picture do not count.
std::vector<std::string> viewsAcrossLines(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                          const std::vector<DrawnLine>& lines);

// What the view draws (the window's pixels it changes) outside the box its container paints under
// it: the even patch of colour around the view's centre in the window drawn without the view,
// judged over its container's area. One line when it leaves the box, none when it stays inside or
// stands on no box.
std::vector<std::string> inkOutsideBox(Tovik::CFrame& frame, Tovik::CView& view);

// Where the window, drawn whole, shows within the area (frame coordinates) other than the view
// draws there by itself over a probe colour: another view drawn over it, or a part of it through
// which what lies under it shows. One line when it does, none when the area shows the view alone.
std::vector<std::string> drawnOverTheView(Tovik::CFrame& frame, Tovik::CView& view, const Tovik::CRect& area);

// Captions whose knob or menu stands right under them with a horizontal line drawn between the
// two (the line above the caption's middle and below the control's).
std::vector<std::string> captionsCutFromTheirControls(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                                      const std::vector<DrawnLine>& lines);

// Visible film-strip knobs under the container that show more than one picture of their strip:
// a box taller than one picture draws the next ones below it, a second knob under the first.
std::vector<std::string> knobsShowingTwoPictures(Tovik::CFrame& frame, Tovik::CViewContainer& root);

// Letters a view draws itself over other drawing of its own (a curve run through a value): the
// window redrawn with the text hidden (showText(false)) shows no even ground within the letters'
// box (frame coordinates). One line naming the text, none when it stands clear.
std::vector<std::string> drawingUnderLetters(Tovik::CFrame& frame, const std::string& text, const Tovik::CRect& box,
                                             const std::function<void(bool)>& showText);

// Letters a label's box cuts (a descender or an underscore below it, an accent above): drawn in a
// box grown above and below, its text (vertically centred, so at the same place) reaches past the
// box it has. One line naming the view, none when every glyph shows whole.
std::vector<std::string> glyphsCutByTheirBox(Tovik::CFrame& frame, Tovik::CView& view);

// Pixels a redraw of only what was marked dirty leaves otherwise than a redraw of the whole window:
// something drawn earlier outside what its view marks. The frame is drawn twice; one line for the
// region, none when both agree.
std::vector<std::string> staleAfterRedraw(Tovik::CFrame& frame);

// The texts of label views only (what names a control), for the caption checks of a page.
std::vector<ShownText> captionTexts(const std::vector<ShownText>& texts);

// A view's rectangle in frame coordinates.
Tovik::CRect frameRect(const Tovik::CView& view);

} // namespace testing_support
