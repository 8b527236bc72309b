/*
 * Keeps a set of disposables under numeric keys and ends them together. The handle class forwards
 * to a shared Impl, where one mutex guards the entries, the key counter and the disposed flag.
 * Entries are taken out under the lock but disposed after it is released, because a disposal may
 * run code that calls back into the same composite, and the mutex is not recursive.
 */
#include "Support/Rx/CompositeDisposable.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace rx {

class CompositeDisposable::Impl final : public detail::DisposableImpl {
public:
    Key add(Disposable disposable) {
        {
            std::lock_guard lock(mutex_);
            if (!disposed_) {
                // A long-lived composite (a bag kept for the whole process) would otherwise keep every
                // finished subscription it was ever given.
                if (entries_.size() >= sweepAt_) {
                    // Sweeps when the size reaches a threshold, then sets the next one at twice
                    // the survivors, so the cost stays small per add. With 32 entries the next add
                    // sweeps; if 20 survive the next sweep waits for 40, if 10 survive for 32.
                    std::erase_if(entries_, [](const auto& entry) { return entry.second.isDisposed(); });
                    sweepAt_ = std::max<std::size_t>(kFirstSweep, entries_.size() * 2);
                }
                // Keys start at 1 and are not reused, which leaves 0 free to mean that nothing was
                // stored.
                entries_.emplace_back(++lastKey_, std::move(disposable));
                return lastKey_;
            }
        }
        disposable.dispose();
        return 0;
    }

    void remove(Key key) {
        // Declared outside the locked block so that the entry outlives the lock. An unknown key,
        // including 0, is ignored.
        Disposable removed;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [key](const auto& entry) { return entry.first == key; });
            if (it == entries_.end()) {
                return;
            }
            removed = std::move(it->second);
            entries_.erase(it);
        }
        removed.dispose();
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const auto& entry) { return !entry.second.isDisposed(); }));
    }

    void dispose() override {
        std::vector<std::pair<Key, Disposable>> entries;
        {
            std::lock_guard lock(mutex_);
            if (disposed_) {
                return;
            }
            disposed_ = true;
            // Setting the flag and emptying the set in one locked step means a concurrent add
            // either lands in this batch or disposes its own argument.
            entries.swap(entries_);
        }
        for (auto& entry : entries) {
            entry.second.dispose();
        }
    }

    bool isDisposed() const override {
        std::lock_guard lock(mutex_);
        return disposed_;
    }

private:
    static constexpr std::size_t kFirstSweep = 32;

    mutable std::mutex mutex_;
    bool disposed_ = false;
    Key lastKey_ = 0;
    std::size_t sweepAt_ = kFirstSweep;
    std::vector<std::pair<Key, Disposable>> entries_;
};

CompositeDisposable::CompositeDisposable() : Disposable(std::make_shared<Impl>()) {}

CompositeDisposable::CompositeDisposable(std::initializer_list<Disposable> disposables)
    : CompositeDisposable() {
    for (const auto& disposable : disposables) {
        add(disposable);
    }
}

CompositeDisposable::Impl& CompositeDisposable::impl() const {
    // The cast holds because both constructors create an Impl. A moved-from composite has none and
    // must not be used.
    return static_cast<Impl&>(*impl_);
}

CompositeDisposable::Key CompositeDisposable::add(Disposable disposable) const {
    return impl().add(std::move(disposable));
}

void CompositeDisposable::remove(Key key) const {
    impl().remove(key);
}

std::size_t CompositeDisposable::count() const {
    return impl().count();
}

}  // namespace rx
