#pragma once

#include <optional>

#include "Application/About/LibrariesTextRetriever.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The content of the libraries window: one text view holding the libraries' text, built once when
// the view loads.
class LibrariesViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "Libraries";

    LibrariesViewController();

    void viewDidLoad() override;

    // Set right after the controller is made, before its view loads.
    std::optional<LibrariesTextRetriever> librariesTextRetriever;

    platform::ui::StrongOutlet<platform::ui::TextView> librariesTextView{this, "librariesTextView"};
};

}  // namespace velmar
