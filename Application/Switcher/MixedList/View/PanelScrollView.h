#pragma once

#include "Platform/UI/Views/ScrollView.h"

namespace velmar {

// A scroll view whose content view always covers the whole scroll view, scrollers or not.
class PanelScrollView : public platform::ui::ScrollView {
public:
    using ScrollView::ScrollView;

    void tile() override;
};

}  // namespace velmar
