#pragma once

#include <string>
#include <utility>

// What an object is decoded from when an interface file makes it: the decoding constructor of a
// class (`View(const Coder&)`, the platform's init(coder:)) takes one. A class that is only ever
// made in code gives its decoding constructor the body
//
//     MyViewController::MyViewController(const ui::Coder&) {
//         base::stopOnBrokenInvariant("init(coder:) has not been implemented");
//     }
//
// so that an interface file that names it stops the process.
namespace platform::ui {

class Coder {
public:
    explicit Coder(std::string nibName) : nibName_(std::move(nibName)) {}
    // The interface file being loaded.
    const std::string& nibName() const { return nibName_; }

private:
    std::string nibName_;
};

}  // namespace platform::ui
