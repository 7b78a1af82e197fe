// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's public face: every call goes to its implementation.
#include "gui/drawing/vector_canvas.h"

#include "gui/drawing/vector_canvas_impl.h"

namespace {

// Passes drawing calls on to a CVectorCanvasImpl that the canvas creates in its constructor and
// owns until it is destroyed. Settings such as the target buffer, clip box, colours and font go
// through that one object and nothing is cached at this level, so calls take effect in the order
// they are made. Arguments go on unchecked; the conversions made here are the split of the image
// blend colour into channels and the repacking of the clip box.
CVectorCanvas::PixelBox toBox(const agg::rect_i& r) {
    // Members are filled by position, so PixelBox has to keep the order x1, y1, x2, y2; the braces
    // also reject a narrowing member type at compile time.
    return {r.x1, r.y1, r.x2, r.y2};
}

} // namespace

// The methods below use m_impl without a null test and rely on this allocation; if it throws, no
// canvas comes into being.
CVectorCanvas::CVectorCanvas() : m_impl(std::make_unique<CVectorCanvasImpl>()) {}
// Defaulted here because deleting the implementation needs its complete type, which
// vector_canvas_impl.h brings in.
CVectorCanvas::~CVectorCanvas() = default;

// stride is signed while width and height are not, so a negative row step can be handed on intact.
void CVectorCanvas::attach(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::int32_t stride) {
    m_impl->attach(data, width, height, stride);
}
void CVectorCanvas::attachBuffer(const CanvasImage& image) {
    m_impl->attachBuffer(image);
}
CanvasImage CVectorCanvas::getBuffer() const {
    return m_impl->getBuffer();
}
void CVectorCanvas::setClipBox(double x1, double y1, double x2, double y2) {
    m_impl->setClipBox(x1, y1, x2, y2);
}
void CVectorCanvas::clearAll(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    m_impl->clearAll(red, green, blue, alpha);
}
void CVectorCanvas::setBlendMode(Tovik::ECompOp mode) {
    m_impl->setBlendMode(mode);
}
Tovik::ECompOp CVectorCanvas::getBlendMode() const {
    return m_impl->getBlendMode();
}
void CVectorCanvas::setImageBlendMode(Tovik::ECompOp mode) {
    m_impl->setImageBlendMode(mode);
}
void CVectorCanvas::setImageBlendColor(std::uint32_t packed) {
    // Red sits in the low byte, as in CColor::packed: 0xFF0080FF splits into red 255, green 128,
    // blue 0, alpha 255. The masks keep the neighbouring channels out of each argument.
    m_impl->setImageBlendColor(
        agg::rgba8(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF));
}
void CVectorCanvas::setMasterAlpha(double alpha) {
    m_impl->setMasterAlpha(alpha);
}
double CVectorCanvas::getMasterAlpha() const {
    return m_impl->getMasterAlpha();
}
void CVectorCanvas::setFillColor(std::uint32_t packed) {
    m_impl->setFillColor(packed);
}
void CVectorCanvas::setFillColor(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    m_impl->setFillColor(red, green, blue, alpha);
}
void CVectorCanvas::setLineColor(std::uint32_t packed) {
    m_impl->setLineColor(packed);
}
void CVectorCanvas::setLineColor(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    m_impl->setLineColor(red, green, blue, alpha);
}
void CVectorCanvas::noFill() {
    m_impl->noFill();
}
void CVectorCanvas::noLine() {
    m_impl->noLine();
}
std::uint32_t CVectorCanvas::getFillColor() const {
    return m_impl->getFillColor();
}
std::uint32_t CVectorCanvas::getLineColor() const {
    return m_impl->getLineColor();
}
void CVectorCanvas::setLineWidth(double width) {
    m_impl->setLineWidth(width);
}
// x and y are references, so the caller's own variables may change even though the canvas is
// const; pass copies to keep the originals.
void CVectorCanvas::alignPoint(double& x, double& y) const {
    m_impl->alignPoint(x, y);
}

void CVectorCanvas::resetTransformations() {
    m_impl->resetTransformations();
}
void CVectorCanvas::translate(double dx, double dy) {
    m_impl->translate(dx, dy);
}
void CVectorCanvas::rotateAround(double x, double y, double angle) {
    m_impl->rotateAround(x, y, angle);
}

void CVectorCanvas::resetPath() {
    m_impl->resetPath();
}
void CVectorCanvas::moveTo(double x, double y) {
    m_impl->moveTo(x, y);
}
void CVectorCanvas::lineTo(double x, double y) {
    m_impl->lineTo(x, y);
}
void CVectorCanvas::closePolygon() {
    m_impl->closePolygon();
}
void CVectorCanvas::drawPath(EDrawMode mode) {
    m_impl->drawPath(mode);
}
// Asks the path itself for its count. Since m_impl is a pointer, const here does not carry over to
// the object behind it.
unsigned CVectorCanvas::pathVertexCount() const {
    return m_impl->path().total_vertices();
}

