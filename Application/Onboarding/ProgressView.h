#pragma once

#include <memory>

#include "Application/Onboarding/ProgressModel.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Font.h"
#include "Platform/UI/Views/View.h"

namespace velmar {

// The onboarding's progress header: one circle per step on a vertical bar, each with its label.
// Done steps are green, the current one white with a heavier outline and label, later ones grey.
// The view is not flipped (y grows upwards); with n steps the vertical step is height / (n + 1) and
// the first step sits at the top.
class ProgressView : public platform::ui::View {
public:
    explicit ProgressView(platform::Rect frame = {});
    explicit ProgressView(const platform::ui::Coder& coder);

    void draw(platform::Rect dirtyRect) override;
    // Height (steps + 1) × 32, or 32 without a model; no intrinsic width.
    platform::Size intrinsicContentSize() const override;

    const std::shared_ptr<ProgressModel>& progressModel() const { return progressModel_; }
    void setProgressModel(std::shared_ptr<ProgressModel> model) { progressModel_ = std::move(model); }

    const platform::Color strokeColor = platform::Color::rgb(0.129, 0.129, 0.129);
    const platform::Color completedColor = platform::Color::rgb(0.0, 0.557, 0.0);
    const platform::Color inProgressColor = platform::Color::white();
    const platform::Color notStartedColor = platform::Color::gray();
    const platform::Color completedConnectionColor = platform::Color::rgb(0.0, 0.385, 0.0);
    const platform::Color notCompletedConnectionColor = platform::Color::rgb(0.308, 0.308, 0.308);
    const platform::Font completedFont = platform::Font::systemFont(12.0, 0.1);
    const platform::Font inProgressFont = platform::Font::systemFont(12.0, 0.4);
    const platform::Font notStartedFont = platform::Font::systemFont(12.0, 0.1);

private:
    std::shared_ptr<ProgressModel> progressModel_;
};

}  // namespace velmar
