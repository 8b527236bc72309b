/*
 * Registers a builder for the libraries view under the controller's nib name, then fills that view
 * with text once it has loaded. The builder makes the view tree in code and connects it to its
 * owner by outlet name. The constructor passes the same nib name to the base class, and
 * viewDidLoad writes the retriever's text into the connected text view.
 */
#include "Application/About/LibrariesViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Views/View.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// The constant exists only so that its initialiser runs, which registers the builder during static
// initialisation.
[[maybe_unused]] const bool librariesViewControllerNibRegistered = [] {
    Nib::registerNib(LibrariesViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 560, 420));
        auto scroll = nib.make<ScrollView>(Rect(0, 0, 560, 420));
        scroll->setHasVerticalScroller(true);
        // The text grows to its length inside the scroll view and keeps a margin from the window's
        // edges.
        auto text = nib.make<TextView>(Rect(0, 0, 545, 420));
        text->setEditable(false);
        text->setSelectable(true);
        text->setTextContainerInset({10, 10});
        scroll->setDocumentView(text);
        root->addSubview(scroll);
        nib.connectOwner("view", root);
        // This name must match the one given to the outlet in the class.
        nib.connectOwner("librariesTextView", text);
    });
    return true;
}();

}  // namespace

LibrariesViewController::LibrariesViewController() : ViewController(nibName) {}

void LibrariesViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Dereferencing an empty optional is undefined, so this check must stay ahead of the use
    // below.
    if (!librariesTextRetriever) {
        base::stopOnBrokenInvariant(
            "LibrariesViewController: librariesTextRetriever is set before the view loads");
    }
    librariesTextView->textStorage() = librariesTextRetriever->getText();
}

}  // namespace velmar
