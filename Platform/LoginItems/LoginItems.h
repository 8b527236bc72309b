#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.h"

// The user's session login items: the applications started when the user logs in, kept as a list
// of file URLs, one a line, in "login-items" under the user's config folder
// ("$XDG_CONFIG_HOME/velmar", else "$HOME/.config/velmar"). Each list made reads the file afresh;
// a change is written at once, atomically, so another list made later sees it.
namespace platform::loginitems {

struct LoginItem {
    std::uint64_t id = 0;  // stands for this item within one list and its snapshots
    std::string text;      // the entry as stored: a file URL

    bool operator==(const LoginItem&) const = default;
};

class SharedFileList {
public:
    // The session login items; nothing when the list cannot be opened (no config folder, or a file
    // that cannot be read).
    static std::optional<SharedFileList> create();

    // The items in list order.
    std::vector<LoginItem> snapshot() const { return items_; }
    // Where the item leads: nothing when its target does not exist (an application deleted, or on a
    // volume that is not mounted).
    static std::optional<URL> resolvedURL(const LoginItem& item);

    // Inserts `url` after `after`, or first when none; false (nothing changed) when the item is not
    // in the list or the file cannot be written.
    bool insertItemURL(const URL& url, const std::optional<LoginItem>& after);
    // Removes the item; false (nothing changed) when it is not in the list or the file cannot be written.
    bool removeItem(const LoginItem& item);

    // The file of the list; nothing when no config folder can be found.
    static std::optional<std::filesystem::path> file();
    // Points every list at another file (tests); nothing: back to the user's.
    static void setFileForTesting(std::optional<std::filesystem::path> path);

private:
    SharedFileList(std::filesystem::path path, std::vector<LoginItem> items)
        : path_(std::move(path)), items_(std::move(items)) {}
    bool write(const std::vector<LoginItem>& items);

    std::filesystem::path path_;
    std::vector<LoginItem> items_;
};

}  // namespace platform::loginitems