void CVectorCanvas::drawLine(double x1, double y1, double x2, double y2) {
    m_impl->drawLine(x1, y1, x2, y2);
}
void CVectorCanvas::drawRectangle(double x1, double y1, double x2, double y2) {
    m_impl->drawRectangle(x1, y1, x2, y2);
}
void CVectorCanvas::drawRoundedRect(double x1, double y1, double x2, double y2, double radius) {
    m_impl->drawRoundedRect(x1, y1, x2, y2, radius);
}
void CVectorCanvas::drawRoundedRectCorners(double x1, double y1, double x2, double y2, double r1, double r2, double r3,
                                           double r4) {
    m_impl->drawRoundedRectCorners(x1, y1, x2, y2, r1, r2, r3, r4);
}
void CVectorCanvas::drawEllipse(double cx, double cy, double rx, double ry) {
    m_impl->drawEllipse(cx, cy, rx, ry);
}
void CVectorCanvas::drawArc(double cx, double cy, double rx, double ry, double start, double sweep) {
    m_impl->drawArc(cx, cy, rx, ry, start, sweep);
}

void CVectorCanvas::fillLinearGradient(double x1, double y1, double x2, double y2, std::uint32_t c1, std::uint32_t c2,
                                       double profile) {
    m_impl->fillLinearGradient(x1, y1, x2, y2, c1, c2, profile);
}
void CVectorCanvas::fillLinearGradient3(double x1, double y1, double x2, double y2, std::uint32_t c1, std::uint32_t c2,
                                        std::uint32_t c3) {
    m_impl->fillLinearGradient3(x1, y1, x2, y2, c1, c2, c3);
}
void CVectorCanvas::fillRadialGradient(double x, double y, double r, std::uint32_t c1, std::uint32_t c2,
                                       double profile) {
    m_impl->fillRadialGradient(x, y, r, c1, c2, profile);
}
void CVectorCanvas::setPatternFill(bool on) {
    m_impl->setPatternFill(on);
}
void CVectorCanvas::setPatternImage(const CanvasImage& image) {
    m_impl->setPatternImage(image);
}
void CVectorCanvas::setPatternOffset(int x, int y) {
    m_impl->setPatternOffset(x, y);
}

void CVectorCanvas::setFont(const char* faceName, const unsigned char* faceData, unsigned faceSize, double height,
                            ETextMode mode, double angle) {
    m_impl->setFont(faceName, faceData, faceSize, height, mode, angle);
}
double CVectorCanvas::getFontHeight() const {
    return m_impl->getFontHeight();
}
void CVectorCanvas::setTextAlignment(EAlignX x, EAlignY y) {
    m_impl->setTextAlignment(x, y);
}
void CVectorCanvas::setFontEmbolden(double width) {
    m_impl->setFontEmbolden(width);
}
void CVectorCanvas::setFontCondense(double divisor) {
    m_impl->setFontCondense(divisor);
}
// Not const, so text cannot be measured through a const canvas. The view carries its own length,
// and its bytes have to stay valid during the call.
double CVectorCanvas::textWidth(std::string_view text) {
    return m_impl->textWidth(text);
}
void CVectorCanvas::drawText(double x, double y, std::string_view text, bool truncate, double extraDx, double extraDy) {
    m_impl->drawText(x, y, text, truncate, extraDx, extraDy);
}

void CVectorCanvas::setImageFilter(EImageFilter kind) {
    m_impl->setImageFilter(kind);
}
CVectorCanvas::EImageFilter CVectorCanvas::getImageFilter() const {
    return m_impl->getImageFilter();
}
// The first box is made of ints and the second of doubles: 10.7 arrives as 10 in the first but
// keeps its fraction in the second.
void CVectorCanvas::transformImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double dx1, double dy1,
                                   double dx2, double dy2) {
    m_impl->transformImage(image, x1, y1, x2, y2, dx1, dy1, dx2, dy2);
}
// alpha is a whole number here, whereas setMasterAlpha takes a double; 0.5 passed to this one
// would arrive as 0.
void CVectorCanvas::blendImageRect(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y,
                                   unsigned alpha) {
    m_impl->blendImageRect(image, x1, y1, x2, y2, x, y, alpha);
}
void CVectorCanvas::blendImage(const CanvasImage& image, double x, double y, unsigned alpha) {
    m_impl->blendImage(image, x, y, alpha);
}
void CVectorCanvas::copyImage(const CanvasImage& image, int x1, int y1, int x2, int y2, double x, double y) {
    m_impl->copyImage(image, x1, y1, x2, y2, x, y);
}

// The box comes back in ints although setClipBox takes doubles, so reading it and setting it again
// need not restore a fractional clip.
CVectorCanvas::PixelBox CVectorCanvas::clipBoxPixels() const {
    return toBox(m_impl->clipBoxPixels());
}
