/*
 * Builds a repeatable list of window items from a count and a seed. One generator, local to each
 * call, supplies the random choices: for each window an application is drawn first, then a title
 * assembled from fixed tables of subjects, file names, people and folders. All draws come from
 * that single sequence, so an extra draw, a removed one or a resized table shifts what later
 * windows receive. Figures measured before and after such a change describe different corpora.
 */
#include "bench/search/SearchCorpus.h"

#include <array>
#include <string>
#include <string_view>

namespace velmar::bench {
namespace {

// A small generator whose sequence is fixed by the seed on every platform (splitmix64).
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed) {}

    // Steps the state by a fixed odd constant, then scrambles a copy of it with shifts and
    // multiplications. The scrambled value is never fed back, so the state runs through all 2^64
    // values before it repeats. Overflow is expected here: unsigned arithmetic wraps modulo 2^64.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives a value from 0 to bound - 1 and uses up exactly one draw. The bound must not be zero,
    // since it is the divisor of the remainder.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // The returned view points into a string literal of the table, so it stays valid after the
    // call.
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& values) {
        return values[below(N)];
    }

private:
    std::uint64_t state_;
};

// Order matters: half of the draws in makeWindowCorpus look only at the first 8 entries, the other
// half at all 36. Each of the first 8 is therefore picked with chance 1/16 + 1/72, about 7.6%, and
// each later one with 1/72, about 1.4%. Together the first 8 own about 61% of the windows. An
// entry's position also determines its process id.
constexpr std::array<std::string_view, 36> applications{"Safari",
                                                        "Mail",
                                                        "Xcode",
                                                        "Terminal",
                                                        "Finder",
                                                        "Messages",
                                                        "Notes",
                                                        "Calendar",
                                                        "Préférences Système",
                                                        "Aperçu",
                                                        "Microsoft Word",
                                                        "Microsoft Excel",
                                                        "Visual Studio Code",
                                                        "Slack",
                                                        "Spotify",
                                                        "Firefox",
                                                        "Google Chrome",
                                                        "Pages",
                                                        "Numbers",
                                                        "Keynote",
                                                        "Photos",
                                                        "Music",
                                                        "Zoom",
                                                        "Discord",
                                                        "Figma",
                                                        "Notion",
                                                        "iTerm2",
                                                        "TextEdit",
                                                        "Activity Monitor",
                                                        "Console",
                                                        "Sublime Text",
                                                        "IntelliJ IDEA",
                                                        "Postman",
                                                        "Things",
                                                        "Bear",
                                                        "Éditeur de script"};

// The declared size has to match the number of literals: a larger one compiles, but leaves empty
// views at the end that pick would return as blank subjects.
constexpr std::array<std::string_view, 40> subjects{
    "Quarterly report",      "Roadmap 2024",         "Budget review",       "Café meeting notes",
    "Release checklist",     "Onboarding plan",      "Résumé – final",      "Invoice #4821",
    "Design system",         "Sprint retrospective", "Customer interviews", "Marketing brief",
    "Product plan v3",       "Bug triage",           "Security audit",      "Naïve Bayes experiments",
    "Deployment runbook",    "Team offsite",         "Hiring pipeline",     "Q3 OKRs",
    "Architecture overview", "Crème brûlée recipe",  "Travel itinerary",    "Tax documents 2023",
    "Performance review",    "User research",        "API migration",       "Data pipeline",
    "Launch plan 🚀",         "Weekly sync",          "Board deck",          "Vendor contract",
    "Support escalations",   "Incident postmortem",  "Años de datos",       "Straße und Verkehr",
    "Zürich office",         "São Paulo visit",      "Growth metrics 📈",    "Birthday party 🎉"};

constexpr std::array<std::string_view, 16> files{"main.swift", "AppDelegate.m", "index.tsx",  "README.md",
                                                 "Makefile",   "server.go",     "schema.sql", "package.json",
                                                 "Dockerfile", "build.gradle",  "notes.txt",  "config.yaml",
                                                 "model.py",   "lib.rs",        "styles.css", "deploy.sh"};

constexpr std::array<std::string_view, 10> people{
    "Amélie Poulain", "Jörg Müller", "Zoë Chen",     "Søren Kierkegaard", "María José",
    "Tom Baker",      "Priya Patel", "Łukasz Nowak", "Chloé Martin",      "Kenji Sato"};

constexpr std::array<std::string_view, 8> folders{
    "~/Projects/velmar",          "~/Documents",    "~/Downloads",  "/usr/local/src", "~/Desktop/Archive",
    "~/Library/Mobile Documents", "~/Code/backend", "~/Photos/2023"};

// Draws a subject, then one of nine title shapes with practically equal chance. The subject is
// drawn even for shapes that do not use it, such as the file or inbox ones. An empty result is
// possible, and the caller has to replace it.
std::string title(Generator& random, std::string_view application) {
    std::string subject(random.pick(subjects));
    switch (random.below(9)) {
        case 0:
            return subject + " — " + std::string(application);
        // The count runs from 2 to 41, so the plural "messages" is right for every value.
        case 1:
            return "Re: " + subject + " (" + std::to_string(random.below(40) + 2) + " messages)";
        case 2:
            return std::string(random.pick(files)) + " — " + std::string(random.pick(folders));
        case 3:
            return std::string(random.pick(people)) + " – " + subject;
        case 4:
            return "Inbox (" + std::to_string(random.below(900)) + " unread) – " +
                   std::string(random.pick(people));
        case 5:
            return subject + ".docx";
        // The first number lies between 80 and 199, the second between 24 and 63.
        case 6:
            return std::string(random.pick(folders)) + " — zsh — " + std::to_string(80 + random.below(120)) +
                   "×" + std::to_string(24 + random.below(40));
        case 7:
            return "";  // untitled: the retrieval lists it under its application's name
        default:
            return subject;
    }
}

}  // namespace

// The count only decides where the loop stops and never enters a draw, so with one seed a corpus
// of 100 items equals the first 100 items of a corpus of 1,000.
std::vector<std::shared_ptr<const Searchable>> makeWindowCorpus(std::size_t count, std::uint64_t seed) {
    Generator random(seed);
    std::vector<std::shared_ptr<const Searchable>> items;
    items.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        // A few applications own most windows.
        std::size_t app = random.below(2) == 0 ? random.below(8) : random.below(applications.size());
        // The id depends on the application alone, so windows of one application share a process:
        // table index 3 gives 103 for each of them.
        Process process;
        process.pid = static_cast<Pid>(100 + app);
        process.name = std::string(applications[app]);
        // Window ids count up from 1000 with the index, which keeps them distinct within one
        // corpus.
        Window window;
        window.pid = process.pid;
        window.windowID = static_cast<WindowID>(1000 + index);
        window.title = title(random, process.name);
        // After this step the item's title and application name are the same text for an untitled
        // window.
        if (window.title.empty()) {
            window.title = process.name;
        }
        // The moves come last because the title and its fallback above still read the process
        // name.
        items.push_back(
            std::make_shared<const WindowMixedListDataItem>(std::move(process), std::move(window)));
    }
    return items;
}

}  // namespace velmar::bench
