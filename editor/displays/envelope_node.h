// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The node record of the envelope display, and a play-position source that an envelope running
// on the audio thread publishes into and the display reads from the interface thread.

#include "engine/voice/envelope.h"
#include "gui/drawing/tovik_geometry.h"

#include <atomic>
#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

// One point of an edited envelope. Node positions (x, y) are relative to the top-left corner
// of the display's drawing area; handle rectangles are in view coordinates.
struct EnvelopeNode {
    enum EKind : int32_t {
        kFixed = 0,       // neither drawn nor picked
        kCurveHandle = 1, // made by addNode; picked on the curve or on its handle
        kNode = 2,        // drawn, picked and dragged; flashes when the play position passes it
    };

    int32_t kind = kNode;
    // The duration of the segment that ends here, the node's height and its segment's bend.
    Nubra::ParameterProperty* timeParameter = nullptr;
    Nubra::ParameterProperty* levelParameter = nullptr;
    Nubra::ParameterProperty* curveParameter = nullptr;
    // Law between the curve parameter's normalised value and the drag value; 0 for none.
    float curveSkew = 0.0f;
    float snapLevel = 0.0f;
    bool snapLevelOn = false;
    // A dead zone of the curve drag around its centre (curve handles).
    float detentHalfWidth = 0.0f;
    float detentCentre = 0.5f;
    bool detentOn = false;
    double x = 0.0;
    double y = 0.0;
    CRect handle;
    float curveValue = 0.0f;
    // Curve handles: +1 when the segment's end lies lower on the screen than its start.
    float direction = -1.0f;
    // The neighbouring nodes that are not curve handles (for a curve handle: its segment's ends).
    int32_t previous = -1;
    int32_t next = -1;
    float startTime = 0.0f;
    float duration = 0.0f;
    // The level without a level parameter, 0..1.
    float fixedLevel = 0.0f;
    int32_t fineFactor = 1;
};

// A play position handed over whole: the audio thread publishes the running segment and the
// progress within it as one atomic word, so the display never reads one without the other.
class CEnvelopePlayPosition : public Tovik_EnvelopeDisplay_StateCallback {
public:
    // audio thread
    void publish(float fraction, int32_t segment);
    // Any thread.
    void getState(float& fraction, int32_t& segment) const override;

private:
    std::atomic<uint64_t> m_state{0};
};

} // namespace Tovik
