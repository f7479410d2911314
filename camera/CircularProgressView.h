#pragma once

#include <memory>
#include <vector>

#include "base/Color.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

// The ring round the video trigger: each scene adds a segment of its own colour
// that grows clockwise from the top; a cancelled scene's segment runs back.
class CircularProgressView : public ui::View {
public:
    static std::shared_ptr<CircularProgressView> create(const base::Rect& frame);

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    const std::vector<std::shared_ptr<ui::ShapeLayer>>& progressLayers() const { return progressLayers_; }
    const std::shared_ptr<ui::ShapeLayer>& progressLayer() const { return progressLayer_; }
    double progress() const { return progress_; }
    unsigned segmentColor() const { return segmentColor_; }
    void setSegmentColor(unsigned index) { segmentColor_ = index; }
    const std::vector<base::Color>& segmentColors() const { return segmentColors_; }

    // A fresh ring with one empty segment.
    void initializeLayers();
    void addSegment();
    std::shared_ptr<ui::ShapeLayer> createRingLayer(base::Point center, double radius, double lineWidth);
    base::Color nextSegmentColor();
    void updateProgressCircle(double fraction);
    void deleteLastSegment();
    // Erases every segment, newest first; answers the seconds that takes.
    double resetAll();
    bool isEmpty() const { return progressLayers_.empty(); }

protected:
    explicit CircularProgressView(const base::Rect& frame);

private:
    void animationDidStop(bool finished);
    void runBack(ui::ShapeLayer& segment, double delay, std::function<void(bool)> completion);
    void logLayers() const;

    double lineWidth_ = 0;
    std::vector<std::shared_ptr<ui::ShapeLayer>> progressLayers_;
    std::shared_ptr<ui::ShapeLayer> progressLayer_;
    double progress_ = 0;
    unsigned segmentColor_ = 0;
    std::vector<base::Color> segmentColors_;
};
